// Profiles read from and written into real images made by the format libraries.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>

#include "images/image_profile.h"
#include "tests/common/corpus.h"
#include "tests/images/corpus_profile.h"
#include "tests/images/image_samples.h"

namespace {

// Profile bytes for the tests, grouped by colour space. rgb and otherRgb must differ, since tests
// embed one over the other and then check which one comes back.
struct CorpusSet {
    ByteVector rgb, otherRgb, gray, cmyk, largeCmyk;
};

// space is the four-character ICC signature, so shorter names are padded with a blank, as in "RGB
// ". A nonzero skip works as a flag, and minBytes has no effect on that second search. An empty
// result means nothing suitable was found, which SetUp turns into a failure.
ByteVector LoadOf(const std::string& space, size_t minBytes = 0, size_t skip = 0) {
    std::string path = CorpusProfileOf(space, minBytes);
    if (skip) {
        // The next profile of that space whose bytes differ from the first.
        ByteVector first = ReadFileBytes(path);
        for (const auto& other : CorpusProfiles()) {
            ByteVector bytes = ReadFileBytes(other);
            // The length test comes first because the later conditions read the size field at
            // bytes 0 to 3 and the colour space at bytes 16 to 19. 132 bytes are the 128-byte ICC
            // header plus the tag count. The big-endian size field must equal the file length: 00
            // 00 0C 48 fits a file of 3144 bytes.
            if (bytes.size() >= 132 && bytes != first &&
                std::string(reinterpret_cast<const char*>(bytes.data() + 16), 4) == space &&
                bytes.size() == ((size_t(bytes[0]) << 24) | (size_t(bytes[1]) << 16) |
                                 (size_t(bytes[2]) << 8) | bytes[3])) {
                return bytes;
            }
        }
        return {};
    }
    return path.empty() ? ByteVector{} : ReadFileBytes(path);
}

// The lambda runs on the first call and its result is shared by the tests of this process, so the
// profile files are not read again for each test. The large CMYK profile is asked for with at
// least 3 * 65519 / 2 = 98278 bytes, which needs two JPEG markers.
const CorpusSet& Corpus() {
    static const CorpusSet set = [] {
        CorpusSet s;
        s.rgb = LoadOf("RGB ");
        s.otherRgb = LoadOf("RGB ", 0, 1);
        s.gray = LoadOf("GRAY");
        s.cmyk = LoadOf("CMYK");
        // Larger than one JPEG marker holds.
        s.largeCmyk = LoadOf("CMYK", 3 * 65519 / 2);
        return s;
    }();
    return set;
}

class ImageProfiles : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. The tests can therefore copy a
    // 128-byte header from a corpus profile without checking for an empty one.
    void SetUp() override {
        const CorpusSet& c = Corpus();
        ASSERT_FALSE(c.rgb.empty() || c.otherRgb.empty() || c.gray.empty() || c.cmyk.empty() ||
                     c.largeCmyk.empty())
            << "the corpus packages of scripts/install-deps.sh are not installed";
    }
    const CorpusSet& corpus = Corpus();
};

// Besides extracting, this checks at each call that success and a nonempty profile go together, so
// a failed read that leaves partial bytes behind is reported too. Tests that expect a failure pass
// outcome to look at the status.
ByteVector Extracted(ByteSpan image, ImageOutcome* outcome = nullptr,
                     const ImageLimits& limits = {}) {
    ByteVector profile;
    ImageOutcome result = ExtractProfile(image, profile, limits);
    if (outcome) *outcome = result;
    EXPECT_EQ(result.ok(), !profile.empty()) << ImageOutcomeText(result);
    return profile;
}

// The status check is not fatal, so after a failure the caller still gets out back. Callers that
// go on to parse the copy assert first that it is not empty.
ByteVector Embedded(ByteSpan image, ByteSpan profile) {
    ByteVector out;
    ImageOutcome result = EmbedProfile(image, profile, out);
    EXPECT_EQ(result.status, kStatusOk) << ImageOutcomeText(result);
    return out;
}

// Looks at every byte offset instead of walking the segments. A match needs FF E2, two length
// bytes of any value, then the name with its closing zero, 12 bytes in all. The bound is written
// as a sum so that a span shorter than 16 bytes gives 0 instead of wrapping around.
size_t IccMarkerCount(ByteSpan jpeg) {
    size_t count = 0;
    const char kName[] = "ICC_PROFILE";
    for (size_t i = 0; i + 4 + sizeof kName <= jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xE2 &&
            std::equal(kName, kName + sizeof kName, jpeg.begin() + i + 4)) {
            ++count;
        }
    }
    return count;
}

// ---- reading ----

struct ExtractCase {
    const char* name;
    // A function rather than finished bytes, so that the image is made after the check that its
    // format is built in.
    std::function<ByteVector(const CorpusSet&)> make;
    std::function<ByteVector(const CorpusSet&)> expected;
    ImageFormat format;
};

