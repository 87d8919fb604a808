/*
 * Reads a list of x, y pairs and a set code from tag bytes and writes them back. Decode checks the
 * whole list against the tag's size before it allocates, then sets the fields together; Write
 * emits the same layout from them. The count is held apart from the list, so code that edits
 * points must keep channelCount in step or Write refuses.
 */
#include "model/chromaticity_type.h"

void iccChromaticityType::Clear() {
    channelCount = 0;
    colorant = 0;
    points.clear();
    iccTagType::Clear();
}

uint32_t iccChromaticityType::GetRequiredSize() {
    // Sized from channelCount, not from points: 3 channels need 12 + 3 * 8 = 36 bytes.
    return kChromaticityHeaderSize + kChromaticityChannelSize * uint32_t(channelCount);
}

const char* iccChromaticityType::ColorantName(uint16_t code) {
    switch (code) {
        case 0:
            return "unknown";
        case 1:
            return "ITU-R BT.709-2";
        case 2:
            return "SMPTE RP145";
        case 3:
            return "EBU Tech. 3213-E";
        case 4:
            return "P22";
        case 5:
            return "P3";
        case 6:
            return "ITU-R BT.2020";
        default:
            return nullptr;
    }
}

iccStatus iccChromaticityType::Decode() {
    if (CheckTypeSignature(kTypeChromaticity).failed()) return kWrongTypeSignature;
    ByteReader in = Reader();
    uint16_t count = 0, code = 0;
    if (!in.seek(kTagPrefixSize) || !in.u16(count) || !in.u16(code))
        return Corrupt("chrm: tag ends before its channel count");
    if (!in.fits(kChromaticityHeaderSize, count, kChromaticityChannelSize))
        return Corrupt("chrm: channel count larger than the tag");
    std::vector<ChromaticityPoint> read(count);
    for (auto& point : read) {
        // These reads go unchecked because fits has covered them: the cursor stands at byte 12,
        // where the list starts.
        in.u32(point.x);
        in.u32(point.y);
    }
    channelCount = count;
    colorant = code;
    points = std::move(read);
    return kStatusOk;
}

iccStatus iccChromaticityType::Write(ByteWriter& out) const {
    if (points.size() != channelCount)
        return kStatusFailed.Because("chrm: points do not match the channel count");
    WritePrefix(out);
    out.u16(channelCount);
    out.u16(colorant);
    for (const auto& point : points) {
        out.u32(point.x);
        out.u32(point.y);
    }
    return kStatusOk;
}
