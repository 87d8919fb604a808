// The tag types of one fixed layout: dateTimeType ('dtim'), measurementType ('meas'),
// viewingConditionsType ('view'), dataType ('data'), whose flag word is followed by the bytes it
// describes, and screeningType ('scrn'), whose channel count is followed by its channels.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/file_order_tag.h"
#include "model/tag_type_registry.h"

// Where each field of the layouts stands, from the tag's start.
namespace DateTimeLayout {
// Year, month, day, hours, minutes and seconds, 16 bits each.
inline constexpr uint32_t kFields = 8;
inline constexpr uint32_t kSize = 20;
}  // namespace DateTimeLayout
namespace MeasurementLayout {
inline constexpr uint32_t kObserver = 8;
inline constexpr uint32_t kBacking = 12;  // XYZ, three s15Fixed16 numbers
inline constexpr uint32_t kGeometry = 24;
inline constexpr uint32_t kFlare = 28;  // u16Fixed16
inline constexpr uint32_t kIlluminant = 32;
inline constexpr uint32_t kSize = 36;
}  // namespace MeasurementLayout
namespace ViewingConditionsLayout {
inline constexpr uint32_t kIlluminant = 8;  // XYZ, three s15Fixed16 numbers
inline constexpr uint32_t kSurround = 20;   // XYZ
inline constexpr uint32_t kIlluminantType = 32;
inline constexpr uint32_t kSize = 36;
}  // namespace ViewingConditionsLayout
namespace DataLayout {
inline constexpr uint32_t kFlag = 8;  // 0 ASCII, 1 binary
inline constexpr uint32_t kData = 12;
}  // namespace DataLayout
namespace ScreeningLayout {
inline constexpr uint32_t kFlags = 8;
inline constexpr uint32_t kChannelCount = 12;
inline constexpr uint32_t kChannels = 16;
// Frequency and screen angle (s15Fixed16 each) and the spot shape code of one channel.
inline constexpr uint32_t kChannelSize = 12;
}  // namespace ScreeningLayout

class iccDateTimeType : public iccFileOrderTagType {
public:
    iccDateTimeType() { SetTypeSignature(kTypeDateTime); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override { return DateTimeLayout::kSize; }

    uint16_t year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;

protected:
    iccStatus Write(ByteWriter& out) const override;
};

class iccMeasurementType : public iccFileOrderTagType {
public:
    iccMeasurementType() { SetTypeSignature(kTypeMeasurement); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override { return MeasurementLayout::kSize; }

    uint32_t observer = 0;
    std::array<int32_t, 3> backing{};  // s15Fixed16
    uint32_t geometry = 0;
    uint32_t flare = 0;  // u16Fixed16
    uint32_t illuminant = 0;

protected:
    iccStatus Write(ByteWriter& out) const override;
};

class iccViewingConditionsType : public iccFileOrderTagType {
public:
    iccViewingConditionsType() { SetTypeSignature(kTypeViewingConditions); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override { return ViewingConditionsLayout::kSize; }

    std::array<int32_t, 3> illuminant{};  // s15Fixed16, in cd/m²
    std::array<int32_t, 3> surround{};
    uint32_t illuminantType = 0;

protected:
    iccStatus Write(ByteWriter& out) const override;
};

class iccDataType : public iccFileOrderTagType {
public:
    iccDataType() { SetTypeSignature(kTypeData); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override { return DataLayout::kData; }

    // 0 for ASCII text, 1 for binary data; other values are kept as read.
    uint32_t flag = 0;
    std::vector<uint8_t> data;

protected:
    iccStatus Write(ByteWriter& out) const override;
};

struct ScreeningChannel {
    int32_t frequency = 0;  // s15Fixed16
    int32_t angle = 0;      // s15Fixed16, in degrees
    uint32_t spotShape = 0;
};

class iccScreeningType : public iccFileOrderTagType {
public:
    iccScreeningType() { SetTypeSignature(kTypeScreening); }

    void Clear() override;
    // A tag that ends before its last channel is refused, the channels it holds kept.
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override { return ScreeningLayout::kChannels; }

    // Bit 0: use the printer's default screens; bit 1: frequencies in lines per inch.
    uint32_t flags = 0;
    uint32_t channelCount = 0;
    std::vector<ScreeningChannel> channels;

protected:
    iccStatus Write(ByteWriter& out) const override;
};
