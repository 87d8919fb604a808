// The profile in memory reaches Little CMS through the project's writer unchanged in meaning:
// the calculator's numbers equal Little CMS's own transform of the file as it lies on disk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>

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
        // A profile that loads with errors is still used if some tags were read; it is skipped
        // only when the load failed and left no tags.
        if (profile.LoadFromFile(path) != kStatusOk && profile.tagCount == 0) continue;
        // Eight signature characters and a ninth zero that ends the string.
        char kind[9] = {};
        for (int i = 0; i < 4; ++i) {
            // Signatures hold their first character in the top byte, so the shifts run 24, 16, 8,
            // 0. A display RGB profile gives "mntrRGB ", its class followed by its colour space.
            kind[i] = char(profile.header.deviceClass >> (24 - 8 * i));
            kind[4 + i] = char(profile.header.colorSpace >> (24 - 8 * i));
        }
        // emplace does not replace an existing key, so the first path CorpusProfiles lists for a
        // kind is the one kept.
        kinds.emplace(kind, path);
    }
    return kinds;
}

std::vector<double> SampleDevice(int channels, int salt) {
    std::vector<double> device;
    for (int c = 0; c < channels; ++c) device.push_back(std::fmod(0.17 + 0.31 * (c + salt), 1.0));
    return device;
}

}  // namespace

// EvaluationBytes is given the profile being edited, so writing it out must not alter the header
// or the tag count as a side effect.
TEST(Evaluation, BytesLeaveTheEditedProfileAsItIs) {
    const std::vector<uint8_t> srgb = SrgbBytes();
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(srgb.data(), srgb.size()), kStatusOk);
    const iccHeader before = profile.header;
    const int32_t tags = profile.tagCount;
    const std::vector<uint8_t> bytes = EvaluationBytes(profile);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(profile.tagCount, tags);
    // Compares the whole header at once, so a field the writer fills in, such as a size, cannot
    // change unnoticed.
    EXPECT_EQ(std::memcmp(&before, &profile.header, sizeof before), 0);
    EXPECT_TRUE(ColourEvaluator(bytes).usable());
}

