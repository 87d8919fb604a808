// Every input the fuzzers once failed on, kept under tests/data/fuzz/<target>/, run again
// through the same driver as that fuzz target: none may break a promise of the model, and
// none may make the program hold more memory than its size allows. Built with the
// sanitizers, the same run also catches the out-of-bounds reads and leaks.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "fuzz/header_edit_driver.h"
#include "fuzz/image_driver.h"
#include "fuzz/input_bounds.h"
#include "fuzz/tag_type_target.h"
#include "fuzz/text_drivers.h"
#include "fuzz/view_texts.h"
#include "tests/common/corpus.h"

namespace fs = std::filesystem;

namespace {

// The bytes this program holds through operator new, and their peak since the last reset.
size_t heldBytes = 0;
// Neither counter is atomic, so the figures hold while a single thread allocates.
size_t peakHeldBytes = 0;

// Counts the usable size of the block, not n, because an unsized delete gets only the pointer and
// must subtract the same figure. A request for 0 bytes becomes 1, since malloc(0) may return null
// and operator new may not.
void* Hold(size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    heldBytes += malloc_usable_size(p);
    peakHeldBytes = std::max(peakHeldBytes, heldBytes);
    return p;
}

void Release(void* p) noexcept {
    if (!p) return;
    // The size has to be read before free, while the block is still valid.
    heldBytes -= malloc_usable_size(p);
    std::free(p);
}

}  // namespace

// The new and delete forms must be replaced together: a block counted on only one side would put
// heldBytes out of step, or below zero and so round to a huge value.
void* operator new(size_t n) {
    return Hold(n);
}
void* operator new[](size_t n) {
    return Hold(n);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t) noexcept {
    Release(p);
}

namespace {

using Driver = std::function<DriverReport(const std::vector<uint8_t>& input)>;

// The text drivers write the input into a scratch folder of their own.
template <DriverReport (*TextDriver)(const uint8_t*, size_t, const std::filesystem::path&)>
DriverReport InScratchFolder(const std::vector<uint8_t>& in) {
    // The driver is a template argument, so each use is an ordinary function that fits Driver. The
    // report is complete before the folder goes, and the error_code keeps a failed removal from
    // throwing.
    const fs::path scratch = MakeTempDir("fuzz-regression");
    DriverReport report = TextDriver(in.data(), in.size(), scratch);
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return report;
}

struct FuzzTarget {
    std::string folder;
    Driver driver;
};

const std::vector<FuzzTarget>& Targets() {
    static const std::vector<FuzzTarget> targets = {
        {"profile_tags",
         [](const std::vector<uint8_t>& in) {
             return ProfileTagsDriver(in.data(), in.size(), [](iccProfileRW& profile) {
                 volatile uint64_t sink = BuildViewTexts(profile);
                 (void)sink;
             });
         }},
        {"tag_type",
         [](const std::vector<uint8_t>& in) {
             // The first byte picks the registered type, the rest is the tag after its prefix.
             const std::vector<const TagTypeRow*> types = FuzzedTagTypes();
             const std::vector<uint8_t> profile = ProfileAroundTag(
                 *types[in[0] % types.size()], std::span<const uint8_t>(in).subspan(1));
             return ProfileTagsDriver(profile.data(), profile.size(), [](iccProfileRW& p) {
                 volatile uint64_t sink = BuildViewTexts(p);
                 (void)sink;
             });
         }},
        {"profile_round_trip",
         [](const std::vector<uint8_t>& in) {
             return ProfileRoundTripDriver(in.data(), in.size());
         }},
        {"curve_text", InScratchFolder<CurveTextDriver>},
        {"lut_folder", InScratchFolder<LutFolderDriver>},
        {"mlut_folder", InScratchFolder<MlutFolderDriver>},
        {"image_profiles",
         [](const std::vector<uint8_t>& in) { return ImageProfileDriver(in.data(), in.size()); }},
        {"header_edit",
         [](const std::vector<uint8_t>& in) { return HeaderEditDriver(in.data(), in.size()); }},
    };
    return targets;
}

fs::path RegressionRoot() {
    return fs::path(PRISOLT_TEST_DATA_DIR) / "fuzz";
}

struct RegressionCase {
    std::string target;
    fs::path file;
};

std::vector<RegressionCase> RegressionCases() {
    std::vector<RegressionCase> cases;
    for (const auto& target : Targets()) {
        const fs::path folder = RegressionRoot() / target.folder;
        // A target without kept inputs may have no folder, and iterating over a missing one would
        // throw.
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) cases.push_back({target.folder, entry.path()});
    }
    // Directory order is unspecified; sorting keeps the order of the tests the same from run to
    // run.
    std::sort(cases.begin(), cases.end(),
              [](const auto& a, const auto& b) { return a.file < b.file; });
    return cases;
}

// The folder must be one of Targets(), because the search result is dereferenced unchecked.
// RegressionCases takes its names from that list.
const Driver& DriverFor(const std::string& folder) {
    return std::find_if(Targets().begin(), Targets().end(),
                        [&](const FuzzTarget& t) { return t.folder == folder; })
        ->driver;
}

class FuzzRegression : public testing::TestWithParam<RegressionCase> {};

TEST_P(FuzzRegression, KeepsEveryPromise) {
    const RegressionCase& c = GetParam();
    const std::vector<uint8_t> input = ReadFileBytes(c.file.string());
    ASSERT_FALSE(input.empty()) << c.file;
    const size_t heldBefore = heldBytes;
    // The peak restarts at what is held now, input included, so the difference below is what the
    // driver adds. It also can't go below zero, since the peak starts at heldBefore.
    peakHeldBytes = heldBytes;
    const DriverReport report = DriverFor(c.target)(input);
    EXPECT_TRUE(report.faults.empty()) << c.file << ":\n" << testing::PrintToString(report.faults);
    EXPECT_LE(peakHeldBytes - heldBefore, HeldMemoryBound(input.size())) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegression, testing::ValuesIn(RegressionCases()),
                         [](const testing::TestParamInfo<RegressionCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs distinct names, so two files of one target named a-1 and a_1
                             // would clash.
                             std::string name =
                                 info.param.target + "_" + info.param.file.stem().string();
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char ch) { return !std::isalnum((unsigned char)ch); }, '_');
                             return name;
                         });

// Every folder under tests/data/fuzz belongs to a driver, so that no kept input is skipped.
TEST(FuzzRegressionFolders, EachFolderHasADriver) {
    // RegressionCases looks only into folders that have a driver, so a misspelt folder would go
    // unnoticed without this search in the other direction.
    for (const auto& entry : fs::directory_iterator(RegressionRoot())) {
        if (!entry.is_directory()) continue;
        const std::string folder = entry.path().filename().string();
        EXPECT_TRUE(std::any_of(Targets().begin(), Targets().end(), [&](const FuzzTarget& t) {
            return t.folder == folder;
        })) << folder;
    }
}

}  // namespace
