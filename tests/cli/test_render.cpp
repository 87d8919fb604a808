// prisolt-cli render: the PNG it writes is read back by libpng, its pixels against Little CMS
// transforming the decoded image's samples here, its iCCP against sRGB as Little CMS builds it.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstring>
#include <filesystem>

#include "cli/cli_command.h"
#include "colour/lcms_handles.h"
#include "images/image_pixels.h"
#include "tests/cli/cli_run.h"
#include "tests/common/corpus.h"
#include "tests/images/image_samples.h"

namespace {

// Runs the render command into a temporary directory and judges the PNG it leaves, its exit code
// and its messages on stderr. The fixture looks up an RGB profile and a CMYK printer profile in
// the corpus by file name; a lookup that finds nothing returns an empty value, which SetUp turns
// into a failure. The first test computes the expected pixels with Little CMS from the same
// decoded samples and compares them byte for byte. The second covers an assumed profile, damaged
// files, conflicting options and an output path that cannot be written.
std::vector<uint8_t> CorpusProfileNamed(const std::string& name) {
    for (const std::string& path : CorpusProfiles()) {
        if (BaseName(path) == name) return ReadFileBytes(path);
    }
    return {};
}

// Gives the path rather than the bytes, because the --proof option is handed a file name. No match
// gives an empty string.
std::string CorpusPathNamed(const std::string& name) {
    for (const std::string& path : CorpusProfiles()) {
        if (BaseName(path) == name) return path;
    }
    return {};
}

class CliRender : public ::testing::Test {
protected:
    void SetUp() override {
        wide_ = CorpusProfileNamed("ProPhotoRGB.icc");
        printerPath_ = CorpusPathNamed("ps_cmyk.icc");
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on both
        // profiles. TearDown still runs then, with dir_ empty, and removes nothing.
        ASSERT_FALSE(wide_.empty() || printerPath_.empty())
            << "the corpus packages of scripts/install-deps.sh are not installed";
        dir_ = MakeTempDir("prisolt-cli-render");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Returns the full path, ready to be passed as a command argument.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir_ + "/" + name;
        WriteFileBytes(path, bytes);
        return path;
    }
    std::vector<uint8_t> wide_;
    std::string printerPath_;
    std::string dir_;
};

// A failed decode is recorded without stopping the test, and the result is returned as it stands.
DecodedImage Decoded(const std::vector<uint8_t>& image) {
    DecodedImage decoded;
    EXPECT_TRUE(DecodeImage(image, DecodeRequest{}, decoded).ok());
    return decoded;
}

// Computes the expected picture: the image's samples taken from the given profile to 8-bit sRGB,
// three bytes a pixel. A null proof means a direct conversion; otherwise the colours pass through
// the proof profile on the way.
std::vector<uint8_t> LcmsRgb(const DecodedImage& image, cmsHPROFILE from, cmsHPROFILE proof,
                             int intent, cmsUInt32Number flags) {
    LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    // The layout follows the channel count: one is grey, four is CMYK, and other counts are read
    // as RGB. It must agree with the colour space of the source profile, or Little CMS creates no
    // transform.
    const cmsUInt32Number type = image.channels() == 1   ? TYPE_GRAY_8
                                 : image.channels() == 4 ? TYPE_CMYK_8
                                                         : TYPE_RGB_8;
    // In a proof, the intent governs the way into the printer's colours, while the way from there
    // to sRGB is relative colorimetric. Little CMS ignores the proof profile unless the flags ask
    // for soft proofing or a gamut check, so callers that pass one must set them too.
    LcmsTransformHandle transform(
        proof ? cmsCreateProofingTransform(from, type, srgb.get(), TYPE_RGB_8, proof, intent,
                                           INTENT_RELATIVE_COLORIMETRIC, flags)
              : cmsCreateTransform(from, type, srgb.get(), TYPE_RGB_8, intent, flags));
    // The cast comes first so that the product is computed in size_t. An image of 150 by 100 needs
    // 45000 bytes.
    std::vector<uint8_t> out(size_t(image.width) * image.height * 3);
    // Little CMS counts pixels here, not bytes: 15000 for the same image.
    cmsDoTransform(transform.get(), image.samples.data(), out.data(),
                   cmsUInt32Number(image.width * image.height));
    return out;
}

}  // namespace

