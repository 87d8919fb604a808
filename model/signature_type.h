// The 'sig ' tag: one signature, whose meaning depends on the tag holding it (technology,
// perceptual rendering intent gamut, colorimetric intent image state ...).
#pragma once

#include <cstdint>

#include "model/file_order_tag.h"

inline constexpr uint32_t kTypeSignature = MakeSignature("sig ");
inline constexpr uint32_t kSignatureTagSize = 12;

class iccSignatureType : public iccFileOrderTagType {
public:
    iccSignatureType() { SetTypeSignature(kTypeSignature); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override { return kSignatureTagSize; }

    uint32_t signature = 0;

protected:
    iccStatus Write(ByteWriter& out) const override;
};

// What a signature held by the tag tagSignature means, or null when it is none of the values
// known for that tag.
const char* SignatureMeaning(uint32_t tagSignature, uint32_t signature);
// What a tag that holds a signature tells, for the report's first line; null for a tag
// whose meaning is not known.
const char* SignatureTagSubject(uint32_t tagSignature);
