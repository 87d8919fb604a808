// Profiles written into lossless and lossy WebP files made by libwebp at the sizes users have:
// the copy is decoded by libwebp, its profile read by Little CMS, and every chunk other than
// ICCP and the VP8X flags compared byte for byte.
#include <gtest/gtest.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <filesystem>

#include "images/image_file.h"
#include "images/image_profile.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/images/corpus_profile.h"
#include "tests/images/image_samples.h"

namespace {

using Chunks = std::vector<std::pair<std::string, ByteVector>>;

// Bit of the first VP8X payload byte that announces an ICCP chunk. Embedding has to set it and
// stripping has to clear it.
constexpr uint8_t kVp8xIccFlag = 0x20;

// Holds the three profiles that the tests embed, expect back or expect to be refused. They are
// read again for each test, so a test cannot pass a changed one on.
class WebPProfiles : public ::testing::Test {
protected:
    void SetUp() override {
        rgb = ReadFileBytes(CorpusProfileOf("RGB "));
        cmyk = ReadFileBytes(CorpusProfileOf("CMYK"));
        // Needs rgb to be read first, because its size plus one goes into this lookup.
        large = ReadFileBytes(CorpusProfileOf("RGB ", rgb.size() + 1));
        // A fatal failure in SetUp keeps the test body from running, so no test has to check for
        // an empty profile itself.
        ASSERT_FALSE(rgb.empty() || cmyk.empty() || large.empty())
            << "the corpus packages of scripts/install-deps.sh are not installed";
    }
    ByteVector rgb, cmyk, large;
};

// Drops the two chunks that embedding and stripping may change. Comparing two results checks
// names, payloads and order of all that is left.
Chunks Others(ByteSpan webp) {
    Chunks chunks = WebPChunks(webp);
    std::erase_if(chunks, [](const auto& c) { return c.first == "ICCP" || c.first == "VP8X"; });
    return chunks;
}

// A RIFF chunk's bytes in the file: header, payload, padding to even.
size_t ChunkBytes(size_t payload) {
    // The size field does not count the padding, but the file holds it: a payload of 3 takes 8 + 3
    // + 1 = 12 bytes, one of 10 takes 18.
    return 8 + payload + (payload & 1);
}

// Puts a chunk list back into a file, in the order given and with no checks, so tests can build
// broken containers. The VP8X flags are written as they stand, even when the list has lost its
// ICCP chunk.
ByteVector Riff(const Chunks& chunks) {
    ByteVector body{'W', 'E', 'B', 'P'};
    for (const auto& [fourcc, payload] : chunks) {
        body.insert(body.end(), fourcc.begin(), fourcc.end());
        // Chunk sizes are little-endian and give the payload length before padding.
        for (int shift = 0; shift < 32; shift += 8)
            body.push_back(uint8_t(payload.size() >> shift));
        body.insert(body.end(), payload.begin(), payload.end());
        if (payload.size() & 1) body.push_back(0);
    }
    ByteVector out{'R', 'I', 'F', 'F'};
    // The RIFF size counts from "WEBP" on, with chunk headers and padding, so it is the file size
    // less 8.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(body.size() >> shift));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Each source gets the large profile, and that copy is then stripped, so removal is tried on a
// file the embedding wrote. Both results must decode to the source's pixels and differ in length
// by exactly the ICCP chunks.
TEST_F(WebPProfiles, EmbedAndStripKeepEveryOtherChunkOfLargeFiles) {
    struct Case {
        const char* name;
        ByteVector source;
        // The profile already in the source, empty when there is none; the expected sizes are
        // worked out from it.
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
        // More than 2 MiB, so a sample that compresses too well stops the test instead of passing
        // as a large file.
        ASSERT_GT(test.source.size(), size_t(2) << 20);
        // No profile means no chunk at all, hence 0; ChunkBytes(0) would still count an 8-byte
        // header.
        const size_t oldChunk = test.old.empty() ? 0 : ChunkBytes(test.old.size());
        ByteVector copy;
        ImageOutcome written = EmbedProfile(test.source, large, copy);
        ASSERT_EQ(written.status, kStatusOk) << ImageOutcomeText(written);
        EXPECT_TRUE(DecodeWebP(copy) == DecodeWebP(test.source));
        EXPECT_TRUE(Others(copy) == Others(test.source));
        // There is no term for a new VP8X chunk, so the sum holds only for sources that already
        // have one, the case without a profile included.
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
        // Only the ICCP chunk goes. VP8X stays with its flag cleared, so the file does not shrink
        // to the simple form.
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
        // Clears the payload but keeps the entry, so Riff writes an ICCP header with size 0. That
        // must count as damage, not as a missing profile.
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
    // A refused embedding must leave the output empty, not partly written.
    EXPECT_TRUE(out.empty());
}

// A simple WebP as libwebp's encoder writes it: one VP8 or VP8L chunk and nothing else.
ByteVector SimpleWebP(const Pixels& pixels, bool lossy) {
    uint8_t* encoded = nullptr;
    const int width = int(pixels.width), height = int(pixels.height);
    const int stride = width * int(pixels.channels);
    size_t size = 0;
    // Four channels are tested first, so pixels with alpha are coded lossless whatever the lossy
    // argument says.
    if (pixels.channels == 4) {
        size = WebPEncodeLosslessRGBA(pixels.samples.data(), width, height, stride, &encoded);
    } else if (lossy) {
        size = WebPEncodeRGB(pixels.samples.data(), width, height, stride, 100, &encoded);
    } else {
        size = WebPEncodeLosslessRGB(pixels.samples.data(), width, height, stride, &encoded);
    }
    // libwebp owns the encoded buffer, so it is copied before WebPFree. A failed encode reports
    // size 0 and gives an empty result.
    ByteVector out(encoded, encoded + size);
    WebPFree(encoded);
    return out;
}

// Decodes to four channels so that alpha is compared as well. The result is empty when libwebp
// cannot decode the bytes.
ByteVector DecodeRgba(ByteSpan webp) {
    int width = 0, height = 0;
    uint8_t* rgba = WebPDecodeRGBA(webp.data(), webp.size(), &width, &height);
    ByteVector out;
    // The factors are widened before multiplying, so the product is not computed in int.
    if (rgba) out.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    WebPFree(rgba);
    return out;
}

// Reads the three bytes from at on without a range check; the caller asserts the payload size
// first.
uint32_t Le24(const ByteVector& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16;
}

TEST_F(WebPProfiles, ASimpleFileGainsAVp8xChunkTakenFromItsBitstream) {
    constexpr uint8_t kAlphaFlag = 0x10;
    struct Case {
        const char* name;
        Pixels pixels;
        bool lossy;
    };
    const Case cases[] = {
        {"lossless RGB", TestPixels(1400, 1000, 3), false},
        {"lossless with alpha", TestPixels(1200, 900, 4, 1), false},
        {"lossy", TestPixels(2400, 1600, 3, 2), true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const ByteVector source = SimpleWebP(test.pixels, test.lossy);
        ASSERT_GT(source.size(), size_t(2) << 20);
        const Chunks before = WebPChunks(source);
        // Shows that the source really is a simple file, and makes before[0] valid for the
        // comparisons below.
        ASSERT_EQ(before.size(), 1u);
        ByteVector copy;
        ImageOutcome written = EmbedProfile(source, large, copy);
        ASSERT_EQ(written.status, kStatusOk) << ImageOutcomeText(written);
        const Chunks after = WebPChunks(copy);
        ASSERT_EQ(after.size(), 3u);
        EXPECT_EQ(after[0].first, "VP8X");
        EXPECT_EQ(after[1].first, "ICCP");
        EXPECT_TRUE(after[1].second == large);
        EXPECT_TRUE(after[2] == before[0]) << "the bitstream chunk changed";
        const ByteVector& vp8x = after[0].second;
        // The payload is one flags byte, three reserved bytes, then width and height in three
        // bytes each.
        ASSERT_EQ(vp8x.size(), 10u);
        EXPECT_TRUE(vp8x[0] & kVp8xIccFlag);
        EXPECT_EQ(bool(vp8x[0] & kAlphaFlag), test.pixels.channels == 4);
        // VP8X stores each dimension less one: a width of 1400 is kept as 1399, bytes 77 05 00 in
        // hex, so 1 is added back.
        EXPECT_EQ(Le24(vp8x, 4) + 1, test.pixels.width);
        EXPECT_EQ(Le24(vp8x, 7) + 1, test.pixels.height);
        // Two chunks are new here: VP8X with 8 + 10 = 18 bytes, and ICCP.
        EXPECT_EQ(copy.size(), source.size() + ChunkBytes(10) + ChunkBytes(large.size()));
        EXPECT_TRUE(DecodeRgba(copy) == DecodeRgba(source));
        ByteVector back;
        ASSERT_TRUE(ExtractProfile(copy, back).ok());
        EXPECT_EQ(back, large);
        LcmsProfile lcms(back);
        EXPECT_NE(lcms.handle, nullptr);

        ByteVector stripped;
        ASSERT_TRUE(RemoveProfile(copy, stripped).ok());
        const Chunks left = WebPChunks(stripped);
        ASSERT_EQ(left.size(), 2u);
        EXPECT_FALSE(left[0].second[0] & kVp8xIccFlag);
        EXPECT_TRUE(left[1] == before[0]);
        EXPECT_TRUE(DecodeRgba(stripped) == DecodeRgba(source));
        // A simple file without a profile is copied as it is.
        ASSERT_TRUE(RemoveProfile(source, stripped).ok());
        EXPECT_TRUE(stripped == source);
    }
}

TEST_F(WebPProfiles, BytesAfterTheContainerAndUnknownChunksStay) {
    Chunks chunks = WebPChunks(MakeWebP(TestPixels(64, 48, 3), rgb));
    // An unknown name with an odd payload, so its padding byte has to survive too.
    chunks.push_back({"ABCD", ByteVector{1, 2, 3}});
    ByteVector source = Riff(chunks);
    const ByteVector trailer = {'t', 'r', 'a', 'i', 'l', 'e', 'r'};
    // Appended after Riff has set the container size, so these bytes lie outside the container.
    source.insert(source.end(), trailer.begin(), trailer.end());
    ByteVector copy;
    ASSERT_TRUE(EmbedProfile(source, large, copy).ok());
    ASSERT_GE(copy.size(), trailer.size());
    EXPECT_TRUE(ByteVector(copy.end() - ptrdiff_t(trailer.size()), copy.end()) == trailer);
    // The trailer is cut off so that only the container is split into chunks.
    const ByteVector container(copy.begin(), copy.end() - ptrdiff_t(trailer.size()));
    EXPECT_TRUE(Others(container) == Others(Riff(chunks)));
    EXPECT_EQ(copy.size(), source.size() - ChunkBytes(rgb.size()) + ChunkBytes(large.size()));
}

// A file's profile as extract reads it from the file, against the same bytes read in memory.
ImageOutcome FromFile(const ByteVector& bytes, ByteVector& profile) {
    const std::string folder = MakeTempDir("prisolt-webp");
    const std::string path = folder + "/image.webp";
    WriteFileBytes(path, bytes);
    ImageOutcome outcome = ExtractProfileFromFile(path, profile);
    std::filesystem::remove_all(folder);
    return outcome;
}

TEST_F(WebPProfiles, TheFileAndItsBytesReadAlikeAndBrokenContainersAreRefused) {
    const ByteVector good = MakeWebP(TestPixels(1400, 1000, 3), large);
    ASSERT_GT(good.size(), size_t(2) << 20);
    const Chunks chunks = WebPChunks(good);
    auto without = [&](const char* fourcc) {
        Chunks kept = chunks;
        std::erase_if(kept, [&](const auto& c) { return c.first == fourcc; });
        return Riff(kept);
    };
    // Takes the bytes by value, so good stays whole for the other cases. The true size is the file
    // size less 8: writing the full file size puts the container's end 8 bytes past the file, and
    // writing 8 leaves only 4 bytes after "WEBP", too few for a chunk header.
    auto riffSize = [&](ByteVector bytes, uint32_t size) {
        for (int i = 0; i < 4; ++i) bytes[4 + size_t(i)] = uint8_t(size >> (8 * i));
        return bytes;
    };
    Chunks exifFirst = chunks;
    // Moves the last chunk to the front and keeps the order of the others.
    std::rotate(exifFirst.begin(), exifFirst.end() - 1, exifFirst.end());
    ByteVector chunkPastEnd = good;
    // The ICCP chunk right after VP8X claims more than the container holds.
    ASSERT_EQ(std::string(chunkPastEnd.begin() + 30, chunkPastEnd.begin() + 34), "ICCP");
    // ICCP starts at 12 + 18 = 30 and its size field fills bytes 34 to 37. Byte 37 is the highest,
    // so the chunk now claims at least 0xFF000000 bytes.
    chunkPastEnd[37] = 0xFF;
    // The ICCP payload starts at 38, so the cut falls just past the middle of the profile while
    // the RIFF size still names the whole file.
    ByteVector cut(good.begin(), good.begin() + 40 + ptrdiff_t(large.size() / 2));
    struct Case {
        const char* name;
        ByteVector bytes;
        iccStatus status;
        std::string detail;
    };
    const Case cases[] = {
        {"whole", good, kStatusOk, ""},
        {"no profile", without("ICCP"), kStatusImageNoProfile, ""},
        {"cut inside the profile", cut, kStatusImageDamaged, "the file ends inside its chunks"},
        {"container larger than the file", riffSize(good, uint32_t(good.size())),
         kStatusImageDamaged, "the file ends inside its chunks"},
        {"chunk past the container", chunkPastEnd, kStatusImageDamaged,
         "its ICCP chunk runs past the end of its RIFF container"},
        {"container too small for a chunk header", riffSize(good, 8), kStatusImageDamaged,
         "a chunk header runs past the end of its RIFF container"},
        {"first chunk not VP8X", Riff(exifFirst), kStatusImageDamaged,
         "its first chunk is EXIF, not VP8X, VP8 or VP8L"},
        {"no image data", without("VP8L"), kStatusImageDamaged, "it holds no image data"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ByteVector inMemory, inFile;
        const ImageOutcome memory = ExtractProfile(test.bytes, inMemory);
        const ImageOutcome file = FromFile(test.bytes, inFile);
        EXPECT_EQ(memory.status, test.status) << ImageOutcomeText(memory);
        EXPECT_EQ(memory.detail, test.detail);
        EXPECT_EQ(file.status, memory.status) << ImageOutcomeText(file);
        EXPECT_EQ(file.detail, memory.detail);
        EXPECT_TRUE(inFile == inMemory);
        // A profile comes back exactly when the status is ok; every failure leaves it empty.
        EXPECT_EQ(!inMemory.empty(), test.status == kStatusOk);
        if (test.status == kStatusOk) {
            EXPECT_TRUE(inFile == large);
        }
        ByteVector copy;
        // A file without a profile is a valid target for embedding, so only the damaged cases must
        // be refused here.
        if (test.status != kStatusOk && test.status != kStatusImageNoProfile) {
            EXPECT_EQ(EmbedProfile(test.bytes, rgb, copy).status, kStatusImageDamaged);
        }
    }
}

TEST_F(WebPProfiles, AnIccpChunkAboveTheLimitIsRefusedBeforeItIsRead) {
    const ByteVector webp = MakeWebP(TestPixels(32, 32, 3), large);
    ImageLimits limits;
    // One byte below the profile's size, the tightest limit that must still refuse it.
    limits.maxProfileBytes = large.size() - 1;
    ByteVector profile;
    const ImageOutcome outcome = ExtractProfile(webp, profile, limits);
    EXPECT_EQ(outcome.status, kStatusImageProfileTooLarge);
    EXPECT_EQ(outcome.detail, std::to_string(large.size()) + " bytes in its ICCP chunk");
    EXPECT_TRUE(profile.empty());
}

}  // namespace
