// The base of the tag types that are only ever read from file-order bytes or built by their
// own setters, and the writer their encoders lay the bytes out with.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "model/byte_reader.h"
#include "model/tag_type.h"

// Big-endian writes into a growing buffer; writing past the end grows it with zero bytes, so
// that parts can be placed at the offsets a decoded tag recorded.
class ByteWriter {
public:
    std::vector<uint8_t>& bytes() { return bytes_; }
    uint64_t position() const { return pos_; }
    void seek(uint64_t offset) { pos_ = offset; }

    void u8(uint8_t v) { Put(&v, 1); }
    void u16(uint16_t v) {
        const uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
        Put(b, 2);
    }
    void u32(uint32_t v) {
        const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        Put(b, 4);
    }
    void u64(uint64_t v) {
        u32(uint32_t(v >> 32));
        u32(uint32_t(v));
    }
    void bytes(std::span<const uint8_t> b) { Put(b.data(), b.size()); }
    // Zero bytes up to offset (nothing when already past it).
    void padTo(uint64_t offset) {
        if (bytes_.size() < offset) bytes_.resize(offset, 0);
        if (pos_ < offset) pos_ = offset;
    }

private:
    void Put(const uint8_t* b, size_t n) {
        if (bytes_.size() < pos_ + n) bytes_.resize(pos_ + n, 0);
        if (n) std::memcpy(bytes_.data() + pos_, b, n);
        pos_ += n;
    }

    std::vector<uint8_t> bytes_;
    uint64_t pos_ = 0;
};

// A float32 read as its stored bits, so that every value (NaN and infinities included) is kept
// as it stands and written back unchanged.
inline bool ReadFloatBits(ByteReader& in, uint32_t& bits) {
    return in.u32(bits);
}
inline float FloatOfBits(uint32_t bits) {
    return std::bit_cast<float>(bits);
}
inline uint32_t BitsOfFloat(float value) {
    return std::bit_cast<uint32_t>(value);
}

// Stored bytes up to their first NUL (all of them when there is none) as text.
std::string TextUpToNul(std::span<const uint8_t> bytes);

// Tags of these types have no host-order image: ToBigEndian refuses every image. Encode lays
// the decoded fields out with Write and reads the result back, so that an encoded object is
// exactly what a load of its bytes gives.
class iccFileOrderTagType : public iccTagType {
public:
    iccStatus ToBigEndian() override { return kStatusWrongImageType; }
    iccStatus Encode() override;

protected:
    // Writes the whole tag, type signature and reserved bytes included.
    virtual iccStatus Write(ByteWriter& out) const = 0;
    // Writes the type signature and the reserved bytes.
    void WritePrefix(ByteWriter& out) const;
};