TEST(Evaluation, CalculatorEqualsLittleCmsOnEveryKindOfCorpusProfile) {
    const auto kinds = OneProfilePerKind();
    int compared = 0;
    for (const auto& [kind, path] : kinds) {
        SCOPED_TRACE(kind + " " + path);
        iccProfileRW profile;
        // Only a negative status skips the profile; one that loads with a positive status is still
        // compared.
        if (profile.LoadFromFile(path) < 0) continue;
        // Little CMS's own convention for the absolute intent, to compare with its transforms.
        ColourEvaluator evaluator(EvaluationBytes(profile), false, AbsoluteWhite::LittleCms);
        // Opened from disk, so this side never passes through the project's reader and writer. A
        // difference in the numbers therefore points at what EvaluationBytes wrote or at the
        // evaluator.
        LcmsProfileHandle direct(cmsOpenProfileFromFile(path.c_str(), "r"));
        if (!direct || !evaluator.usable()) continue;
        // The calculator's PCS side: an identity Lab profile that does not call for black point
        // compensation. For the colorimetric intents a version 4 one gives the same numbers.
        LcmsProfileHandle lab(cmsCreateLab2Profile(nullptr));
        LcmsProfileHandle lab4(cmsCreateLab4Profile(nullptr));
        const int channels = evaluator.channels();
        // Lab and XYZ devices need their own formats to be read in real units. For the rest,
        // BYTES_SH(0) with the float flag means 8-byte doubles, and PT_ANY fits any colour space
        // and keeps inks at 0..1, where Little CMS's CMYK double format would take percentages.
        const cmsUInt32Number format =
            evaluator.deviceIsLab() ? TYPE_Lab_DBL
            : evaluator.deviceIsXyz()
                ? TYPE_XYZ_DBL
                : FLOAT_SH(1) | COLORSPACE_SH(PT_ANY) | CHANNELS_SH(channels) | BYTES_SH(0);
        for (int intent = 0; intent < kIntentCount; ++intent) {
            if (!evaluator.SupportsToPcs(intent)) continue;
            LcmsTransformHandle forward(cmsCreateTransform(direct.get(), format, lab.get(),
                                                           TYPE_Lab_DBL, cmsUInt32Number(intent),
                                                           cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
            // Little CMS may refuse an intent the evaluator claims to support; such a pair is
            // skipped and not counted.
            if (!forward) continue;
            std::vector<double> device = SampleDevice(channels, intent);
            // The 0..1 samples would all lie next to black as Lab, so a Lab device gets an
            // ordinary mid-tone instead.
            if (evaluator.deviceIsLab()) device = {50, 10, -20};
            std::vector<double> ours, theirs(3);
            ASSERT_TRUE(evaluator.DeviceToLab(intent, device, ours));
            cmsDoTransform(forward.get(), device.data(), theirs.data(), 1);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(ours[size_t(c)], theirs[size_t(c)], 1e-6);
            const bool colorimetric =
                intent == INTENT_RELATIVE_COLORIMETRIC || intent == INTENT_ABSOLUTE_COLORIMETRIC;
            // Perceptual and saturation are left out because Little CMS turns black point
            // compensation on for them when a version 4 profile takes part, which would change the
            // numbers.
            if (colorimetric) {
                LcmsTransformHandle forward4(cmsCreateTransform(
                    direct.get(), format, lab4.get(), TYPE_Lab_DBL, cmsUInt32Number(intent),
                    cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
                ASSERT_TRUE(forward4);
                std::vector<double> theirs4(3);
                cmsDoTransform(forward4.get(), device.data(), theirs4.data(), 1);
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(ours[size_t(c)], theirs4[size_t(c)], 1e-6);
            }
            // Counts intents compared from device to PCS, not profiles: one profile can add up to
            // kIntentCount. It is raised before the way back, which some profiles do not offer.
            ++compared;
            if (!evaluator.SupportsFromPcs(intent)) continue;
            LcmsTransformHandle backward(cmsCreateTransform(
                lab.get(), TYPE_Lab_DBL, direct.get(), format, cmsUInt32Number(intent),
                cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
            if (!backward) continue;
            const std::vector<double> pcs = {60, 15, 25};
            std::vector<double> back;
            // cmsDoTransform writes one double per device channel straight into this buffer, so it
            // must be sized beforehand.
            std::vector<double> theirsBack(static_cast<size_t>(channels), 0.0);
            ASSERT_TRUE(evaluator.LabToDevice(intent, pcs, back));
            cmsDoTransform(backward.get(), pcs.data(), theirsBack.data(), 1);
            for (int c = 0; c < channels; ++c)
                EXPECT_NEAR(back[size_t(c)], theirsBack[size_t(c)], 1e-6);
            if (!colorimetric) continue;
            LcmsTransformHandle backward4(cmsCreateTransform(
                lab4.get(), TYPE_Lab_DBL, direct.get(), format, cmsUInt32Number(intent),
                cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
            ASSERT_TRUE(backward4);
            cmsDoTransform(backward4.get(), pcs.data(), theirsBack.data(), 1);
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
    // With flags 0 Little CMS gives the result the device link class. It is made from the open
    // transform, so link must still be alive here.
    LcmsProfileHandle linkProfile(cmsTransform2DeviceLink(link.get(), 4.3, 0));
    ColourEvaluator evaluator(SavedBytes(linkProfile.get()));
    EXPECT_FALSE(evaluator.usable());
    EXPECT_NE(evaluator.reason().find("Device links"), std::string::npos);
    // Empty input must also end as an unusable evaluator, not as a crash.
    EXPECT_FALSE(ColourEvaluator({}).usable());
}

TEST(Evaluation, PerceptualOfAVersion2ProfileIsItsOwnA2B0WithoutBlackPointCompensation) {
    const std::vector<uint8_t> bytes = LutProfileWithRaisedBlack();
    LcmsProfileHandle direct(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    ASSERT_TRUE(direct);
    ColourEvaluator evaluator(bytes);
    ASSERT_TRUE(evaluator.usable()) << evaluator.reason();
    EXPECT_FALSE(evaluator.blackPointCompensation());
    // The absolute intent is missing because it has no table of its own here; the profile is built
    // with three A2B tables, one for each intent listed.
    const struct {
        int intent;
        cmsTagSignature tag;
    } cases[] = {{INTENT_PERCEPTUAL, cmsSigAToB0Tag},
                 {INTENT_RELATIVE_COLORIMETRIC, cmsSigAToB1Tag},
                 {INTENT_SATURATION, cmsSigAToB2Tag}};
    // The corner tables are linear in r, g and b, so points between corners are known too,
    // whichever way the grid is interpolated. {0.25, 0.5, 0.75} in the perceptual table gives L*
    // 15.16 + 84.84 * 1.5 / 3 = 57.58, a* 30 * -0.25 = -7.5 and b* 25 * -0.25 = -6.25.
    const std::vector<std::vector<double>> devices = {
        {0, 0, 0}, {1, 1, 1}, {0.25, 0.5, 0.75}, {1, 0, 0}, {0.1, 0.05, 0}};
    for (const auto& c : cases) {
        // The pipeline belongs to direct, so it is not freed here and is valid while that profile
        // stays open.
        const auto* table = static_cast<const cmsPipeline*>(cmsReadTag(direct.get(), c.tag));
        ASSERT_NE(table, nullptr);
        for (const std::vector<double>& device : devices) {
            SCOPED_TRACE(std::to_string(c.intent) + " at " + std::to_string(device[0]) + " " +
                         std::to_string(device[1]) + " " + std::to_string(device[2]));
            const float in[3] = {float(device[0]), float(device[1]), float(device[2])};
            float out[3] = {};
            // Evaluates the table by itself, with no intent handling or PCS conversion from Little
            // CMS, so any compensation the evaluator added would show as a difference.
            cmsPipelineEvalFloat(in, out, table);
            const cmsCIELab own = DecodeV2Lab(out);
            std::vector<double> lab, xyz;
            ASSERT_TRUE(evaluator.DeviceToLab(c.intent, device, lab));
            ASSERT_TRUE(evaluator.DeviceToXyz(c.intent, device, xyz));
            const cmsCIELab ours{lab[0], lab[1], lab[2]};
            // CIEDE2000 with unit weights judges the three components together; 0.01 is far below
            // a visible difference.
            EXPECT_LT(cmsCIE2000DeltaE(&own, &ours, 1, 1, 1), 0.01)
                << ours.L << " " << ours.a << " " << ours.b << " against " << own.L << " " << own.a
                << " " << own.b;
            cmsCIEXYZ ownXyz;
            cmsLab2XYZ(cmsD50_XYZ(), &ownXyz, &own);
            EXPECT_NEAR(xyz[0], ownXyz.X, 1e-4);
            EXPECT_NEAR(xyz[1], ownXyz.Y, 1e-4);
            EXPECT_NEAR(xyz[2], ownXyz.Z, 1e-4);
        }
    }
    // The tables' own blacks, worked out from how the profile was built.
    std::vector<double> black;
    ASSERT_TRUE(evaluator.DeviceToLab(INTENT_PERCEPTUAL, {0, 0, 0}, black));
    // L* 15.16 is stored as 15.16 * 652.8 = 9896.4, rounded to 9896, which reads back as 15.1599.
    // Black point compensation would pull this value towards 0.
    EXPECT_NEAR(black[0], 15.16, 0.01);
    ASSERT_TRUE(evaluator.DeviceToLab(INTENT_RELATIVE_COLORIMETRIC, {0, 0, 0}, black));
    // Here 2 * 652.8 = 1305.6 rounds to 1306 and reads back as 2.0006. The different black also
    // shows that this intent uses A2B1 and not the perceptual table.
    EXPECT_NEAR(black[0], 2.0, 0.01);
}

TEST(Evaluation, BlackPointCompensationWhenAskedIsLittleCmsOwn) {
    const std::vector<uint8_t> bytes = LutProfileWithRaisedBlack();
    LcmsProfileHandle direct(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    LcmsProfileHandle lab(cmsCreateLab4Profile(nullptr));
    ASSERT_TRUE(direct && lab);
    // The second argument asks for black point compensation, which is off by default.
    ColourEvaluator evaluator(bytes, true);
    ASSERT_TRUE(evaluator.usable());
    EXPECT_TRUE(evaluator.blackPointCompensation());
    // The absolute intent is left out, since Little CMS does not apply black point compensation to
    // it.
    for (const int intent : {INTENT_PERCEPTUAL, INTENT_RELATIVE_COLORIMETRIC, INTENT_SATURATION}) {
        SCOPED_TRACE(intent);
        LcmsTransformHandle reference(cmsCreateTransform(
            direct.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL, cmsUInt32Number(intent),
            cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE | cmsFLAGS_BLACKPOINTCOMPENSATION));
        ASSERT_TRUE(reference);
        for (const std::vector<double>& device :
             std::vector<std::vector<double>>{{0, 0, 0}, {0.3, 0.6, 0.2}, {1, 1, 1}}) {
            std::vector<double> ours, theirs(3);
            ASSERT_TRUE(evaluator.DeviceToLab(intent, device, ours));
            cmsDoTransform(reference.get(), device.data(), theirs.data(), 1);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(ours[size_t(c)], theirs[size_t(c)], 1e-6);
        }
        // Compensation takes the profile's black to the PCS black.
        std::vector<double> black;
        ASSERT_TRUE(evaluator.DeviceToLab(intent, {0, 0, 0}, black));
        // The tables' blacks are at L* 15.16 and 2, so reaching 0 takes a real shift in each of
        // the three intents.
        EXPECT_NEAR(black[0], 0.0, 0.05);
    }
}
