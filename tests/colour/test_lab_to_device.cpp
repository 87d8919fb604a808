// The way back, Lab and XYZ to device values: the profile's own B2A tables in every intent of
// both versions, and Little CMS's own PCS-to-device transform of every corpus profile.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "colour/evaluation_profile.h"
#include "model/profile.h"
#include "tests/colour/colour_fixtures.h"
#include "tests/common/corpus.h"

namespace {

// Near black, near white, neutral, chromatic, and beyond any gamut.
const std::vector<std::vector<double>> kLabs = {
    {0, 0, 0},      {3, 1, -2},     {15.16, 0, 0},   {50, 0, 0},     {60, 15, 25},
    {75, -40, 60},  {95, 2, -4},    {100, 0, 0},     {30, 70, -90},  {20, -10, -30},
    {88, -80, 100}, {40, 120, 120}, {70, -120, -20}, {99.5, 0.5, 1}, {8, 30, 0}};

// The fixture's inverse table read as Little CMS reads a Lab-input lut16: trilinear between the
// 16-bit nodes around the version 2 code of lab, worked out here from how the table was built.
std::array<double, 3> TrilinearInverse(const std::vector<double>& lab, bool perceptual) {
    // This must match the grid the fixture built its table with. Seventeen nodes leave 16
    // intervals, so neighbouring nodes are 65535 / 16 = 4095.9375 codes apart.
    constexpr int kGrid = 17;
    // Lab is clipped to the encodable range before it is coded, so colours beyond it read the edge
    // of the table.
    const double codes[3] = {double(EncodeV2Lab(std::clamp(lab[0], 0.0, 100.0), true)),
                             double(EncodeV2Lab(std::clamp(lab[1], -128.0, 127.0), false)),
                             double(EncodeV2Lab(std::clamp(lab[2], -128.0, 127.0), false))};
    const double step = 65535.0 / (kGrid - 1);
    int low[3];
    double t[3];
    for (int i = 0; i < 3; ++i) {
        const double at = codes[i] / step;
        // The lower node stops at 15 so that the upper one, at most 16, exists. Code 65535 would
        // give 16 exactly and becomes node 15 with a fraction of 1. A neutral a* of 0 has code
        // 32768, which is 8.00012 steps, so it lies just past node 8 and not on it.
        low[i] = std::min(int(std::floor(at)), kGrid - 2);
        t[i] = at - low[i];
    }
    std::array<double, 3> result{};
    // Each corner number holds one bit per axis, L* in the highest: corner 4, binary 100, takes
    // the upper L* node and the lower a* and b* nodes. A corner's weight is the product of its
    // three fractions, and the eight weights add up to 1.
    for (int corner = 0; corner < 8; ++corner) {
        double weight = 1;
        int node[3];
        for (int i = 0; i < 3; ++i) {
            const int up = (corner >> (2 - i)) & 1;
            node[i] = low[i] + up;
            weight *= up ? t[i] : 1 - t[i];
        }
        // The node's code is turned back into the Lab colour it stands for. In the version 2
        // coding L* 100 is 65280, not 65535, so the last L* node lies slightly above 100.
        const cmsCIELab nodeLab{node[0] * step / kV2LabLScale,
                                node[1] * step / kV2LabAbScale - 128.0,
                                node[2] * step / kV2LabAbScale - 128.0};
        const std::array<double, 3> device = CornerDevice(nodeLab, perceptual);
        // Node values are rounded to 16 bits before they are mixed, as the stored table holds
        // them. Rounding the mixed result instead would not follow the table.
        for (int c = 0; c < 3; ++c)
            result[size_t(c)] += weight * std::lround(device[size_t(c)] * 65535.0) / 65535.0;
    }
    return result;
}

std::string LabText(const std::vector<double>& lab) {
    return std::to_string(lab[0]) + " " + std::to_string(lab[1]) + " " + std::to_string(lab[2]);
}

// Lab and XYZ devices need their own formats because their values are in real units. For the rest,
// PT_ANY keeps Little CMS from treating the channels as inks, which it would scale to 0 to 100, so
// CMYK also comes out as 0 to 1. A byte count of 0 together with the float flag means double.
cmsUInt32Number DeviceFormatOf(const ColourEvaluator& evaluator) {
    if (evaluator.deviceIsLab()) return TYPE_Lab_DBL;
    if (evaluator.deviceIsXyz()) return TYPE_XYZ_DBL;
    return FLOAT_SH(1) | COLORSPACE_SH(PT_ANY) | CHANNELS_SH(evaluator.channels()) | BYTES_SH(0);
}

}  // namespace

