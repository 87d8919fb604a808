/*
 * Reads and writes five ICC tag types whose fields stand at fixed offsets. Each Decode checks the
 * type signature first, then seeks to its fields through a bounds-checked reader and returns an
 * error at the first place where the tag is too short. Each Write puts out the same fields without
 * seeking, so the order of its calls alone has to reproduce the offsets that Decode uses. Each
 * Clear empties the type's own fields and then hands over to the base class.
 */
#include "model/fixed_types.h"

#include <algorithm>

namespace {

// Stops at the first component that cannot be read. The components before it already hold new
// values, so false can leave a half-filled array.
bool ReadXyz(ByteReader& in, std::array<int32_t, 3>& xyz) {
    for (int32_t& v : xyz)
        if (!in.s15Fixed16(v)) return false;
    return true;
}

// The cast keeps the bit pattern of negative numbers: -1.0 is held as -65536 and goes out as
// 0xFFFF0000.
void WriteXyz(ByteWriter& out, const std::array<int32_t, 3>& xyz) {
    for (int32_t v : xyz) out.u32(uint32_t(v));
}

}  // namespace

void iccDateTimeType::Clear() {
    year = month = day = hours = minutes = seconds = 0;
    iccTagType::Clear();
}

iccStatus iccDateTimeType::Decode() {
    if (CheckTypeSignature(kTypeDateTime).failed())
        return kStatusWrongImageType.Because("dtim: type signature is not dtim");
    ByteReader in = Reader();
    if (!in.seek(DateTimeLayout::kFields)) return Corrupt("dtim: tag ends before its date");
    // Six members of two bytes each cover offsets 8 to 20. The values are not checked against a
    // calendar: a month of 13 is kept as read.
    for (uint16_t* field : {&year, &month, &day, &hours, &minutes, &seconds})
        if (!in.u16(*field)) return Corrupt("dtim: tag ends inside its date and time");
    return kStatusOk;
}

iccStatus iccDateTimeType::Write(ByteWriter& out) const {
    WritePrefix(out);
    for (uint16_t field : {year, month, day, hours, minutes, seconds}) out.u16(field);
    return kStatusOk;
}

void iccMeasurementType::Clear() {
    observer = geometry = flare = illuminant = 0;
    backing = {};
    iccTagType::Clear();
}

iccStatus iccMeasurementType::Decode() {
    if (CheckTypeSignature(kTypeMeasurement).failed())
        return kStatusWrongImageType.Because("meas: type signature is not meas");
    ByteReader in = Reader();
    if (!in.seek(MeasurementLayout::kObserver) || !in.u32(observer))
        return Corrupt("meas: tag ends before its observer");
    if (!in.seek(MeasurementLayout::kBacking) || !ReadXyz(in, backing))
        return Corrupt("meas: tag ends inside its backing XYZ");
    if (!in.seek(MeasurementLayout::kGeometry) || !in.u32(geometry))
        return Corrupt("meas: tag ends before its geometry");
    if (!in.seek(MeasurementLayout::kFlare) || !in.u32(flare))
        return Corrupt("meas: tag ends before its flare");
    if (!in.seek(MeasurementLayout::kIlluminant) || !in.u32(illuminant))
        return Corrupt("meas: tag ends before its illuminant");
    return kStatusOk;
}

iccStatus iccMeasurementType::Write(ByteWriter& out) const {
    // WritePrefix has to end at offset 8. From there observer ends at 12, backing at 24, geometry
    // at 28, flare at 32 and illuminant at 36, which is MeasurementLayout::kSize.
    WritePrefix(out);
    out.u32(observer);
    WriteXyz(out, backing);
    out.u32(geometry);
    out.u32(flare);
    out.u32(illuminant);
    return kStatusOk;
}

void iccViewingConditionsType::Clear() {
    illuminant = surround = {};
    illuminantType = 0;
    iccTagType::Clear();
}

iccStatus iccViewingConditionsType::Decode() {
    if (CheckTypeSignature(kTypeViewingConditions).failed())
        return kStatusWrongImageType.Because("view: type signature is not view");
    ByteReader in = Reader();
    if (!in.seek(ViewingConditionsLayout::kIlluminant) || !ReadXyz(in, illuminant))
        return Corrupt("view: tag ends inside its illuminant XYZ");
    if (!in.seek(ViewingConditionsLayout::kSurround) || !ReadXyz(in, surround))
        return Corrupt("view: tag ends inside its surround XYZ");
    if (!in.seek(ViewingConditionsLayout::kIlluminantType) || !in.u32(illuminantType))
        return Corrupt("view: tag ends before its illuminant type");
    return kStatusOk;
}

iccStatus iccViewingConditionsType::Write(ByteWriter& out) const {
    // From offset 8, the two XYZ triples end at 20 and 32 and the type word at 36.
    WritePrefix(out);
    WriteXyz(out, illuminant);
    WriteXyz(out, surround);
    out.u32(illuminantType);
    return kStatusOk;
}

void iccDataType::Clear() {
    flag = 0;
    data.clear();
    iccTagType::Clear();
}

iccStatus iccDataType::Decode() {
    if (CheckTypeSignature(kTypeData).failed())
        return kStatusWrongImageType.Because("data: type signature is not data");
    ByteReader in = Reader();
    if (!in.seek(DataLayout::kFlag) || !in.u32(flag))
        return Corrupt("data: tag ends before its flag");
    // No byte count is stored, so the data is whatever follows the flag: a tag of 20 bytes gives
    // 8, and one of 12 bytes gives an empty vector without an error.
    const std::span<const uint8_t> rest = in.rest();
    data.assign(rest.begin(), rest.end());
    return kStatusOk;
}

iccStatus iccDataType::Write(ByteWriter& out) const {
    WritePrefix(out);
    out.u32(flag);
    out.bytes(data);
    return kStatusOk;
}

void iccScreeningType::Clear() {
    flags = channelCount = 0;
    channels.clear();
    iccTagType::Clear();
}

iccStatus iccScreeningType::Decode() {
    if (CheckTypeSignature(kTypeScreening).failed())
        return kStatusWrongImageType.Because("scrn: type signature is not scrn");
    ByteReader in = Reader();
    if (!in.seek(ScreeningLayout::kFlags) || !in.u32(flags) || !in.u32(channelCount))
        return Corrupt("scrn: tag ends before its channel count");
    // Only the channels the tag can hold are reserved, whatever the count claims.
    channels.reserve(
        size_t(std::min<uint64_t>(channelCount, in.remaining() / ScreeningLayout::kChannelSize)));
    // With a count of 1000 and 24 bytes left, room for two channels is reserved and the third pass
    // returns the error.
    for (uint32_t k = 0; k < channelCount; ++k) {
        ScreeningChannel channel;
        if (!in.s15Fixed16(channel.frequency) || !in.s15Fixed16(channel.angle) ||
            !in.u32(channel.spotShape))
            return Corrupt("scrn: tag ends before its last channel");
        channels.push_back(channel);
    }
    return kStatusOk;
}

iccStatus iccScreeningType::Write(ByteWriter& out) const {
    // Both members are public and can be changed separately. Checking before the first write means
    // that a mismatch puts nothing into out.
    if (channels.size() != channelCount)
        return kStatusFailed.Because("scrn: channels do not match the channel count");
    WritePrefix(out);
    out.u32(flags);
    out.u32(channelCount);
    for (const ScreeningChannel& channel : channels) {
        out.u32(uint32_t(channel.frequency));
        out.u32(uint32_t(channel.angle));
        out.u32(channel.spotShape);
    }
    return kStatusOk;
}
