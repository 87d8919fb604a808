// The profile in memory reaches Little CMS through the project's writer unchanged in meaning:
// the calculator's numbers equal Little CMS's own transform of the file as it lies on disk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "colour/evaluation_profile.h"
#include "model/profile.h"
#include "tests/colour/colour_fixtures.h"
#include "tests/common/corpus.h"

namespace {

// One corpus profile for each class and colour space the calculator serves.
std::map<std::string, std::string> OneProfilePerKind() {
    std::map<std::string, std::string> kinds;
    for (const std::string& path : CorpusProfiles()) {
        iccProfileRW profile;
        // A load that returns another status but still yields tags is kept; only a profile with
        // nothing in it is skipped.
        if (profile.LoadFromFile(path) != kStatusOk && profile.tagCount == 0) continue;
        // Eight characters, four for the class and four for the colour space, plus the terminating
        // zero that the string conversion needs.
        char kind[9] = {};
        for (int i = 0; i < 4; ++i) {
            // Takes the signature apart from its highest byte down: i = 0 shifts by 24, i = 3 by
            // 0. An RGB display profile gets the key "mntrRGB ".
            kind[i] = char(profile.header.deviceClass >> (24 - 8 * i));
            kind[4 + i] = char(profile.header.colorSpace >> (24 - 8 * i));
        }
        // emplace does nothing when the key exists, so the first profile of a kind in corpus order
        // is the one that gets tested.
        kinds.emplace(kind, path);
    }
    return kinds;
}

std::vector<double> SampleDevice(int channels, int salt) {
    std::vector<double> device;
    // Spreads the channels over 0 to 1 without repeating a simple grey: with salt 0 the values are
    // 0.17, 0.48, 0.79, and then 1.10 wraps to 0.10. The salt moves the start, so each intent is
    // tried with another colour.
    for (int c = 0; c < channels; ++c) device.push_back(std::fmod(0.17 + 0.31 * (c + salt), 1.0));
    return device;
}

}  // namespace

TEST(Evaluation, BytesLeaveTheEditedProfileAsItIs) {
    const std::vector<uint8_t> srgb = SrgbBytes();
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(srgb.data(), srgb.size()), kStatusOk);
    const iccHeader before = profile.header;
    const int32_t tags = profile.tagCount;
    const std::vector<uint8_t> bytes = EvaluationBytes(profile);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(profile.tagCount, tags);
    // Comparing the raw bytes covers all header fields at once, so a field added later is included
    // without a change here.
    EXPECT_EQ(std::memcmp(&before, &profile.header, sizeof before), 0);
    EXPECT_TRUE(ColourEvaluator(bytes).usable());
}

TEST(Evaluation, CalculatorEqualsLittleCmsOnEveryKindOfCorpusProfile) {
    const auto kinds = OneProfilePerKind();
    // Many steps below skip a profile or an intent with continue. The count keeps the test from
    // passing when nothing was compared.
    int compared = 0;
    for (const auto& [kind, path] : kinds) {
        SCOPED_TRACE(kind + " " + path);
        iccProfileRW profile;
        if (profile.LoadFromFile(path) < 0) continue;
        ColourEvaluator evaluator(EvaluationBytes(profile));
        // Little CMS opens the file from disk itself, so this side of the comparison never passes
        // through the project's reader or writer.
        LcmsProfileHandle direct(cmsOpenProfileFromFile(path.c_str(), "r"));
        if (!direct || !evaluator.usable()) continue;
        LcmsProfileHandle lab(cmsCreateLab4Profile(nullptr));
        const int channels = evaluator.channels();
        // Lab and XYZ device sides need their own formats because their values are not fractions
        // from 0 to 1. For the rest, PT_ANY accepts whatever colour space the profile has, and
        // BYTES_SH(0) is how Little CMS marks doubles.
        const cmsUInt32Number format =
            evaluator.deviceIsLab() ? TYPE_Lab_DBL
            : evaluator.deviceIsXyz()
                ? TYPE_XYZ_DBL
                : FLOAT_SH(1) | COLORSPACE_SH(PT_ANY) | CHANNELS_SH(channels) | BYTES_SH(0);
        for (int intent = 0; intent < kIntentCount; ++intent) {
            if (!evaluator.SupportsToPcs(intent)) continue;
            // Without NOOPTIMIZE the library may replace the calculation by a precomputed table,
            // whose interpolation error could exceed the tolerance of 1e-6.
            LcmsTransformHandle forward(cmsCreateTransform(direct.get(), format, lab.get(),
                                                           TYPE_Lab_DBL, cmsUInt32Number(intent),
                                                           cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
            if (!forward) continue;
            std::vector<double> device = SampleDevice(channels, intent);
            // The sample fractions would all be nearly black as Lab values, so a real colour with
            // an a* and a b* of opposite sign is used.
            if (evaluator.deviceIsLab()) device = {50, 10, -20};
            std::vector<double> ours, theirs(3);
            ASSERT_TRUE(evaluator.DeviceToLab(intent, device, ours));
            cmsDoTransform(forward.get(), device.data(), theirs.data(), 1);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(ours[size_t(c)], theirs[size_t(c)], 1e-6);
            // Counted as soon as the forward direction agrees, so profiles that offer no way back
            // still count.
            ++compared;
            if (!evaluator.SupportsFromPcs(intent)) continue;
            LcmsTransformHandle backward(cmsCreateTransform(
                lab.get(), TYPE_Lab_DBL, direct.get(), format, cmsUInt32Number(intent),
                cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
            if (!backward) continue;
            const std::vector<double> pcs = {60, 15, 25};
            std::vector<double> back;
            // Must have its full size beforehand: cmsDoTransform writes one double per channel
            // through the bare pointer and cannot grow the vector.
            std::vector<double> theirsBack(static_cast<size_t>(channels), 0.0);
            ASSERT_TRUE(evaluator.LabToDevice(intent, pcs, back));
            cmsDoTransform(backward.get(), pcs.data(), theirsBack.data(), 1);
            for (int c = 0; c < channels; ++c)
                EXPECT_NEAR(back[size_t(c)], theirsBack[size_t(c)], 1e-6);
        }
    }
    // Display, input, output and abstract classes at the least.
    EXPECT_GE(compared, 4);
}

TEST(Evaluation, DeviceLinksAreRefusedWithAReason) {
    LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    LcmsProfileHandle lab(cmsCreateLab4Profile(nullptr));
    LcmsTransformHandle link(
        cmsCreateTransform(srgb.get(), TYPE_RGB_16, lab.get(), TYPE_Lab_16, INTENT_PERCEPTUAL, 0));
    // The resulting profile is well formed but joins two spaces directly, so it has no profile
    // connection space for the calculator to work with.
    LcmsProfileHandle linkProfile(cmsTransform2DeviceLink(link.get(), 4.3, 0));
    ColourEvaluator evaluator(SavedBytes(linkProfile.get()));
    EXPECT_FALSE(evaluator.usable());
    EXPECT_NE(evaluator.reason().find("Device links"), std::string::npos);
    // No bytes at all must give an unusable evaluator rather than an exception or a crash.
    EXPECT_FALSE(ColourEvaluator({}).usable());
}
