// The 'vcgt' video card gamma tag: the curves a display's video card is loaded with, either
// as tables of 1- or 2-byte entries per channel or as a gamma, minimum and maximum per
// channel of red, green and blue.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/file_order_tag.h"

inline constexpr uint32_t kTypeVcgt = MakeSignature("vcgt");
inline constexpr uint32_t kVcgtTableForm = 0;
inline constexpr uint32_t kVcgtFormulaForm = 1;
// A video card's lookup table has one channel or three (red, green, blue); a table claiming
// more describes no video card, and plotting or applying it would cost a curve per claim.
inline constexpr uint32_t kVcgtMostChannels = 3;
// Type, reserved and the form word.
inline constexpr uint32_t kVcgtHeaderSize = 12;
// The table form's channel count, entry count and entry size.
inline constexpr uint32_t kVcgtTableHeaderSize = kVcgtHeaderSize + 6;
// Three channels of three s15Fixed16 numbers.
inline constexpr uint32_t kVcgtFormulaTagSize = kVcgtHeaderSize + 36;

struct VcgtFormula {
    int32_t gamma = 0;  // s15Fixed16 numbers
    int32_t minimum = 0;
    int32_t maximum = 0;
};

class iccVcgtType : public iccFileOrderTagType {
public:
    iccVcgtType() { SetTypeSignature(kTypeVcgt); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;

    // The curve of a channel sampled at n evenly spaced inputs 0..1, on the 0..1 scale; empty
    // for a channel the tag does not hold.
    std::vector<double> Sample(uint32_t channel, uint32_t n) const;
    // The number of channel curves: 3 for the formula form, the channel count of a table.
    uint32_t CurveCount() const;
    // The largest value an entry can hold (255 or 65535).
    uint32_t EntryMaximum() const { return entrySize == 1 ? 0xFF : 0xFFFF; }

    uint32_t form = kVcgtTableForm;
    uint16_t channels = 0;
    uint16_t entryCount = 0;
    uint16_t entrySize = 0;
    // Channel after channel, entryCount each.
    std::vector<uint16_t> entries;
    std::array<VcgtFormula, 3> formula{};

protected:
    iccStatus Write(ByteWriter& out) const override;
};
