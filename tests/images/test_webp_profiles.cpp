// Profiles written into lossless and lossy WebP files made by libwebp at the sizes users have:
// the copy is decoded by libwebp, its profile read by Little CMS, and every chunk other than
// ICCP and the VP8X flags compared byte for byte.
#include <gtest/gtest.h>

#include "images/image_profile.h"
#include "tests/common/lcms.h"
#include "tests/images/corpus_profile.h"
#include "tests/images/image_samples.h"

namespace {

using Chunks = std::vector<std::pair<std::string, ByteVector>>;

constexpr uint8_t kVp8xIccFlag = 0x20;

class WebPProfiles : public ::testing::Test {
protected:
    void SetUp() override {
        rgb = ReadFileBytes(CorpusProfileOf("RGB "));
        cmyk = ReadFileBytes(CorpusProfileOf("CMYK"));
        large = ReadFileBytes(CorpusProfileOf("RGB ", rgb.size() + 1));
        ASSERT_FALSE(rgb.empty() || cmyk.empty() || large.empty())
            << "the corpus packages of scripts/install-deps.sh are not installed";
    }
    ByteVector rgb, cmyk, large;
};

Chunks Others(ByteSpan webp) {
    Chunks chunks = WebPChunks(webp);
    std::erase_if(chunks, [](const auto& c) { return c.first == "ICCP" || c.first == "VP8X"; });
    return chunks;
}

// A RIFF chunk's bytes in the file: header, payload, padding to even.
size_t ChunkBytes(size_t payload) {
    return 8 + payload + (payload & 1);
}

ByteVector Riff(const Chunks& chunks) {
    ByteVector body{'W', 'E', 'B', 'P'};
    for (const auto& [fourcc, payload] : chunks) {
        body.insert(body.end(), fourcc.begin(), fourcc.end());
        for (int shift = 0; shift < 32; shift += 8)
            body.push_back(uint8_t(payload.size() >> shift));
        body.insert(body.end(), payload.begin(), payload.end());
        if (payload.size() & 1) body.push_back(0);
    }
    ByteVector out{'R', 'I', 'F', 'F'};
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(body.size() >> shift));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST_F(WebPProfiles, EmbedAndStripKeepEveryOtherChunkOfLargeFiles) {
    struct Case {
        const char* name;
        ByteVector source;
        ByteVector old;
    };
    const Pixels photo = TestPixels(1400, 1000, 3);
    // Lossy coding takes more pixels to make the same size.
    const ByteVector lossless = MakeWebP(photo, rgb),
                     lossy = MakeWebP(TestPixels(2400, 1600, 3, 1), rgb, true);
    const Case cases[] = {
        {"lossless", lossless, rgb},
        {"lossless without profile", MakeWebP(photo, {}), {}},
        {"lossy", lossy, rgb},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_GT(test.source.size(), size_t(2) << 20);
        const size_t oldChunk = test.old.empty() ? 0 : ChunkBytes(test.old.size());
        ByteVector copy;
        ImageOutcome written = EmbedProfile(test.source, large, copy);
        ASSERT_EQ(written.status, kStatusOk) << ImageOutcomeText(written);
        EXPECT_TRUE(DecodeWebP(copy) == DecodeWebP(test.source));
        EXPECT_TRUE(Others(copy) == Others(test.source));
        EXPECT_EQ(copy.size(), test.source.size() - oldChunk + ChunkBytes(large.size()));
        ByteVector back;
        ASSERT_TRUE(ExtractProfile(copy, back).ok());
        EXPECT_EQ(back, large);
        LcmsProfile lcms(back);
        EXPECT_NE(lcms.handle, nullptr);
        const Chunks chunks = WebPChunks(copy);
        ASSERT_EQ(chunks[0].first, "VP8X");
        EXPECT_TRUE(chunks[0].second[0] & kVp8xIccFlag);

        ByteVector stripped;
        ImageOutcome removed = RemoveProfile(copy, stripped);
        ASSERT_EQ(removed.status, kStatusOk) << ImageOutcomeText(removed);
        EXPECT_TRUE(DecodeWebP(stripped) == DecodeWebP(test.source));
        EXPECT_TRUE(Others(stripped) == Others(test.source));
        EXPECT_EQ(stripped.size(), test.source.size() - oldChunk);
        EXPECT_EQ(ExtractProfile(stripped, back).status, kStatusImageNoProfile);
        const Chunks left = WebPChunks(stripped);
        ASSERT_EQ(left[0].first, "VP8X");
        EXPECT_FALSE(left[0].second[0] & kVp8xIccFlag);
    }
}

TEST_F(WebPProfiles, AnEmptyIccpChunkIsDamage) {
    Chunks chunks = WebPChunks(MakeWebP(TestPixels(16, 16, 3), rgb));
    for (auto& chunk : chunks) {
        if (chunk.first == "ICCP") chunk.second.clear();
    }
    ByteVector profile;
    ImageOutcome outcome = ExtractProfile(Riff(chunks), profile);
    EXPECT_EQ(outcome.status, kStatusImageDamaged);
    EXPECT_EQ(outcome.detail, "its ICCP chunk is empty");
    EXPECT_TRUE(profile.empty());
}

TEST_F(WebPProfiles, AProfileOfOtherThanRgbIsRefused) {
    ByteVector out;
    ImageOutcome outcome = EmbedProfile(MakeWebP(TestPixels(16, 16, 3), {}), cmyk, out);
    EXPECT_EQ(outcome.status, kStatusImageProfileRejected);
    EXPECT_NE(outcome.detail.find("RGB pixels"), std::string::npos) << outcome.detail;
    EXPECT_TRUE(out.empty());
}

}  // namespace