TEST_F(ImageProfiles, ExtractGivesTheEmbeddedBytesOfEachFormat) {
    // The last argument is the number of channels, which has to suit the colour space of the
    // profile put into the image.
    Pixels rgb = TestPixels(24, 16, 3), gray = TestPixels(24, 16, 1), cmyk = TestPixels(24, 16, 4);
    const ExtractCase cases[] = {
        {"jpeg rgb", [&](auto& c) { return MakeJpeg(rgb, c.rgb); }, [](auto& c) { return c.rgb; },
         ImageFormat::Jpeg},
        {"jpeg grey progressive", [&](auto& c) { return MakeJpeg(gray, c.gray, true); },
         [](auto& c) { return c.gray; }, ImageFormat::Jpeg},
        {"jpeg cmyk, profile over several markers",
         [&](auto& c) { return MakeJpeg(cmyk, c.largeCmyk); }, [](auto& c) { return c.largeCmyk; },
         ImageFormat::Jpeg},
        {"png rgb", [&](auto& c) { return MakePng(rgb, c.rgb); }, [](auto& c) { return c.rgb; },
         ImageFormat::Png},
        {"png grey", [&](auto& c) { return MakePng(gray, c.gray); }, [](auto& c) { return c.gray; },
         ImageFormat::Png},
        {"tiff rgb", [&](auto& c) { return MakeTiff({rgb}, {c.rgb}); },
         [](auto& c) { return c.rgb; }, ImageFormat::Tiff},
        {"tiff cmyk", [&](auto& c) { return MakeTiff({cmyk}, {c.largeCmyk}); },
         [](auto& c) { return c.largeCmyk; }, ImageFormat::Tiff},
        {"tiff pages, the first without a profile",
         [&](auto& c) {
             // The expected result is the CMYK profile of the second page: extraction passes over
             // a page without a profile and stops at the first one it finds, so the RGB profile of
             // the third page is not returned.
             return MakeTiff({rgb, cmyk, rgb}, {{}, c.cmyk, c.rgb});
         },
         [](auto& c) { return c.cmyk; }, ImageFormat::Tiff},
        {"webp", [&](auto& c) { return MakeWebP(rgb, c.rgb); }, [](auto& c) { return c.rgb; },
         ImageFormat::WebP},
        {"jpeg xl", [&](auto& c) { return MakeJpegXl(rgb, c.rgb); }, [](auto& c) { return c.rgb; },
         ImageFormat::JpegXl},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        if (!ImageFormatBuiltIn(test.format)) continue;
        ByteVector image = test.make(corpus);
        ASSERT_FALSE(image.empty());
        EXPECT_EQ(DetectImageFormat(image), test.format);
        ImageOutcome outcome;
        EXPECT_EQ(Extracted(image, &outcome), test.expected(corpus));
        EXPECT_EQ(outcome.format, test.format);
    }
    // Division rounded up: 65519 bytes give 1 marker and 65520 give 2. A segment length of at most
    // 65535 counts its own 2 bytes, the 12-byte name and the sequence and count bytes, which
    // leaves 65519 for the profile.
    EXPECT_EQ(IccMarkerCount(MakeJpeg(cmyk, corpus.largeCmyk)),
              (corpus.largeCmyk.size() + 65518) / 65519);
    EXPECT_GT(IccMarkerCount(MakeJpeg(cmyk, corpus.largeCmyk)), 1u);
}

// The parameter selects the codec: false makes a HEIF image with HEVC, true an AVIF image with
// AV1.
class HeifProfiles : public ImageProfiles, public ::testing::WithParamInterface<bool> {};

TEST_P(HeifProfiles, ExtractGivesTheEmbeddedBytesAndWritingIsRefused) {
    bool avif = GetParam();
    ByteVector image = MakeHeif(avif, TestPixels(32, 32, 3), corpus.rgb);
    // An empty image stands for a missing encoder and skips the test, so the same test can pass on
    // one system and be skipped on another.
    if (image.empty()) {
        GTEST_SKIP() << "libheif on this system has no " << (avif ? "AV1" : "HEVC")
                     << " encoder to make a test image";
    }
    EXPECT_EQ(DetectImageFormat(image), avif ? ImageFormat::Avif : ImageFormat::Heif);
    EXPECT_EQ(Extracted(image), corpus.rgb);

    ByteVector out;
    // The profile is a valid RGB one for an RGB image, which leaves the format as the reason for
    // the refusal.
    ImageOutcome written = EmbedProfile(image, corpus.otherRgb, out);
    EXPECT_EQ(written.status, kStatusImageReadOnlyFormat);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(ImageOutcomeText(written).find("cannot be written"), std::string::npos);

    ImageOutcome none;
    Extracted(MakeHeif(avif, TestPixels(32, 32, 3), {}), &none);
    EXPECT_EQ(none.status, kStatusImageNoProfile);

    // The first third still starts with the signature of the format, so the file has to be
    // reported as damaged, not as unknown or as having no profile.
    ByteVector cut(image.begin(), image.begin() + image.size() / 3);
    ImageOutcome broken;
    Extracted(cut, &broken);
    EXPECT_EQ(broken.status, kStatusImageDamaged) << ImageOutcomeText(broken);
}