TEST_F(CliRender, WritesAnSrgbPngOfLittleCmsPixelsForEachWayOfSeeing) {
    const Pixels pixels = TestPixels(150, 100, 3, 8);
    const std::vector<uint8_t> jpeg = MakeJpeg(pixels, wide_);
    const std::string image = Write("photo.jpg", jpeg);
    // JPEG is lossy, so the expected pixels must start from the decoded file. The samples in
    // pixels would already differ from what the command reads.
    const DecodedImage decoded = Decoded(jpeg);
    LcmsProfileHandle source(cmsOpenProfileFromMem(wide_.data(), cmsUInt32Number(wide_.size())));
    LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    const std::vector<uint8_t> printerBytes = ReadFileBytes(printerPath_);
    LcmsProfileHandle printer(
        cmsOpenProfileFromMem(printerBytes.data(), cmsUInt32Number(printerBytes.size())));
    // With a gamut check, Little CMS paints colours outside the printer's gamut in the alarm
    // colour, here 0, 255, 0 once reduced to 8 bits. The setting is global and must precede the
    // table below, whose initialiser already runs the transforms. The array needs cmsMAXCHANNELS
    // entries, however few are used.
    cmsUInt16Number green[cmsMAXCHANNELS] = {0, 0xFFFF, 0};
    cmsSetAlarmCodes(green);
    // Each row pairs options with the transform they must amount to. Without --intent the
    // perceptual intent is expected, and "1" is the number of relative colorimetric. With
    // --untagged the embedded profile is set aside and the samples are taken as sRGB.
    const struct {
        std::vector<std::string> options;
        std::vector<uint8_t> expected;
    } cases[] = {
        {{}, LcmsRgb(decoded, source.get(), nullptr, INTENT_PERCEPTUAL, 0)},
        {{"--untagged"}, LcmsRgb(decoded, srgb.get(), nullptr, INTENT_PERCEPTUAL, 0)},
        {{"--proof", printerPath_, "--intent", "1"},
         LcmsRgb(decoded, source.get(), printer.get(), INTENT_RELATIVE_COLORIMETRIC,
                 cmsFLAGS_SOFTPROOFING)},
        {{"--proof", printerPath_, "--intent", "1", "--bpc"},
         LcmsRgb(decoded, source.get(), printer.get(), INTENT_RELATIVE_COLORIMETRIC,
                 cmsFLAGS_SOFTPROOFING | cmsFLAGS_BLACKPOINTCOMPENSATION)},
        {{"--proof", printerPath_, "--gamut-warning"},
         LcmsRgb(decoded, source.get(), printer.get(), INTENT_PERCEPTUAL,
                 cmsFLAGS_SOFTPROOFING | cmsFLAGS_GAMUTCHECK)},
    };
    std::vector<std::vector<uint8_t>> seen;
    for (const auto& c : cases) {
        std::string words;
        for (const std::string& option : c.options) words += option + " ";
        SCOPED_TRACE(words);
        const std::string out = dir_ + "/out.png";
        std::vector<std::string> arguments = {"render", image, "-o", out};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun run = RunCli(arguments);
        // Fatal, since without a successful run the file read next could be missing or left from
        // the case before.
        ASSERT_EQ(run.exitCode, kExitOk) << run.err;
        EXPECT_EQ(run.err, "");
        const std::vector<uint8_t> png = ReadFileBytes(out);
        const Pixels written = DecodePng(png);
        EXPECT_EQ(written.width, 150u);
        EXPECT_EQ(written.height, 100u);
        EXPECT_EQ(written.channels, 3u);
        // Compared without tolerance: a difference of one level in one channel fails.
        EXPECT_EQ(written.samples, c.expected);
        seen.push_back(written.samples);
        // One iCCP chunk, and Little CMS reads sRGB from it.
        size_t iccp = 0;
        // The comparison adds 1 for a chunk of that type and 0 for others.
        for (const auto& [type, data] : PngChunks(png)) iccp += type == "iCCP";
        EXPECT_EQ(iccp, 1u);
        std::vector<uint8_t> profile;
        ASSERT_TRUE(ExtractProfile(png, profile).ok());
        LcmsProfileHandle read(
            cmsOpenProfileFromMem(profile.data(), cmsUInt32Number(profile.size())));
        // Must hold before the handle is used in the queries below.
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(cmsGetColorSpace(read.get()), cmsSigRgbData);
        // Zeroed and larger than the text expected, which is the description Little CMS gives its
        // own sRGB profile.
        char description[64] = {};
        cmsGetProfileInfoASCII(read.get(), cmsInfoDescription, "en", "US", description,
                               sizeof description);
        EXPECT_STREQ(description, "sRGB built-in");
    }
    // Each way of seeing gives other pixels: the cases tell them apart.
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]) << i << " " << j;
}

TEST_F(CliRender, SaysWhatItAssumedAndRefusesWhatItCannotRender) {
    const Pixels pixels = TestPixels(20, 10, 3);
    const std::string untagged = Write("untagged.png", MakePng(pixels, {}));
    const std::string out = dir_ + "/out.png";
    // A missing profile is no error: the command succeeds, but has to say on stderr what it
    // assumed. The whole text is compared, so an extra message fails too.
    CliRun run = RunCli({"render", untagged, "-o", out});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(run.err,
              "prisolt-cli: " + untagged + ": the image carries no profile; sRGB is assumed.\n");

    const std::string wrong = Write("gray-profile.png", MakePng(TestPixels(20, 10, 1), {}));
    const std::string garbage = Write("garbage.png", std::vector<uint8_t>(100, 0x41));
    ByteVector cut = MakePng(pixels, wide_);
    // Drops the end of a valid PNG, including its closing chunk, while the signature stays intact.
    // The file must be longer than 200 bytes, or the subtraction would wrap.
    cut.resize(cut.size() - 200);
    const std::string cutPath = Write("cut.png", cut);
    // Unknown, incomplete or contradictory options end with kExitUsage; files that cannot be read,
    // used or written end with kExitTrouble. The words are a fragment to look for in stderr, not
    // the whole message.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string words;
    } cases[] = {
        {{"render", garbage, "-o", out}, kExitTrouble, "neither an ICC profile nor an image"},
        {{"render", cutPath, "-o", out}, kExitTrouble, "damaged"},
        {{"render", untagged, "-o", out, "--intent", "vivid"}, kExitUsage, "--intent takes"},
        {{"render", untagged, "-o", out, "--gamut-warning"}, kExitUsage, "needs --proof"},
        {{"render", untagged, "-o", out, "--untagged", "--proof", printerPath_},
         kExitUsage,
         "choose one"},
        {{"render", untagged, "-o", out, "--proof", garbage}, kExitTrouble, garbage},
        {{"render", wrong, "-o", out, "--proof", untagged}, kExitTrouble, "carries no"},
        {{"render", untagged, "-o", dir_ + "/missing/out.png"}, kExitTrouble, "cannot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        // The successful run above left a picture at this path. It has to go before each case, or
        // the check that a refused run writes nothing would find the old file.
        std::filesystem::remove(out);
        run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.words), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}
