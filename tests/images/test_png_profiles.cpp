// Profiles written into PNG files made by libpng at the sizes users have, with the colour
// chunks other writers leave beside the profile: the copy is decoded by libpng, its profile
// read by Little CMS, and every chunk other than the colour chunks compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "images/image_profile.h"
#include "tests/common/lcms.h"
#include "tests/images/corpus_profile.h"
#include "tests/images/image_samples.h"

namespace {

using Chunks = std::vector<std::pair<std::string, ByteVector>>;

// Read once, on first use, and shared by the tests. ICC colour space signatures are four
// characters long, hence the blank in the argument.
const ByteVector& Rgb() {
    static const ByteVector bytes = ReadFileBytes(CorpusProfileOf("RGB "));
    return bytes;
}

// The next RGB profile of the corpus with other bytes.
const ByteVector& OtherRgb() {
    // The lambda runs once, at the first call. It gives an empty vector when no second profile
    // qualifies, which SetUp reports.
    static const ByteVector bytes = [] {
        for (const auto& path : CorpusProfiles()) {
            ByteVector candidate = ReadFileBytes(path);
            // The size test comes first because the later reads need bytes 0 to 3 and 16 to 19;
            // 132 bytes is the 128-byte ICC header plus the tag count. The first four bytes are
            // the declared size, big-endian: 00 00 0C 48 gives 12 * 256 + 72 = 3144, and a file of
            // another length is passed over.
            if (candidate.size() >= 132 && candidate != Rgb() &&
                std::string(reinterpret_cast<const char*>(candidate.data() + 16), 4) == "RGB " &&
                candidate.size() == ((size_t(candidate[0]) << 24) | (size_t(candidate[1]) << 16) |
                                     (size_t(candidate[2]) << 8) | candidate[3])) {
                return candidate;
            }
        }
        return ByteVector{};
    }();
    return bytes;
}

class PngProfiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // both profiles without checking them again.
        ASSERT_FALSE(Rgb().empty() || OtherRgb().empty())
            << "the corpus packages of scripts/install-deps.sh are not installed";
    }
};

