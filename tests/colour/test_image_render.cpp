// Images through profiles: every rendering against Little CMS transforming the decoded pixels
// itself, here in the test, with the same profiles; the gamut warning against Little CMS's own
// gamut check; the picker's Lab and colour differences; and the refusals.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <cstring>

#include "colour/image_render.h"
#include "colour/lcms_handles.h"
#include "tests/common/corpus.h"
#include "tests/images/image_samples.h"

namespace {

// A corpus profile by its file name; empty when the corpus is not installed.
std::vector<uint8_t> CorpusProfileNamed(const std::string& name) {
    for (const std::string& path : CorpusProfiles()) {
        if (BaseName(path) == name) return ReadFileBytes(path);
    }
    // An empty result isn't reported here; complete() notices it and REQUIRE_CORPUS turns it into
    // a test failure.
    return {};
}

// The profiles the tests share. Some describe the pixels of the test images, while printer stands
// for the device being proofed. A profile that wasn't found is left empty, and complete() is then
// false.
struct Profiles {
    std::vector<uint8_t> wideRgb = CorpusProfileNamed("ProPhotoRGB.icc");
    std::vector<uint8_t> adobeRgb = CorpusProfileNamed("AdobeRGB1998.icc");
    std::vector<uint8_t> gray = CorpusProfileNamed("Gray.icc");
    std::vector<uint8_t> cmyk = CorpusProfileNamed("default_cmyk.icc");
    std::vector<uint8_t> printer = CorpusProfileNamed("ps_cmyk.icc");
    bool complete() const {
        return !wideRgb.empty() && !adobeRgb.empty() && !gray.empty() && !cmyk.empty() &&
               !printer.empty();
    }
};

const Profiles& TheProfiles() {
    // Read once, at the first call, and kept until the program ends, so references and pointers
    // into it, such as those in the table of pixel kinds, stay valid.
    static const Profiles profiles;
    return profiles;
}

// A macro rather than a function, because ASSERT_TRUE returns from the function it stands in: it
// has to be the test body itself that ends. A missing corpus therefore fails the test and doesn't
// skip it.
#define REQUIRE_CORPUS()                  \
    ASSERT_TRUE(TheProfiles().complete()) \
        << "the corpus packages of scripts/install-deps.sh are not installed"

// Channel counts other than 1 and 4 are taken as RGB, and depths other than 16 as 8 bits. The
// 16-bit types read words in the machine's own byte order, so the decoded samples must be stored
// that way.
cmsUInt32Number LcmsType(uint32_t channels, uint32_t bits) {
    if (channels == 1) return bits == 16 ? TYPE_GRAY_16 : TYPE_GRAY_8;
    if (channels == 4) return bits == 16 ? TYPE_CMYK_16 : TYPE_CMYK_8;
    return bits == 16 ? TYPE_RGB_16 : TYPE_RGB_8;
}

// The image made by libtiff with profile and decoded as the view decodes it.
DecodedImage DecodedTiff(uint32_t width, uint32_t height, uint32_t channels, uint16_t bits,
                         const std::vector<uint8_t>& profile) {
    // Strips of 16 rows make the taller images span several strips: 61 rows are three full strips
    // and one of 13. An empty profile gives an image that decodes without one.
    TiffOptions options;
    options.bits = bits;
    options.rowsPerStrip = 16;
    const ByteVector tiff = MakeTiff({TestPixels(width, height, channels, 7)}, {profile}, options);
    DecodedImage image;
    const ImageOutcome outcome = DecodeImage(tiff, DecodeRequest{}, image);
    EXPECT_TRUE(outcome.ok()) << ImageOutcomeText(outcome);
    return image;
}

// Little CMS's own transform of the decoded samples, made here.
std::vector<uint8_t> LcmsTransformed(const DecodedImage& image, cmsHPROFILE from, cmsHPROFILE to,
                                     int intent, cmsUInt32Number flags, cmsHPROFILE proof = nullptr,
                                     cmsUInt32Number outType = TYPE_RGB_8) {
    // With a proof profile, intent governs the way from the source to the proofed device, and
    // relative colorimetric the way from there to the output. The flags must then include
    // cmsFLAGS_SOFTPROOFING or cmsFLAGS_GAMUTCHECK, or Little CMS ignores the proof profile and
    // makes a plain transform.
    const cmsUInt32Number inType = LcmsType(image.channels(), image.bitsPerSample);
    LcmsTransformHandle transform(
        proof ? cmsCreateProofingTransform(from, inType, to, outType, proof, intent,
                                           INTENT_RELATIVE_COLORIMETRIC, flags)
              : cmsCreateTransform(from, inType, to, outType, intent, flags));
    EXPECT_NE(transform, nullptr);
    const size_t pixels = size_t(image.width) * image.height;
    // Three bytes a pixel for TYPE_RGB_8 and six for TYPE_RGB_16. A double format can't be passed
    // as outType, since T_BYTES gives 0 for it and the buffer would be empty. If the transform
    // couldn't be made, the zeros are returned as they are.
    std::vector<uint8_t> out(pixels * T_CHANNELS(outType) * T_BYTES(outType));
    if (transform)
        cmsDoTransform(transform.get(), image.samples.data(), out.data(), cmsUInt32Number(pixels));
    return out;
}

// The handle is null if Little CMS can't read the bytes, and otherwise closes the profile when it
// goes out of scope.
LcmsProfileHandle Open(const std::vector<uint8_t>& bytes) {
    return LcmsProfileHandle(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
}

// Builds the renderer from the image's own model, depth and embedded profile, so a test chooses
// just the settings. Failures are recorded without stopping, and a rendering of the wrong size
// still shows up in Differing.
RenderedImage Rendered(const DecodedImage& image, const RenderSettings& settings) {
    const ImageRenderer renderer(image.model, image.bitsPerSample, image.profile, settings);
    EXPECT_TRUE(renderer.usable()) << renderer.reason();
    RenderedImage out;
    EXPECT_TRUE(renderer.Render(image, out));
    EXPECT_EQ(out.width, image.width);
    EXPECT_EQ(out.height, image.height);
    return out;
}

RenderSettings Settings(ViewMode mode, std::vector<uint8_t> source,
                        std::vector<uint8_t> output = {}, std::vector<uint8_t> proof = {}) {
    // Intent, black point compensation and the gamut warning keep their defaults. An empty profile
    // means that none is given.
    RenderSettings settings;
    settings.mode = mode;
    settings.sourceProfile = std::move(source);
    settings.outputProfile = std::move(output);
    settings.proofProfile = std::move(proof);
    return settings;
}

size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Buffers of different lengths count as wholly different, so a missing or cut-off rendering
    // can't pass as equal: 12 bytes against none gives 12.
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
    return count;
}

}  // namespace

