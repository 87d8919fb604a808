// The number array tags: 'ui08', 'ui16', 'ui32' and 'ui64' unsigned integers and 'uf32'
// u16Fixed16 numbers, as many as the tag's size holds after its type and reserved bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "model/file_order_tag.h"

inline constexpr uint32_t kTypeUInt8Array = MakeSignature("ui08");
inline constexpr uint32_t kTypeUInt16Array = MakeSignature("ui16");
inline constexpr uint32_t kTypeUInt32Array = MakeSignature("ui32");
inline constexpr uint32_t kTypeUInt64Array = MakeSignature("ui64");
inline constexpr uint32_t kTypeU16Fixed16Array = MakeSignature("uf32");

class iccNumberArrayType : public iccFileOrderTagType {
public:
    // type is one of the five array types.
    explicit iccNumberArrayType(uint32_t type = kTypeUInt8Array) { SetTypeSignature(type); }

    void Clear() override;
    iccStatus Decode() override;
    uint32_t GetRequiredSize() override;

    // Bytes per number of an array type; 0 for any other type.
    static uint32_t NumberWidth(uint32_t type);
    bool IsFixedPoint() const { return typeSignature == kTypeU16Fixed16Array; }

    uint32_t width = 0;
    std::vector<uint64_t> values;
    // Bytes after the last whole number, as stored.
    std::vector<uint8_t> trailing;

protected:
    iccStatus Write(ByteWriter& out) const override;
};
