/*
 * Checks the MD5 code and the profile identifier built on it. The MD5 tests compare hex text
 * against the published digests and against OpenSSL, feeding the same bytes once through
 * ComputeMD5 and again through CMD5Checksum in pieces, where Update calls must come in data order
 * and Final ends the run. The ProfileId tests build small profiles in memory, change header bytes
 * and look at which of them alter the identifier or get altered by computing it. Inputs are fixed
 * or come from seeded generators, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model/header.h"
#include "model/md5.h"
#include "tests/common/corpus.h"

namespace {

// Each byte gives two lowercase digits, high half first, so 0x4f becomes "4f" and 16 bytes become
// 32 characters.
std::string Hex(const uint8_t* bytes, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// A failed status is recorded without stopping, so the digest comparison in the caller still runs.
// Passing the size keeps zero bytes in the text part of the message.
std::string Md5Of(const std::string& text) {
    uint8_t digest[16];
    EXPECT_EQ(ComputeMD5(digest, reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0);
    return Hex(digest, 16);
}

}  // namespace

TEST(Md5, Rfc1321TestSuite) {
    struct Case {
        const char* input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
    };
    for (const auto& c : cases) EXPECT_EQ(Md5Of(c.input), c.digest) << '"' << c.input << '"';
    // Eighty bytes are more than one 64-byte MD5 block, so the state must carry over from the
    // first block to the second.
    std::string eightyDigits;
    for (int i = 0; i < 8; ++i) eightyDigits += "1234567890";
    EXPECT_EQ(Md5Of(eightyDigits), "57edf4a22be3c955ac49da2e2107b67a");
}

TEST(Md5, UpdateInPiecesEqualsOneUpdate) {
    std::vector<uint8_t> data(1000);
    // 7 is odd, so the pattern repeats only after 256 bytes, and a 64-byte block fed twice or
    // skipped changes the digest.
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + 3);
    uint8_t whole[16];
    ASSERT_EQ(ComputeMD5(whole, data.data(), data.size()), kStatusOk);
    // The sizes sit around the block size of 64 and the padding limit: 55 + 1 marker byte + 8
    // length bytes fill one block exactly, 56 needs another. With 333 the last piece is a single
    // byte, as 3 * 333 = 999.
    for (size_t piece : {1u, 55u, 56u, 63u, 64u, 65u, 333u}) {
        CMD5Checksum md5;
        for (size_t at = 0; at < data.size(); at += piece)
            md5.Update(data.data() + at, std::min(piece, data.size() - at));
        uint8_t parts[16];
        md5.Final(parts);
        EXPECT_EQ(Hex(parts, 16), Hex(whole, 16)) << "piece " << piece;
    }
}

// The reference digest. EVP_Digest returns 1 on success, and the length check makes sure that the
// 16 bytes turned into text are the whole result.
std::string OpenSslMd5Of(const uint8_t* bytes, size_t n) {
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(bytes, n, digest, &length, EVP_md5(), nullptr), 1);
    EXPECT_EQ(length, 16u);
    return Hex(digest, 16);
}

TEST(Md5, EqualsOpenSslOnEveryShortLength) {
    // Every padding case: lengths around 55, 56 and 64 and their multiples, each byte distinct.
    std::mt19937 random(1321);
    std::vector<uint8_t> data(200);
    for (uint8_t& byte : data) byte = uint8_t(random());
    for (size_t n = 0; n <= data.size(); ++n) {
        uint8_t digest[16];
        ASSERT_EQ(ComputeMD5(digest, data.data(), n), kStatusOk);
        EXPECT_EQ(Hex(digest, 16), OpenSslMd5Of(data.data(), n)) << "length " << n;
    }
}

TEST(Md5, EqualsOpenSslOnLargeRandomBuffersFedInRandomPieces) {
    std::mt19937 random(64);
    // 65537 and 3'000'001 both leave one byte after the last full block, while 1 << 20 leaves none
    // and so ends in a block of padding alone.
    for (size_t n : {size_t(65537), size_t(1) << 20, size_t(3'000'001)}) {
        std::vector<uint8_t> data(n);
        for (uint8_t& byte : data) byte = uint8_t(random());
        const std::string expected = OpenSslMd5Of(data.data(), n);
        uint8_t whole[16];
        ASSERT_EQ(ComputeMD5(whole, data.data(), n), kStatusOk);
        EXPECT_EQ(Hex(whole, 16), expected) << "length " << n;
        CMD5Checksum md5;
        for (size_t at = 0; at < n;) {
            // The piece can be 0, which must leave the checksum as it was; the loop then simply
            // draws again. The second bound keeps the last piece inside the buffer.
            const size_t piece = std::min<size_t>(random() % 5000, n - at);
            md5.Update(data.data() + at, piece);
            at += piece;
        }
        uint8_t parts[16];
        md5.Final(parts);
        EXPECT_EQ(Hex(parts, 16), expected) << "length " << n << " in pieces";
    }
}

TEST(ProfileId, Text) {
    uint8_t ordered[16];
    uint8_t ones[16];
    uint8_t zero[16] = {};
    for (int i = 0; i < 16; ++i) {
        ordered[i] = uint8_t(i);
        ones[i] = 0xFF;
    }
    EXPECT_EQ(ProfileIDToText(ordered), "00010203-04050607-08090a0b-0c0d0e0f");
    EXPECT_EQ(ProfileIDToText(ones), "ffffffff-ffffffff-ffffffff-ffffffff");
    EXPECT_EQ(ProfileIDToText(zero), "00000000-00000000-00000000-00000000");
}

TEST(ProfileId, IgnoresFlagsIntentAndOldIdentifier) {
    std::vector<uint8_t> a = BuildProfile({{"wtpt", std::vector<uint8_t>(20, 7)}}, 0x04200000);
    std::vector<uint8_t> b = a;
    PutBE32(b, 44, 0x00000003);
    PutBE32(b, 64, 0x00000002);
    for (int i = 84; i < 100; ++i) b[i] = uint8_t(i);
    // Taken after the edits and before the identifier is computed, so the comparisons below show
    // that the edited fields come back as they were.
    const std::vector<uint8_t> bBefore = b;

    ASSERT_EQ(ComputeProfileID(a.data(), a.size()), kStatusOk);
    ASSERT_EQ(ComputeProfileID(b.data(), b.size()), kStatusOk);
    EXPECT_EQ(Hex(a.data() + 84, 16), Hex(b.data() + 84, 16));
    // Two identifiers left at zero would also be equal, so equality alone proves nothing.
    EXPECT_NE(Hex(a.data() + 84, 16), std::string(32, '0'));
    EXPECT_EQ(std::memcmp(b.data() + 44, bBefore.data() + 44, 4), 0);
    EXPECT_EQ(std::memcmp(b.data() + 64, bBefore.data() + 64, 4), 0);
    EXPECT_EQ(std::memcmp(b.data() + 100, bBefore.data() + 100, b.size() - 100), 0);
}

// For a version 2 header the call succeeds yet writes nothing, not even the 16 identifier bytes at
// offset 84.
TEST(ProfileId, Version2BlockIsUntouched) {
    std::vector<uint8_t> block = BuildProfile({{"wtpt", std::vector<uint8_t>(20, 7)}}, 0x02400000);
    PutBE32(block, 44, 1);
    const std::vector<uint8_t> before = block;
    EXPECT_EQ(ComputeProfileID(block.data(), block.size()), 0);
    EXPECT_EQ(block, before);
}

TEST(ProfileId, DigestLeavesTheBlockAndMatchesTheStoredIdentifier) {
    std::vector<uint8_t> block = BuildProfile({{"wtpt", std::vector<uint8_t>(20, 7)}}, 0x04200000);
    PutBE32(block, 44, 0x00000003);
    PutBE32(block, 64, 0x00000002);
    for (int i = 84; i < 100; ++i) block[i] = uint8_t(i);
    const std::vector<uint8_t> before = block;

    uint8_t digest[16];
    ASSERT_EQ(ComputeProfileDigest(digest, block.data(), block.size()), kStatusOk);
    // Must come before ComputeProfileID, which does write bytes 84 to 99 of the block.
    EXPECT_EQ(block, before);
    ASSERT_EQ(ComputeProfileID(block.data(), block.size()), kStatusOk);
    EXPECT_EQ(Hex(digest, 16), Hex(block.data() + 84, 16));
}

// One byte short of the header is the largest size that has to be refused.
TEST(ProfileId, DigestRefusesABlockShorterThanAHeader) {
    const std::vector<uint8_t> block(kHeaderSize - 1, 0);
    uint8_t digest[16];
    EXPECT_EQ(ComputeProfileDigest(digest, block.data(), block.size()), kStatusInvalidData);
}
