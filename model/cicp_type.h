// The 'cicp' coding-independent code points tag: the colour primaries, transfer
// characteristics and matrix coefficients codes of ITU-T H.273 and the full range flag.
#pragma once

#include <cstdint>

#include "model/file_order_tag.h"

inline constexpr uint32_t kTypeCicp = MakeSignature("cicp");
// Type, reserved and the four one-byte codes at bytes 8 to 11.
inline constexpr uint32_t kCicpTagSize = 12;
// Little CMS 2.14 writes (and reads only) tags of 16 bytes, with four zero bytes before the
// codes; such tags are read as well and written back in their own layout.
inline constexpr uint32_t kCicpWideTagSize = 16;

class iccCicpType : public iccFileOrderTagType {
public:
    iccCicpType() { SetTypeSignature(kTypeCicp); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override { return wide ? kCicpWideTagSize : kCicpTagSize; }

    uint8_t colourPrimaries = 0;
    uint8_t transferCharacteristics = 0;
    uint8_t matrixCoefficients = 0;
    uint8_t videoFullRangeFlag = 0;
    // Whether the codes follow four more bytes (the 16-byte layout).
    bool wide = false;

protected:
    iccStatus Write(ByteWriter& out) const override;
};

// The ITU-T H.273 names of the codes; null for a reserved or unknown code.
const char* ColourPrimariesName(uint8_t code);
const char* TransferCharacteristicsName(uint8_t code);
const char* MatrixCoefficientsName(uint8_t code);
