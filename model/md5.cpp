/*
 * Computes MD5 digests and, from them, the profile identifier of an ICC profile. Update splits its
 * input into 64-byte blocks for TransformBlocks and keeps any remainder in a buffer; Final pads
 * that remainder, adds the length and writes out the state. A CMD5Checksum therefore takes any
 * number of Update calls and then one Final. ComputeProfileDigest feeds a profile through it with
 * three header fields replaced by zeros, and ComputeProfileID stores the result in version 4
 * headers.
 */
#include "model/md5.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "model/header.h"

namespace {

uint32_t LoadLE32(const uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        // memcpy allows any alignment, which matters because blocks are read directly from the
        // caller's bytes.
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    } else {
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
               (uint32_t(p[3]) << 24);
    }
}

void StoreLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The four steps of RFC 1321, a = b + ((a + f(b, c, d) + word + constant) <<< shift), each
// written so that the part not waiting for b (the value the previous step just made) is added
// first: the chain of dependent operations per step stays as short as it can be.
template <int shift>
inline void StepF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t word, uint32_t k) {
    // (b & c) | (~b & d), as d ^ (b & (c ^ d)).
    a += word + k;
    a += d ^ (b & (c ^ d));
    a = b + std::rotl(a, shift);
}
template <int shift>
inline void StepG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t word, uint32_t k) {
    // (b & d) | (c & ~d): the two terms share no bit, so they may be added one by one.
    a += word + k + (c & ~d);
    a += b & d;
    a = b + std::rotl(a, shift);
}
template <int shift>
inline void StepH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t word, uint32_t k) {
    a += word + k;
    // b is the value just made, so c ^ d can be worked out before it is ready.
    a += b ^ (c ^ d);
    a = b + std::rotl(a, shift);
}
template <int shift>
inline void StepI(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t word, uint32_t k) {
    a += word + k;
    a += c ^ (b | ~d);
    a = b + std::rotl(a, shift);
}

