// Base classes of every typed tag: a private copy of the tag bytes (file order) and the
// protocol by which a concrete type decodes, encodes and sizes itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

#include "model/byte_reader.h"
#include "model/encoding.h"
#include "model/status.h"

class iccProfileBase;

// Every tag starts with its type signature and four reserved bytes.
inline constexpr uint32_t kTagPrefixSize = 8;

// Tables of offsets ('mluc' strings, 'dict' and 'mpet' elements, 'psid' profiles) may name the
// same bytes many times over, so what they name can add up to far more than the tag holds.
// A decoder takes up to this many times the tag's bytes, and always up to the allowance,
// which no real tag comes near.
inline constexpr uint64_t kSharedBytesFactor = 16;
inline constexpr uint64_t kSharedBytesAllowance = uint64_t(1) << 20;

// The most bytes the entries of a tag of held bytes may name together.
inline uint64_t SharedBytesBound(uint64_t held) {
    return std::max(held * kSharedBytesFactor, kSharedBytesAllowance);
}

// A tag's bytes in file order as encoded from what its class holds: the status of the encode
// and, when it succeeded, the tag's bytes; no bytes when it failed.
struct iccTagBytes {
    iccStatus status;
    std::span<const uint8_t> bytes;
};

class iccTagData {
public:
    iccTagData() = default;
    iccTagData(const iccTagData&) = delete;
    iccTagData& operator=(const iccTagData&) = delete;

    virtual void Clear();
    virtual ~iccTagData() = default;
    // The bytes held (size of them, never more than are held); refused when none are held.
    virtual iccTagBytes EncodedBytes();
    virtual iccStatus SetRawData(const uint8_t* bytes, uint32_t n);
    virtual iccStatus LoadFromProfile(int32_t index, iccProfileBase& profile);
    virtual iccStatus LoadFromProfileBySignature(uint32_t signature, iccProfileBase& profile);

    iccStatus AllocateRaw(uint32_t n);
    // A bounded reader over the tag's bytes: the first size bytes, and never more than raw
    // holds (size may claim more after a decode or a refused encode).
    ByteReader Reader() const { return ByteReader(raw.get(), std::min(size, RawBytes())); }

    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> raw;

protected:
    iccStatus CopyRaw(const uint8_t* bytes, uint32_t n);
    // How many bytes raw holds. A decode may set size below it (a tag with gaps) or above it.
    uint32_t RawBytes() const { return raw ? rawBytes_ : 0; }
    // For a class that replaces raw itself.
    void SetRawBytes(uint32_t n) { rawBytes_ = n; }

private:
    uint32_t rawBytes_ = 0;
};

class iccTagType : public iccTagData {
public:
    iccTagType() = default;

    // Encodes what the class holds, then gives the bytes, or the reason the encode refused.
    iccTagBytes EncodedBytes() override;
    iccStatus SetRawData(const uint8_t* bytes, uint32_t n) override;
    iccStatus LoadFromProfile(int32_t index, iccProfileBase& profile) override;
    iccStatus LoadFromProfileBySignature(uint32_t signature, iccProfileBase& profile) override;
    virtual iccStatus Encode() { return kStatusOk; }
    virtual iccStatus Decode() = 0;
    virtual uint32_t GetRequiredSize() = 0;
    virtual iccStatus ToBigEndian() = 0;

    void ReadTypeSignature();
    iccStatus SetData(const uint8_t* bytes, uint32_t n, bool hostOrder);
    // The refusal of bytes whose type signature is not that of the class reading them.
    static constexpr iccStatus kWrongTypeSignature =
        kStatusWrongImageType.Because("tag: type signature is not that of the type read");
    iccStatus CheckTypeSignature(uint32_t expected) const {
        return typeSignature == expected ? kStatusOk : kStatusInvalidData;
    }
    void SetTypeSignature(uint32_t signature);

    uint32_t typeSignature = kNoSignature;
    uint8_t reserved[4] = {0, 0, 0, 0};

protected:
    // Checks that the first word of a host-order image is the type, then turns the word
    // back to file order; the caller converts the rest.
    iccStatus CheckImageType(uint32_t expected);
    iccStatus FinishLoad(iccStatus loaded);
};
