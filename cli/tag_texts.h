// The text of one tag as prisolt-cli prints it: the report a window shows for its type, or a
// hexadecimal dump of its bytes when no decoder reads that type.
#pragma once

#include <cstdint>
#include <string>

#include "model/description_text.h"
#include "model/profile.h"
#include "model/status.h"

struct TagText {
    // True when a decoder read the tag; false when only its bytes are shown.
    bool decoded = false;
    // The decoder's status; the hexadecimal dump follows a refused decode.
    iccStatus status = kStatusOk;
    std::string text;
};

TagText TagTextOf(iccProfileRW& profile, int32_t index);

// Whether some decoder reads tags of this type.
bool HasTagDecoder(uint32_t typeSignature);

// The bytes as hexadecimal dump lines, each ending with a line feed.
std::string HexDumpText(const uint8_t* bytes, uint32_t size);