TEST(ImageRender, AsTaggedIsLittleCmsFromTheEmbeddedProfileToSrgbForEveryKindOfPixels) {
    REQUIRE_CORPUS();
    const Profiles& p = TheProfiles();
    // Six kinds of pixels with two intents, with and without black point compensation, make 24
    // renderings.
    const struct {
        uint32_t channels;
        uint16_t bits;
        const std::vector<uint8_t>* profile;
    } kinds[] = {{3, 8, &p.wideRgb}, {3, 16, &p.wideRgb}, {1, 8, &p.gray},
                 {1, 16, &p.gray},   {4, 8, &p.cmyk},     {4, 16, &p.cmyk}};
    LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    for (const auto& kind : kinds) {
        // The odd width makes 8-bit RGB rows of 291 bytes, not a multiple of four, so padding
        // added to the rows would shift the comparison.
        const DecodedImage image = DecodedTiff(97, 61, kind.channels, kind.bits, *kind.profile);
        // If the embedded profile were lost or altered, the renderer would start from other
        // colours than the expectation does, so this is settled before comparing.
        ASSERT_EQ(image.profile, *kind.profile);
        LcmsProfileHandle source = Open(*kind.profile);
        for (int intent : {INTENT_PERCEPTUAL, INTENT_RELATIVE_COLORIMETRIC}) {
            for (bool bpc : {false, true}) {
                SCOPED_TRACE(std::to_string(kind.channels) + " channels, " +
                             std::to_string(kind.bits) + " bits, intent " + std::to_string(intent) +
                             (bpc ? ", bpc" : ""));
                // No profiles are set, which leaves the renderer to take the embedded one as the
                // source and sRGB as the output.
                RenderSettings settings;
                settings.intent = intent;
                settings.blackPointCompensation = bpc;
                const RenderedImage rendered = Rendered(image, settings);
                const std::vector<uint8_t> expected =
                    LcmsTransformed(image, source.get(), srgb.get(), intent,
                                    bpc ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0);
                // There is no tolerance: one byte rounded differently from Little CMS's own result
                // fails the test.
                EXPECT_EQ(Differing(rendered.rgb, expected), 0u);
            }
        }
    }
}

