#include <gtest/gtest.h>

#include "app/profile_fingerprint.h"
#include "tests/common/corpus.h"

namespace {

std::vector<uint8_t> Curve(uint16_t gamma) {
    std::vector<uint8_t> b;
    AppendText(b, "curv");
    AppendBE32(b, 0);
    AppendBE32(b, 1);
    AppendBE16(b, gamma);
    return b;
}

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

    const std::vector<uint8_t> other = Curve(0x0234);
    ASSERT_EQ(b.SetTag(MakeSignature("rTRC"), other.data(), int32_t(other.size())), kStatusOk);
    EXPECT_NE(FingerprintOf(b), original);

    iccProfileRW c;
    Load(c, BuildProfile({{"rTRC", Curve(0x0233)}, {"gTRC", {}, 0}}));
    EXPECT_NE(FingerprintOf(c), original);
}
