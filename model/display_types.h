// Two private tag types display profiles often hold: 'mmod' (the display's make and model)
// and 'ndin' (its native chromaticities, gammas and gamma tables).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/file_order_tag.h"

inline constexpr uint32_t kTypeMakeAndModel = MakeSignature("mmod");
inline constexpr uint32_t kTypeNativeDisplayInfo = MakeSignature("ndin");
// Type, reserved, manufacturer, model, serial number and manufacture date.
inline constexpr uint32_t kMakeAndModelFieldsSize = 24;
// Type, reserved, data size, four x, y pairs, three gammas and the table's three counts.
inline constexpr uint32_t kNativeDisplayFixedSize = 62;
inline constexpr uint32_t kNativeDisplayPoints = 4;  // red, green, blue, white

class iccMakeAndModelType : public iccFileOrderTagType {
public:
    iccMakeAndModelType() { SetTypeSignature(kTypeMakeAndModel); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;

    uint32_t manufacturer = 0;
    uint32_t model = 0;
    uint32_t serialNumber = 0;
    uint32_t manufactureDate = 0;
    std::vector<uint8_t> rest;  // the reserved bytes after the fields, as stored

protected:
    iccStatus Write(ByteWriter& out) const override;
};

// The three letters a 16-bit EDID manufacturer code packs (five bits each, 1 for 'A'), or an
// empty text when the value is no such code.
std::string EdidManufacturerText(uint32_t code);

struct NativeDisplayPoint {
    int32_t x = 0;  // s15Fixed16
    int32_t y = 0;
};

class iccNativeDisplayInfoType : public iccFileOrderTagType {
public:
    iccNativeDisplayInfoType() { SetTypeSignature(kTypeNativeDisplayInfo); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;

    uint32_t dataSize = 0;
    std::array<NativeDisplayPoint, kNativeDisplayPoints> points{};  // red, green, blue, white
    std::array<int32_t, 3> gammas{};                                // s15Fixed16
    uint16_t gammaChannels = 0;
    uint16_t gammaEntryCount = 0;
    uint16_t gammaEntrySize = 0;
    // Channel after channel, gammaEntryCount each; empty when an entry is not 1 or 2 bytes.
    std::vector<uint16_t> gammaTable;
    std::vector<uint8_t> rest;  // bytes after the table (or after the counts), as stored

protected:
    iccStatus Write(ByteWriter& out) const override;
};