INSTANTIATE_TEST_SUITE_P(Formats, HeifProfiles, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Avif" : "Heif"; });

TEST_F(ImageProfiles, ImageWithoutProfileSaysSo) {
    Pixels rgb = TestPixels(16, 16, 3);
    // The array is filled before the loop starts, so MakeJpegXl is called even in a build that
    // cannot read JPEG XL; the loop then skips the checks for that entry. An empty profile list
    // gives a TIFF whose page has no profile.
    const std::pair<const char*, ByteVector> cases[] = {
        {"JPEG", MakeJpeg(rgb, {})},      {"PNG", MakePng(rgb, {})},
        {"TIFF", MakeTiff({rgb}, {})},    {"WebP", MakeWebP(rgb, {})},
        {"JPEG XL", MakeJpegXl(rgb, {})},
    };
    for (const auto& [name, image] : cases) {
        SCOPED_TRACE(name);
        if (name == std::string("JPEG XL") && !ImageFormatBuiltIn(ImageFormat::JpegXl)) continue;
        ImageOutcome outcome;
        EXPECT_TRUE(Extracted(image, &outcome).empty());
        EXPECT_EQ(outcome.status, kStatusImageNoProfile);
        // rfind with position 0 matches at the start or not at all, so this tests the beginning of
        // the text and allows more to follow.
        EXPECT_EQ(ImageOutcomeText(outcome).rfind(
                      std::string("The ") + name + " image carries no embedded ICC profile.", 0),
                  0u)
            << ImageOutcomeText(outcome);
    }
}

TEST_F(ImageProfiles, OtherBytesAreNoImage) {
    // A bare ICC profile, no bytes at all, and the first four bytes of a GIF. The profile is the
    // case most easily mixed up by a caller, because it is valid input for the other argument of
    // EmbedProfile.
    for (const ByteVector& bytes : {corpus.rgb, ByteVector{}, ByteVector{'G', 'I', 'F', '8'}}) {
        EXPECT_EQ(DetectImageFormat(bytes), ImageFormat::Unknown);
        ByteVector profile, out;
        EXPECT_EQ(ExtractProfile(bytes, profile).status, kStatusImageUnknownFormat);
        EXPECT_EQ(EmbedProfile(bytes, corpus.rgb, out).status, kStatusImageUnknownFormat);
    }
}

// ---- writing ----

TEST_F(ImageProfiles, JpegKeepsCoefficientsAndMarkers) {
    // before is the profile the original is made with, empty for none, and after is the one
    // embedded into it.
    struct Case {
        const char* name;
        Pixels pixels;
        bool progressive;
        ByteVector before, after;
    };
    // The pairs cover replacing, adding, and a change in the number of ICC markers in both
    // directions. The 17 by 9 image is no multiple of the 8-pixel block size, so it has partly
    // filled blocks at its edges.
    const Case cases[] = {
        {"rgb", TestPixels(40, 24, 3), false, corpus.rgb, corpus.otherRgb},
        {"rgb progressive", TestPixels(40, 24, 3, 1), true, corpus.rgb, corpus.otherRgb},
        {"rgb without profile", TestPixels(17, 9, 3), false, {}, corpus.rgb},
        {"grey", TestPixels(16, 16, 1), false, corpus.gray, corpus.gray},
        {"cmyk, one marker to several", TestPixels(24, 16, 4), false, corpus.cmyk,
         corpus.largeCmyk},
        {"cmyk, several markers to one", TestPixels(24, 16, 4), true, corpus.largeCmyk,
         corpus.cmyk},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ByteVector original = MakeJpeg(test.pixels, test.before, test.progressive);
        ByteVector copy = Embedded(original, test.after);
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(Extracted(copy), test.after);
        // Equal coefficients show that the image data was carried over without being encoded
        // again. Equal pixels alone would be weaker evidence, as different coefficients can round
        // to the same pixels.
        EXPECT_EQ(JpegCoefficients(copy), JpegCoefficients(original));
        EXPECT_EQ(DecodeJpeg(copy), DecodeJpeg(original));
        EXPECT_EQ(JpegOtherMarkers(copy), JpegOtherMarkers(original));
    }
}

TEST_F(ImageProfiles, PngKeepsEveryOtherChunk) {
    Pixels rgb = TestPixels(32, 32, 3), gray = TestPixels(40, 30, 1);
    struct Case {
        const char* name;
        ByteVector original, profile;
    };
    const Case cases[] = {
        {"rgb", MakePng(rgb, corpus.rgb), corpus.otherRgb},
        {"rgb without profile", MakePng(rgb, {}), corpus.rgb},
        {"grey", MakePng(gray, corpus.gray), corpus.gray},
    };
    // Takes the list by value, so the caller's chunks stay as they are. What remains is compared
    // as an ordered list, so a chunk that moved fails the test just like one that changed.
    auto withoutProfile = [](std::vector<std::pair<std::string, ByteVector>> chunks) {
        std::erase_if(chunks, [](const auto& chunk) { return chunk.first == "iCCP"; });
        return chunks;
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto chunks = PngChunks(test.original);
        // With a single IDAT, a writer that joins or splits image data could go unnoticed. At
        // least two make the later comparison sensitive to that.
        ASSERT_GT(std::count_if(chunks.begin(), chunks.end(),
                                [](const auto& chunk) { return chunk.first == "IDAT"; }),
                  1);
        ByteVector copy = Embedded(test.original, test.profile);
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(Extracted(copy), test.profile);
        EXPECT_EQ(DecodePng(copy), DecodePng(test.original));
        EXPECT_EQ(withoutProfile(PngChunks(copy)), withoutProfile(chunks));
    }
}

TEST_F(ImageProfiles, PngLosesItsSrgbChunkToTheNewProfile) {
    ByteVector original = MakePng(TestPixels(8, 8, 3), {});
    // sRGB right after IHDR: signature 8 + IHDR 25 bytes.
    ByteVector srgb = PngChunk("sRGB", ByteVector{0});
    // IHDR takes 25 bytes: 4 of length, 4 of type, 13 of data and 4 of checksum. Offset 33 is
    // therefore the first place where another chunk may stand.
    original.insert(original.begin() + 33, srgb.begin(), srgb.end());
    ByteVector copy = Embedded(original, corpus.rgb);
    auto chunks = PngChunks(copy);
    EXPECT_EQ(std::count_if(chunks.begin(), chunks.end(),
                            [](const auto& chunk) { return chunk.first == "sRGB"; }),
              0);
    ASSERT_GE(chunks.size(), 2u);
    // Index 0 is IHDR. The profile has to come before the palette and the image data, and the
    // place right after IHDR satisfies both.
    EXPECT_EQ(chunks[1].first, "iCCP");
    EXPECT_EQ(Extracted(copy), corpus.rgb);
}

// PNG ties the profile to the colour type: colour images take an RGB profile and greyscale images
// a GRAY one, so CMYK fits neither. The refusal must also leave the output empty.
TEST_F(ImageProfiles, PngRefusesAProfileOfAnotherColourSpace) {
    const std::pair<Pixels, ByteVector> cases[] = {
        {TestPixels(8, 8, 3), corpus.cmyk},
        {TestPixels(8, 8, 3), corpus.gray},
        {TestPixels(8, 8, 1), corpus.rgb},
    };
    for (const auto& [pixels, profile] : cases) {
        ByteVector out;
        ImageOutcome outcome = EmbedProfile(MakePng(pixels, {}), profile, out);
        EXPECT_EQ(outcome.status, kStatusImageProfileRejected);
        EXPECT_TRUE(out.empty());
        EXPECT_NE(ImageOutcomeText(outcome).find("profile"), std::string::npos);
    }
}

// Pages 0 and 3 carry the profile that extraction returns, and both get the new one. The CMYK and
// grey pages between them keep theirs, which also shows that the rewriting does not stop at the
// first page that differs.
TEST_F(ImageProfiles, TiffRewritesThePagesOfTheProfileOnly) {
    Pixels rgb = TestPixels(20, 10, 3), cmyk = TestPixels(12, 9, 4, 2), gray = TestPixels(7, 5, 1);
    ByteVector original =
        MakeTiff({rgb, cmyk, gray, rgb}, {corpus.rgb, corpus.largeCmyk, corpus.gray, corpus.rgb});
    ByteVector copy = Embedded(original, corpus.otherRgb);
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(Extracted(copy), corpus.otherRgb);
    std::vector<TiffPage> before = ReadTiff(original), after = ReadTiff(copy);
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(after.size(), 4u);
    const ByteVector expected[] = {corpus.otherRgb, corpus.largeCmyk, corpus.gray, corpus.otherRgb};
    for (size_t page = 0; page < after.size(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(after[page].profile, expected[page]);
        EXPECT_EQ(after[page].tags, before[page].tags);
        // The strips are compared as well as the decoded pixels, so compressing the page data anew
        // would fail here even if the picture stayed the same.
        EXPECT_EQ(after[page].strips, before[page].strips);
        EXPECT_EQ(after[page].pixels, before[page].pixels);
    }
}

TEST_F(ImageProfiles, TiffCmykAndProfileLessFilesGetTheProfile) {
    const std::pair<ByteVector, ByteVector> cases[] = {
        {MakeTiff({TestPixels(16, 16, 4)}, {corpus.cmyk}), corpus.largeCmyk},
        {MakeTiff({TestPixels(16, 16, 3), TestPixels(8, 8, 3)}, {}), corpus.rgb},
    };
    for (const auto& [original, profile] : cases) {
        ByteVector copy = Embedded(original, profile);
        EXPECT_EQ(Extracted(copy), profile);
        std::vector<TiffPage> before = ReadTiff(original), after = ReadTiff(copy);
        ASSERT_EQ(after.size(), before.size());
        for (size_t page = 0; page < after.size(); ++page) {
            EXPECT_EQ(after[page].tags, before[page].tags);
            EXPECT_EQ(after[page].strips, before[page].strips);
        }
        // Only the first page of a file without profiles gets one.
        if (after.size() > 1) {
            EXPECT_TRUE(after[1].profile.empty());
        }
    }
}

TEST_F(ImageProfiles, WebPKeepsEveryOtherChunk) {
    Pixels rgb = TestPixels(30, 20, 3);
    for (const ByteVector& before : {corpus.rgb, ByteVector{}}) {
        ByteVector original = MakeWebP(rgb, before);
        ByteVector copy = Embedded(original, corpus.otherRgb);
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(Extracted(copy), corpus.otherRgb);
        EXPECT_EQ(DecodeWebP(copy), DecodeWebP(original));
        // VP8X is left out along with ICCP because its flags change when a profile is added, and a
        // file without a profile may have no VP8X chunk at all.
        auto others = [](ByteSpan webp) {
            auto chunks = WebPChunks(webp);
            std::erase_if(chunks,
                          [](const auto& c) { return c.first == "ICCP" || c.first == "VP8X"; });
            return chunks;
        };
        EXPECT_EQ(others(copy), others(original));
        auto chunks = WebPChunks(copy);
        ASSERT_FALSE(chunks.empty());
        // An extended WebP has to begin with VP8X. Its first data byte holds the flags, and
        // without the 0x20 bit a reader may ignore the ICCP chunk.
        ASSERT_EQ(chunks[0].first, "VP8X");
        EXPECT_TRUE(chunks[0].second[0] & 0x20) << "the ICC flag of VP8X";
    }
}

TEST_F(ImageProfiles, JpegXlIsReadOnly) {
    if (!ImageFormatBuiltIn(ImageFormat::JpegXl)) GTEST_SKIP() << "this build reads no JPEG XL";
    ByteVector out;
    ImageOutcome outcome =
        EmbedProfile(MakeJpegXl(TestPixels(8, 8, 3), corpus.rgb), corpus.otherRgb, out);
    EXPECT_EQ(outcome.status, kStatusImageReadOnlyFormat);
    EXPECT_TRUE(out.empty());
    // CanWriteProfile must agree with what EmbedProfile does, since callers use it to decide
    // beforehand, as the test of broken containers does.
    EXPECT_FALSE(CanWriteProfile(ImageFormat::JpegXl));
}

// ---- hostile and broken input ----

// The segments of a JPEG up to its first scan: each marker with its payload.
std::vector<ByteVector> JpegSegments(ByteSpan jpeg, ByteVector& rest) {
    std::vector<ByteVector> segments;
    // Skips the two bytes of the start marker, which has no length field. JoinJpeg puts them back.
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
        // The length counts its own two bytes but not the marker: a value of 16 makes a segment of
        // 18 bytes. It is used as it stands, so the input has to be a well-formed JPEG, as the
        // ones from MakeJpeg are.
        size_t length = (size_t(jpeg[at + 2]) << 8) | jpeg[at + 3];
        segments.emplace_back(jpeg.begin() + at, jpeg.begin() + at + 2 + length);
        at += 2 + length;
    }
    // rest begins with the scan marker itself and runs to the end, so joining unedited segments
    // with it gives the same bytes again.
    rest.assign(jpeg.begin() + at, jpeg.end());
    return segments;
}

// Bytes 0 to 3 are the marker and the length, so byte 4 is the first of the payload. Its 'I'
// starts the ICC name and tells the segment from other uses of APP2.
bool IsIccSegment(const ByteVector& segment) {
    return segment[1] == 0xE2 && segment[4] == 'I';
}

ByteVector JoinJpeg(const std::vector<ByteVector>& segments, const ByteVector& rest) {
    ByteVector out{0xFF, 0xD8};
    for (const auto& segment : segments) out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

// The JPEG with its ICC segments changed by edit.
ByteVector EditIccSegments(ByteSpan jpeg,
                           const std::function<void(std::vector<ByteVector>&)>& edit) {
    ByteVector rest;
    std::vector<ByteVector> segments = JpegSegments(jpeg, rest);
    std::vector<ByteVector> icc;
    auto first = std::find_if(segments.begin(), segments.end(), IsIccSegment);
    // Taken before the erasing below. No ICC segment lies before the first one, so the index still
    // names the same place afterwards. Without ICC segments it is the end of the list, which also
    // stays valid.
    size_t place = size_t(first - segments.begin());
    std::copy_if(segments.begin(), segments.end(), std::back_inserter(icc), IsIccSegment);
    std::erase_if(segments, IsIccSegment);
    edit(icc);
    segments.insert(segments.begin() + ptrdiff_t(place), icc.begin(), icc.end());
    return JoinJpeg(segments, rest);
}

// The cast comes before the shift, because a byte promoted to int could overflow when shifted by
// 24.
uint32_t FindLE32At(ByteSpan bytes, size_t at) {
    return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16) |
           (uint32_t(bytes[at + 3]) << 24);
}

// A little-endian TIFF whose ICC tag entry claims count bytes.
ByteVector TiffWithIccCount(ByteVector tiff, uint32_t count) {
    // Bytes 4 to 7 of the header give the offset of the first directory, so further pages are left
    // alone.
    uint32_t ifd = FindLE32At(tiff, 4);
    uint16_t entries = uint16_t(tiff[ifd] | (tiff[ifd + 1] << 8));
    for (uint16_t i = 0; i < entries; ++i) {
        // The directory starts with a 2-byte entry count, followed by entries of 12 bytes. With
        // the directory at offset 8, entry 3 starts at 8 + 2 + 36 = 46.
        size_t entry = ifd + 2 + size_t(i) * 12;
        if ((tiff[entry] | (tiff[entry + 1] << 8)) == 34675) {
            // An entry is a 2-byte tag, a 2-byte type, a 4-byte count and a 4-byte value or
            // offset. Changing the count alone leaves the profile bytes where they are but lets
            // the tag reach past the file's end.
            for (int b = 0; b < 4; ++b) tiff[entry + 4 + b] = uint8_t(count >> (8 * b));
        }
    }
    return tiff;
}

ByteVector Cut(const ByteVector& bytes, size_t length) {
    return ByteVector(bytes.begin(), bytes.begin() + ptrdiff_t(std::min(length, bytes.size())));
}

// A PNG whose iCCP chunk inflates to a profile of declared bytes, mostly zeros.
ByteVector PngWithInflatingProfile(const ByteVector& header, uint32_t declared);

// Each case starts from a well-formed file and spoils one thing. Reading must report damage and
// return no bytes; writing must either fail with no output or, for the repairable cases, replace
// the broken profile.
TEST_F(ImageProfiles, BrokenContainersGiveAClearError) {
    Pixels rgb = TestPixels(24, 16, 3), cmyk = TestPixels(24, 16, 4);
    ByteVector jpeg = MakeJpeg(cmyk, corpus.largeCmyk);
    ByteVector png = MakePng(rgb, corpus.rgb);
    ByteVector tiff = MakeTiff({rgb}, {corpus.rgb});
    ByteVector webp = MakeWebP(rgb, corpus.rgb);
    ByteVector jxl = MakeJpegXl(rgb, corpus.rgb);
    // TiffWithIccCount reads and writes little-endian numbers, so the image has to start with the
    // "II" byte order mark.
    ASSERT_EQ(tiff[0], 'I');
    // First chunk after VP8X is ICCP in a muxed WebP: RIFF 12 + VP8X 18.
    ByteVector webpOversized = webp;
    ASSERT_EQ(std::string(webpOversized.begin() + 30, webpOversized.begin() + 34), "ICCP");
    // The chunk size is little-endian at bytes 34 to 37, right after the name. Setting its two
    // high bytes claims at least 0xFFF00000 bytes.
    webpOversized[36] = 0xF0;
    webpOversized[37] = 0xFF;
    ByteVector pngBadCrc = png;
    auto chunks = PngChunks(png);
    ASSERT_EQ(chunks[1].first, "iCCP");
    // The chunk starts at 33, its length and type take 8 bytes, and 20 more lead into the data.
    // The stored checksum stays as it was and no longer matches.
    pngBadCrc[33 + 8 + 20] ^= 0x55;  // inside the iCCP data
    ByteVector pngOversized = png;
    // PNG lengths are big-endian, so the first byte is the highest and the chunk now claims at
    // least 0x7F000000 bytes.
    pngOversized[33] = 0x7F;  // iCCP length
    // libpng would allocate a chunk's declared length before finding that the file ends.
    ByteVector pngHugeText = png;
    // The iCCP chunk takes 12 bytes besides its data, for length, type and checksum, so this is
    // the offset of the next chunk's length field.
    size_t text = 33 + 12 + chunks[1].second.size();
    ASSERT_EQ(chunks[2].first, "tEXt");
    pngHugeText[text] = 0x49;

    struct Case {
        const char* name;
        ByteVector image;
        iccStatus status;
        // Broken ICC markers alone do not stop a new profile from replacing them.
        bool repairable = false;
    };
    // In the wrong count case, index 17 passes the marker, the length, the 12-byte name and the
    // sequence number to reach the count byte. A full ICC segment is 65537 bytes long, so the cut
    // at 70000 falls into the second one. There the image data is gone too, hence it is not
    // repairable.
    const Case cases[] = {
        {"jpeg icc piece missing",
         EditIccSegments(jpeg, [](auto& icc) { icc.erase(icc.begin() + 1); }), kStatusImageDamaged,
         true},
        {"jpeg icc piece repeated",
         EditIccSegments(jpeg, [](auto& icc) { icc.insert(icc.begin() + 1, icc[0]); }),
         kStatusImageDamaged, true},
        {"jpeg icc count wrong", EditIccSegments(jpeg, [](auto& icc) { icc[1][2 + 2 + 12 + 1]++; }),
         kStatusImageDamaged, true},
        {"jpeg cut inside the icc markers", Cut(jpeg, 70000), kStatusImageDamaged},
        {"png cut inside iCCP", Cut(png, 33 + 100), kStatusImageDamaged},
        {"png iCCP checksum wrong", pngBadCrc, kStatusImageDamaged},
        {"png chunk past the end", pngOversized, kStatusImageDamaged},
        {"png text chunk of 1 GiB", pngHugeText, kStatusImageDamaged},
        {"tiff cut", Cut(tiff, 100), kStatusImageDamaged},
        {"tiff icc tag past the end", TiffWithIccCount(tiff, 0x7FFFFFF0), kStatusImageDamaged},
        {"webp cut", Cut(webp, webp.size() / 2), kStatusImageDamaged},
        {"webp chunk past the end", webpOversized, kStatusImageDamaged},
        {"jpeg xl cut", Cut(jxl, 20), kStatusImageDamaged},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        if (std::string(test.name).rfind("jpeg xl", 0) == 0 &&
            !ImageFormatBuiltIn(ImageFormat::JpegXl)) {
            continue;
        }
        ImageOutcome outcome;
        EXPECT_TRUE(Extracted(test.image, &outcome).empty());
        EXPECT_EQ(outcome.status, test.status) << ImageOutcomeText(outcome);
        EXPECT_NE(ImageOutcomeText(outcome).find("damaged"), std::string::npos)
            << ImageOutcomeText(outcome);
        // A bad checksum gives the same status, so the detail text is what shows that the overlong
        // length itself was noticed.
        if (std::string(test.name).find("png chunk") == 0 ||
            std::string(test.name).find("png text") == 0) {
            EXPECT_EQ(outcome.detail, "a chunk runs past the end of the file");
        }
        // Relies on the format being reported even when extraction fails. JPEG XL ends here, as it
        // cannot be written.
        if (!CanWriteProfile(outcome.format)) continue;
        ByteVector out;
        ImageOutcome written = EmbedProfile(test.image, corpus.cmyk, out);
        if (test.repairable) {
            EXPECT_EQ(written.status, kStatusOk) << ImageOutcomeText(written);
            EXPECT_EQ(Extracted(out), corpus.cmyk);
        } else {
            // Any error will do, because the CMYK profile does not suit the RGB images either and
            // the order of the two checks is not laid down here.
            EXPECT_LT(written.status, 0);
            EXPECT_TRUE(out.empty());
        }
    }
}

ByteVector PngWithInflatingProfile(const ByteVector& header, uint32_t declared) {
    ByteVector profile(declared, 0);
    // header must hold at least 128 bytes and declared must be no smaller. The size field is then
    // set to declared, so the profile agrees with itself and its size is what stands out.
    std::copy(header.begin(), header.begin() + 128, profile.begin());
    PutBE32(profile, 0, declared);
    ByteVector png = MakePng(TestPixels(8, 8, 3), {});
    // The iCCP data begins with a profile name, here "p", its closing zero and compression method
    // 0, followed by the zlib stream at offset 3.
    ByteVector data{'p', 0, 0};
    uLongf packed = compressBound(uLong(profile.size()));
    data.resize(3 + packed);
    // packed goes in as the room available and comes out as the bytes used, so the second resize
    // cuts off the unused end of the worst-case buffer.
    compress2(data.data() + 3, &packed, profile.data(), uLong(profile.size()), 9);
    data.resize(3 + packed);
    ByteVector chunk = PngChunk("iCCP", data);
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());
    return png;
}

