// What the loader tells when it refuses a profile, how large a tag table it reads, and what a
// salvaging read keeps of a damaged profile: the header, the entries that lie in the file and
// their bytes, the others marked.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "model/profile.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"

namespace {

// A profile of count XYZ tags named x000, x001, ... and a 'desc'.
std::vector<uint8_t> ProfileOfTags(int count) {
    // The 'desc' takes index 0 and the loop starts at 1, so there are count entries in total and
    // tag i stands at index i.
    std::vector<TestTag> tags = {{"desc", DescTag({"many"})}};
    for (int i = 1; i < count; ++i) {
        char name[8];
        // The remainder keeps the number to three digits, so the name fits the four characters of
        // a signature.
        std::snprintf(name, sizeof name, "x%03d", i % 1000);
        // The values depend on i, so reading the wrong entry gives bytes that do not match.
        tags.push_back({name, XyzTag(i, 2 * i, 3 * i)});
    }
    return BuildProfile(tags);
}

std::vector<uint8_t> Bytes(iccProfileRW& profile, int32_t index) {
    const uint8_t* data = profile.GetTagData(index);
    // An entry without bytes gives an empty vector. Comparing with expected data then fails
    // cleanly instead of reading through null.
    if (!data) return {};
    return std::vector<uint8_t>(data, data + profile.GetTagDataSize(index));
}

TEST(LoaderRefusals, NameTheStructureAndTheField) {
    const std::vector<uint8_t> good = ProfileOfTags(3);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Each case spoils one thing in an otherwise good profile, and the reason must name the first
    // obstacle the loader meets.
    std::vector<Case> cases;
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 128),
                     "tag table: the file ends before the tag count"});
    std::vector<uint8_t> magic = good;
    magic[36] = 'x';
    cases.push_back({"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 100),
                     "header: the file ends inside the 128 bytes"});
    cases.push_back({"bad magic", magic, "header: magic field is not 'acsp'"});
    std::vector<uint8_t> count = good;
    PutBE32(count, 128, 1000);
    cases.push_back(
        {"count past the file", count, "tag table: tag count larger than the file holds"});
    std::vector<uint8_t> wrapping = good;
    // 0x40000000 entries of 12 bytes make exactly three times 2^32, which is 0 in 32 bits. A
    // wrapped product would make the table look empty and let the count pass.
    PutBE32(wrapping, 128, 0x40000000);
    cases.push_back(
        {"count of a wrapping table", wrapping, "tag table: tag count larger than the file holds"});
    std::vector<uint8_t> past = good;
    // 132 + 12 + 8 is the size field of entry 1, so the fault lies in the middle of the table and
    // not in its first or last entry.
    PutBE32(past, 132 + 12 + 8, 4000);
    cases.push_back(
        {"entry past the end", past, "tag table: an entry's data ends past the end of the file"});
    // The last tag is XYZ data of 20 bytes, a multiple of four, so the two bytes removed are tag
    // data and not padding.
    std::vector<uint8_t> cut(good.begin(), good.end() - 2);
    cases.push_back(
        {"cut in the last tag", cut, "tag table: an entry's data ends past the end of the file"});
    // The 257 tags are really there, so the count agrees with the file and only the limit can
    // refuse it.
    cases.push_back({"over the largest table", ProfileOfTags(kMaxTags + 1),
                     "tag table: tag count over 256 entries"});
    for (const Case& c : cases) {
        iccProfileRW profile;
        const iccStatus status = profile.LoadFromMemory(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(status, kStatusInvalidData) << c.name;
        EXPECT_STREQ(status.reason(), c.reason) << c.name;
    }
}

TEST(LoaderRefusals, FileThatCannotBeOpenedSaysSo) {
    iccProfileRW profile;
    const iccStatus status = profile.LoadFromFile("/nonexistent/folder/profile.icc");
    EXPECT_EQ(status, kStatusFileError);
    EXPECT_STREQ(status.reason(), "file: cannot be opened");
    const std::string dir = MakeTempDir("loader-refusal");
    // The folder exists, so the reason differs from that of a missing file although the status is
    // the same.
    const iccStatus folder = profile.LoadFromFile(dir);
    EXPECT_EQ(folder, kStatusFileError);
    EXPECT_STREQ(folder.reason(), "file: not a regular file");
    std::filesystem::remove_all(dir);
}

