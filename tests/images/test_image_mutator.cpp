// The image fuzz target's mutator: a profile mutated inside its container leaves an image of the
// same format that still gives up a profile, and the profile it gives up is a mutated one.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "fuzz/image_mutator.h"
#include "tests/common/corpus.h"
#include "tests/images/image_samples.h"

namespace {

std::minstd_rand byteRandom(11);

// Flips one byte of the part it is given.
size_t FlipOneByte(uint8_t* data, size_t size, size_t) {
    if (size > 0) data[byteRandom() % size] ^= uint8_t(1 + byteRandom() % 255);
    return size;
}

std::vector<uint8_t> SmallestRgbProfile() {
    std::vector<uint8_t> best;
    for (const std::string& path : CorpusProfiles()) {
        std::vector<uint8_t> bytes = ReadFileBytes(path);
        if (bytes.size() < 132 || std::string(bytes.begin() + 16, bytes.begin() + 20) != "RGB " ||
            std::string(bytes.begin() + 12, bytes.begin() + 16) != "mntr")
            continue;
        if (best.empty() || bytes.size() < best.size()) best = std::move(bytes);
    }
    return best;
}

}  // namespace

TEST(ImageMutator, MutatesTheProfileAndKeepsTheContainer) {
    const std::vector<uint8_t> profile = SmallestRgbProfile();
    if (profile.empty()) GTEST_SKIP() << "no RGB display profile installed";
    const Pixels pixels = TestPixels(64, 48, 3);
    const std::vector<std::vector<uint8_t>> images = {
        MakeJpeg(pixels, profile), MakePng(pixels, profile), MakeTiff({pixels}, {profile}),
        MakeWebP(pixels, profile)};
    for (const std::vector<uint8_t>& image : images) {
        const ImageFormat format = DetectImageFormat(image);
        SCOPED_TRACE(ImageFormatName(format));
        int mutated = 0;
        for (unsigned seed = 0; seed < 40; ++seed) {
            const std::vector<uint8_t> out = WithMutatedProfile(image, seed, FlipOneByte);
            if (out.empty()) continue;
            EXPECT_EQ(DetectImageFormat(out), format);
            std::vector<uint8_t> inside;
            ASSERT_TRUE(ExtractProfile(out, inside).ok()) << "seed " << seed;
            mutated += inside != profile;
        }
        EXPECT_GT(mutated, 10) << "few of 40 runs changed the profile inside";
    }
}
