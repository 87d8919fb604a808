// prisolt-cli with images: extract, embed, and dump of the profile inside an image.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli/cli_command.h"
#include "images/image_build.h"
#include "images/image_profile.h"
#include "tests/cli/cli_run.h"
#include "tests/common/corpus.h"
#include "tests/images/corpus_profile.h"
#include "tests/images/image_samples.h"

namespace {

// Runs the command line tool on small images built in memory and compares its exit code, its two
// output streams and the files it writes with what is expected. SetUp picks an RGB and a CMYK
// profile from the corpus and makes a temporary folder. A test writes its samples there with
// Write, hands the paths to RunCli and reads the results back from the same folder, which TearDown
// removes. Expected profile bytes come from rgb_ or straight from the corpus file. Cases whose
// result depends on JPEG XL support ask ImageFormatBuiltIn, as a build may lack it.
class CliImages : public ::testing::Test {
protected:
    void SetUp() override {
        rgbPath_ = CorpusProfileOf("RGB ");
        cmykPath_ = CorpusProfileOf("CMYK");
        // Fails when either path is empty. It stands before MakeTempDir, so a missing corpus
        // leaves no folder behind, and googletest then skips the test body.
        ASSERT_FALSE(rgbPath_.empty() || cmykPath_.empty()) << "corpus packages missing";
        rgb_ = ReadFileBytes(rgbPath_);
        dir_ = MakeTempDir("prisolt-cli-images");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = dir_ + "/" + name;
        WriteFileBytes(path, bytes);
        return path;
    }
    std::string rgbPath_, cmykPath_, dir_;
    std::vector<uint8_t> rgb_;
};

TEST_F(CliImages, ExtractWritesTheEmbeddedBytes) {
    const Pixels pixels = TestPixels(16, 16, 3);
    for (const auto& [name, image] :
         {std::pair{"a.jpg", MakeJpeg(pixels, rgb_)}, std::pair{"a.png", MakePng(pixels, rgb_)},
          std::pair{"a.webp", MakeWebP(pixels, rgb_)},
          std::pair{"a.jxl", MakeJpegXl(pixels, rgb_)}}) {
        SCOPED_TRACE(name);
        // The name is a const char* here, so it is compared through std::string; a plain ==
        // between two pointers would not compare the characters.
        if (name == std::string("a.jxl") && !ImageFormatBuiltIn(ImageFormat::JpegXl)) continue;
        const std::string image_path = Write(name, image);
        const std::string out = dir_ + "/out.icc";
        const CliRun run = RunCli({"extract", image_path, "-o", out});
        EXPECT_EQ(run.exitCode, kExitOk) << run.err;
        EXPECT_EQ(ReadFileBytes(out), rgb_);
    }
}

TEST_F(CliImages, EmbedWritesACopyWithTheProfileAndKeepsTheOriginal) {
    // Four channels, so that the CMYK profile fits, and an empty profile, so that the one found in
    // the copy can only come from embed.
    const std::vector<uint8_t> original = MakeJpeg(TestPixels(16, 16, 4), {});
    const std::string image = Write("cmyk.jpg", original);
    const std::string out = dir_ + "/with-profile.jpg";
    const CliRun run = RunCli({"embed", cmykPath_, image, "-o", out});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    EXPECT_EQ(ReadFileBytes(image), original);
    const std::vector<uint8_t> copy = ReadFileBytes(out);
    std::vector<uint8_t> embedded;
    EXPECT_TRUE(ExtractProfile(copy, embedded).ok());
    EXPECT_EQ(embedded, ReadFileBytes(cmykPath_));
    // Equal coefficients show that the picture data was carried over as it was; decoding and
    // compressing it again could change them.
    EXPECT_EQ(JpegCoefficients(copy), JpegCoefficients(original));
}

TEST_F(CliImages, StripWritesACopyWithoutTheProfileAndKeepsTheRest) {
    const std::vector<uint8_t> original = MakeJpeg(TestPixels(48, 32, 3), rgb_, true);
    const std::string image = Write("photo.jpg", original);
    const std::string out = dir_ + "/untagged.jpg";
    const CliRun run = RunCli({"strip", image, "-o", out, "--json"});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    // The whole line is compared, so the order of the members and the closing line feed count too.
    // The paths go in unescaped, which holds while they have no character that JSON must escape.
    EXPECT_EQ(run.out, "{\"image\":\"" + image + "\",\"format\":\"JPEG\",\"output\":\"" + out +
                           "\",\"profileBytes\":0,\"status\":0,\"message\":\"\"}\n");
    EXPECT_EQ(ReadFileBytes(image), original);
    const std::vector<uint8_t> copy = ReadFileBytes(out);
    std::vector<uint8_t> none;
    EXPECT_EQ(ExtractProfile(copy, none).status, kStatusImageNoProfile);
    EXPECT_EQ(JpegCoefficients(copy), JpegCoefficients(original));
    EXPECT_EQ(JpegOtherMarkers(copy), JpegOtherMarkers(original));
    // A JPEG holds a profile in APP2 segments, each with 18 bytes of its own: marker 2, length 2,
    // identifier 12, sequence number 1 and count 1. The length field allows 65535 - 2 - 14 = 65519
    // profile bytes per segment, and adding 65518 rounds the division up. A profile of 70000 bytes
    // takes 2 segments, so the file shrinks by 70036.
    EXPECT_EQ(original.size() - copy.size(), rgb_.size() + 18 * ((rgb_.size() + 65518) / 65519));
}

TEST_F(CliImages, EmbedSaysWhichColourChunksItDropped) {
    std::vector<uint8_t> png = MakePng(TestPixels(16, 16, 3), {});
    const std::vector<uint8_t> gama = PngChunk("gAMA", std::vector<uint8_t>{0, 0, 0xB1, 0x8F});
    // 33 is the 8 byte signature plus the 25 bytes of IHDR: length 4, type 4, data 13, CRC 4. PNG
    // wants gAMA before the palette and the image data, so this place is valid.
    png.insert(png.begin() + 33, gama.begin(), gama.end());  // after the signature and IHDR
    const std::string image = Write("gamma.png", png);
    const std::string out = dir_ + "/tagged.png";
    // Kept without its full stop, because the message on standard error adds one and the JSON
    // member does not.
    const std::string note =
        "the gAMA chunk of the old colour space was dropped, as the new profile describes the "
        "colours";
    const CliRun run = RunCli({"embed", rgbPath_, image, "-o", out});
    EXPECT_EQ(run.exitCode, kExitOk) << run.err;
    // A message, so on standard error: standard output may be the image itself (-o -).
    EXPECT_EQ(run.err, "prisolt-cli: " + out + ": " + note + ".\n");
    EXPECT_EQ(run.out, "");
    const CliRun json = RunCli({"embed", "--json", rgbPath_, image, "-o", out});
    EXPECT_EQ(json.exitCode, kExitOk) << json.err;
    EXPECT_NE(json.out.find("\"note\":\"" + note + "\""), std::string::npos) << json.out;
    // The input is now the tagged file, which has lost its gAMA chunk, so there is nothing left to
    // report. Input and output are also the same path here, which embed must cope with.
    const CliRun quiet = RunCli({"embed", rgbPath_, out, "-o", out});
    EXPECT_EQ(quiet.exitCode, kExitOk) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
}

TEST_F(CliImages, JsonSaysWhatWasWrittenOrWhy) {
    const std::string image = Write("a.webp", MakeWebP(TestPixels(8, 8, 3), rgb_));
    const std::string bare = Write("bare.webp", MakeWebP(TestPixels(8, 8, 3), {}));
    const std::string out = dir_ + "/out.icc";
    const CliRun done = RunCli({"extract", "--json", image, "-o", out});
    EXPECT_EQ(done.exitCode, kExitOk) << done.err;
    EXPECT_EQ(done.out, "{\"image\":\"" + image + "\",\"format\":\"WebP\",\"output\":\"" + out +
                            "\",\"profileBytes\":" + std::to_string(rgb_.size()) +
                            ",\"status\":0,\"message\":\"\"}\n");
    const CliRun embedded = RunCli({"embed", "--json", rgbPath_, bare, "-o", out + ".webp"});
    EXPECT_EQ(embedded.exitCode, kExitOk) << embedded.err;
    EXPECT_NE(embedded.out.find("\"format\":\"WebP\""), std::string::npos) << embedded.out;
    // With --json the reason is looked for on standard output, in the object itself, while the
    // exit code still tells a script that the extraction failed.
    const CliRun none = RunCli({"extract", "--json", bare, "-o", out});
    EXPECT_EQ(none.exitCode, kExitTrouble);
    EXPECT_NE(none.out.find("\"status\":-1101,\"message\":\"The WebP image carries no embedded "
                            "ICC profile.\""),
              std::string::npos)
        << none.out;
}

TEST_F(CliImages, DumpOfAnImageShowsItsProfile) {
    const std::string image = Write("a.png", MakePng(TestPixels(8, 8, 3), rgb_));
    const CliRun ofImage = RunCli({"dump", image});
    const CliRun ofProfile = RunCli({"dump", rgbPath_});
    ASSERT_EQ(ofImage.exitCode, kExitOk) << ofImage.err;
    // Everything after the file line is the same text.
    auto body = [](const std::string& text) { return text.substr(text.find('\n')); };
    EXPECT_EQ(body(ofImage.out), body(ofProfile.out));
    // rfind with position 0 can match only at the very start, so this asks whether the output
    // begins with the file line.
    EXPECT_EQ(ofImage.out.rfind("File: " + image + "\n", 0), 0u) << ofImage.out;
}

TEST_F(CliImages, CheckOfAnImageGivesTheFindingsOfItsProfile) {
    const std::string image = Write("a.tif", MakeTiff({TestPixels(8, 8, 3)}, {rgb_}));
    const CliRun ofImage = RunCli({"check", image});
    const CliRun ofProfile = RunCli({"check", rgbPath_});
    // Compared with the profile's own exit code and not with a fixed one, so the test holds
    // whatever findings the corpus profile has.
    EXPECT_EQ(ofImage.exitCode, ofProfile.exitCode) << ofImage.err;
    auto findings = [](const std::string& text, const std::string& path) {
        std::string out = text;
        // Erases the path wherever it occurs, so that two reports differing only in the file name
        // become equal. The path must not be empty, as an empty one is found again after each
        // erase and the loop would not end.
        for (size_t at; (at = out.find(path)) != std::string::npos;) out.erase(at, path.size());
        return out;
    };
    EXPECT_EQ(findings(ofImage.out, image), findings(ofProfile.out, rgbPath_));
    // Two empty reports would also be equal, so the comparison above needs this to mean something.
    EXPECT_FALSE(ofImage.out.empty());

    const std::string bare = Write("bare.tif", MakeTiff({TestPixels(8, 8, 3)}, {}));
    const CliRun none = RunCli({"check", bare});
    // For check, a missing profile is a finding on standard output with kExitErrors; dump and
    // extract treat the same lack as a failure with kExitTrouble.
    EXPECT_EQ(none.exitCode, kExitErrors);
    EXPECT_NE(none.out.find("the image carries no profile"), std::string::npos) << none.out;
}

TEST_F(CliImages, FailuresNameTheImageAndTheCause) {
    const std::string bare = Write("bare.png", MakePng(TestPixels(8, 8, 3), {}));
    const std::string jxl = Write("a.jxl", MakeJpegXl(TestPixels(8, 8, 3), rgb_));
    // Half of a valid WebP: the start is intact, so the format can still be recognised and named,
    // but the data ends too early.
    const std::string cut = Write("cut.webp", [&] {
        std::vector<uint8_t> webp = MakeWebP(TestPixels(8, 8, 3), rgb_);
        webp.resize(webp.size() / 2);
        return webp;
    }());
    const std::string jpeg = Write("a.jpg", MakeJpeg(TestPixels(8, 8, 3), rgb_));
    const std::string out = dir_ + "/out";
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The profile argument of embed may itself be an image: with bare in both places the message
    // is about the profile that PNG lacks. The CMYK profile is refused because the PNG was made
    // with three channels. The JPEG XL messages stop before their end, as only the beginning is
    // compared.
    const Case cases[] = {
        {{"extract", bare, "-o", out}, bare + ": The PNG image carries no embedded ICC profile."},
        {{"dump", bare}, bare + ": The PNG image carries no embedded ICC profile."},
        {{"extract", cut, "-o", out}, cut + ": The WebP image is damaged."},
        {{"embed", rgbPath_, jxl, "-o", out},
         jxl + ": A profile cannot be written into a JPEG XL image"},
        {{"embed", cmykPath_, bare, "-o", out}, bare + ": The profile does not fit the PNG image."},
        {{"embed", bare, bare, "-o", out},
         bare + ": The PNG image carries no embedded ICC profile."},
        {{"strip", jxl, "-o", out}, jxl + ": A profile cannot be written into a JPEG XL image"},
        // A file the copy cannot be written to is the one named, with the system's cause.
        {{"embed", rgbPath_, jpeg, "-o", dir_ + "/gone/out"},
         dir_ + "/gone/out: The file cannot be written. (the folder does not exist)"},
        {{"extract", jpeg, "-o", dir_ + "/gone/out"},
         dir_ + "/gone/out: The file cannot be written. (the folder does not exist)"},
        {{"strip", dir_ + "/none.jpg", "-o", out},
         dir_ + "/none.jpg: The file cannot be read. (the file does not exist)"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.arguments[0] + " " + test.arguments[1]);
        const bool namesJpegXl =
            std::find(test.arguments.begin(), test.arguments.end(), jxl) != test.arguments.end();
        // Without the JPEG XL library the image is refused earlier and with another message, so
        // these cases have nothing to compare.
        if (namesJpegXl && !ImageFormatBuiltIn(ImageFormat::JpegXl)) continue;
        const CliRun run = RunCli(test.arguments);
        EXPECT_EQ(run.exitCode, kExitTrouble);
        EXPECT_NE(run.err.find("prisolt-cli: " + test.message), std::string::npos) << run.err;
        // A failed run must not leave a file behind. The cases share this path and nothing removes
        // it between them, so a stray file would make the later cases fail too.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// --version names the formats this build reads, and an image of one it lacks is refused by the
// format's name and library.
TEST_F(CliImages, VersionNamesTheFormatsBuiltInAndALackingOneIsNamed) {
    const CliRun version = RunCli({"--version"});
    EXPECT_EQ(version.exitCode, kExitOk);
    // The leading line feed ties the label to the start of a line.
    const std::string label = "\nimage formats: ";
    const size_t at = version.out.find(label);
    ASSERT_NE(at, std::string::npos) << version.out;
    std::string line = version.out.substr(at + label.size());
    line = line.substr(0, line.find('\n'));
    std::vector<std::string> names;
    // Splits at ", ". For "JPEG, PNG" the comma is at 4, giving "JPEG" and start 6; then find
    // returns npos, min turns it into the length 9, "PNG" is added and start becomes 11, which
    // ends the loop. Without min, npos + 2 would wrap round to 1 and the loop would go on.
    for (size_t start = 0; start <= line.size();) {
        const size_t comma = std::min(line.find(", ", start), line.size());
        names.push_back(line.substr(start, comma - start));
        start = comma + 2;
    }
    for (ImageFormat format :
         {ImageFormat::Jpeg, ImageFormat::Png, ImageFormat::Tiff, ImageFormat::WebP,
          ImageFormat::Heif, ImageFormat::Avif, ImageFormat::JpegXl}) {
        SCOPED_TRACE(ImageFormatName(format));
        const bool listed =
            std::find(names.begin(), names.end(), ImageFormatName(format)) != names.end();
        // Works both ways: a supported format must be listed and an unsupported one must not be.
        EXPECT_EQ(listed, ImageFormatBuiltIn(format)) << line;
    }

    // FF 0A opens a bare JPEG XL codestream; the other 62 bytes are filler. The format is thus
    // recognisable but the image unreadable, so dump fails whether or not the library is there,
    // and only the message differs.
    std::vector<uint8_t> start = {0xFF, 0x0A};
    start.resize(64, 0xA5);
    const std::string jxl = Write("start.jxl", start);
    const CliRun dump = RunCli({"dump", jxl});
    EXPECT_EQ(dump.exitCode, kExitTrouble);
    const std::string lacking =
        jxl + ": This build of Prisolt reads no JPEG XL images: it was made without libjxl.";
    EXPECT_EQ(dump.err.find(lacking) != std::string::npos, !ImageFormatBuiltIn(ImageFormat::JpegXl))
        << dump.err;
}

// The libraries that take milliseconds to load are loaded only for an image of their format:
// the dynamic loader's own account of the files it opened shows which.
TEST_F(CliImages, FormatLibrariesAreLoadedOnlyForTheirImages) {
    if (!PRISOLT_LOAD_FORMATS_ON_DEMAND) GTEST_SKIP() << "this build links every format in";
    const std::string tiff = Write("a.tif", MakeTiff({TestPixels(8, 8, 3)}, {rgb_}));
    const std::string jxl = Write("a.jxl", MakeJpegXl(TestPixels(8, 8, 3), rgb_));
    const std::string jpeg = Write("a.jpg", MakeJpeg(TestPixels(8, 8, 3), rgb_));
    struct Case {
        std::string command;
        std::vector<std::string> loaded;
    };
    const std::vector<std::string> none;
    // Each case lists the libraries its command must open; the others checked in the loop below
    // must stay closed. A plain profile, --version and a JPEG need none of them.
    std::vector<Case> cases = {
        {"--version", none},
        {"dump " + rgbPath_, none},
        {"dump " + jpeg, none},
        {"dump " + tiff, {"prisolt-tiff.so", "libtiff.so"}},
    };
    if (ImageFormatBuiltIn(ImageFormat::JpegXl))
        cases.push_back({"dump " + jxl, {"prisolt-jxl.so", "libjxl.so", "libhwy.so"}});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.command);
        // LD_DEBUG=files makes the glibc loader report the files it handles on standard error,
        // which is why only standard output is thrown away. Each command runs in a process of its
        // own, so a library loaded for one cannot show up in the next.
        const CliRun run = RunShell("LD_DEBUG=files \"$CLI\" " + test.command + " >/dev/null");
        EXPECT_EQ(run.exitCode, kExitOk) << run.err;
        for (const char* library : {"prisolt-tiff.so", "prisolt-heif.so", "prisolt-jxl.so",
                                    "libtiff.so", "libheif.so", "libjxl.so", "libhwy.so"}) {
            const bool wanted =
                std::find(test.loaded.begin(), test.loaded.end(), library) != test.loaded.end();
            // The trace may give a library as "file=" with its bare name or by its full path. Only
            // the beginning of the name is matched, so a version suffix such as ".so.6" does not
            // matter.
            const bool opened = run.err.find(std::string("file=") + library) != std::string::npos ||
                                run.err.find(std::string("/") + library) != std::string::npos;
            EXPECT_EQ(opened, wanted) << library;
        }
    }
}

}  // namespace