// Puts back the signature, which the list from PngChunks does not hold, then writes the chunks in
// list order. The list must therefore start with IHDR and have its chunks in file order.
ByteVector Join(const Chunks& chunks) {
    ByteVector out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (const auto& [type, data] : chunks) {
        ByteVector chunk = PngChunk(type, data);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

// A large PNG with the given chunks put before the first IDAT (or after the last, when
// afterImageData), in that order.
ByteVector WithChunks(const ByteVector& png, const Chunks& extra, bool afterImageData = false) {
    Chunks chunks = PngChunks(png);
    // The base() of a reverse iterator points one past the element found, so with IHDR, IDAT,
    // IDAT, IEND it is IEND and the extra chunks land right after the last IDAT. The forward
    // search gives the first IDAT itself, and the insertion goes before it.
    auto at = afterImageData ? std::find_if(chunks.rbegin(), chunks.rend(),
                                            [](const auto& c) { return c.first == "IDAT"; })
                                   .base()
                             : std::find_if(chunks.begin(), chunks.end(),
                                            [](const auto& c) { return c.first == "IDAT"; });
    chunks.insert(at, extra.begin(), extra.end());
    return Join(chunks);
}

// The iCCP chunk of png moved after its image data.
ByteVector IccpAfterImageData(const ByteVector& png) {
    Chunks chunks = PngChunks(png);
    auto iccp =
        std::find_if(chunks.begin(), chunks.end(), [](const auto& c) { return c.first == "iCCP"; });
    // Copied out first, because erase destroys the element and invalidates iterators from there
    // on. For the same reason the last IDAT is looked up after the erase. The source must hold an
    // iCCP chunk.
    auto moved = *iccp;
    chunks.erase(iccp);
    auto lastIdat = std::find_if(chunks.rbegin(), chunks.rend(), [](const auto& c) {
                        return c.first == "IDAT";
                    }).base();
    chunks.insert(lastIdat, moved);
    return Join(chunks);
}

const ByteVector kSrgb{0};
const ByteVector kCicp{1, 13, 0, 1};
const ByteVector kGama{0, 0, 0xB1, 0x8F};
// The chromaticities of sRGB, in units of 1/100000.
const ByteVector kChrm = [] {
    ByteVector bytes;
    for (uint32_t value : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u}) {
        // PNG stores integers with the high byte first, so 31270, which is 0x7A26, becomes 00 00
        // 7A 26. The eight values give 32 bytes.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(value >> shift));
    }
    return bytes;
}();

// Works on its own copy of the list and keeps the order of the rest, so that two results can be
// compared directly.
Chunks Without(Chunks chunks, const std::vector<std::string>& types) {
    std::erase_if(chunks, [&](const auto& chunk) {
        return std::find(types.begin(), types.end(), chunk.first) != types.end();
    });
    return chunks;
}

size_t IndexOf(const Chunks& chunks, const std::string& type) {
    for (size_t i = 0; i < chunks.size(); ++i) {
        if (chunks[i].first == type) return i;
    }
    // One past the last index means that the type is absent; the tests compare with size() to
    // check that.
    return chunks.size();
}

size_t ChunkBytes(const Chunks& chunks, const std::vector<std::string>& types) {
    size_t bytes = 0;
    for (const auto& [type, data] : chunks) {
        // A chunk takes 12 bytes beside its data: length, type and checksum, 4 bytes each. A gAMA
        // chunk with 4 data bytes counts as 16.
        if (std::find(types.begin(), types.end(), type) != types.end()) bytes += 12 + data.size();
    }
    return bytes;
}

TEST_F(PngProfiles, EmbedDropsTheOldColourChunksAndKeepsEveryOtherChunk) {
    const ByteVector base = MakePng(TestPixels(1600, 1000, 3), Rgb());
    ASSERT_GT(base.size(), size_t(2) << 20);
    const ByteVector plain = MakePng(TestPixels(1200, 900, 3, 1), {});
    struct Case {
        const char* name;
        ByteVector source;
        std::string note;
        size_t profileAt;  // the index of the new iCCP chunk
    };
    const Case cases[] = {
        {"iCCP with cICP, gAMA, cHRM and sRGB beside it",
         WithChunks(base, {{"gAMA", kGama}, {"cHRM", kChrm}, {"cICP", kCicp}, {"sRGB", kSrgb}}),
         "the sRGB, cICP, gAMA and cHRM chunks of the old colour space were dropped, as the new "
         "profile describes the colours",
         1},
        {"sRGB before iCCP",
         [&] {
             Chunks chunks = PngChunks(base);
             chunks.insert(chunks.begin() + 1, {"sRGB", kSrgb});
             return Join(chunks);
         }(),
         "the sRGB chunk of the old colour space was dropped, as the new profile describes the "
         "colours",
         1},
        {"iCCP after the image data", IccpAfterImageData(base), "", 1},
        {"no profile, gAMA only", WithChunks(plain, {{"gAMA", kGama}}),
         "the gAMA chunk of the old colour space was dropped, as the new profile describes the "
         "colours",
         2},
        {"nothing of colour", base, "", 1},
    };
    const std::vector<std::string> colourChunks = {"iCCP", "sRGB", "cICP", "gAMA", "cHRM"};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ByteVector profile;
        ImageOutcome read = ExtractProfile(test.source, profile);
        if (IndexOf(PngChunks(test.source), "iCCP") < PngChunks(test.source).size()) {
            EXPECT_EQ(read.status, kStatusOk) << ImageOutcomeText(read);
            EXPECT_EQ(profile, Rgb());
        }
        ByteVector copy;
        ImageOutcome written = EmbedProfile(test.source, OtherRgb(), copy);
        ASSERT_EQ(written.status, kStatusOk) << ImageOutcomeText(written);
        // The note does not follow the order in the file: the first case has gAMA first and sRGB
        // last, yet its note starts with sRGB. Replacing just an iCCP chunk leaves the note empty.
        EXPECT_EQ(written.note, test.note);
        const Chunks before = PngChunks(test.source), after = PngChunks(copy);
        // One iCCP chunk, before the image data.
        EXPECT_EQ(std::count_if(after.begin(), after.end(),
                                [](const auto& c) { return c.first == "iCCP"; }),
                  1);
        EXPECT_LT(IndexOf(after, "iCCP"), IndexOf(after, "IDAT"));
        // IHDR holds index 0. An expected 1 puts the profile directly behind it, while the 2 of
        // the untagged source leaves one other chunk between them.
        EXPECT_EQ(IndexOf(after, "iCCP"), test.profileAt);
        for (const char* gone : {"sRGB", "cICP", "gAMA", "cHRM"}) {
            EXPECT_EQ(IndexOf(after, gone), after.size()) << gone;
        }
        // iCCP is taken out on both sides because its content is meant to differ. What is left
        // must match in content and in order.
        EXPECT_TRUE(Without(after, colourChunks) == Without(before, colourChunks));
        EXPECT_TRUE(DecodePng(copy) == DecodePng(test.source));
        // Nothing else may grow or shrink, so the size is exact. The new chunk is measured in the
        // copy, as its compressed length is not known beforehand.
        EXPECT_EQ(copy.size(), test.source.size() - ChunkBytes(before, colourChunks) +
                                   ChunkBytes(after, {"iCCP"}));
        ByteVector back;
        ASSERT_TRUE(ExtractProfile(copy, back).ok());
        EXPECT_EQ(back, OtherRgb());
        LcmsProfile lcms(back);
        EXPECT_NE(lcms.handle, nullptr);
    }
}

