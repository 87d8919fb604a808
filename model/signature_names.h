// Names of the codes a profile header and tag table hold: version, device class, colour
// spaces, rendering intent, platform, flag and attribute bits, tag and type signatures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "4.3.0": major version, minor version and bug-fix digit of the header's version field.
std::string VersionName(uint32_t version);

// Each returns null for a code it does not know.
const char* DeviceClassName(uint32_t deviceClass);
const char* ColorSpaceName(uint32_t colorSpace);
const char* PlatformName(uint32_t platform);
const char* IntentName(uint32_t renderingIntent);
const char* TagSignatureName(uint32_t signature);
const char* TypeSignatureName(uint32_t typeSignature);
// Every tag signature TagSignatureName knows, in its table's order.
std::vector<uint32_t> KnownTagSignatures();

// The name, or the signature's characters in quotes and "unknown" when there is none:
// "'abcd' (unknown)".
std::string NameOrSignature(const char* name, uint32_t signature);

// How many channels a colour space signature has, 0 for one that is not known.
uint32_t ColorSpaceChannels(uint32_t colorSpace);

// The meaning of each defined bit of the header's flags and of the first attribute word, one
// text per bit, lowest bit first ("bit 0: embedded"). Bits the format leaves to vendors or
// reserves are listed when set.
std::vector<std::string> FlagBitTexts(uint32_t flags);
std::vector<std::string> AttributeBitTexts(uint32_t attributesHigh, uint32_t attributesLow);