TEST_F(ImageProfiles, LimitsRefuseTheWorkBeforeDoingIt) {
    ImageLimits small;
    small.maxProfileBytes = 1 << 20;
    ImageOutcome inflated;
    // The 4 MiB profile is nearly all zeros and packs into a chunk of a few kilobytes. The chunk
    // is thus far below the 1 MiB limit, and the refusal has to come from the inflated size.
    EXPECT_TRUE(Extracted(PngWithInflatingProfile(corpus.rgb, 4 << 20), &inflated, small).empty());
    EXPECT_EQ(inflated.status, kStatusImageProfileTooLarge) << ImageOutcomeText(inflated);

    ByteVector progressive = MakeJpeg(TestPixels(16, 16, 3), corpus.rgb, true);
    ImageLimits fewPages;
    fewPages.maxPages = 2;
    ByteVector threePages =
        MakeTiff({TestPixels(4, 4, 3), TestPixels(4, 4, 3), TestPixels(4, 4, 3)}, {});
    const std::tuple<const char*, ByteVector, ImageLimits> cases[] = {
        {"pages", threePages, fewPages},
        {"profile", progressive, small},
    };
    // Twice the limit of 1 MiB, with a real header and a matching size field, so that nothing but
    // the size speaks against it.
    ByteVector large(2 << 20, 0);
    std::copy(corpus.rgb.begin(), corpus.rgb.begin() + 128, large.begin());
    PutBE32(large, 0, uint32_t(large.size()));
    for (const auto& [name, image, limits] : cases) {
        SCOPED_TRACE(name);
        ByteVector out;
        ImageOutcome outcome =
            EmbedProfile(image, std::string(name) == "profile" ? large : corpus.rgb, out, limits);
        EXPECT_EQ(outcome.status, std::string(name) == "profile" ? kStatusImageProfileTooLarge
                                                                 : kStatusImageTooLarge)
            << ImageOutcomeText(outcome);
        EXPECT_TRUE(out.empty());
    }
    // A JPEG is written at the level of its markers: neither its declared size nor its scans
    // are decoded, so a pixel limit far below them costs nothing and refuses nothing.
    ImageLimits fewPixels;
    // The image has 16 * 16 = 256 pixels, well over this limit.
    fewPixels.maxPixels = 100;
    ByteVector out;
    EXPECT_EQ(EmbedProfile(progressive, corpus.otherRgb, out, fewPixels).status, kStatusOk);
    EXPECT_EQ(JpegCoefficients(out), JpegCoefficients(progressive));
}