TEST_F(PngProfiles, ABadIccpChecksumIsDamageForExtractAndEmbedAlike) {
    ByteVector png = MakePng(TestPixels(300, 200, 3), Rgb());
    const Chunks chunks = PngChunks(png);
    // The offset below relies on iCCP directly following IHDR. With 500 bytes of data the chunk
    // starts at 33 and its checksum fills bytes 541 to 544, and 8 + 25 + 12 + 500 - 1 is 544.
    ASSERT_EQ(chunks[1].first, "iCCP");
    // The last byte of the iCCP chunk's checksum: signature 8, IHDR 25, iCCP 12 + data.
    png[8 + 25 + 12 + chunks[1].second.size() - 1] ^= 0x01;
    ByteVector profile, out;
    ImageOutcome read = ExtractProfile(png, profile);
    ImageOutcome written = EmbedProfile(png, OtherRgb(), out);
    EXPECT_EQ(read.status, kStatusImageDamaged);
    EXPECT_EQ(written.status, kStatusImageDamaged);
    EXPECT_EQ(read.detail, "the checksum of its iCCP chunk is wrong");
    EXPECT_EQ(written.detail, read.detail);
    EXPECT_TRUE(profile.empty());
    EXPECT_TRUE(out.empty());
}

TEST_F(PngProfiles, RemovingTheProfileKeepsTheOtherColourChunks) {
    // EmbedProfile drops gAMA and cHRM because the new profile describes the colours.
    // RemoveProfile puts nothing in their place, so it has to leave them.
    const ByteVector source =
        WithChunks(MakePng(TestPixels(900, 900, 3), Rgb()), {{"gAMA", kGama}, {"cHRM", kChrm}});
    ByteVector out;
    ImageOutcome removed = RemoveProfile(source, out);
    ASSERT_EQ(removed.status, kStatusOk) << ImageOutcomeText(removed);
    EXPECT_TRUE(removed.note.empty());
    EXPECT_TRUE(PngChunks(out) == Without(PngChunks(source), {"iCCP"}));
    EXPECT_EQ(out.size(), source.size() - ChunkBytes(PngChunks(source), {"iCCP"}));
    EXPECT_TRUE(DecodePng(out) == DecodePng(source));
    ByteVector profile;
    EXPECT_EQ(ExtractProfile(out, profile).status, kStatusImageNoProfile);
}

TEST_F(PngProfiles, AProfileThatInflatesPastTheLimitIsTooLarge) {
    ByteVector png = MakePng(TestPixels(8, 8, 3), Rgb());
    ImageLimits limits;
    // The limit applies to the inflated profile and is inclusive: one byte less than the profile's
    // size is refused, the exact size passes.
    limits.maxProfileBytes = Rgb().size() - 1;
    ByteVector profile;
    ImageOutcome outcome = ExtractProfile(png, profile, limits);
    EXPECT_EQ(outcome.status, kStatusImageProfileTooLarge) << ImageOutcomeText(outcome);
    limits.maxProfileBytes = Rgb().size();
    outcome = ExtractProfile(png, profile, limits);
    EXPECT_EQ(outcome.status, kStatusOk) << ImageOutcomeText(outcome);
    EXPECT_EQ(profile, Rgb());
}

}  // namespace