TEST(LoaderTableSize, ReadsEveryTableUpToTheLargestAsLittleCmsDoes) {
    // The counts are 50 and 51, then 100, where the comparison with Little CMS stops, and finally
    // the loader's own largest table.
    for (int count : {50, 51, 100, kMaxTags}) {
        SCOPED_TRACE(count);
        const std::vector<uint8_t> bytes = ProfileOfTags(count);
        iccProfileRW profile;
        ASSERT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
        ASSERT_EQ(profile.tagCount, count);
        const int32_t last = count - 1;
        // The last entry is checked because a table read only in part would lose that one first.
        EXPECT_EQ(Bytes(profile, last), XyzTag(last, 2 * last, 3 * last));
        // Little CMS, reading up to 100 entries, reads the same last tag.
        if (count <= 100) {
            LcmsProfile lcms(bytes);
            ASSERT_NE(lcms.handle, nullptr);
            EXPECT_EQ(LcmsRawTag(lcms.handle, profile.tags[size_t(last)].signature),
                      Bytes(profile, last));
        }
        // And the table saves whole (the save adds its 'cprt' to the full table).
        if (count < kMaxTags) {
            std::vector<uint8_t> saved;
            ASSERT_EQ(profile.SaveToMemory(saved), kStatusOk);
            iccProfileRW reloaded;
            ASSERT_EQ(reloaded.LoadFromMemory(saved.data(), saved.size()), kStatusOk);
            // The extra entry is the 'cprt' that saving adds, since ProfileOfTags writes none.
            EXPECT_EQ(reloaded.tagCount, count + 1);
        }
    }
}

TEST(Salvage, ProfileTheLoaderTakesLoadsAsItDoes) {
    const std::vector<uint8_t> bytes = ProfileOfTags(4);
    iccProfileRW profile;
    iccSalvage salvage;
    // A sound profile must give the same result by this route as by a normal load, so a caller may
    // use the salvaging read without trying the loader first.
    ASSERT_EQ(profile.SalvageFromMemory(bytes.data(), bytes.size(), salvage), kStatusOk);
    EXPECT_FALSE(salvage.Damaged());
    EXPECT_EQ(salvage.entries, std::vector<iccEntryState>(4, iccEntryState::Intact));
    EXPECT_EQ(salvage.MissingCount(), 0);
    EXPECT_EQ(Bytes(profile, 3), XyzTag(3, 6, 9));
}