TEST_F(ImageProfiles, ProfilesTheContainerCannotHoldAreRefused) {
    // 255 markers of 65519 bytes are all a JPEG holds.
    ByteVector huge(255u * 65519u + 1, 0);
    // 255 * 65519 + 1 is 16707346 bytes and would need 256 markers, but the marker count is a
    // single byte. The copied CMYK header and the matching size field make the profile plausible
    // otherwise.
    std::copy(corpus.cmyk.begin(), corpus.cmyk.begin() + 128, huge.begin());
    PutBE32(huge, 0, uint32_t(huge.size()));
    ByteVector out;
    ImageOutcome outcome = EmbedProfile(MakeJpeg(TestPixels(8, 8, 4), {}), huge, out);
    EXPECT_EQ(outcome.status, kStatusImageProfileTooLarge);
    EXPECT_TRUE(out.empty());

    ByteVector lying = corpus.rgb;
    // The header claims 4 bytes more than there are. The colour space suits the image, so the
    // status must be the one for invalid profile data, not the one for a rejected profile.
    PutBE32(lying, 0, uint32_t(lying.size() + 4));
    outcome = EmbedProfile(MakePng(TestPixels(8, 8, 3), {}), lying, out);
    EXPECT_EQ(outcome.status, kStatusInvalidData);
    EXPECT_TRUE(out.empty());
}

TEST_F(ImageProfiles, JpegWithDamagedImageDataIsNotCopied) {
    ByteVector jpeg = MakeJpeg(TestPixels(64, 64, 3), corpus.rgb);
    // Takes off the end marker and the last part of the scan, while the segments before the scan
    // stay whole.
    ByteVector cut = Cut(jpeg, jpeg.size() - 200);
    EXPECT_EQ(Extracted(cut), corpus.rgb) << "the profile lies before the image data";
    ByteVector out;
    // Writing has to notice the missing image data although reading the profile does not, so that
    // a damaged picture is not passed on as a finished copy.
    ImageOutcome outcome = EmbedProfile(cut, corpus.otherRgb, out);
    EXPECT_EQ(outcome.status, kStatusImageDamaged) << ImageOutcomeText(outcome);
    EXPECT_TRUE(out.empty());
}

}  // namespace
