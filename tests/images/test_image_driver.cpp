// The image fuzz target's driver on real images of every format and at the program's own
// limits: no promise broken, and a TIFF of as many pages as the program takes is written.
#include <gtest/gtest.h>

#include "fuzz/image_driver.h"
#include "tests/images/corpus_profile.h"
#include "tests/images/image_samples.h"

namespace {

// Joins the broken promises one to a line, so that a failing expectation prints them together
// instead of a bare count.
std::string Faults(const DriverReport& report) {
    std::string text;
    for (const auto& fault : report.faults) text += fault + "\n";
    return text;
}

TEST(ImageDriver, KeepsItsPromisesOnAnImageOfEachFormat) {
    const ByteVector rgb = ReadFileBytes(CorpusProfileOf("RGB "));
    const ByteVector cmyk = ReadFileBytes(CorpusProfileOf("CMYK"));
    ASSERT_FALSE(rgb.empty() || cmyk.empty()) << "the corpus packages are not installed";
    // The two sets differ in size and in channels (40 x 30 of three, 24 x 16 of four), so the TIFF
    // of several pages below switches both on its middle page and back again on the last.
    const Pixels colour = TestPixels(40, 30, 3), ink = TestPixels(24, 16, 4);
    const std::pair<const char*, ByteVector> cases[] = {
        {"jpeg", MakeJpeg(colour, rgb)},
        {"jpeg progressive", MakeJpeg(colour, rgb, true)},
        {"jpeg without profile", MakeJpeg(colour, {})},
        {"png", MakePng(colour, rgb)},
        {"png without profile", MakePng(colour, {})},
        {"tiff pages", MakeTiff({colour, ink, colour}, {rgb, cmyk, rgb})},
        {"tiff untagged first page", MakeTiff({colour, colour}, {{}, rgb})},
        {"webp", MakeWebP(colour, rgb)},
        {"webp lossy", MakeWebP(colour, rgb, true)},
        {"jpeg xl", MakeJpegXl(colour, rgb)},
    };
    for (const auto& [name, image] : cases) {
        SCOPED_TRACE(name);
        // The name is a plain char pointer, so it is compared through std::string: == on two
        // pointers would compare addresses, not letters. The skip has to come before the check for
        // empty bytes, which a build without JPEG XL could not pass.
        if (name == std::string("jpeg xl") && !ImageFormatBuiltIn(ImageFormat::JpegXl)) continue;
        ASSERT_FALSE(image.empty());
        const DriverReport report = ImageProfileDriver(image.data(), image.size());
        EXPECT_TRUE(report.faults.empty()) << Faults(report);
    }
}

TEST(ImageDriver, ReachesATiffOfAsManyPagesAsTheProgramTakes) {
    const ByteVector rgb = ReadFileBytes(CorpusProfileOf("RGB "));
    ASSERT_FALSE(rgb.empty()) << "the corpus packages are not installed";
    // The count comes from the default limits, so the test follows maxPages when it changes. Pages
    // of 2 x 1 pixels keep the file small however many there are.
    const std::vector<Pixels> pages(ImageLimits{}.maxPages, TestPixels(2, 1, 3));
    const ByteVector tiff = MakeTiff(pages, {{}, rgb});
    ASSERT_FALSE(tiff.empty());
    const DriverReport report = ImageProfileDriver(tiff.data(), tiff.size());
    EXPECT_EQ(report.status, kStatusOk);
    EXPECT_TRUE(report.faults.empty()) << Faults(report);
    std::vector<uint8_t> copy;
    // The driver's report alone does not show that a new profile can be written at this page
    // count, so the embedding is run once more under the limits the fuzz target derives from the
    // input's size.
    EXPECT_EQ(
        EmbedProfile(tiff, FuzzReplacementProfile(), copy, FuzzImageLimits(tiff.size())).status,
        kStatusOk);
}

}  // namespace
