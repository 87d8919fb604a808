// The texts of the main window's header panel and tag table, computed from header values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/header.h"
#include "model/profile.h"
#include "model/status.h"

// Control ids of the header panel's value fields (template 102, also used by template 136).
inline constexpr int kIdcSize = 1004;
inline constexpr int kIdcCmmType = 1003;
inline constexpr int kIdcVersion = 1005;
inline constexpr int kIdcDeviceClass = 1006;
inline constexpr int kIdcColorSpace = 1007;
inline constexpr int kIdcPcs = 1008;
inline constexpr int kIdcDate = 1009;
inline constexpr int kIdcMagic = 1010;
inline constexpr int kIdcPlatform = 1011;
inline constexpr int kIdcFlags = 1012;
inline constexpr int kIdcManufacturer = 1013;
inline constexpr int kIdcModel = 1014;
inline constexpr int kIdcAttributes = 1015;
inline constexpr int kIdcIntent = 1018;
inline constexpr int kIdcIlluminant = 1017;
inline constexpr int kIdcCreator = 1016;
inline constexpr int kIdcProfileId = 1188;

std::string SizeText(uint32_t size);
std::string VersionText(uint32_t version);
std::string DeviceClassText(uint32_t deviceClass);
std::string DateTimeText(const iccDateTime& dateTime);
std::string FlagsText(uint32_t flags);
std::string ModelText(uint32_t model);
std::string AttributesText(uint32_t firstAttributeWord);
std::string IntentText(uint32_t renderingIntent);
// Each component rounded to five decimals; the text ends with a line feed.
std::string IlluminantText(const int32_t illuminant[3]);

struct HeaderFieldText {
    int controlId;
    std::string text;
};
// Every value field of the header panel, top to bottom.
std::vector<HeaderFieldText> HeaderFieldTexts(const iccHeader& header);

// Offsets and sizes of the tag table: 0 decimal, 1 upper-case hexadecimal without prefix.
inline constexpr int kNumberFormatDecimal = 0;
inline constexpr int kNumberFormatHexadecimal = 1;
std::string TagNumberText(uint32_t value, int numberFormat);

// kStatusWarnMisaligned at the first entry whose offset is not a multiple of 4, else kStatusOk.
iccStatus CheckTagAlignment(const iccTagEntry* entries, int32_t count);

// "Tag Table (%d tags):"
std::string TagTableCaption(int32_t tagCount);