TEST(ImageRender, TheGivenSourceAndOutputProfilesTakeThePlaceOfTheEmbeddedOneAndSrgb) {
    REQUIRE_CORPUS();
    const Profiles& p = TheProfiles();
    const DecodedImage image = DecodedTiff(64, 40, 3, 8, p.wideRgb);
    RenderSettings settings;
    // The image carries the wide profile, so taking the source from the image instead of the
    // settings would show at once.
    settings.sourceProfile = p.adobeRgb;
    settings.outputProfile = p.wideRgb;
    settings.intent = INTENT_RELATIVE_COLORIMETRIC;
    LcmsProfileHandle adobe = Open(p.adobeRgb);
    LcmsProfileHandle wide = Open(p.wideRgb);
    const std::vector<uint8_t> expected =
        LcmsTransformed(image, adobe.get(), wide.get(), INTENT_RELATIVE_COLORIMETRIC, 0);
    const RenderedImage rendered = Rendered(image, settings);
    EXPECT_EQ(Differing(rendered.rgb, expected), 0u);
    // The embedded profile would have given other colours: the test tells them apart.
    LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    settings.sourceProfile.clear();
    // With the source cleared, the renderer goes back to the embedded profile while the output
    // stays the same. Of the 64 · 40 · 3 = 7680 bytes, more than 1920 must then differ.
    EXPECT_GT(Differing(Rendered(image, settings).rgb, expected), expected.size() / 4);
}

