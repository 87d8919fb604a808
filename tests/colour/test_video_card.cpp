// The video card gamma of display profiles as the calculator applies it.
#include <gtest/gtest.h>

#include "colour/video_card.h"
#include "model/encoding.h"
#include "tests/common/corpus.h"

namespace {

// A 'vcgt' table of three channels with two 16-bit entries each.
std::vector<uint8_t> VcgtTable(const std::vector<uint16_t>& entries) {
    std::vector<uint8_t> tag;
    AppendText(tag, "vcgt");
    AppendBE32(tag, 0);
    AppendBE32(tag, 0);  // table form
    // Channel count, entries per channel, then bytes per entry. The entries follow one channel
    // after another, so {0, 65535, 0, 32768, 65535, 0} gives the first channel 0 and 65535. Their
    // number must be a multiple of three to agree with the header.
    AppendBE16(tag, 3);
    AppendBE16(tag, uint16_t(entries.size() / 3));
    AppendBE16(tag, 2);
    for (uint16_t e : entries) AppendBE16(tag, e);
    return tag;
}

// A 'vcgt' formula: gamma, minimum and maximum for each of red, green and blue.
std::vector<uint8_t> VcgtFormula(double gamma, double minimum, double maximum) {
    std::vector<uint8_t> tag;
    AppendText(tag, "vcgt");
    AppendBE32(tag, 0);
    AppendBE32(tag, 1);
    // Numbers are stored as signed 16.16 fixed point, cut towards zero: 0.1 becomes 6553, which
    // reads back as about 0.09999. The tests therefore compare with a tolerance.
    for (int c = 0; c < 3; ++c)
        for (double v : {gamma, minimum, maximum}) AppendBE32(tag, uint32_t(int32_t(v * 65536)));
    return tag;
}

constexpr uint32_t kDisplay = MakeSignature("mntr");
constexpr uint32_t kPrinter = MakeSignature("prtr");

// Takes the bytes by value and overwrites the device class at byte 12, which BuildProfile sets to
// a display.
void Load(iccProfileRW& profile, std::vector<uint8_t> bytes, uint32_t deviceClass) {
    PutBE32(bytes, 12, deviceClass);
    EXPECT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
}

}  // namespace

TEST(VideoCard, TableCurvesAreInterpolatedPerChannel) {
    iccProfileRW profile;
    // The first channel rises from 0 to 1, the second from 0 to about one half, and the third
    // falls from 1 to 0. Different curves make a mix-up of channels visible.
    Load(profile, BuildProfile({{"vcgt", VcgtTable({0, 65535, 0, 32768, 65535, 0})}}), kDisplay);
    const VideoCardCurves curves = VideoCardCurvesOf(profile);
    ASSERT_EQ(curves.channels.size(), 3u);
    const std::vector<double> out = ApplyVideoCard(curves, {0.5, 0.5, 0.25});
    EXPECT_NEAR(out[0], 0.5, 1e-3);
    EXPECT_NEAR(out[1], 0.25, 1e-3);
    // On the falling curve 0.25 gives 1 - 0.25 = 0.75.
    EXPECT_NEAR(out[2], 0.75, 1e-3);
    // Inputs outside 0..1 are clamped.
    EXPECT_NEAR(ApplyVideoCard(curves, {2.0, -1.0, 1.0})[0], 1.0, 1e-9);
}

TEST(VideoCard, FormulaCurvesFollowGammaMinimumAndMaximum) {
    iccProfileRW profile;
    Load(profile, BuildProfile({{"vcgt", VcgtFormula(2.0, 0.1, 0.9)}}), kDisplay);
    const VideoCardCurves curves = VideoCardCurvesOf(profile);
    ASSERT_EQ(curves.channels.size(), 3u);
    // Minimum plus range times input to the gamma: 0.1 + 0.8 * 0.5 * 0.5 = 0.3. Inputs 0 and 1
    // give the minimum and the maximum.
    EXPECT_NEAR(ApplyVideoCard(curves, {0.5, 0, 1})[0], 0.1 + 0.8 * 0.25, 1e-3);
    EXPECT_NEAR(ApplyVideoCard(curves, {0.5, 0, 1})[1], 0.1, 1e-4);
    EXPECT_NEAR(ApplyVideoCard(curves, {0.5, 0, 1})[2], 0.9, 1e-4);
}

TEST(VideoCard, OnlyDisplayProfilesWithADecodableTagHaveCurves) {
    iccProfileRW printer;
    Load(printer, BuildProfile({{"vcgt", VcgtFormula(2.0, 0, 1)}}), kPrinter);
    // The tag is well formed, so the device class alone must rule the curves out.
    EXPECT_TRUE(VideoCardCurvesOf(printer).empty());
    iccProfileRW none;
    Load(none, BuildProfile({{"desc", {}}}), kDisplay);
    EXPECT_TRUE(VideoCardCurvesOf(none).empty());
    std::vector<uint8_t> cut = VcgtTable({0, 65535, 0, 65535, 0, 65535});
    // Drops the last two 16-bit entries while the header still declares three channels of two.
    cut.resize(cut.size() - 4);
    iccProfileRW broken;
    Load(broken, BuildProfile({{"vcgt", cut}}), kDisplay);
    EXPECT_TRUE(VideoCardCurvesOf(broken).empty());
    // Without curves the values pass through unchanged, whatever their number.
    EXPECT_EQ(ApplyVideoCard({}, {0.3, 0.4}), (std::vector<double>{0.3, 0.4}));
}
