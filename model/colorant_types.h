// The 'clro' colorant order tag (the order in which colorants are laid down) and the 'clrt'
// colorant table (the name and PCS value of each colorant), used by 'clrt' and 'clot' tags.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/file_order_tag.h"

inline constexpr uint32_t kTypeColorantOrder = MakeSignature("clro");
inline constexpr uint32_t kTypeColorantTable = MakeSignature("clrt");
// Type, reserved and the colorant count.
inline constexpr uint32_t kColorantHeaderSize = 12;
// A 32-byte name and three u16 PCS numbers.
inline constexpr uint32_t kColorantNameSize = 32;
inline constexpr uint32_t kColorantEntrySize = kColorantNameSize + 6;

class iccColorantOrderType : public iccFileOrderTagType {
public:
    iccColorantOrderType() { SetTypeSignature(kTypeColorantOrder); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;

    uint32_t count = 0;
    std::vector<uint8_t> order;  // colorant numbers, first laid down first

protected:
    iccStatus Write(ByteWriter& out) const override;
};

struct ColorantEntry {
    std::array<uint8_t, kColorantNameSize> name{};  // as stored, NUL padded
    std::array<uint16_t, 3> pcs{};                  // PCSXYZ or PCSLab 16-bit numbers

    // The name up to its first NUL, never past its 32 bytes.
    std::string Name() const;
};

class iccColorantTableType : public iccFileOrderTagType {
public:
    iccColorantTableType() { SetTypeSignature(kTypeColorantTable); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;

    uint32_t count = 0;
    std::vector<ColorantEntry> entries;

protected:
    iccStatus Write(ByteWriter& out) const override;
};