TEST(ImageRender, UntaggedIgnoresTheProfileAndAssumesSrgb) {
    REQUIRE_CORPUS();
    const Profiles& p = TheProfiles();
    LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    RenderSettings untagged;
    // The intent isn't set, and the expectations below use perceptual without black point
    // compensation, so this test also depends on those being the defaults.
    untagged.mode = ViewMode::Untagged;

    const DecodedImage rgb = DecodedTiff(50, 30, 3, 16, p.wideRgb);
    // The expectation starts from sRGB although the image embeds a wide-gamut profile, so any use
    // of that profile would change the bytes.
    EXPECT_EQ(Differing(Rendered(rgb, untagged).rgb,
                        LcmsTransformed(rgb, srgb.get(), srgb.get(), INTENT_PERCEPTUAL, 0)),
              0u);

    // Gray as sRGB's tone curve on the D50 white.
    const double curve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    // Type 4 is (aX + b)^g from d upwards and cX below it, with the parameters in the order g, a,
    // b, c, d. Input 1 gives 1, and at 0.04045 the straight part gives about 0.0031.
    cmsToneCurve* tone = cmsBuildParametricToneCurve(nullptr, 4, curve);
    LcmsProfileHandle srgbGray(cmsCreateGrayProfile(cmsD50_xyY(), tone));
    // The profile holds its own copy of the curve, so the curve can be freed before the profile is
    // used.
    cmsFreeToneCurve(tone);
    const DecodedImage gray = DecodedTiff(50, 30, 1, 8, p.gray);
    EXPECT_EQ(Differing(Rendered(gray, untagged).rgb,
                        LcmsTransformed(gray, srgbGray.get(), srgb.get(), INTENT_PERCEPTUAL, 0)),
              0u);

    // CMYK as an unmanaged viewer turns inks into RGB, then as sRGB.
    const DecodedImage cmyk = DecodedTiff(50, 30, 4, 8, p.cmyk);
    DecodedImage naive;
    naive.width = cmyk.width;
    naive.height = cmyk.height;
    naive.model = SampleModel::Rgb;
    // Sixteen bits keep the product of inks from being rounded to 8 bits before the transform,
    // which could move a final byte by one.
    naive.bitsPerSample = 16;
    for (uint32_t y = 0; y < cmyk.height; ++y) {
        for (uint32_t x = 0; x < cmyk.width; ++x) {
            for (uint32_t c = 0; c < 3; ++c) {
                // Cyan, magenta and yellow each take light from red, green and blue, and black
                // takes it from all three. C = 51 with K = 51 gives 204 · 204 / 65025 = 0.64,
                // stored as 41942.
                const double value = (255.0 - cmyk.Sample(x, y, c)) *
                                     (255.0 - cmyk.Sample(x, y, 3)) / (255.0 * 255.0);
                const uint16_t wide = uint16_t(std::lround(value * 65535));
                // The low byte goes first, as a little-endian machine lays out a word, because
                // LcmsTransformed hands these bytes to Little CMS as TYPE_RGB_16 unchanged.
                naive.samples.push_back(uint8_t(wide & 0xFF));
                naive.samples.push_back(uint8_t(wide >> 8));
            }
        }
    }
    EXPECT_EQ(Differing(Rendered(cmyk, untagged).rgb,
                        LcmsTransformed(naive, srgb.get(), srgb.get(), INTENT_PERCEPTUAL, 0)),
              0u);
}

TEST(ImageRender, AnImageWithoutAProfileIsShownAsTaggedAsItIsUntaggedAndSaysSo) {
    // The pixels are generated and no profile is involved, so this test runs without the corpus.
    const DecodedImage image = DecodedTiff(40, 20, 3, 8, {});
    ASSERT_TRUE(image.profile.empty());
    RenderSettings tagged;
    RenderSettings untagged;
    untagged.mode = ViewMode::Untagged;
    // The renderer is made directly here because Rendered keeps its own to itself and the note has
    // to be read from it.
    const ImageRenderer renderer(image.model, image.bitsPerSample, image.profile, tagged);
    EXPECT_EQ(renderer.note(), "the image carries no profile; sRGB is assumed");
    EXPECT_EQ(Rendered(image, tagged).rgb, Rendered(image, untagged).rgb);
}

