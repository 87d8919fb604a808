// The 'crdi' CRD info tag: the PostScript product name and the names of the four rendering
// intents' colour rendering dictionaries, each a counted ASCII string.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/file_order_tag.h"

inline constexpr uint32_t kTypeCrdInfo = MakeSignature("crdi");
// The product name and the CRD names of intents 0 to 3.
inline constexpr uint32_t kCrdInfoStrings = 5;

class iccCrdInfoType : public iccFileOrderTagType {
public:
    iccCrdInfoType() { SetTypeSignature(kTypeCrdInfo); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;

    // String k up to its first NUL.
    std::string Text(uint32_t k) const;

    // Each string's bytes as counted, its NUL included.
    std::array<std::vector<uint8_t>, kCrdInfoStrings> strings;

protected:
    iccStatus Write(ByteWriter& out) const override;
};
