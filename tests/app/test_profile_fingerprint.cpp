/*
 * Pins down when two profile fingerprints count as equal: the header, the tag list and the tag
 * bytes decide, not where those bytes are stored. Each test loads a built profile, takes its
 * fingerprint as the reference, then edits the live profile and compares again. The reference must
 * be taken before the first edit, as later steps both leave it and return to it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/profile_fingerprint.h"
#include "tests/common/corpus.h"

namespace {

// A curve of count 1 holds a single gamma in 8.8 fixed point, so 0x0233 is 563 / 256, about 2.2.
std::vector<uint8_t> Curve(uint16_t gamma) {
    std::vector<uint8_t> b;
    AppendText(b, "curv");
    AppendBE32(b, 0);
    AppendBE32(b, 1);
    AppendBE16(b, gamma);
    return b;
}

// A failed assertion here leaves this helper, while the calling test runs on.
void Load(iccProfileRW& p, const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(p.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
}

}  // namespace

TEST(ProfileFingerprint, ChangesWithHeaderTagsAndBytesOnly) {
    const std::vector<uint8_t> bytes = BuildProfile({{"rTRC", Curve(0x0233)}});
    iccProfileRW a, b;
    Load(a, bytes);
    Load(b, bytes);
    const ProfileFingerprint original = FingerprintOf(a);
    EXPECT_EQ(FingerprintOf(b), original);

    b.header.flags = 3;
    EXPECT_NE(FingerprintOf(b), original);
    b.header.flags = a.header.flags;
    EXPECT_EQ(FingerprintOf(b), original);

    // One unit in the last place of the gamma, so the tag keeps its size and differs in one byte.
    const std::vector<uint8_t> other = Curve(0x0234);
    ASSERT_EQ(b.SetTag(MakeSignature("rTRC"), other.data(), int32_t(other.size())), kStatusOk);
    EXPECT_NE(FingerprintOf(b), original);

    iccProfileRW c;
    // The gTRC entry brings no bytes and points at entry 0, so what differs from the first profile
    // is the tag list, not a curve.
    Load(c, BuildProfile({{"rTRC", Curve(0x0233)}, {"gTRC", {}, 0}}));
    EXPECT_NE(FingerprintOf(c), original);
}

TEST(ProfileFingerprint, ComparesReplacedBlocksByTheirBytes) {
    std::vector<uint8_t> large(200000);
    for (size_t i = 0; i < large.size(); ++i) large[i] = uint8_t(i * 7);
    std::copy_n("curv", 4, large.begin());
    const std::vector<uint8_t> bytes =
        BuildProfile({{"rTRC", Curve(0x0233)}, {"gTRC", {}, 0}, {"blob", large}});
    iccProfileRW p;
    Load(p, bytes);
    const ProfileFingerprint original = FingerprintOf(p);
    const int32_t blob = p.FindTag(MakeSignature("blob"));

    // The same bytes set again read as unchanged, however they got there.
    ASSERT_EQ(p.SetTag(MakeSignature("blob"), large.data(), int32_t(large.size())), kStatusOk);
    // Different addresses prove that the equality below comes from comparing bytes, not from a
    // shared pointer.
    ASSERT_NE(p.GetTagData(blob), original.entries[size_t(blob)].bytes.get());
    EXPECT_EQ(FingerprintOf(p), original);

    // One byte deep inside the block, or one byte fewer, is a change.
    std::vector<uint8_t> changed = large;
    changed[150001] ^= 1;
    ASSERT_EQ(p.SetTag(MakeSignature("blob"), changed.data(), int32_t(changed.size())), kStatusOk);
    EXPECT_NE(FingerprintOf(p), original);
    // All 199999 bytes agree with the original, so the length alone must tell the two apart.
    ASSERT_EQ(p.SetTag(MakeSignature("blob"), large.data(), int32_t(large.size() - 1)), kStatusOk);
    EXPECT_NE(FingerprintOf(p), original);
    ASSERT_EQ(p.SetTag(MakeSignature("blob"), large.data(), int32_t(large.size())), kStatusOk);
    EXPECT_EQ(FingerprintOf(p), original);

    // Replacing one of the shared curves changes every entry of the block.
    const std::vector<uint8_t> other = Curve(0x0100);
    ASSERT_EQ(p.SetTag(MakeSignature("gTRC"), other.data(), int32_t(other.size())), kStatusOk);
    EXPECT_NE(FingerprintOf(p), original);
    const std::vector<uint8_t> back = Curve(0x0233);
    // Edited through gTRC but restored through rTRC: this matches the original just because both
    // entries still share one block.
    ASSERT_EQ(p.SetTag(MakeSignature("rTRC"), back.data(), int32_t(back.size())), kStatusOk);
    EXPECT_EQ(FingerprintOf(p), original);

    // A profile read again from the same bytes is the same profile.
    iccProfileRW q;
    Load(q, bytes);
    EXPECT_EQ(FingerprintOf(q), original);
}
