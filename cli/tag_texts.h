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

// A tag's text stops short of this many bytes, at the end of a line, and a last line counts
// what is left out. A profile's entries may all name most of a large file, and each one's
// text can be several times its bytes: without a bound, a file of a megabyte dumps to
// hundreds, while no one reads that many lines of one tag.
inline constexpr size_t kMostTagTextBytes = size_t(96) << 10;

// The bytes as hexadecimal dump lines, each ending with a line feed; lines past
// kMostTagTextBytes are counted instead.
std::string HexDumpText(const uint8_t* bytes, uint32_t size);

// The text cut as a tag's text is cut: at most kMostTagTextBytes and the line that counts
// what was left out.
std::string CappedTagText(std::string text);
