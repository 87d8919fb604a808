// The fuzz targets' structural mutator: a profile taken apart and joined again loads to the same
// tags, each kind of mutation changes only the part it names, and mutated profiles keep a tag
// table the loader takes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fuzz/profile_mutator.h"
#include "model/encoding.h"
#include "model/profile.h"
#include "tests/common/corpus.h"

namespace {

// A plain pseudo-random byte mutator in place of libFuzzer's: flips, inserts or drops bytes.
std::minstd_rand byteRandom(7);

// Edits the buffer in place and returns the new length. The caller must provide maxSize writable
// bytes, not just size, because growth writes past the current end. The draws come from the
// file-wide byteRandom, which runs on from call to call, so the bytes a given seed produces also
// depend on the calls made before it.
size_t FlipInsertOrDrop(uint8_t* data, size_t size, size_t maxSize) {
    // With size 0, size - 1 would wrap to the largest size_t, so the range collapses to 0..0; the
    // flip below then skips the empty buffer.
    std::uniform_int_distribution<size_t> position(0, size == 0 ? 0 : size - 1);
    switch (byteRandom() % 3) {
        case 0:
            // The mask lies in 1..255 and is never zero, so a flip always changes the byte.
            if (size > 0) data[position(byteRandom)] ^= uint8_t(1 + byteRandom() % 255);
            return size;
        case 1:
            if (size < maxSize) {
                data[size] = uint8_t(byteRandom());
                return size + 1;
            }
            return size;
        default:
            // Drops the last byte but keeps a single remaining one, so a non-empty input never
            // becomes empty.
            return size > 1 ? size - 1 : size;
    }
}

// Gives the bytes an entry stands for, whether it holds them or borrows them. A negative
// sharesWith marks an owner. Only one step is followed, so a sharing entry must point straight at
// an owner.
const std::vector<uint8_t>& BytesOf(const ProfileParts& parts, size_t index) {
    const ProfileParts::Entry& entry = parts.entries[index];
    return entry.sharesWith >= 0 ? parts.entries[size_t(entry.sharesWith)].bytes : entry.bytes;
}

// A few corpus profiles of different shapes: the smallest, a middle one and the largest.
std::vector<std::vector<uint8_t>> SampleProfiles() {
    std::vector<std::vector<uint8_t>> profiles;
    for (const std::string& path : CorpusProfiles()) profiles.push_back(ReadFileBytes(path));
    std::sort(profiles.begin(), profiles.end(),
              [](const auto& a, const auto& b) { return a.size() < b.size(); });
    // Three or fewer profiles are all returned, and none gives an empty list, on which the callers
    // skip. With 10 profiles the picks are indexes 0, 5 and 9 by size.
    if (profiles.size() <= 3) return profiles;
    return {profiles.front(), profiles[profiles.size() / 2], profiles.back()};
}

iccStatus Load(iccProfileRW& profile, const std::vector<uint8_t>& bytes) {
    return profile.LoadFromMemory(bytes.data(), bytes.size());
}

}  // namespace

TEST(ProfileMutator, SplitAndJoinKeepEveryTagOfEveryCorpusProfile) {
    if (CorpusProfiles().empty()) GTEST_SKIP() << "no corpus profiles installed";
    for (const std::string& path : CorpusProfiles()) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> source = ReadFileBytes(path);
        iccProfileRW original;
        // A corpus file the loader itself refuses has no tag list to compare with, so it is passed
        // over.
        if (Load(original, source) < 0) continue;
        const std::optional<ProfileParts> parts = SplitProfile(source);
        ASSERT_TRUE(parts);
        const std::vector<uint8_t> joined = JoinProfile(*parts);
        EXPECT_EQ(joined.size() % 4, 0u);
        // The first four bytes of a profile hold its total size in big-endian order, and the join
        // has to write it anew.
        EXPECT_EQ(LoadBE32(joined.data()), joined.size());
        iccProfileRW rejoined;
        ASSERT_GE(Load(rejoined, joined), 0);
        // Fatal on a mismatch, because the loop indexes both tag lists with the original's count.
        ASSERT_EQ(rejoined.tagCount, original.tagCount);
        for (int32_t i = 0; i < original.tagCount; ++i) {
            EXPECT_EQ(rejoined.tags[i].signature, original.tags[i].signature);
            const uint8_t* a = original.GetTagData(i);
            const uint8_t* b = rejoined.GetTagData(i);
            // Must hold before the comparison below, which reads as many bytes from b as a has.
            ASSERT_EQ(rejoined.GetTagDataSize(i), original.GetTagDataSize(i));
            EXPECT_TRUE(std::equal(a, a + original.GetTagDataSize(i), b)) << "entry " << i;
        }
    }
}

