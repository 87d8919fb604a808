// HEIF and AVIF files: recognised by any brand of their 'ftyp' box, their profile read by
// libheif within the pixel limit on the image's area, and writing refused in plain words.
#include <gtest/gtest.h>

#include "images/image_profile.h"
#include "tests/images/corpus_profile.h"
#include "tests/images/image_samples.h"

namespace {

// An 'ftyp' box of the major brand and the compatible brands, then a few bytes of padding.
ByteVector FileType(const std::string& major, const std::vector<std::string>& compatible) {
    // The 16 covers the size field, "ftyp", the major brand and the minor version, four bytes
    // each; two compatible brands make 24. The padding added at the end is not counted, so it lies
    // outside the box.
    const uint32_t size = uint32_t(16 + 4 * compatible.size());
    ByteVector box{uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)};
    // The third item is a minor version of zero. It is built by count because a literal of zeros
    // would convert to an empty string.
    for (const std::string& text : {std::string("ftyp"), major, std::string(4, '\0')}) {
        box.insert(box.end(), text.begin(), text.end());
    }
    for (const std::string& brand : compatible) box.insert(box.end(), brand.begin(), brand.end());
    box.resize(box.size() + 8, 0);
    return box;
}

// Generic brands such as mif1 count as HEIF unless an AVIF brand is also present, and a file with
// neither kind stays unknown even though it has a valid box.
TEST(HeifFormats, TheBrandsOfTheFileTypeBoxNameTheFormat) {
    const std::tuple<const char*, ByteVector, ImageFormat> cases[] = {
        {"major heic", FileType("heic", {"mif1", "heic"}), ImageFormat::Heif},
        {"major mif2, compatible heic", FileType("mif2", {"mif2", "miaf", "heic"}),
         ImageFormat::Heif},
        {"major mif1 only", FileType("mif1", {"mif1"}), ImageFormat::Heif},
        {"major of another kind, compatible mif1", FileType("xxxx", {"iso8", "mif1"}),
         ImageFormat::Heif},
        {"major mif1, compatible avif", FileType("mif1", {"mif1", "miaf", "avif"}),
         ImageFormat::Avif},
        {"major avis", FileType("avis", {"msf1"}), ImageFormat::Avif},
        {"an MP4 video", FileType("isom", {"isom", "iso2", "mp41"}), ImageFormat::Unknown},
        // A brand past the box's own size belongs to the next box.
        {"heic after the box",
         [] {
             // With one compatible brand the box is 16 + 4 = 20 bytes long, so writing at offset
             // 20 puts "heic" in the first padding bytes, just past the box.
             ByteVector box = FileType("isom", {"isom"});
             const std::string heic = "heic";
             std::copy(heic.begin(), heic.end(), box.begin() + 20);
             return box;
         }(),
         ImageFormat::Unknown},
    };
    for (const auto& [name, bytes, format] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DetectImageFormat(bytes), format);
    }
}

// The parameter chooses the format: true for AVIF, false for HEIF.
class HeifFiles : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        profile = ReadFileBytes(CorpusProfileOf("RGB "));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty profile.
        ASSERT_FALSE(profile.empty()) << "the corpus packages are not installed";
    }
    ByteVector profile;
};

// The major brand of a file made by libheif set to mif2, as other writers make them.
ByteVector WithMajorBrand(ByteVector file, const std::string& brand) {
    // The major brand follows the size and "ftyp", hence offset 8. Four characters must replace
    // four, or the fields after it would be overwritten.
    std::copy(brand.begin(), brand.end(), file.begin() + 8);
    return file;
}

TEST_P(HeifFiles, AFileOfAGenericMajorBrandGivesItsProfile) {
    const bool avif = GetParam();
    ByteVector made = MakeHeif(avif, TestPixels(64, 48, 3), profile);
    if (made.empty()) GTEST_SKIP() << "libheif on this system has no encoder for the format";
    ByteVector file = WithMajorBrand(made, "mif2");
    // The major brand no longer tells the formats apart, so this passes only if the compatible
    // brands that libheif wrote are consulted.
    EXPECT_EQ(DetectImageFormat(file), avif ? ImageFormat::Avif : ImageFormat::Heif);
    ByteVector read;
    ImageOutcome outcome = ExtractProfile(file, read);
    EXPECT_EQ(outcome.status, kStatusOk) << ImageOutcomeText(outcome);
    EXPECT_EQ(read, profile);
}

TEST_P(HeifFiles, TheLimitIsOnTheAreaNotOnEachSide) {
    const bool avif = GetParam();
    // A long side but a small area: 20000 * 64 = 1,280,000 pixels, which the default limits must
    // accept.
    ByteVector file = MakeHeif(avif, TestPixels(20000, 64, 3), profile);
    if (file.empty()) GTEST_SKIP() << "libheif on this system cannot encode a 20000 x 64 image";
    ByteVector read;
    ImageOutcome outcome = ExtractProfile(file, read);
    EXPECT_EQ(outcome.status, kStatusOk) << ImageOutcomeText(outcome);
    EXPECT_EQ(read, profile);
    ImageLimits limits;
    // One pixel below the area, so the same file must now be refused; a limit of exactly the area
    // would not show where the boundary is.
    limits.maxPixels = 20000 * 64 - 1;
    outcome = ExtractProfile(file, read, limits);
    EXPECT_EQ(outcome.status, kStatusImageTooLarge) << ImageOutcomeText(outcome);
    // The earlier call left the profile in this vector, so the check also proves that a refusal
    // clears old output.
    EXPECT_TRUE(read.empty());
}

TEST_P(HeifFiles, WritingIsNotOffered) {
    const bool avif = GetParam();
    ByteVector file = MakeHeif(avif, TestPixels(32, 32, 3), profile);
    if (file.empty()) GTEST_SKIP() << "libheif on this system has no encoder for the format";
    ByteVector out;
    // Both calls run while the list is built, before the first check, and they share the same
    // output vector.
    for (const ImageOutcome& outcome :
         {EmbedProfile(file, profile, out), RemoveProfile(file, out)}) {
        EXPECT_EQ(outcome.status, kStatusImageReadOnlyFormat);
        // The whole sentence is compared, article included, so any change to the wording has to be
        // made here too.
        EXPECT_EQ(ImageOutcomeText(outcome),
                  std::string("A profile cannot be written into ") + (avif ? "an AVIF" : "a HEIF") +
                      " image without re-encoding its pixels; only JPEG, PNG, TIFF and WebP "
                      "images can be written.");
        EXPECT_TRUE(out.empty());
    }
}

// The generator turns the parameter into a readable suffix, so test names end in Heif or Avif and
// not in an index.
INSTANTIATE_TEST_SUITE_P(Formats, HeifFiles, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Avif" : "Heif"; });

}  // namespace
