// The ICC-absolute intent scales by the media white point tag, as ICC.1 defines it, and offers
// Little CMS's convention (D50 for version 2 display profiles) where the two differ. Expected
// values are worked out in the test from Little CMS's relative transform and the tag, and the
// neutrals are checked against ArgyllCMS's xicclu.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "colour/evaluation_profile.h"
#include "colour/gamut.h"
#include "tests/colour/colour_fixtures.h"
#include "tests/common/argyll.h"

namespace {

// Builds small gamma 2.2 matrix profiles in memory, varying version, class and media white, and
// checks what ColourEvaluator makes of the absolute intent under its two white conventions.
// ExpectedAbsoluteLab works out an independent answer from the same profile bytes, taking the
// white through WhiteOf as it was stored, while Lab asks the evaluator; the tests compare the two
// over the colours in kDevices. The tests of neutrals and gamut volumes instead run ArgyllCMS's
// command line tools on the same bytes, so they fail where those tools give no answer.
const cmsCIEXYZ kD65White{0.9505, 1.0, 1.089};

cmsCIEXYZ WhiteOf(const std::vector<uint8_t>& bytes) {
    LcmsProfileHandle profile(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    // Returns a copy, since the structure cmsReadTag points to belongs to the profile handle,
    // which closes when this function returns.
    return *static_cast<const cmsCIEXYZ*>(cmsReadTag(profile.get(), cmsSigMediaWhitePointTag));
}

// ICC.1's absolute colorimetry worked out here: Little CMS's relative XYZ, each component times
// the media white over D50.
cmsCIELab ExpectedAbsoluteLab(const std::vector<uint8_t>& bytes, const std::vector<double>& rgb) {
    LcmsProfileHandle profile(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    LcmsProfileHandle xyzProfile(cmsCreateXYZProfile());
    // The relative intent leaves the media white out, so the scaling below is applied exactly
    // once. The two flags keep Little CMS from replacing the profile's curves and matrix with an
    // approximated pipeline.
    LcmsTransformHandle relative(cmsCreateTransform(profile.get(), TYPE_RGB_DBL, xyzProfile.get(),
                                                    TYPE_XYZ_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                                    cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
    cmsCIEXYZ xyz;
    cmsDoTransform(relative.get(), rgb.data(), &xyz, 1);
    const cmsCIEXYZ white = WhiteOf(bytes);
    const cmsCIEXYZ* d50 = cmsD50_XYZ();
    // Device white is about (0.9642, 1, 0.8249) in relative XYZ, so for the D65 tag it becomes
    // about (0.9505, 1, 1.089), the tag itself.
    const cmsCIEXYZ absolute{xyz.X * white.X / d50->X, xyz.Y * white.Y / d50->Y,
                             xyz.Z * white.Z / d50->Z};
    cmsCIELab lab;
    // Lab is still taken against D50, the PCS white. Using the media white here would cancel the
    // scaling and give the relative Lab again.
    cmsXYZ2Lab(d50, &lab, &absolute);
    return lab;
}

// Uses EXPECT because the ASSERT macros can only leave functions that return void; a failed
// conversion is recorded here and the calling test carries on.
std::vector<double> Lab(ColourEvaluator& evaluator, int intent, const std::vector<double>& rgb) {
    std::vector<double> lab;
    EXPECT_TRUE(evaluator.DeviceToLab(intent, rgb, lab));
    return lab;
}

// White and black fix the ends of the scale, the grey shows the neutral axis, red has two channels
// at zero, and the last two mix unequal channels.
const std::vector<std::vector<double>> kDevices = {{1, 1, 1}, {0, 0, 0},       {0.5, 0.5, 0.5},
                                                   {1, 0, 0}, {0.2, 0.7, 0.4}, {0.05, 0.1, 0.9}};

}  // namespace

// Each of the other four cases changes one condition of the first: the white, the class (twice) or
// the version. A wrong rule for any one of them therefore fails under its own name.
TEST(AbsoluteWhite, ConventionsDifferOnlyForVersion2DisplayProfilesWithAWhiteOtherThanD50) {
    const cmsCIEXYZ d50 = *cmsD50_XYZ();
    const struct {
        const char* name;
        double version;
        cmsProfileClassSignature deviceClass;
        cmsCIEXYZ white;
        bool differ;
    } cases[] = {
        {"version 2 display, D65 white", 2.1, cmsSigDisplayClass, kD65White, true},
        {"version 2 display, D50 white", 2.1, cmsSigDisplayClass, d50, false},
        {"version 2 output, D65 white", 2.1, cmsSigOutputClass, kD65White, false},
        {"version 2 input, D65 white", 2.1, cmsSigInputClass, kD65White, false},
        {"version 4 display, D65 white", 4.3, cmsSigDisplayClass, kD65White, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes =
            MatrixProfileWithWhite(c.version, c.deviceClass, c.white);
        ColourEvaluator evaluator(bytes);
        // A failure here ends the whole test, not just this case, so later cases are not run.
        ASSERT_TRUE(evaluator.usable()) << evaluator.reason();
        EXPECT_EQ(evaluator.absoluteConventionsDiffer(), c.differ);
        // The convention in use is the tag's by default, and it is reported as such even for
        // profiles where the two conventions give the same numbers.
        EXPECT_EQ(evaluator.absoluteWhite(), AbsoluteWhite::MediaWhiteTag);
        // Where they agree both are Little CMS's own absolute transform.
        if (c.differ) continue;
        ColourEvaluator littleCms(bytes, false, AbsoluteWhite::LittleCms);
        for (const std::vector<double>& rgb : kDevices) {
            const std::vector<double> x = Lab(evaluator, INTENT_ABSOLUTE_COLORIMETRIC, rgb);
            const std::vector<double> y = Lab(littleCms, INTENT_ABSOLUTE_COLORIMETRIC, rgb);
            // The tolerance is far tighter than in the comparisons with separately computed
            // values, because here both evaluators should be doing the same calculation.
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[size_t(i)], y[size_t(i)], 1e-9);
        }
    }
}

TEST(AbsoluteWhite, MediaWhiteTagScalesRelativeByTheWhiteOverD50) {
    const std::vector<uint8_t> bytes = MatrixProfileWithWhite(2.1, cmsSigDisplayClass, kD65White);
    ColourEvaluator evaluator(bytes);
    ASSERT_TRUE(evaluator.usable());
    const cmsCIEXYZ white = WhiteOf(bytes);
    // Exact equality is possible because both sides start from the same stored fixed-point tag.
    EXPECT_DOUBLE_EQ(evaluator.absoluteWhitePoint().X, white.X);
    EXPECT_DOUBLE_EQ(evaluator.absoluteWhitePoint().Z, white.Z);
    for (const std::vector<double>& rgb : kDevices) {
        SCOPED_TRACE(std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " +
                     std::to_string(rgb[2]));
        const cmsCIELab expected = ExpectedAbsoluteLab(bytes, rgb);
        const std::vector<double> lab = Lab(evaluator, INTENT_ABSOLUTE_COLORIMETRIC, rgb);
        EXPECT_NEAR(lab[0], expected.L, 1e-4);
        EXPECT_NEAR(lab[1], expected.a, 1e-4);
        EXPECT_NEAR(lab[2], expected.b, 1e-4);
        // XYZ likewise, and the way back returns the device values.
        std::vector<double> xyz, back;
        ASSERT_TRUE(evaluator.DeviceToXyz(INTENT_ABSOLUTE_COLORIMETRIC, rgb, xyz));
        cmsCIEXYZ expectedXyz;
        // Turns the expected Lab back into XYZ against the same D50 it was made with, which undoes
        // cmsXYZ2Lab and yields the scaled XYZ.
        cmsLab2XYZ(cmsD50_XYZ(), &expectedXyz, &expected);
        EXPECT_NEAR(xyz[0], expectedXyz.X, 1e-6);
        EXPECT_NEAR(xyz[1], expectedXyz.Y, 1e-6);
        EXPECT_NEAR(xyz[2], expectedXyz.Z, 1e-6);
        // The gamma's steep start makes the zero channels the least exact on the way back.
        ASSERT_TRUE(evaluator.LabToDevice(INTENT_ABSOLUTE_COLORIMETRIC, lab, back));
        // With gamma 2.2, a channel that returns as 0.001 instead of 0 differs by only 0.001^2.2,
        // about 2.5e-7, in linear light, so tiny errors in Lab grow large here.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[size_t(c)], rgb[size_t(c)], 1e-3);
        ASSERT_TRUE(evaluator.XyzToDevice(INTENT_ABSOLUTE_COLORIMETRIC, xyz, back));
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[size_t(c)], rgb[size_t(c)], 1e-3);
    }
    // Device white is the media white itself, (100, -2.39, -19.40) for D65 against D50, but for
    // the matrix's own rounding of relative white.
    cmsCIELab whiteLab;
    cmsXYZ2Lab(cmsD50_XYZ(), &whiteLab, &white);
    const std::vector<double> lab = Lab(evaluator, INTENT_ABSOLUTE_COLORIMETRIC, {1, 1, 1});
    EXPECT_NEAR(lab[0], whiteLab.L, 2e-3);
    EXPECT_NEAR(lab[1], whiteLab.a, 2e-3);
    EXPECT_NEAR(lab[2], whiteLab.b, 2e-3);
    // Guards against both sides losing the white scaling together. Z is 1.089/0.8249 = 1.320 of
    // D50, its cube root is 1.097, and b* = 200 * (1 - 1.097) = -19.4; without scaling b* would be
    // near 0.
    EXPECT_LT(lab[2], -19.0);
}

TEST(AbsoluteWhite, LittleCmsConventionIsItsOwnTransformAndEqualsRelative) {
    const std::vector<uint8_t> bytes = MatrixProfileWithWhite(2.1, cmsSigDisplayClass, kD65White);
    ColourEvaluator evaluator(bytes, false, AbsoluteWhite::LittleCms);
    ASSERT_TRUE(evaluator.usable());
    // This describes the profile, not the convention chosen, so it stays true under Little CMS's
    // convention as well.
    EXPECT_TRUE(evaluator.absoluteConventionsDiffer());
    // A white point equal to D50 makes the scale factor 1, which is why the absolute and relative
    // answers coincide in the loop below.
    EXPECT_DOUBLE_EQ(evaluator.absoluteWhitePoint().X, cmsD50_XYZ()->X);
    LcmsProfileHandle direct(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    LcmsProfileHandle labProfile(cmsCreateLab2Profile(nullptr));
    LcmsTransformHandle absolute(cmsCreateTransform(direct.get(), TYPE_RGB_DBL, labProfile.get(),
                                                    TYPE_Lab_DBL, INTENT_ABSOLUTE_COLORIMETRIC,
                                                    cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
    ASSERT_TRUE(absolute);
    for (const std::vector<double>& rgb : kDevices) {
        double theirs[3];
        cmsDoTransform(absolute.get(), rgb.data(), theirs, 1);
        const std::vector<double> ours = Lab(evaluator, INTENT_ABSOLUTE_COLORIMETRIC, rgb);
        const std::vector<double> relative = Lab(evaluator, INTENT_RELATIVE_COLORIMETRIC, rgb);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(ours[size_t(c)], theirs[c], 1e-6);
            // Checked apart from the comparison with Little CMS, so that a change in the library's
            // convention shows up as a failure on both lines instead of passing unnoticed.
            EXPECT_NEAR(ours[size_t(c)], relative[size_t(c)], 1e-6);
        }
    }
}

TEST(AbsoluteWhite, NeutralsEqualArgyllCmsBothWays) {
    const std::vector<uint8_t> bytes = MatrixProfileWithWhite(2.1, cmsSigDisplayClass, kD65White);
    ColourEvaluator evaluator(bytes);
    ASSERT_TRUE(evaluator.usable());
    // ArgyllCMS adapts chromatic colours to the media white with Bradford where ICC.1 scales XYZ;
    // neutrals and the white are the same under both.
    const std::vector<double> greys = {1.0, 0.75, 0.5, 0.25, 0.1};
    // One colour per line, as xicclu reads them from its standard input.
    std::string input;
    for (const double g : greys)
        input += std::to_string(g) + " " + std::to_string(g) + " " + std::to_string(g) + "\n";
    // -ff looks up device to PCS, -ia picks the absolute intent and -pl asks for Lab. -v0 leaves
    // just the results in the output, which matters because NumbersIn gathers the numbers from all
    // of it.
    const std::vector<double> forward =
        NumbersIn(RunArgyllTool("xicclu", {"-v0", "-ff", "-ia", "-pl"}, bytes, input));
    // Five greys must give 15 numbers. The loop below indexes by 3 * i, so a short answer has to
    // stop the test here.
    ASSERT_EQ(forward.size(), greys.size() * 3) << "xicclu did not answer";
    std::string labInput;
    for (size_t i = 0; i < greys.size(); ++i) {
        SCOPED_TRACE(greys[i]);
        const std::vector<double> ours =
            Lab(evaluator, INTENT_ABSOLUTE_COLORIMETRIC, {greys[i], greys[i], greys[i]});
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(ours[size_t(c)], forward[3 * i + size_t(c)], 2e-3);
        // ArgyllCMS's own Lab is what goes back in, and the evaluator gets the same values below.
        // The inverse is thus compared on equal input, without the forward differences mixed in.
        labInput += std::to_string(forward[3 * i]) + " " + std::to_string(forward[3 * i + 1]) +
                    " " + std::to_string(forward[3 * i + 2]) + "\n";
    }
    const std::vector<double> backward =
        NumbersIn(RunArgyllTool("xicclu", {"-v0", "-fb", "-ia", "-pl"}, bytes, labInput));
    ASSERT_EQ(backward.size(), greys.size() * 3) << "xicclu did not answer";
    for (size_t i = 0; i < greys.size(); ++i) {
        const std::vector<double> lab(forward.begin() + ptrdiff_t(3 * i),
                                      forward.begin() + ptrdiff_t(3 * i + 3));
        std::vector<double> device;
        ASSERT_TRUE(evaluator.LabToDevice(INTENT_ABSOLUTE_COLORIMETRIC, lab, device));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(device[size_t(c)], backward[3 * i + size_t(c)], 1e-3);
    }
}

TEST(AbsoluteWhite, GamutVolumesOfBothConventionsAgainstArgyllCms) {
    const std::vector<uint8_t> bytes = MatrixProfileWithWhite(2.1, cmsSigDisplayClass, kD65White);
    ColourEvaluator tag(bytes), littleCms(bytes, false, AbsoluteWhite::LittleCms);
    const GamutResult relative = ComputeGamut(tag, INTENT_RELATIVE_COLORIMETRIC);
    const GamutResult absolute = ComputeGamut(tag, INTENT_ABSOLUTE_COLORIMETRIC);
    const GamutResult absoluteAsLittleCms = ComputeGamut(littleCms, INTENT_ABSOLUTE_COLORIMETRIC);
    ASSERT_TRUE(relative.ok && absolute.ok && absoluteAsLittleCms.ok);
    // Little CMS's convention does not move the colours of this profile, so its absolute volume
    // has to repeat the relative one.
    EXPECT_NEAR(absoluteAsLittleCms.volume, relative.volume, 1e-6 * relative.volume);
    const auto argyllVolume = [&](const char* intent) {
        const std::string said = RunArgyllTool("iccgamut", {"-v", intent}, bytes);
        // iccgamut prints other numbers too, so the volume is the first number after this phrase.
        // If the phrase is absent the result is -1, which the checks for a positive volume turn
        // into a failure.
        const size_t at = said.find("Total volume of gamut is");
        return at == std::string::npos ? -1.0 : NumbersIn(said.substr(at)).at(0);
    };
    const double argyllRelative = argyllVolume("-ir");
    const double argyllAbsolute = argyllVolume("-ia");
    ASSERT_GT(argyllRelative, 0);
    ASSERT_GT(argyllAbsolute, 0);
    // The relative intent involves no white scaling, so this compares the two gamut calculations
    // alone and allows 0.5%.
    EXPECT_NEAR(relative.volume, argyllRelative, 0.005 * argyllRelative);
    // The D65 white moves the whole gamut: about 8% more volume under either adaptation;
    // ArgyllCMS's Bradford and ICC.1's scaling of XYZ differ by about 1.4%.
    EXPECT_GT(absolute.volume, 1.05 * relative.volume);
    EXPECT_GT(argyllAbsolute, 1.05 * argyllRelative);
    // The 2% leaves room for the 1.4% between the two adaptations plus a little for the
    // calculations themselves.
    EXPECT_NEAR(absolute.volume, argyllAbsolute, 0.02 * argyllAbsolute);
}
