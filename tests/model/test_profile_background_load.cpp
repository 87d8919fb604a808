/*
 * Tests a profile load in two steps: BeginLoadFromFile reads the header and tag table before it
 * returns, and a second thread fetches the tag blocks. A callback from Gate keeps that thread
 * waiting, so a test can look at the object in the middle of a load and then let it go on.
 * Expected values are read straight from the file's bytes by the two Expect helpers, or come from
 * a plain LoadFromFile of the same path. A gate has to be released before a call that waits for
 * the thread, or the test would hang.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "model/profile.h"
#include "tests/common/corpus.h"

namespace {

constexpr size_t kMiB = size_t(1) << 20;

// A 64 MiB profile, the largest users open, with blocks that cross every piece of the read,
// a shared entry and a small tag last.
struct LargeProfile {
    std::string dir = MakeTempDir("prisolt-background");
    std::string path = dir + "/large.icc";
    std::vector<uint8_t> bytes;

    LargeProfile() {
        // The two large blocks come to 64 MiB - 4092 bytes, which leaves room below 64 MiB for the
        // header, the table and the 20-byte tag. Both sizes end off a four-byte boundary.
        std::vector<uint8_t> a2b0 = PatternBytes(40 * kMiB + 3);
        std::vector<uint8_t> b2a0 = PatternBytes(24 * kMiB - 4096 + 1);
        // Makes this block's first byte differ from what PatternBytes gives, so a mix-up of two
        // blocks that start alike would show.
        b2a0[0] ^= 0x5A;
        bytes = BuildProfile({{"A2B0", std::move(a2b0)},
                              {"B2A0", std::move(b2a0)},
                              {"A2B1", {}, 0},
                              {"wtpt", PatternBytes(20)}});
        WriteFileBytes(path, bytes);
    }
    // Also removes cut.icc and small.icc, which later tests write into this folder.
    ~LargeProfile() { std::filesystem::remove_all(dir); }
};

const LargeProfile& Large() {
    static const LargeProfile large;
    return large;
}

// There is no bounds check: at + 3 must lie inside bytes. The casts come before the shifts because
// a byte of 0x80 or more shifted by 24 would overflow int.
uint32_t FileBE32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
           uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
}

// Holds the reading thread until Release.
struct Gate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::function<void()> Hold() {
        // The callback holds its own copy of the shared future. If an assertion ends a test before
        // Release, the promise's destructor makes the future ready and wait returns. The gates are
        // declared after the profile, so they go first and the thread is free when the profile is
        // destroyed.
        return [f = opened] { f.wait(); };
    }
    void Release() { open.set_value(); }
};

void ExpectTableOfFile(const iccProfileRW& p, const std::vector<uint8_t>& file) {
    // The count is asserted first because it bounds the loop. A failure here returns from this
    // helper, not from the calling test.
    ASSERT_EQ(p.tagCount, int32_t(FileBE32(file, kTagTableOffset)));
    EXPECT_EQ(p.header.size, FileBE32(file, 0));
    for (int32_t i = 0; i < p.tagCount; ++i) {
        const size_t at = kMinimumProfileBlock + size_t(i) * kTagEntrySize;
        EXPECT_EQ(p.tags[size_t(i)].signature, FileBE32(file, at)) << i;
        EXPECT_EQ(p.tags[size_t(i)].offset, FileBE32(file, at + 4)) << i;
        EXPECT_EQ(p.tags[size_t(i)].size, FileBE32(file, at + 8)) << i;
    }
}

void ExpectBlocksOfFile(iccProfileRW& p, const std::vector<uint8_t>& file) {
    for (int32_t i = 0; i < p.tagCount; ++i) {
        // Tags are looked up by signature, so the signatures in the file must be distinct for
        // entry i to be compared with its own block.
        const iccTagEntry entry = p.tags[size_t(i)];
        uint32_t size = 0;
        const uint8_t* bytes = p.GetTagDataBySignature(entry.signature, size);
        ASSERT_NE(bytes, nullptr) << i;
        ASSERT_EQ(size, entry.size) << i;
        EXPECT_EQ(std::memcmp(bytes, file.data() + entry.offset, entry.size), 0) << i;
    }
}

}  // namespace

TEST(BackgroundLoad, TableIsThereBeforeAnyBlockAndBlocksEqualTheFile) {
    const LargeProfile& large = Large();
    iccProfileRW p;
    Gate gate;
    ASSERT_EQ(p.BeginLoadFromFile(large.path, gate.Hold()), kStatusOk);
    // The thread is held before its first byte: what is there came from the table's read.
    EXPECT_TRUE(p.LoadPending());
    ExpectTableOfFile(p, large.bytes);
    // With the thread still held, these reads must answer at once with null and 0. If one of them
    // waited, the test would never reach Release.
    for (int32_t i = 0; i < p.tagCount; ++i) {
        EXPECT_EQ(p.tagData[size_t(i)], nullptr) << i;
        EXPECT_EQ(p.GetTagDataSize(i), 0u) << i;
    }
    EXPECT_TRUE(p.BytesRead().empty());
    gate.Release();
    // The first tag asked for waits for the blocks.
    ExpectBlocksOfFile(p, large.bytes);
    EXPECT_FALSE(p.LoadPending());
    EXPECT_EQ(p.FinishLoad(), kStatusOk);
    // Asserting the size first keeps memcmp inside both buffers.
    ASSERT_EQ(p.BytesRead().size(), large.bytes.size());
    EXPECT_EQ(std::memcmp(p.BytesRead().data(), large.bytes.data(), large.bytes.size()), 0);
    // Entry 2 is A2B1, which was built to share the data of entry 0, A2B0.
    EXPECT_EQ(p.sharedIndex[2], 0);
}

TEST(BackgroundLoad, SaveWaitsAndWritesWhatAWholeReadWrites) {
    const LargeProfile& large = Large();
    // Both saves use the same options, so a difference in the output can come only from the way
    // the profile was loaded.
    const iccWriteOptions asRead{false, false};
    iccProfileRW whole;
    ASSERT_EQ(whole.LoadFromFile(large.path), kStatusOk);
    std::vector<uint8_t> expected;
    ASSERT_EQ(whole.SaveToMemory(expected, asRead), kStatusOk);

    iccProfileRW p;
    Gate gate;
    ASSERT_EQ(p.BeginLoadFromFile(large.path, gate.Hold()), kStatusOk);
    gate.Release();
    std::vector<uint8_t> saved;
    ASSERT_EQ(p.SaveToMemory(saved, asRead), kStatusOk);
    EXPECT_FALSE(p.LoadPending());
    EXPECT_TRUE(saved == expected);
}

TEST(BackgroundLoad, AnEditWaitsForTheBlocksItWouldLandOver) {
    const LargeProfile& large = Large();
    iccProfileRW p;
    Gate gate;
    ASSERT_EQ(p.BeginLoadFromFile(large.path, gate.Hold()), kStatusOk);
    gate.Release();
    const std::vector<uint8_t> tag = PatternBytes(40);
    // Entry 3 of the file is wtpt, 20 bytes long. The new data has 40, so the size alone shows if
    // the file's block were to land over the edit.
    ASSERT_EQ(p.SetTag(FileBE32(large.bytes, kMinimumProfileBlock + 3 * kTagEntrySize), tag.data(),
                       int32_t(tag.size())),
              kStatusOk);
    EXPECT_FALSE(p.LoadPending());
    ASSERT_EQ(p.GetTagDataSize(3), tag.size());
    EXPECT_EQ(std::memcmp(p.GetTagData(3), tag.data(), tag.size()), 0);
    // The other blocks are the file's.
    const iccTagEntry first = p.tags[0];
    ASSERT_EQ(p.GetTagDataSize(0), first.size);
    EXPECT_EQ(std::memcmp(p.GetTagData(0), large.bytes.data() + first.offset, first.size), 0);
}

// The file loses bytes after its table was read: the load ends with the error of a file that
// cannot be read in full, and nothing of it is left to read.
TEST(BackgroundLoad, AFileCutWhileLoadingGivesItsError) {
    const LargeProfile& large = Large();
    // Nothing left, a cut inside the first block just after the table, a cut at about 32 MiB
    // inside the 40 MiB block, and a single missing byte.
    for (const size_t keep :
         {size_t(0), size_t(4096), large.bytes.size() / 2, large.bytes.size() - 1}) {
        SCOPED_TRACE(keep);
        const std::string path = large.dir + "/cut.icc";
        WriteFileBytes(path, large.bytes);
        iccProfileRW p;
        Gate gate;
        ASSERT_EQ(p.BeginLoadFromFile(path, gate.Hold()), kStatusOk);
        // The cut falls between the table's read and the first block's, so the table still
        // promises the full length.
        std::filesystem::resize_file(path, keep);
        gate.Release();
        const iccStatus finished = p.FinishLoad();
        EXPECT_EQ(finished, kStatusFileError);
        EXPECT_NE(std::string(finished.reason()).find("cannot be read in full"), std::string::npos)
            << finished.reason();
        EXPECT_EQ(p.tagCount, 0);
        EXPECT_EQ(p.GetTagData(0), nullptr);
        EXPECT_TRUE(p.BytesRead().empty());
        // The error is kept: asking again gives the same status and not a fresh kStatusOk.
        EXPECT_EQ(p.FinishLoad(), kStatusFileError);
    }
}

// Another read while the blocks arrive stops the thread first; the object's end does too.
TEST(BackgroundLoad, AnotherReadOrTheEndMidLoadStopsTheThread) {
    const LargeProfile& large = Large();
    const std::vector<uint8_t> small = BuildProfile({{"wtpt", PatternBytes(20)}});
    const std::string smallPath = large.dir + "/small.icc";
    WriteFileBytes(smallPath, small);
    enum class Next { LoadFromFile, LoadFromMemory, BeginAgain, Destroy };
    for (const Next next :
         {Next::LoadFromFile, Next::LoadFromMemory, Next::BeginAgain, Next::Destroy}) {
        SCOPED_TRACE(int(next));
        auto p = std::make_unique<iccProfileRW>();
        Gate gate;
        ASSERT_EQ(p->BeginLoadFromFile(large.path, gate.Hold()), kStatusOk);
        // The thread can end only after it has passed the gate, so the release comes before the
        // step that stops it.
        gate.Release();
        if (next == Next::Destroy) {
            p.reset();
            continue;
        }
        iccStatus read = kStatusOk;
        if (next == Next::LoadFromFile) read = p->LoadFromFile(smallPath);
        if (next == Next::LoadFromMemory) read = p->LoadFromMemory(small.data(), small.size());
        if (next == Next::BeginAgain) read = p->BeginLoadFromFile(smallPath);
        ASSERT_EQ(read, kStatusOk);
        ExpectTableOfFile(*p, small);
        ExpectBlocksOfFile(*p, small);
        EXPECT_FALSE(p->LoadPending());
        EXPECT_EQ(p->FinishLoad(), kStatusOk);
    }
}

// What the whole read refuses, a load begun refuses with the same status and reason, before
// any thread is started.
TEST(BackgroundLoad, RefusesWhatTheWholeReadRefuses) {
    const std::vector<uint8_t> good = BuildProfile({{"wtpt", PatternBytes(20)}});
    std::vector<uint8_t> pastEnd = good;
    // Offset 8 in an entry is its size. 4096 bytes reach far past the end of this file, which
    // holds one 20-byte tag.
    PutBE32(pastEnd, kMinimumProfileBlock + 8, 4096);
    std::vector<uint8_t> badMagic = good;
    // Bytes 36 to 39 of an ICC header must read 'acsp'. Flipping the lowest bit turns the final
    // 'p' into 'q'.
    PutBE32(badMagic, 36, 0x61637370 ^ 1);
    std::vector<uint8_t> tooManyTags = good;
    PutBE32(tooManyTags, kTagTableOffset, 1000);
    const std::string dir = MakeTempDir("prisolt-background-refusals");
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    // 127 bytes is one short of the 128-byte header, and 128 bytes holds the header but no tag
    // count.
    const std::vector<Case> cases = {
        {"127 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 127)},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 128)},
        {"entry past the end", pastEnd},
        {"magic", badMagic},
        {"tag count", tooManyTags},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/case.icc";
        WriteFileBytes(path, c.bytes);
        iccProfileRW whole;
        const iccStatus expected = whole.LoadFromFile(path);
        ASSERT_TRUE(expected.failed());
        iccProfileRW p;
        const iccStatus begun = p.BeginLoadFromFile(path);
        EXPECT_EQ(begun, expected);
        EXPECT_STREQ(begun.reason(), expected.reason());
        EXPECT_FALSE(p.LoadPending());
    }
    iccProfileRW p;
    EXPECT_EQ(p.BeginLoadFromFile(dir + "/missing.icc"), kStatusFileError);
    EXPECT_EQ(p.BeginLoadFromFile(dir), kStatusFileError);
    EXPECT_FALSE(p.LoadPending());
    std::filesystem::remove_all(dir);
}
