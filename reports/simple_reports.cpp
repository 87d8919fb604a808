#include "reports/simple_reports.h"

#include <vector>

#include "model/byte_reader.h"
#include "reports/report_format.h"

iccStatus DateTimeReport(const uint8_t* bytes, uint32_t size, std::string& text) {
    ByteReader in(bytes, size);
    uint32_t type = 0;
    if (!in.u32(type) || type != kTypeDateTime) return kStatusWrongImageType;
    uint16_t n[6] = {};
    if (!in.skip(4)) return kStatusInvalidData;
    for (uint16_t& value : n)
        if (!in.u16(value)) return kStatusInvalidData;
    const uint16_t year = n[0], month = n[1], day = n[2], hours = n[3], minutes = n[4],
                   seconds = n[5];
    text = FormatText("Date and time (UTC): %04u-%02u-%02u %02u:%02u:%02u\n", year, month, day,
                      hours, minutes, seconds);
    return kStatusOk;
}

std::string LuminanceReport(const iccXYZType& luminance) {
    return FormatText("%f candelas per square meter", luminance.Y);
}

iccStatus ChromaticAdaptationReport(const iccS15Fixed16ArrayType& matrix, std::string& text) {
    if (matrix.ValueCountFromSize() < kChromaticAdaptationValues) return kStatusInvalidData;
    const std::vector<double> v = matrix.GetValuesAsDoubles();
    if (v.size() < kChromaticAdaptationValues) return kStatusNoMemory;
    text = FormatText("%f    %f    %f    \n%f    %f    %f\n%f    %f    %f\n", v[0], v[1], v[2],
                      v[3], v[4], v[5], v[6], v[7], v[8]);
    return kStatusOk;
}

iccStatus DataReport(const uint8_t* bytes, uint32_t size, std::string& text) {
    ByteReader in(bytes, size);
    uint32_t type = 0;
    if (!in.u32(type) || type != kTypeData) return kStatusWrongImageType;
    uint32_t flags = 0;
    if (!in.skip(4) || !in.u32(flags)) return kStatusInvalidData;
    if (flags != 0) {
        text = FormatText("Binary data\nSize = %d bytes", int32_t(size - kDataTagHeaderSize));
        return kStatusOk;
    }
    const std::span<const uint8_t> ascii = in.rest();
    text.clear();
    for (uint8_t c : ascii) {
        if (c == 0) break;
        text += char(c);
    }
    return kStatusOk;
}
