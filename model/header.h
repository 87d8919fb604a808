// The 128-byte profile header, decoded into host order.
#pragma once

#include <cstdint>
#include <optional>

#include "model/encoding.h"
#include "model/status.h"

inline constexpr uint32_t kHeaderSize = 128;
inline constexpr uint32_t kMagicAcsp = MakeSignature("acsp");
// Versions above this value are version 4 profiles.
inline constexpr uint32_t kLastVersion2 = 0x3FFFFFF;
// The first version 4 number (4.0.0): what is recorded beside texts written as version 4 tags.
inline constexpr uint32_t kFirstVersion4 = kLastVersion2 + 1;
// Largest distance of an illuminant component from D50 that still counts as D50.
inline constexpr double kD50Tolerance = 0.005;
inline constexpr double kD50X = 0.9642;
inline constexpr double kD50Y = 1.0;
inline constexpr double kD50Z = 0.8249;
// Flag bits 2 to 15 are reserved by the ICC; 16 to 31 are the CMM's.
inline constexpr uint32_t kReservedFlagBits = 0x0000FFFC;
// The bytes 10-11 of the version field, reserved.
inline constexpr uint32_t kReservedVersionBits = 0x0000FFFF;
// D50 as the PCS illuminant field encodes it (s15Fixed16).
inline constexpr int32_t kD50Encoded[3] = {0x0000F6D6, 0x00010000, 0x0000D32D};

struct iccHeader {
    uint32_t size;
    uint32_t cmmType;
    uint32_t version;
    uint32_t deviceClass;
    uint32_t colorSpace;
    uint32_t pcs;
    iccDateTime dateTime;
    uint32_t magic;
    uint32_t platform;
    uint32_t flags;
    uint32_t manufacturer;
    uint32_t model;
    uint32_t attributes[2];
    uint32_t renderingIntent;
    int32_t illuminant[3];
    uint32_t creator;
    uint8_t profileID[16];
    uint8_t reserved[28];

    // Converts between file order and host order, field by field.
    void SwapHeader();
    // kStatusInvalidData for a wrong magic, kStatusWarnHeader for a size other than
    // expectedSize or an illuminant away from D50, else kStatusOk.
    iccStatus Validate(std::optional<uint32_t> expectedSize = std::nullopt) const;
    void SetDefaults();
    bool IsVersion4() const { return version > kLastVersion2; }

    // The 128 bytes in file order.
    void ToFileBytes(uint8_t out[kHeaderSize]) const;
    // Reads 128 bytes in file order.
    void FromFileBytes(const uint8_t in[kHeaderSize]);
};
static_assert(sizeof(iccHeader) == kHeaderSize);

bool IsVersion4(uint32_t version);