// The tags of a corpus profile cut at length: those wholly inside keep their bytes, the one
// the cut runs through is cut short, the ones after it are outside.
void ExpectSalvagedCut(const std::vector<uint8_t>& original, size_t length) {
    SCOPED_TRACE(length);
    iccProfileRW whole;
    ASSERT_EQ(whole.LoadFromMemory(original.data(), original.size()), kStatusOk);
    const std::vector<uint8_t> cut(original.begin(), original.begin() + std::ptrdiff_t(length));
    iccProfileRW profile;
    iccSalvage salvage;
    ASSERT_EQ(profile.SalvageFromMemory(cut.data(), cut.size(), salvage), kStatusOk);
    ASSERT_TRUE(salvage.Damaged());
    // The refusal that a normal load would have given is kept beside the rescued content, even
    // though the call itself returns kStatusOk.
    EXPECT_NE(salvage.refusal.reason(), nullptr);
    EXPECT_EQ(salvage.headerCutShort, length < 128);
    // The count occupies bytes 128 to 131. A shorter file cannot tell it, and 0 is reported
    // instead of a partial number.
    EXPECT_EQ(salvage.declaredTagCount, length >= 132 ? uint32_t(whole.tagCount) : 0u);
    // The header's fields as far as the file holds them.
    uint8_t header[128] = {};
    // Bytes the file does not hold count as zero: a cut at 100 leaves the last 28 of the header
    // zero, and the expected fields are read from that.
    std::memcpy(header, cut.data(), std::min<size_t>(length, 128));
    iccHeader expected;
    expected.FromFileBytes(header);
    EXPECT_EQ(profile.header.deviceClass, expected.deviceClass);
    EXPECT_EQ(profile.header.version, expected.version);
    // The size field is lowered to the bytes at hand, as in a normal load: a declared 3000 with a
    // cut at 140 becomes 140.
    EXPECT_EQ(profile.header.size, std::min<uint32_t>(expected.size, uint32_t(length)));
    // Only whole entries count: a cut at 140 leaves 8 bytes of the table and so no entry, one at
    // 156 leaves two. The test for 132 keeps the unsigned subtraction from wrapping.
    const uint64_t entriesHeld = length > 132 ? (length - 132) / 12 : 0;
    ASSERT_EQ(uint64_t(profile.tagCount), std::min<uint64_t>(entriesHeld, whole.tagCount));
    ASSERT_EQ(salvage.entries.size(), size_t(profile.tagCount));
    int32_t missing = 0;
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        const iccTagEntry& e = whole.tags[size_t(i)];
        EXPECT_EQ(profile.tags[size_t(i)].signature, e.signature) << i;
        const uint64_t end = uint64_t(e.offset) + e.size;
        // With a cut at 500, an entry at 400 of 100 bytes is intact because its end may equal the
        // length. One at 450 of 100 bytes is cut short, and one starting at 500 is outside.
        const iccEntryState state = end <= length       ? iccEntryState::Intact
                                    : e.offset < length ? iccEntryState::CutShort
                                                        : iccEntryState::Outside;
        EXPECT_EQ(salvage.entries[size_t(i)], state) << i;
        if (state == iccEntryState::Intact) {
            EXPECT_EQ(Bytes(profile, i), Bytes(whole, i)) << i;
        } else {
            ++missing;
            // A tag that is cut short hands out nothing at all, not even the bytes that are
            // present, so no caller can take a part for the whole.
            EXPECT_EQ(profile.GetTagData(i), nullptr) << i;
            EXPECT_EQ(profile.GetTagDataSize(i), 0u) << i;
        }
    }
    EXPECT_EQ(salvage.MissingCount(), missing);
}

TEST(Salvage, TruncatedCorpusProfilesKeepEveryTagInsideTheCut) {
    size_t checked = 0;
    for (const std::string& path : CorpusProfiles()) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> original = ReadFileBytes(path);
        // Inside the header, inside the table, at each tag's middle and one byte short of the end.
        std::vector<size_t> lengths = {1, 100, 131, 140};
        iccProfileRW whole;
        ASSERT_EQ(whole.LoadFromMemory(original.data(), original.size()), kStatusOk);
        for (int32_t i = 0; i < whole.tagCount; ++i)
            lengths.push_back(whole.tags[size_t(i)].offset + whole.tags[size_t(i)].size / 2);
        lengths.push_back(original.size() - 1);
        for (size_t length : lengths) {
            // Lengths that cut nothing off, or leave nothing at all, do not describe a damaged
            // file and are skipped.
            if (length == 0 || length >= original.size()) continue;
            // A cut in the trailing bytes of a file leaves a profile the loader takes.
            iccProfileRW probe;
            if (probe.LoadFromMemory(original.data(), length) == kStatusOk) continue;
            ExpectSalvagedCut(original, length);
            ++checked;
        }
    }
    // The four fixed lengths alone would give at most four checks per profile. More are required,
    // so cuts inside the tag data must have been tried as well.
    EXPECT_GT(checked, CorpusProfiles().size() * 4);
}

