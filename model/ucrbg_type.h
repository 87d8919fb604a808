// The 'bfd ' under colour removal and black generation tag: two curves (or percentages) and
// an ASCII description.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/file_order_tag.h"

inline constexpr uint32_t kTypeUcrBg = MakeSignature("bfd ");

class iccUcrBgType : public iccFileOrderTagType {
public:
    iccUcrBgType() { SetTypeSignature(kTypeUcrBg); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;

    // One value is a percentage, more are a curve's samples.
    std::vector<uint16_t> ucr;
    std::vector<uint16_t> bg;
    // The bytes after the curves, as stored: the text and its NUL.
    std::vector<uint8_t> description;

    // The description up to its first NUL.
    std::string DescriptionText() const;

protected:
    iccStatus Write(ByteWriter& out) const override;
};