// The 64 steps of RFC 1321 over each 64-byte block, written out so that every word index,
// constant (the table T, floor(abs(sin(i + 1)) * 2^32)) and rotate count is fixed.
void TransformBlocks(uint32_t state[4], const uint8_t* blocks, size_t count) {
    // The state stays in locals across all blocks and is written back once; a count of 0 leaves it
    // unchanged.
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (; count > 0; --count, blocks += 64) {
        // The words are read where they lie, each when a step needs it.
        const auto x = [blocks](int i) { return LoadLE32(blocks + 4 * i); };
        // Kept for the additions after the last step.
        const uint32_t a0 = a, b0 = b, c0 = c, d0 = d;

        // The arguments rotate by one place per step, so each step overwrites the oldest value and
        // nothing has to be moved. This round takes the words in order, 0 to 15.
        StepF<7>(a, b, c, d, x(0), 0xd76aa478);
        StepF<12>(d, a, b, c, x(1), 0xe8c7b756);
        StepF<17>(c, d, a, b, x(2), 0x242070db);
        StepF<22>(b, c, d, a, x(3), 0xc1bdceee);
        StepF<7>(a, b, c, d, x(4), 0xf57c0faf);
        StepF<12>(d, a, b, c, x(5), 0x4787c62a);
        StepF<17>(c, d, a, b, x(6), 0xa8304613);
        StepF<22>(b, c, d, a, x(7), 0xfd469501);
        StepF<7>(a, b, c, d, x(8), 0x698098d8);
        StepF<12>(d, a, b, c, x(9), 0x8b44f7af);
        StepF<17>(c, d, a, b, x(10), 0xffff5bb1);
        StepF<22>(b, c, d, a, x(11), 0x895cd7be);
        StepF<7>(a, b, c, d, x(12), 0x6b901122);
        StepF<12>(d, a, b, c, x(13), 0xfd987193);
        StepF<17>(c, d, a, b, x(14), 0xa679438e);
        StepF<22>(b, c, d, a, x(15), 0x49b40821);

        // Step k of this round, counted from 0, takes word (5k + 1) mod 16: 1, 6, 11, 0 and so on.
        StepG<5>(a, b, c, d, x(1), 0xf61e2562);
        StepG<9>(d, a, b, c, x(6), 0xc040b340);
        StepG<14>(c, d, a, b, x(11), 0x265e5a51);
        StepG<20>(b, c, d, a, x(0), 0xe9b6c7aa);
        StepG<5>(a, b, c, d, x(5), 0xd62f105d);
        StepG<9>(d, a, b, c, x(10), 0x02441453);
        StepG<14>(c, d, a, b, x(15), 0xd8a1e681);
        StepG<20>(b, c, d, a, x(4), 0xe7d3fbc8);
        StepG<5>(a, b, c, d, x(9), 0x21e1cde6);
        StepG<9>(d, a, b, c, x(14), 0xc33707d6);
        StepG<14>(c, d, a, b, x(3), 0xf4d50d87);
        StepG<20>(b, c, d, a, x(8), 0x455a14ed);
        StepG<5>(a, b, c, d, x(13), 0xa9e3e905);
        StepG<9>(d, a, b, c, x(2), 0xfcefa3f8);
        StepG<14>(c, d, a, b, x(7), 0x676f02d9);
        StepG<20>(b, c, d, a, x(12), 0x8d2a4c8a);

        // Here the word is (3k + 5) mod 16: 5, 8, 11, 14 and so on.
        StepH<4>(a, b, c, d, x(5), 0xfffa3942);
        StepH<11>(d, a, b, c, x(8), 0x8771f681);
        StepH<16>(c, d, a, b, x(11), 0x6d9d6122);
        StepH<23>(b, c, d, a, x(14), 0xfde5380c);
        StepH<4>(a, b, c, d, x(1), 0xa4beea44);
        StepH<11>(d, a, b, c, x(4), 0x4bdecfa9);
        StepH<16>(c, d, a, b, x(7), 0xf6bb4b60);
        StepH<23>(b, c, d, a, x(10), 0xbebfbc70);
        StepH<4>(a, b, c, d, x(13), 0x289b7ec6);
        StepH<11>(d, a, b, c, x(0), 0xeaa127fa);
        StepH<16>(c, d, a, b, x(3), 0xd4ef3085);
        StepH<23>(b, c, d, a, x(6), 0x04881d05);
        StepH<4>(a, b, c, d, x(9), 0xd9d4d039);
        StepH<11>(d, a, b, c, x(12), 0xe6db99e5);
        StepH<16>(c, d, a, b, x(15), 0x1fa27cf8);
        StepH<23>(b, c, d, a, x(2), 0xc4ac5665);

        // Here the word is 7k mod 16: 0, 7, 14, 5 and so on.
        StepI<6>(a, b, c, d, x(0), 0xf4292244);
        StepI<10>(d, a, b, c, x(7), 0x432aff97);
        StepI<15>(c, d, a, b, x(14), 0xab9423a7);
        StepI<21>(b, c, d, a, x(5), 0xfc93a039);
        StepI<6>(a, b, c, d, x(12), 0x655b59c3);
        StepI<10>(d, a, b, c, x(3), 0x8f0ccc92);
        StepI<15>(c, d, a, b, x(10), 0xffeff47d);
        StepI<21>(b, c, d, a, x(1), 0x85845dd1);
        StepI<6>(a, b, c, d, x(8), 0x6fa87e4f);
        StepI<10>(d, a, b, c, x(15), 0xfe2ce6e0);
        StepI<15>(c, d, a, b, x(6), 0xa3014314);
        StepI<21>(b, c, d, a, x(13), 0x4e0811a1);
        StepI<6>(a, b, c, d, x(4), 0xf7537e82);
        StepI<10>(d, a, b, c, x(11), 0xbd3af235);
        StepI<15>(c, d, a, b, x(2), 0x2ad7d2bb);
        StepI<21>(b, c, d, a, x(9), 0xeb86d391);

        // Adding the values from before the block makes the transform one-way; the 64 steps alone
        // could be run backwards.
        a += a0;
        b += b0;
        c += c0;
        d += d0;
    }
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

// Byte positions from the start of the profile, all inside its 128-byte header.
constexpr size_t kFlagsOffset = 44;
constexpr size_t kIntentOffset = 64;
constexpr size_t kProfileIdOffset = 84;
constexpr size_t kProfileIdSize = 16;

}  // namespace

// The starting state is the one RFC 1321 prescribes. count_ is a 64-bit count of message bits, low
// word first.
CMD5Checksum::CMD5Checksum()
    : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, count_{0, 0}, buffer_{} {}

void CMD5Checksum::Transform(const uint8_t block[64]) {
    TransformBlocks(state_, block, 1);
}

