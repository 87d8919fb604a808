// The one bounded reader every decoder uses: big-endian reads over a byte span that fail
// cleanly, without reading, when the bytes run out.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

inline uint16_t LoadBE16At(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

class ByteReader {
public:
    ByteReader(const uint8_t* data, uint64_t size) : data_(data), size_(data ? size : 0) {}
    explicit ByteReader(std::span<const uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

    uint64_t size() const { return size_; }
    uint64_t position() const { return pos_; }
    uint64_t remaining() const { return size_ - pos_; }
    // True when n more bytes can be read from the current position.
    bool has(uint64_t n) const { return n <= remaining(); }
    // True when [offset, offset + count * width) lies inside the bytes, without overflow.
    bool fits(uint64_t offset, uint64_t count, uint64_t width) const {
        if (offset > size_) return false;
        if (width != 0 && count > (size_ - offset) / width) return false;
        return true;
    }

    bool seek(uint64_t offset) {
        if (offset > size_) return false;
        pos_ = offset;
        return true;
    }
    bool skip(uint64_t n) {
        if (!has(n)) return false;
        pos_ += n;
        return true;
    }

    bool u8(uint8_t& out) {
        if (!has(1)) return false;
        out = data_[pos_++];
        return true;
    }
    bool u16(uint16_t& out) {
        if (!has(2)) return false;
        out = uint16_t((data_[pos_] << 8) | data_[pos_ + 1]);
        pos_ += 2;
        return true;
    }
    bool u32(uint32_t& out) {
        if (!has(4)) return false;
        const uint8_t* p = data_ + pos_;
        out = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        pos_ += 4;
        return true;
    }
    // n big-endian 16-bit words into out, all or none: one bounds check for the whole run.
    bool u16s(uint16_t* out, uint64_t n) {
        if (!fits(pos_, n, 2)) return false;
        const uint8_t* p = data_ + pos_;
        uint64_t k = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Four words at a time: the two bytes of each 16-bit lane change places.
            for (; k + 4 <= n; k += 4) {
                uint64_t lanes;
                std::memcpy(&lanes, p + 2 * k, 8);
                lanes =
                    ((lanes & 0x00FF00FF00FF00FFull) << 8) | ((lanes >> 8) & 0x00FF00FF00FF00FFull);
                std::memcpy(out + k, &lanes, 8);
            }
        }
        for (; k < n; ++k) out[k] = LoadBE16At(p + 2 * k);
        pos_ += 2 * n;
        return true;
    }
    bool s32(int32_t& out) {
        uint32_t v;
        if (!u32(v)) return false;
        out = int32_t(v);
        return true;
    }
    // A raw s15Fixed16Number (the stored integer, not yet divided).
    bool s15Fixed16(int32_t& out) { return s32(out); }
    // A view of the next n bytes; nothing is copied.
    bool bytes(uint64_t n, std::span<const uint8_t>& out) {
        if (!has(n)) return false;
        out = std::span<const uint8_t>(data_ + pos_, size_t(n));
        pos_ += n;
        return true;
    }
    bool copy(void* dest, uint64_t n);
    // The bytes from the current position to the end.
    std::span<const uint8_t> rest() const {
        return std::span<const uint8_t>(data_ + pos_, size_t(remaining()));
    }

private:
    const uint8_t* data_;
    uint64_t size_;
    uint64_t pos_ = 0;
};

inline bool ByteReader::copy(void* dest, uint64_t n) {
    std::span<const uint8_t> view;
    if (!bytes(n, view)) return false;
    if (!view.empty()) std::memcpy(dest, view.data(), view.size());
    return true;
}