TEST(ProfileMutator, SharedEntriesStayOneBlock) {
    // 4 + 4 + 4 + 2 = 14 bytes, not a multiple of 4, so the join has to pad the block.
    const std::vector<uint8_t> curve = {'c', 'u', 'r', 'v', 0, 0, 0, 0, 0, 0, 0, 1, 1, 0};
    const std::vector<uint8_t> source =
        BuildProfile({{"rTRC", curve}, {"gTRC", {}, 0}, {"bTRC", {}, 0}});
    const std::optional<ProfileParts> parts = SplitProfile(source);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->entries.size(), 3u);
    EXPECT_EQ(parts->entries[1].sharesWith, 0);
    EXPECT_EQ(parts->entries[2].sharesWith, 0);
    const std::vector<uint8_t> joined = JoinProfile(*parts);
    // One block of 14 bytes padded to 16, after a table of three entries.
    EXPECT_EQ(joined.size(), kTagTableOffset + 4 + 3 * kTagEntrySize + 16);
}

TEST(ProfileMutator, RefusesBytesWithoutATable) {
    // An ICC header takes 128 bytes, so 100 bytes end before any tag table.
    EXPECT_FALSE(SplitProfile(std::vector<uint8_t>(100, 0)));
    std::vector<uint8_t> tooManyEntries(kTagTableOffset + 4, 0);
    // The buffer ends right after the count, so none of the 1000 claimed entries has any bytes
    // behind it.
    PutBE32(tooManyEntries, kTagTableOffset, 1000);
    EXPECT_FALSE(SplitProfile(tooManyEntries));
}

// What each kind may change; everything else of the parts must stay as it was.
struct KindCase {
    ProfileMutation kind;
    // Used both as the test name's suffix, where gtest wants unique alphanumeric names, and in the
    // failure message.
    const char* name;
};

class EachMutation : public testing::TestWithParam<KindCase> {};

TEST_P(EachMutation, ChangesOnlyItsPartAndKeepsTheTableLoadable) {
    const std::vector<std::vector<uint8_t>> profiles = SampleProfiles();
    if (profiles.empty()) GTEST_SKIP() << "no corpus profiles installed";
    const ProfileMutation kind = GetParam().kind;
    int applied = 0;
    for (const std::vector<uint8_t>& source : profiles) {
        const std::optional<ProfileParts> before = SplitProfile(source);
        ASSERT_TRUE(before);
        for (unsigned seed = 0; seed < 200; ++seed) {
            // Every seed starts from a fresh copy, so mutations don't pile up and before stays a
            // valid reference.
            ProfileParts after = *before;
            std::minstd_rand random(seed);
            if (!MutateParts(after, kind, random, FlipInsertOrDrop, 64)) continue;
            ++applied;
            const size_t n = before->entries.size();
            // Entries whose bytes changed, and of them those that held bytes of their own.
            size_t changedBytes = 0, changedOwners = 0, changedSignatures = 0;
            // Removal leaves fewer entries than before and duplication more, so only indexes
            // present in both are compared.
            const size_t common = std::min(n, after.entries.size());
            for (size_t i = 0; i < common; ++i) {
                changedSignatures += after.entries[i].signature != before->entries[i].signature;
                // Compares the resolved bytes, not the way they are stored: an entry that goes
                // from borrowing to holding an equal copy counts as unchanged.
                const bool changed = BytesOf(after, i) != BytesOf(*before, i);
                changedBytes += changed;
                // If three entries share one block and it changes, changedBytes is 3 but
                // changedOwners is 1.
                changedOwners += changed && before->entries[i].sharesWith < 0;
            }
            switch (kind) {
                case ProfileMutation::kTagBytes:
                case ProfileMutation::kTagType:
                    EXPECT_EQ(changedSignatures, 0u);
                    // One block changed; the entries sharing it change with it.
                    EXPECT_LE(changedOwners, 1u);
                    EXPECT_EQ(after.header, before->header);
                    // The kind test in the condition makes this loop run for kTagType alone.
                    for (size_t i = 0; kind == ProfileMutation::kTagType && i < n; ++i) {
                        const std::vector<uint8_t>& a = BytesOf(*before, i);
                        const std::vector<uint8_t>& b = BytesOf(after, i);
                        if (a.size() < 4) continue;
                        // The first four bytes are the type signature, the only part that may
                        // differ. The four-iterator form also fails when the lengths differ.
                        EXPECT_TRUE(std::equal(a.begin() + 4, a.end(), b.begin() + 4, b.end()));
                    }
                    break;
                case ProfileMutation::kTagSignature:
                    EXPECT_LE(changedSignatures, 1u);
                    EXPECT_EQ(changedBytes, 0u);
                    break;
                case ProfileMutation::kHeader:
                    EXPECT_EQ(changedSignatures, 0u);
                    EXPECT_EQ(changedBytes, 0u);
                    break;
                case ProfileMutation::kShare:
                    EXPECT_EQ(changedSignatures, 0u);
                    EXPECT_LE(changedOwners, 1u);
                    // At least one entry must keep its bytes, namely the one whose block is now
                    // shared.
                    EXPECT_LE(changedBytes, n - 1);
                    break;
                case ProfileMutation::kUnshare:
                    EXPECT_EQ(changedSignatures, 0u);
                    // The entry gets its own copy of the block it borrowed, so the resolved bytes
                    // stay equal.
                    EXPECT_EQ(changedBytes, 0u);
                    break;
                case ProfileMutation::kDuplicate:
                    EXPECT_EQ(after.entries.size(), n + 1);
                    EXPECT_EQ(changedBytes, 0u);
                    // The new entry is looked for at index n, after all the old ones.
                    EXPECT_EQ(BytesOf(after, n).empty(), false);
                    break;
                case ProfileMutation::kRemove:
                    // Entries behind the removed one move down an index, so the counts above say
                    // nothing here and only the length is checked.
                    EXPECT_EQ(after.entries.size(), n - 1);
                    break;
            }
            const std::vector<uint8_t> joined = JoinProfile(after);
            EXPECT_EQ(joined.size() % 4, 0u);
            EXPECT_EQ(LoadBE32(joined.data()), joined.size());
            // A changed header may be refused by the loader for its own fields; any other
            // mutation keeps a profile the loader takes.
            if (kind == ProfileMutation::kHeader) continue;
            iccProfileRW loaded;
            EXPECT_GE(Load(loaded, joined), 0) << GetParam().name << " seed " << seed;
            EXPECT_EQ(loaded.tagCount, int32_t(after.entries.size()));
        }
    }
    // Refused mutations are skipped above, so without this check a kind that never applies would
    // pass unnoticed.
    EXPECT_GT(applied, 0) << "the mutation never applied to the sample profiles";
}