TEST(Salvage, BadMagicAndOversizedTableStillShowTheirTags) {
    std::vector<uint8_t> magic = ProfileOfTags(3);
    magic[36] = 'x';
    iccProfileRW profile;
    iccSalvage salvage;
    ASSERT_EQ(profile.SalvageFromMemory(magic.data(), magic.size(), salvage), kStatusOk);
    EXPECT_STREQ(salvage.refusal.reason(), "header: magic field is not 'acsp'");
    // The wrong magic is kept as it stands in the file and not corrected, so the damage remains
    // visible in the header.
    EXPECT_EQ(profile.header.magic, LoadBE32(magic.data() + 36));
    ASSERT_EQ(profile.tagCount, 3);
    EXPECT_EQ(Bytes(profile, 2), XyzTag(2, 4, 6));

    const std::vector<uint8_t> large = ProfileOfTags(kMaxTags + 4);
    // The same profile and salvage objects are used again, so this read has to replace everything
    // the first one left in them.
    ASSERT_EQ(profile.SalvageFromMemory(large.data(), large.size(), salvage), kStatusOk);
    EXPECT_STREQ(salvage.refusal.reason(), "tag table: tag count over 256 entries");
    EXPECT_EQ(salvage.declaredTagCount, uint32_t(kMaxTags + 4));
    // 260 entries are declared and 256 are kept. declaredTagCount still gives the larger number,
    // which tells the caller how many were left out.
    ASSERT_EQ(profile.tagCount, kMaxTags);
    EXPECT_EQ(Bytes(profile, kMaxTags - 1),
              XyzTag(kMaxTags - 1, 2 * (kMaxTags - 1), 3 * (kMaxTags - 1)));
}

TEST(Salvage, EntrySharingACutShortOnesOffsetKeepsItsBytes) {
    // Entry 2 starts where entry 1 does but is shorter, and lies in the file.
    std::vector<uint8_t> bytes = BuildProfile(
        {{"desc", DescTag({"shares"})}, {"rTRC", CurvTag({1, 2, 3, 4})}, {"gTRC", {}, 1}});
    // Entry 1 now claims 4000 bytes, far past the end, while entry 2 keeps its own size of 20 at
    // the same offset.
    PutBE32(bytes, 132 + 12 + 8, 4000);
    iccProfileRW profile;
    iccSalvage salvage;
    ASSERT_EQ(profile.SalvageFromMemory(bytes.data(), bytes.size(), salvage), kStatusOk);
    EXPECT_EQ(salvage.entries[1], iccEntryState::CutShort);
    // If sharing went by offset alone, entry 2 would refer to an entry that has no bytes and lose
    // data that is wholly in the file.
    EXPECT_EQ(salvage.entries[2], iccEntryState::Intact);
    EXPECT_EQ(Bytes(profile, 2), CurvTag({1, 2, 3, 4}));
}

TEST(Salvage, FromFileReadsWhatTheFileHolds) {
    const std::string dir = MakeTempDir("salvage");
    const std::vector<uint8_t> bytes = ProfileOfTags(5);
    // The last tag has 20 bytes, so removing 10 cuts through its middle and leaves the four before
    // it whole.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 10);
    WriteFileBytes(dir + "/cut.icc", cut);
    iccProfileRW profile;
    iccSalvage salvage;
    ASSERT_EQ(profile.SalvageFromFile(dir + "/cut.icc", salvage), kStatusOk);
    EXPECT_TRUE(salvage.Damaged());
    ASSERT_EQ(profile.tagCount, 5);
    EXPECT_EQ(salvage.entries[4], iccEntryState::CutShort);
    EXPECT_EQ(Bytes(profile, 3), XyzTag(3, 6, 9));
    EXPECT_EQ(profile.SalvageFromFile(dir + "/absent.icc", salvage), kStatusFileError);
    WriteFileBytes(dir + "/empty.icc", {});
    const iccStatus empty = profile.SalvageFromFile(dir + "/empty.icc", salvage);
    // An empty file can be opened but offers nothing to salvage, so it counts as invalid data,
    // unlike the absent file, which is a file error.
    EXPECT_EQ(empty, kStatusInvalidData);
    EXPECT_STREQ(empty.reason(), "profile: the file is empty");
    std::filesystem::remove_all(dir);
}

}  // namespace