TEST(ImageRender, AProofIsLittleCmsSoftProofingAndItsGamutWarningLittleCmsGamutCheck) {
    REQUIRE_CORPUS();
    const Profiles& p = TheProfiles();
    // Wide-gamut colours, many of which no press prints.
    const DecodedImage image = DecodedTiff(120, 90, 3, 16, p.wideRgb);
    LcmsProfileHandle source = Open(p.wideRgb);
    LcmsProfileHandle printer = Open(p.printer);
    LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    for (int intent : {INTENT_PERCEPTUAL, INTENT_RELATIVE_COLORIMETRIC}) {
        for (bool bpc : {false, true}) {
            SCOPED_TRACE("intent " + std::to_string(intent) + (bpc ? ", bpc" : ""));
            RenderSettings settings;
            settings.mode = ViewMode::Proof;
            settings.proofProfile = p.printer;
            settings.intent = intent;
            settings.blackPointCompensation = bpc;
            // The renderer has to apply black point compensation to the proof as well, so the flag
            // is combined with soft proofing rather than replacing it.
            const cmsUInt32Number flags =
                cmsFLAGS_SOFTPROOFING | (bpc ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0);
            const std::vector<uint8_t> proof =
                LcmsTransformed(image, source.get(), srgb.get(), intent, flags, printer.get());
            EXPECT_EQ(Differing(Rendered(image, settings).rgb, proof), 0u);

            // Little CMS's gamut check marks pixels with its alarm codes; odd ones here, so
            // that no proofed colour is mistaken for them.
            cmsUInt16Number alarm[cmsMAXCHANNELS] = {0x1234, 0x5678, 0x9ABC};
            // The alarm codes belong to Little CMS's global context, not to one transform: they
            // must be set before the checking transform runs, and they stay set afterwards. The
            // renderer's warning is expected in its own gamutColour all the same.
            cmsSetAlarmCodes(alarm);
            // The output has 16 bits so that the alarm codes come back whole. In 8 bits each would
            // shrink to a single byte, and a proofed colour could happen to match.
            const std::vector<uint8_t> checked =
                LcmsTransformed(image, source.get(), srgb.get(), intent,
                                flags | cmsFLAGS_GAMUTCHECK, printer.get(), TYPE_RGB_16);
            settings.gamutWarning = true;
            settings.gamutColour = {255, 0, 255};
            const std::vector<uint8_t> warned = Rendered(image, settings).rgb;
            size_t outside = 0;
            const size_t pixels = size_t(image.width) * image.height;
            // A checked pixel takes six bytes and a rendered one three, hence the two strides. The
            // words are copied out with memcpy because the buffer holds plain bytes.
            for (size_t i = 0; i < pixels; ++i) {
                uint16_t code[3];
                std::memcpy(code, checked.data() + i * 6, 6);
                const bool flagged = code[0] == 0x1234 && code[1] == 0x5678 && code[2] == 0x9ABC;
                outside += flagged;
                const uint8_t* shown = warned.data() + i * 3;
                const uint8_t* proofed = proof.data() + i * 3;
                if (flagged) {
                    ASSERT_TRUE(shown[0] == 255 && shown[1] == 0 && shown[2] == 255) << i;
                } else {
                    // The warning may touch just the flagged pixels; the others must equal the
                    // proof rendered without it, byte for byte.
                    ASSERT_TRUE(std::equal(shown, shown + 3, proofed)) << i;
                }
            }
            // Some colours are outside the press's gamut and some inside.
            EXPECT_GT(outside, pixels / 50);
            // Of 10800 pixels, more than 216 and fewer than 10584 must be flagged. Otherwise one
            // of the two branches above would hardly be tried.
            EXPECT_LT(outside, pixels - pixels / 50);
        }
    }
}