// Each intent is paired with the table it should read: perceptual and saturation share one, the
// two colorimetric intents the other. The expected values come from the fixture's formula and not
// from a Little CMS transform.
TEST(LabToDevice, OwnB2ATablesInEveryIntentOfBothVersions) {
    const struct {
        int intent;
        bool perceptualTable;
    } cases[] = {{INTENT_PERCEPTUAL, true},
                 {INTENT_RELATIVE_COLORIMETRIC, false},
                 {INTENT_SATURATION, true},
                 // The media white is D50, so absolute reads the colorimetric table unscaled.
                 {INTENT_ABSOLUTE_COLORIMETRIC, false}};
    for (const bool version4 : {false, true}) {
        const std::vector<uint8_t> bytes = LutProfileWithRaisedBlack(version4);
        ColourEvaluator evaluator(bytes);
        ASSERT_TRUE(evaluator.usable()) << evaluator.reason();
        for (const auto& c : cases) {
            for (const std::vector<double>& lab : kLabs) {
                SCOPED_TRACE(std::string(version4 ? "version 4" : "version 2") + ", intent " +
                             std::to_string(c.intent) + " at " + LabText(lab));
                const std::array<double, 3> own = TrilinearInverse(lab, c.perceptualTable);
                std::vector<double> device;
                ASSERT_TRUE(evaluator.LabToDevice(c.intent, lab, device));
                for (int i = 0; i < 3; ++i) EXPECT_NEAR(device[size_t(i)], own[size_t(i)], 1e-4);
            }
        }
        // The version 2 pass ends here, since the forced compensation concerns version 4 alone.
        if (!version4) continue;
        // Little CMS's forced compensation on a version 4 output profile would move the dark
        // colours far from the tables.
        LcmsProfileHandle direct(
            cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
        LcmsProfileHandle lab(cmsCreateLab2Profile(nullptr));
        LcmsTransformHandle forced(cmsCreateTransform(lab.get(), TYPE_Lab_DBL, direct.get(),
                                                      TYPE_RGB_DBL, INTENT_PERCEPTUAL,
                                                      cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
        ASSERT_TRUE(forced);
        // A dark neutral is where compensation shows most. The gap of more than 0.01 proves that
        // the fixture's raised black makes a difference, so the agreement with the tables above
        // could not have come from a compensated transform.
        const std::vector<double> dark = {20, 0, 0};
        double compensated[3];
        cmsDoTransform(forced.get(), dark.data(), compensated, 1);
        std::vector<double> device;
        ASSERT_TRUE(evaluator.LabToDevice(INTENT_PERCEPTUAL, dark, device));
        EXPECT_GT(std::fabs(device[0] - compensated[0]), 0.01);
    }
}

// Profiles that fail to load, that the evaluator cannot use, or whose intents have no transform
// are passed over. The count at the end keeps those skips from emptying the test.
TEST(LabToDevice, EqualsLittleCmsOnEveryCorpusProfileInEveryIntent) {
    LcmsProfileHandle lab4(cmsCreateLab4Profile(nullptr));
    LcmsProfileHandle xyz(cmsCreateXYZProfile());
    int compared = 0;
    for (const std::string& path : CorpusProfiles()) {
        iccProfileRW profile;
        if (profile.LoadFromFile(path) < 0) continue;
        const std::vector<uint8_t> bytes = EvaluationBytes(profile);
        // The evaluator is told to treat the absolute white as Little CMS does, otherwise the
        // absolute intent could not be compared with its transforms.
        ColourEvaluator evaluator(bytes, false, AbsoluteWhite::LittleCms);
        if (!evaluator.usable()) continue;
        LcmsProfileHandle direct(cmsOpenProfileFromFile(path.c_str(), "r"));
        ASSERT_TRUE(direct) << path;
        // Little CMS forces black point compensation on a version 4 output profile in
        // perceptual and saturation; the calculator shows the tables, as Little CMS does for the
        // same profile marked version 2.
        LcmsProfileHandle marked(cmsOpenProfileFromFile(path.c_str(), "r"));
        // The version changes in memory only; the file was opened for reading and stays as it is.
        cmsSetProfileVersion(marked.get(), 2.1);
        const bool version4 = cmsGetEncodedICCversion(direct.get()) >= 0x04000000;
        const size_t channels = size_t(evaluator.channels());
        for (int intent = 0; intent < kIntentCount; ++intent) {
            if (!evaluator.SupportsFromPcs(intent)) continue;
            // The profile marked version 2 stands in just where compensation would be forced. The
            // colorimetric intents of a version 4 profile still use the profile as it was opened.
            const bool uncompensated =
                version4 && (intent == INTENT_PERCEPTUAL || intent == INTENT_SATURATION);
            cmsHPROFILE device = uncompensated ? marked.get() : direct.get();
            // Without optimisation Little CMS evaluates the full pipeline instead of a resampled
            // one, which the tolerance of 1e-5 relies on.
            const cmsUInt32Number flags = cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE;
            LcmsTransformHandle fromLab(cmsCreateTransform(lab4.get(), TYPE_Lab_DBL, device,
                                                           DeviceFormatOf(evaluator),
                                                           cmsUInt32Number(intent), flags));
            LcmsTransformHandle fromXyz(cmsCreateTransform(xyz.get(), TYPE_XYZ_DBL, device,
                                                           DeviceFormatOf(evaluator),
                                                           cmsUInt32Number(intent), flags));
            if (!fromLab || !fromXyz) continue;
            for (const std::vector<double>& lab : kLabs) {
                SCOPED_TRACE(BaseName(path) + " intent " + std::to_string(intent) + " at " +
                             LabText(lab));
                // The buffer for Little CMS needs its full size beforehand, because cmsDoTransform
                // writes through a bare pointer.
                std::vector<double> ours, theirs(channels);
                ASSERT_TRUE(evaluator.LabToDevice(intent, lab, ours));
                cmsDoTransform(fromLab.get(), lab.data(), theirs.data(), 1);
                for (size_t c = 0; c < channels; ++c) EXPECT_NEAR(ours[c], theirs[c], 1e-5);
                cmsCIEXYZ value;
                const cmsCIELab labValue{lab[0], lab[1], lab[2]};
                // The same colours go through the XYZ entry as well, converted with the D50 white
                // of the profile connection space. Some leave the physical range: Lab 40, 120, 120
                // gives a Z of about -0.027, and both sides must agree on that too.
                cmsLab2XYZ(cmsD50_XYZ(), &value, &labValue);
                const std::vector<double> xyzIn = {value.X, value.Y, value.Z};
                ASSERT_TRUE(evaluator.XyzToDevice(intent, xyzIn, ours));
                cmsDoTransform(fromXyz.get(), xyzIn.data(), theirs.data(), 1);
                for (size_t c = 0; c < channels; ++c) EXPECT_NEAR(ours[c], theirs[c], 1e-5);
            }
            // This counts pairs of profile and intent, so one profile can add as many as
            // kIntentCount.
            ++compared;
        }
    }
    EXPECT_GE(compared, 100);
}
