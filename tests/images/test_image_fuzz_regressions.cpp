// Every input the image fuzz target once failed on, kept under tests/data/fuzz/image_profiles/,
// run again through the target's driver, which aborts on a broken promise; the sanitizer
// build also catches the memory faults.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/image_driver.h"
#include "tests/common/corpus.h"

namespace fs = std::filesystem;

TEST(ImageFuzzRegression, EveryKeptInputRunsCleanly) {
    const fs::path folder = fs::path(PRISOLT_TEST_DATA_DIR) / "fuzz" / "image_profiles";
    size_t inputs = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::vector<uint8_t> bytes = ReadFileBytes(entry.path().string());
        ASSERT_FALSE(bytes.empty());
        ImageProfileDriver(bytes.data(), bytes.size());
        ++inputs;
    }
    EXPECT_GT(inputs, 0u);
}