TEST(ImageRender, ThePickerGivesDeviceValuesLabAndTheDifferencesBetweenTheWaysOfSeeing) {
    REQUIRE_CORPUS();
    const Profiles& p = TheProfiles();
    const DecodedImage image = DecodedTiff(30, 20, 3, 16, p.wideRgb);
    RenderSettings settings;
    // The view mode stays at its default: a proof profile alone is enough for the picker to report
    // a proofed Lab value and its difference.
    settings.proofProfile = p.printer;
    settings.intent = INTENT_PERCEPTUAL;
    const ImageRenderer renderer(image.model, image.bitsPerSample, image.profile, settings);
    ASSERT_TRUE(renderer.usable()) << renderer.reason();
    LcmsProfileHandle source = Open(p.wideRgb);
    LcmsProfileHandle printer = Open(p.printer);
    LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    LcmsProfileHandle lab(cmsCreateLab4Profile(nullptr));
    // Relative colorimetric although the settings say perceptual: the picker's tagged and untagged
    // Lab values don't follow the chosen intent. In the proof below, the intent decides how
    // colours reach the printer.
    LcmsTransformHandle tagged(cmsCreateTransform(source.get(), TYPE_RGB_16, lab.get(),
                                                  TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0));
    LcmsTransformHandle untagged(cmsCreateTransform(srgb.get(), TYPE_RGB_16, lab.get(),
                                                    TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0));
    LcmsTransformHandle proofed(cmsCreateProofingTransform(
        source.get(), TYPE_RGB_16, lab.get(), TYPE_Lab_DBL, printer.get(), INTENT_PERCEPTUAL,
        INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_SOFTPROOFING));
    // The first pixel, the last of the 30 by 20 image and one in between; a mix-up of x and y or a
    // wrong row length would read other samples.
    for (auto [x, y] : {std::pair{0u, 0u}, std::pair{29u, 19u}, std::pair{13u, 7u}}) {
        const PixelReading reading = renderer.Read(image, x, y);
        const uint16_t device[3] = {uint16_t(image.Sample(x, y, 0)),
                                    uint16_t(image.Sample(x, y, 1)),
                                    uint16_t(image.Sample(x, y, 2))};
        // The device values are reported as stored, on the 16-bit scale and before any profile is
        // applied.
        EXPECT_EQ(reading.device, (std::vector<uint32_t>{device[0], device[1], device[2]}));
        cmsCIELab expectedTagged, expectedUntagged, expectedProof;
        cmsDoTransform(tagged.get(), device, &expectedTagged, 1);
        cmsDoTransform(untagged.get(), device, &expectedUntagged, 1);
        cmsDoTransform(proofed.get(), device, &expectedProof, 1);
        // Doubles are compared for equality, which holds just because both sides run the same
        // transform on the same samples.
        EXPECT_EQ(reading.labTagged[0], expectedTagged.L);
        EXPECT_EQ(reading.labTagged[1], expectedTagged.a);
        EXPECT_EQ(reading.labTagged[2], expectedTagged.b);
        EXPECT_EQ(reading.labUntagged[1], expectedUntagged.a);
        ASSERT_TRUE(reading.labProof.has_value());
        EXPECT_EQ((*reading.labProof)[2], expectedProof.b);
        // CIEDE2000 with its three weights at 1. Both this difference and the proof's are measured
        // from the colour as tagged.
        EXPECT_EQ(reading.deltaUntagged,
                  cmsCIE2000DeltaE(&expectedTagged, &expectedUntagged, 1, 1, 1));
        ASSERT_TRUE(reading.deltaProof.has_value());
        EXPECT_EQ(*reading.deltaProof, cmsCIE2000DeltaE(&expectedTagged, &expectedProof, 1, 1, 1));
    }
}

TEST(ImageRender, ThePickersLinesNameTheModelAndRoundToHundredths) {
    // The reading is filled in by hand, so the wording and rounding are tested apart from any
    // profile.
    PixelReading reading;
    reading.model = SampleModel::Cmyk;
    reading.bitsPerSample = 16;
    reading.device = {0, 65535, 1200, 7};
    reading.labTagged = {53.2408, 80.0925, 67.2032};
    // Small negative values that round to zero must be written 0.00, without the minus sign that
    // plain formatting would leave.
    reading.labUntagged = {-0.001, 0.004, -0.0049};
    reading.deltaUntagged = 12.345;
    EXPECT_EQ(PixelReadingLines(reading),
              (std::vector<std::string>{
                  "CMYK 0 65535 1200 7 (16 bits)", "Lab as tagged 53.24 80.09 67.20",
                  "Lab untagged 0.00 0.00 0.00", "ΔE00 tagged to untagged 12.35"}));
    // With a proof the Lab line comes fourth, ahead of the differences, and the proof's difference
    // goes last. Without one, as above, neither line appears.
    reading.labProof = std::array<double, 3>{50, -3.5, 2.25};
    reading.deltaProof = 4;
    EXPECT_EQ(PixelReadingLines(reading)[3], "Lab proofed 50.00 -3.50 2.25");
    EXPECT_EQ(PixelReadingLines(reading).back(), "ΔE00 tagged to proofed 4.00");
}

