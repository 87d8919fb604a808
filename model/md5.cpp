#include "model/md5.h"

#include <cstdio>
#include <cstring>

#include "model/header.h"

namespace {

constexpr uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// floor(abs(sin(i + 1)) * 2^32), the table T of RFC 1321.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

uint32_t RotateLeft(uint32_t x, uint32_t n) {
    return (x << n) | (x >> (32 - n));
}

uint32_t LoadLE32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void StoreLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

constexpr size_t kFlagsOffset = 44;
constexpr size_t kIntentOffset = 64;
constexpr size_t kProfileIdOffset = 84;
constexpr size_t kProfileIdSize = 16;

}  // namespace

CMD5Checksum::CMD5Checksum()
    : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, count_{0, 0}, buffer_{} {}

void CMD5Checksum::Transform(const uint8_t block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = LoadLE32(block + 4 * i);
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (uint32_t i = 0; i < 64; ++i) {
        uint32_t f;
        uint32_t g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t next = b + RotateLeft(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void CMD5Checksum::Update(const uint8_t* bytes, size_t count) {
    size_t index = (count_[0] >> 3) & 0x3F;
    const uint64_t bits = uint64_t(count) << 3;
    const uint32_t low = count_[0] + uint32_t(bits);
    if (low < count_[0]) ++count_[1];
    count_[0] = low;
    count_[1] += uint32_t(bits >> 32);

    size_t done = 0;
    const size_t room = 64 - index;
    if (count >= room) {
        std::memcpy(buffer_ + index, bytes, room);
        Transform(buffer_);
        for (done = room; done + 63 < count; done += 64) Transform(bytes + done);
        index = 0;
    }
    if (count > done) std::memcpy(buffer_ + index, bytes + done, count - done);
}

void CMD5Checksum::Final(uint8_t digest[16]) {
    uint8_t bits[8];
    StoreLE32(bits, count_[0]);
    StoreLE32(bits + 4, count_[1]);
    const size_t index = (count_[0] >> 3) & 0x3F;
    const size_t padLength = index < 56 ? 56 - index : 120 - index;
    uint8_t padding[64] = {0x80};
    Update(padding, padLength);
    Update(bits, 8);
    for (int i = 0; i < 4; ++i) StoreLE32(digest + 4 * i, state_[i]);
}

iccStatus ComputeMD5(uint8_t digest[16], const uint8_t* bytes, size_t count) {
    CMD5Checksum md5;
    md5.Update(bytes, count);
    md5.Final(digest);
    return kStatusOk;
}

iccStatus ComputeProfileID(uint8_t* block, size_t count) {
    if (!block || count < kHeaderSize) return kStatusOk;
    iccHeader header;
    header.FromFileBytes(block);
    if (!header.IsVersion4()) return kStatusOk;

    uint8_t flags[4];
    uint8_t intent[4];
    std::memcpy(flags, block + kFlagsOffset, 4);
    std::memcpy(intent, block + kIntentOffset, 4);
    std::memset(block + kFlagsOffset, 0, 4);
    std::memset(block + kIntentOffset, 0, 4);
    std::memset(block + kProfileIdOffset, 0, kProfileIdSize);

    uint8_t digest[16];
    const iccStatus status = ComputeMD5(digest, block, count);

    std::memcpy(block + kFlagsOffset, flags, 4);
    std::memcpy(block + kIntentOffset, intent, 4);
    if (status != kStatusOk) return status;
    std::memcpy(block + kProfileIdOffset, digest, kProfileIdSize);
    return kStatusOk;
}

std::string ProfileIDToText(const uint8_t id[16]) {
    char text[36];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x%02x%02x-%02x%02x%02x%02x-%02x%02x%02x%02x", id[0],
                  id[1], id[2], id[3], id[4], id[5], id[6], id[7], id[8], id[9], id[10], id[11],
                  id[12], id[13], id[14], id[15]);
    return text;
}
