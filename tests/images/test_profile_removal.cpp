// Copies without the profile, for every format that can be written: no profile read back, the
// pixels as they were, and every other chunk, tag or marker kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "images/image_profile.h"
#include "tests/common/corpus.h"
#include "tests/images/corpus_profile.h"
#include "tests/images/image_samples.h"

namespace {

using Chunks = std::vector<std::pair<std::string, ByteVector>>;

// The chunks but those of the profile and the WebP feature flags (whose ICC bit goes with it).
Chunks Without(Chunks chunks, const std::vector<std::string>& gone) {
    std::erase_if(chunks, [&](const auto& chunk) {
        return std::find(gone.begin(), gone.end(), chunk.first) != gone.end();
    });
    return chunks;
}

class ProfileRemoval : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(rgb.empty() || cmyk.empty())
            << "the corpus packages of scripts/install-deps.sh are not installed";
    }
    // Initialised when the fixture is constructed, which gtest does anew for each test and before
    // SetUp, so the check above sees both profiles loaded.
    const ByteVector rgb = ReadFileBytes(CorpusProfileOf("RGB "));
    const ByteVector cmyk = ReadFileBytes(CorpusProfileOf("CMYK"));
};

TEST_F(ProfileRemoval, EveryWritableFormatLosesItsProfileOnly) {
    const Pixels pixels = TestPixels(300, 200, 3, 9);
    struct Case {
        const char* name;
        ByteVector image;
        // Called with the copy first and the source second.
        std::function<void(const ByteVector&, const ByteVector&)> same;
    };
    const Case cases[] = {
        {"jpeg", MakeJpeg(pixels, rgb, true),
         [](const ByteVector& a, const ByteVector& b) {
             // Comparing the coefficients rather than decoded pixels shows that the JPEG data was
             // not encoded again.
             EXPECT_EQ(JpegCoefficients(a), JpegCoefficients(b));
             EXPECT_EQ(JpegOtherMarkers(a), JpegOtherMarkers(b));
         }},
        {"png", MakePng(pixels, rgb),
         [](const ByteVector& a, const ByteVector& b) {
             EXPECT_EQ(DecodePng(a), DecodePng(b));
             EXPECT_EQ(Without(PngChunks(a), {"iCCP"}), Without(PngChunks(b), {"iCCP"}));
         }},
        {"webp", MakeWebP(pixels, rgb),
         [](const ByteVector& a, const ByteVector& b) {
             EXPECT_EQ(DecodeWebP(a), DecodeWebP(b));
             EXPECT_EQ(Without(WebPChunks(a), {"ICCP", "VP8X"}),
                       Without(WebPChunks(b), {"ICCP", "VP8X"}));
         }},
        {"tiff", MakeTiff({pixels}, {rgb}),
         [](const ByteVector& a, const ByteVector& b) {
             const std::vector<TiffPage> was = ReadTiff(b), is = ReadTiff(a);
             // A failed ASSERT leaves this lambda, not the test. It has to come first because the
             // lines below index the pages of both lists.
             ASSERT_EQ(is.size(), was.size());
             EXPECT_EQ(is[0].pixels, was[0].pixels);
             EXPECT_EQ(is[0].strips, was[0].strips);
             EXPECT_EQ(is[0].tags, was[0].tags);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ByteVector copy;
        const ImageOutcome outcome = RemoveProfile(test.image, copy);
        ASSERT_EQ(outcome.status, kStatusOk) << ImageOutcomeText(outcome);
        ByteVector none;
        // Reading reports a missing profile with a status of its own, while RemoveProfile further
        // down treats the same image as a success.
        EXPECT_EQ(ExtractProfile(copy, none).status, kStatusImageNoProfile);
        test.same(copy, test.image);
        // Without a profile to remove, the copy is the image again.
        ByteVector again;
        ASSERT_EQ(RemoveProfile(copy, again).status, kStatusOk);
        EXPECT_EQ(again, copy);
    }
}

TEST_F(ProfileRemoval, AWebPTakesRgbProfilesOnly) {
    ByteVector out;
    // The WebP has no profile beforehand, so the refusal comes from the new profile alone: its
    // data colour space is CMYK and the pixels are RGB.
    const ImageOutcome outcome = EmbedProfile(MakeWebP(TestPixels(16, 16, 3), {}), cmyk, out);
    EXPECT_EQ(outcome.status, kStatusImageProfileRejected);
    // The text is the sentence of the status followed by the detail in brackets.
    EXPECT_EQ(ImageOutcomeText(outcome),
              "The profile does not fit the WebP image. (a profile of CMYK data cannot describe "
              "its RGB pixels)");
    // A refused write leaves the output empty, so that no half-made image can be taken for a copy.
    EXPECT_TRUE(out.empty());
}

}  // namespace