TEST(ImageRender, ProfilesThatCannotShowThePixelsAreRefusedWithReasons) {
    REQUIRE_CORPUS();
    const Profiles& p = TheProfiles();
    // Longer than the 128-byte header of an ICC profile, so it's refused for what it contains and
    // not for being too short.
    const std::vector<uint8_t> garbage(300, 7);
    // The embedded profile is empty in these cases, so the refusal comes from the settings alone.
    // The reasons are compared word for word, so a change of wording in the renderer has to be
    // made here too.
    const struct {
        const char* name;
        uint32_t channels;
        std::vector<uint8_t> embedded;
        RenderSettings settings;
        const char* reason;
    } cases[] = {
        {"a CMYK profile for RGB pixels",
         3,
         {},
         Settings(ViewMode::AsTagged, p.cmyk),
         "a profile of CMYK data cannot describe RGB pixels"},
        {"an RGB profile for gray pixels",
         1,
         {},
         Settings(ViewMode::AsTagged, p.wideRgb),
         "a profile of RGB data cannot describe gray pixels"},
        {"bytes that are no profile",
         3,
         {},
         Settings(ViewMode::AsTagged, garbage),
         "Little CMS cannot read the image's profile"},
        {"a CMYK output",
         3,
         {},
         Settings(ViewMode::AsTagged, {}, p.cmyk),
         "the output profile does not describe RGB colours"},
        {"a proof without its profile",
         3,
         {},
         Settings(ViewMode::Proof, {}),
         "a proof needs the profile of the device it is for"},
        {"a proof profile that is no profile",
         3,
         {},
         Settings(ViewMode::Proof, {}, {}, garbage),
         "Little CMS cannot read the proof profile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SampleModel model = c.channels == 1 ? SampleModel::Gray : SampleModel::Rgb;
        const ImageRenderer renderer(model, 8, c.embedded, c.settings);
        EXPECT_FALSE(renderer.usable());
        EXPECT_EQ(renderer.reason(), c.reason);
        // Samples for 2 by 2 pixels at one byte a channel, 4 bytes for gray and 12 for RGB, so
        // that Render has pixels to work on and its refusal comes from the unusable renderer.
        DecodedImage image;
        image.width = image.height = 2;
        image.model = model;
        image.samples.assign(size_t(4) * c.channels, 0);
        RenderedImage out;
        EXPECT_FALSE(renderer.Render(image, out));
    }
}

TEST(ImageRender, AMultiMegabyteImageRendersAsLittleCmsDoesRowForRow) {
    REQUIRE_CORPUS();
    const Profiles& p = TheProfiles();
    // 2000 x 1500 at 16 bits: 18 MB of samples, 47 row blocks and a part.
    const DecodedImage image = DecodedTiff(2000, 1500, 3, 16, p.adobeRgb);
    LcmsProfileHandle source = Open(p.adobeRgb);
    LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    // Starting from 0 and compared strictly, this requires the first report to have finished some
    // rows and later ones to have got further.
    uint64_t last = 0;
    const ImageRenderer renderer(image.model, image.bitsPerSample, image.profile, RenderSettings{});
    RenderedImage out;
    // Progress is counted in rows, so the total is the image's height. The callback's return value
    // decides whether rendering goes on.
    ASSERT_TRUE(renderer.Render(image, out, [&](uint64_t done, uint64_t total) {
        EXPECT_GT(done, last);
        EXPECT_EQ(total, 1500u);
        last = done;
        return true;
    }));
    // The last report must cover all rows; this also fails if the callback was never called.
    EXPECT_EQ(last, 1500u);
    EXPECT_EQ(
        Differing(out.rgb, LcmsTransformed(image, source.get(), srgb.get(), INTENT_PERCEPTUAL, 0)),
        0u);
    // A cancelled rendering says so.
    EXPECT_FALSE(renderer.Render(image, out, [](uint64_t, uint64_t) { return false; }));
}