INSTANTIATE_TEST_SUITE_P(Kinds, EachMutation,
                         testing::Values(KindCase{ProfileMutation::kTagBytes, "TagBytes"},
                                         KindCase{ProfileMutation::kTagType, "TagType"},
                                         KindCase{ProfileMutation::kTagSignature, "TagSignature"},
                                         KindCase{ProfileMutation::kHeader, "Header"},
                                         KindCase{ProfileMutation::kShare, "Share"},
                                         KindCase{ProfileMutation::kUnshare, "Unshare"},
                                         KindCase{ProfileMutation::kDuplicate, "Duplicate"},
                                         KindCase{ProfileMutation::kRemove, "Remove"}),
                         [](const testing::TestParamInfo<KindCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ProfileMutator, MostMutatedProfilesStillLoadWherePlainMutationsRarelyDo) {
    const std::vector<std::vector<uint8_t>> profiles = SampleProfiles();
    if (profiles.empty()) GTEST_SKIP() << "no corpus profiles installed";
    int structuralLoads = 0, plainLoads = 0, runs = 0;
    for (const std::vector<uint8_t>& source : profiles) {
        const size_t maxSize = source.size() + 4096;
        for (unsigned seed = 0; seed < 300; ++seed, ++runs) {
            std::vector<uint8_t> structural = source, plain = source;
            // Both mutators work in place and may grow the data up to maxSize. The added zeros are
            // not input, since the length passed on is still source.size().
            structural.resize(maxSize);
            plain.resize(maxSize);
            const size_t structuralSize =
                MutateProfile(structural.data(), source.size(), maxSize, seed, FlipInsertOrDrop);
            // Checked before the resize, which would otherwise quietly stretch the buffer to an
            // impossible length.
            ASSERT_LE(structuralSize, maxSize);
            structural.resize(structuralSize);
            // Ten plain byte mutations, as libFuzzer stacks them on one input.
            size_t plainSize = source.size();
            for (int k = 0; k < 10; ++k)
                plainSize = FlipInsertOrDrop(plain.data(), plainSize, maxSize);
            plain.resize(plainSize);
            iccProfileRW a, b;
            structuralLoads += Load(a, structural) >= 0;
            plainLoads += Load(b, plain) >= 0;
        }
    }
    // With three sample profiles there are 900 runs, so more than 630 must load.
    EXPECT_GT(structuralLoads, runs * 7 / 10);
    EXPECT_GT(structuralLoads, plainLoads);
}