void CMD5Checksum::Update(const uint8_t* bytes, size_t count) {
    // Bytes waiting in the buffer, taken before the count grows: after 70 bytes count_[0] is 560,
    // and 70 mod 64 gives 6.
    size_t index = (count_[0] >> 3) & 0x3F;
    const uint64_t bits = uint64_t(count) << 3;
    const uint32_t low = count_[0] + uint32_t(bits);
    // An unsigned sum smaller than its operand has wrapped, so a carry goes to the high word:
    // 0xFFFFFFF8 + 16 gives 8.
    if (low < count_[0]) ++count_[1];
    count_[0] = low;
    count_[1] += uint32_t(bits >> 32);

    size_t done = 0;
    // A partly filled buffer is completed first to keep the bytes in order. With 6 waiting and 100
    // new bytes, 58 fill the block and the last 42 are buffered below.
    if (index > 0) {
        const size_t room = 64 - index;
        if (count < room) {
            std::memcpy(buffer_ + index, bytes, count);
            return;
        }
        std::memcpy(buffer_ + index, bytes, room);
        Transform(buffer_);
        done = room;
    }
    // Whole blocks are hashed where they lie, without a copy into the buffer.
    const size_t whole = (count - done) / 64;
    TransformBlocks(state_, bytes + done, whole);
    done += whole * 64;
    // The buffer is empty at this point, so the remainder goes to its start, where the next call's
    // index expects it.
    if (count > done) std::memcpy(buffer_, bytes + done, count - done);
}

void CMD5Checksum::Final(uint8_t digest[16]) {
    uint8_t bits[8];
    // The length must be saved before padding, because Update counts the padding bytes too.
    StoreLE32(bits, count_[0]);
    StoreLE32(bits + 4, count_[1]);
    const size_t index = (count_[0] >> 3) & 0x3F;
    // Pads to 56 bytes past a block boundary, leaving room for the 8 length bytes. At least one
    // byte is added, for the 0x80 mark: index 55 needs 1, index 56 needs 64, the most there can be
    // and the size of padding.
    const size_t padLength = index < 56 ? 56 - index : 120 - index;
    uint8_t padding[64] = {0x80};
    Update(padding, padLength);
    // These 8 bytes complete the last block, so nothing stays in the buffer when the state is
    // written out.
    Update(bits, 8);
    for (int i = 0; i < 4; ++i) StoreLE32(digest + 4 * i, state_[i]);
}

iccStatus ComputeMD5(uint8_t digest[16], const uint8_t* bytes, size_t count) {
    CMD5Checksum md5;
    md5.Update(bytes, count);
    md5.Final(digest);
    return kStatusOk;
}

iccStatus ComputeProfileDigest(uint8_t digest[16], const uint8_t* block, size_t count) {
    if (!block || count < kHeaderSize)
        return Corrupt("header: the profile ends inside the 128 bytes");
    // The fields the identifier leaves out, in file order.
    static constexpr struct {
        // Entries must stay in ascending order without overlap, since field.offset - done below is
        // unsigned. kZeros must be as long as the largest field.
        size_t offset, size;
    } kZeroed[] = {{kFlagsOffset, 4}, {kIntentOffset, 4}, {kProfileIdOffset, kProfileIdSize}};
    static constexpr uint8_t kZeros[kProfileIdSize] = {};
    CMD5Checksum md5;
    size_t done = 0;
    // The block itself is not changed; zeros are hashed in place of the fields. The runs taken
    // from it are bytes 0 to 43, 48 to 63, 68 to 83 and, after the loop, 100 to the end, so the
    // hashed length is still count.
    for (const auto& field : kZeroed) {
        md5.Update(block + done, field.offset - done);
        md5.Update(kZeros, field.size);
        done = field.offset + field.size;
    }
    md5.Update(block + done, count - done);
    md5.Final(digest);
    return kStatusOk;
}

// A null or short block, or a profile that is not version 4, is left as it is and still reported
// as success.
iccStatus ComputeProfileID(uint8_t* block, size_t count) {
    if (!block || count < kHeaderSize) return kStatusOk;
    iccHeader header;
    header.FromFileBytes(block);
    if (!header.IsVersion4()) return kStatusOk;

    uint8_t digest[16];
    const iccStatus status = ComputeProfileDigest(digest, block, count);
    if (status.failed()) return status;
    // The identifier's own bytes are hashed as zeros, so computing it again over the finished
    // profile gives the same value.
    std::memcpy(block + kProfileIdOffset, digest, kProfileIdSize);
    return kStatusOk;
}

std::string ProfileIDToText(const uint8_t id[16]) {
    // 32 hex digits, 3 dashes and the closing NUL make exactly 36.
    char text[36];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x%02x%02x-%02x%02x%02x%02x-%02x%02x%02x%02x", id[0],
                  id[1], id[2], id[3], id[4], id[5], id[6], id[7], id[8], id[9], id[10], id[11],
                  id[12], id[13], id[14], id[15]);
    return text;
}
