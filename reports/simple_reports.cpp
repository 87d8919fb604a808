/*
 * Formats small tags as one text each. The date and data reports start from raw bytes: they check
 * the type signature, let the type's class decode the tag and then format its fields. The other
 * two take decoded objects. Where a status is returned, the text is written only on success.
 */
#include "reports/simple_reports.h"

#include <vector>

#include "model/byte_reader.h"
#include "model/fixed_types.h"
#include "reports/report_format.h"

namespace {

// A tag too short to hold its type signature counts as one of another type.
bool HoldsType(const uint8_t* bytes, uint32_t size, uint32_t type) {
    ByteReader in(bytes, size);
    uint32_t held = 0;
    return in.u32(held) && held == type;
}

}  // namespace

iccStatus DateTimeReport(const uint8_t* bytes, uint32_t size, std::string& text) {
    // Checking the type first gives a tag of another type this status instead of whatever the
    // decoder would report.
    if (!HoldsType(bytes, size, kTypeDateTime)) return kStatusWrongImageType;
    iccDateTimeType tag;
    const iccStatus status = tag.SetRawData(bytes, size);
    if (status.failed()) return status;
    text = FormatText("Date and time (UTC): %04u-%02u-%02u %02u:%02u:%02u\n", tag.year, tag.month,
                      tag.day, tag.hours, tag.minutes, tag.seconds);
    return kStatusOk;
}

std::string LuminanceReport(const iccXYZType& luminance) {
    return FormatText("%f candelas per square meter", luminance.Y);
}

iccStatus ChromaticAdaptationReport(const iccS15Fixed16ArrayType& matrix, std::string& text) {
    // The formatting below reads v[0] to v[8], so both the count derived from the size and the
    // vector's real length are checked first. A vector shorter than that count promised is
    // reported as lack of memory.
    if (matrix.ValueCountFromSize() < kChromaticAdaptationValues) return kStatusInvalidData;
    const std::vector<double> v = matrix.GetValuesAsDoubles();
    if (v.size() < kChromaticAdaptationValues) return kStatusNoMemory;
    text = FormatText("%f    %f    %f    \n%f    %f    %f\n%f    %f    %f\n", v[0], v[1], v[2],
                      v[3], v[4], v[5], v[6], v[7], v[8]);
    return kStatusOk;
}

iccStatus DataReport(const uint8_t* bytes, uint32_t size, std::string& text) {
    if (!HoldsType(bytes, size, kTypeData)) return kStatusWrongImageType;
    iccDataType tag;
    const iccStatus status = tag.SetRawData(bytes, size);
    if (status.failed()) return status;
    // Any nonzero flag counts as binary, and then only the size is reported.
    if (tag.flag != 0) {
        text = FormatText("Binary data\nSize = %zu bytes", tag.data.size());
        return kStatusOk;
    }
    text.clear();
    // Text ends at the first zero byte or with the data, so a missing terminator does no harm: 41
    // 42 00 43 gives "AB".
    for (uint8_t c : tag.data) {
        if (c == 0) break;
        text += char(c);
    }
    return kStatusOk;
}
