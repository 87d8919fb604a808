// Texts of the simple tag reports: date and time, luminance, chromatic adaptation and
// PostScript data tags, and the choice of window for a text tag.
#pragma once

#include <cstdint>
#include <string>

#include "model/encoding.h"
#include "model/status.h"
#include "model/tag_type_registry.h"
#include "model/xyz_type.h"

inline constexpr uint32_t kDateTimeTagSize = 20;
// Type, reserved word and the flag word that tells ASCII from binary data.
inline constexpr uint32_t kDataTagHeaderSize = 12;
// Texts at least this long go to the large text window instead of a message box.
inline constexpr size_t kLargeTextLength = 500;
inline constexpr uint32_t kChromaticAdaptationValues = 9;

// "Date = m/d/y \nTime = h:m:s\n"; -1002 when the type is not 'dtim', -1001 when the tag is
// shorter than its 20 bytes.
iccStatus DateTimeReport(const uint8_t* bytes, uint32_t size, std::string& text);

// The Y value of a luminance tag.
std::string LuminanceReport(const iccXYZType& luminance);

// The first nine values, three to a line; -1001 when the tag's size holds fewer than nine,
// -10 when the values could not be converted.
iccStatus ChromaticAdaptationReport(const iccS15Fixed16ArrayType& matrix, std::string& text);

// The ASCII text of a data tag (up to its first NUL or the tag's end) or the size of its binary
// data; -1002 when the type is not 'data', -1001 when the tag ends before its flag word.
iccStatus DataReport(const uint8_t* bytes, uint32_t size, std::string& text);

inline bool NeedsLargeTextWindow(const std::string& text) {
    return text.size() >= kLargeTextLength;
}
