// Replacing tags, completing a profile with 'desc' and 'cprt', laying it out and writing it
// to memory and to files; written profiles are read back by Little CMS and checked with
// OpenSSL's MD5.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "model/curve.h"
#include "model/curve_type.h"
#include "model/multi_localized_type.h"
#include "model/profile.h"
#include "model/text_type.h"
#include "model/validate.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"
#include "tests/common/text_files.h"

namespace fs = std::filesystem;

namespace {

std::string LcmsText(cmsHPROFILE h, uint32_t signature) {
    auto* mlu = static_cast<cmsMLU*>(cmsReadTag(h, cmsTagSignature(signature)));
    if (!mlu) return "<none>";
    // With a null buffer the call returns the size needed. The extra zero in the buffer ends the
    // string even when that size is 0.
    const cmsUInt32Number n = cmsMLUgetASCII(mlu, "en", "US", nullptr, 0);
    std::vector<char> text(n + 1, 0);
    cmsMLUgetASCII(mlu, "en", "US", text.data(), n);
    return text.data();
}

// The tag table of written bytes, read here byte by byte.
std::vector<iccTagEntry> TableOf(const std::vector<uint8_t>& bytes) {
    // The tag count is at byte 128 and the 12-byte entries start at 132. The bytes must hold a
    // complete table, because the count is taken as it stands.
    std::vector<iccTagEntry> table(LoadBE32(bytes.data() + 128));
    for (size_t i = 0; i < table.size(); ++i) {
        const uint8_t* e = bytes.data() + 132 + 12 * i;
        table[i] = {LoadBE32(e), LoadBE32(e + 4), LoadBE32(e + 8)};
    }
    return table;
}

void SetYear(std::vector<uint8_t>& profile, uint16_t year) {
    profile[24] = uint8_t(year >> 8);
    profile[25] = uint8_t(year);
}

// The profile of the layout example: 'desc' of 100 bytes, three TRCs sharing one 14-byte
// curve, a 20-byte 'wtpt', no 'cprt'; dated 2009.
std::vector<uint8_t> LayoutExample(uint32_t version = 0x02100000) {
    // The number behind the empty data of 'gTRC' and 'bTRC' is the index of the entry whose block
    // they share, here 1 for 'rTRC'.
    std::vector<uint8_t> bytes = BuildProfile({{"desc", DescTag({"my profil"})},
                                               {"rTRC", CurvTag({0x0233})},
                                               {"gTRC", {}, 1},
                                               {"bTRC", {}, 1},
                                               {"wtpt", XyzTag(63190, 65536, 54061)}},
                                              version);
    SetYear(bytes, 2009);
    return bytes;
}

// Comparing the whole folder, and not one file, lets the save tests notice a temporary file left
// behind.
std::set<std::string> FolderEntries(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

// A failed load ends this helper but not the test that called it.
void Load(iccProfileRW& profile, const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
}

// An absent tag gives an empty vector, so a comparison with expected bytes fails instead of
// reading at index -1.
std::vector<uint8_t> TagBytes(iccProfileRW& profile, const char* signature) {
    const int32_t index = profile.FindTag(TextToSignature(signature));
    if (index < 0) return {};
    const uint8_t* data = profile.GetTagData(index);
    return std::vector<uint8_t>(data, data + profile.GetTagDataSize(index));
}

}  // namespace

TEST(ProfileWrite, LaysOutTheExample) {
    iccProfileRW profile;
    Load(profile, LayoutExample());
    std::vector<uint8_t> bytes;
    ASSERT_EQ(profile.SaveToMemory(bytes), kStatusOk);

    const std::vector<iccTagEntry> table = TableOf(bytes);
    ASSERT_EQ(table.size(), 6u);
    const char* order[] = {"desc", "rTRC", "gTRC", "bTRC", "wtpt", "cprt"};
    // The added 'cprt' makes six entries, so data starts at 132 + 6 * 12 = 204. 'desc' takes 100
    // bytes up to 304, the shared curve 14 up to 318 and two of padding, 'wtpt' 20 from 320 to
    // 340.
    const uint32_t offsets[] = {204, 304, 304, 304, 320, 340};
    const uint32_t sizes[] = {100, 14, 14, 14, 20};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(table[i].signature, TextToSignature(order[i])) << i;
        EXPECT_EQ(table[i].offset, offsets[i]) << i;
        // The size of 'cprt' depends on the notice and is checked further down.
        if (i < 5) {
            EXPECT_EQ(table[i].size, sizes[i]) << i;
        }
        // Saving also writes the new offsets into the profile in memory, so tags read before a
        // save are out of date after it.
        EXPECT_EQ(profile.tags[i].offset, offsets[i]) << "in memory " << i;
    }
    // Bytes 318 and 319 are the gap between the 14-byte curve and the next offset.
    EXPECT_EQ(bytes[318], 0);
    EXPECT_EQ(bytes[319], 0);

    const std::string notice = "Copyright (c) 2009 Prisolt";
    iccTextType cprt;
    ASSERT_EQ(cprt.SetRawData(bytes.data() + 340, table[5].size), kStatusOk);
    EXPECT_STREQ(cprt.GetText(), notice.c_str());
    // The text type adds 8 bytes of header and a terminator. The notice has 26 characters, so the
    // tag takes 35 bytes and ends at 375, one short of a multiple of 4.
    EXPECT_EQ(table[5].size, 9 + notice.size());
    // The last tag is padded to four bytes like the others; its size counts its data only.
    ASSERT_EQ(bytes.size(), 340 + table[5].size + 1);
    EXPECT_EQ(bytes.back(), 0);
    // The size in the header includes the final padding: 376 here.
    EXPECT_EQ(LoadBE32(bytes.data()), bytes.size());

    LcmsProfile lcms(bytes);
    ASSERT_NE(lcms.handle, nullptr);
    EXPECT_EQ(LcmsText(lcms.handle, cmsSigCopyrightTag), notice);
    EXPECT_EQ(LcmsText(lcms.handle, cmsSigProfileDescriptionTag), "my profil");
    EXPECT_EQ(LcmsRawTag(lcms.handle, MakeSignature("bTRC")), CurvTag({0x0233}));
}

TEST(ProfileWrite, SetTagOnSharedBlockReplacesItForAll) {
    iccProfileRW profile;
    Load(profile, LayoutExample());
    // 'gTRC' is not the owner of the shared block, so this covers replacing through a sharer. The
    // new curve has 12 bytes of header and two 16-bit entries.
    const std::vector<uint8_t> curve = CurvTag({0, 65535});
    ASSERT_EQ(curve.size(), 16u);
    ASSERT_EQ(profile.SetTag(MakeSignature("gTRC"), curve.data(), 16), kStatusOk);
    for (const char* trc : {"rTRC", "gTRC", "bTRC"})
        EXPECT_EQ(TagBytes(profile, trc), curve) << trc;

    std::vector<uint8_t> bytes;
    ASSERT_EQ(profile.SaveToMemory(bytes), kStatusOk);
    const std::vector<iccTagEntry> table = TableOf(bytes);
    // The block stays shared after the replacement: one offset and the new size in all three
    // entries. At 304 + 16 = 320 the next tag needs no padding, which is why 'wtpt' keeps its
    // offset although the curve has grown.
    for (size_t i : {1, 2, 3}) {
        EXPECT_EQ(table[i].offset, 304u);
        EXPECT_EQ(table[i].size, 16u);
    }
    EXPECT_EQ(table[4].offset, 320u);
    LcmsProfile lcms(bytes);
    ASSERT_NE(lcms.handle, nullptr);
    EXPECT_EQ(LcmsRawTag(lcms.handle, MakeSignature("rTRC")), curve);
}

TEST(ProfileWrite, SetTagReplacesOrAppends) {
    iccProfileRW profile;
    Load(profile, LayoutExample());
    const std::vector<uint8_t> black = XyzTag(0, 0, 0);
    // A signature that is not in the table is appended, so the indices of the existing tags stay
    // valid.
    ASSERT_EQ(profile.SetTag(MakeSignature("bkpt"), black.data(), 20), kStatusOk);
    ASSERT_EQ(profile.tagCount, 6);
    EXPECT_EQ(profile.tags[5].signature, MakeSignature("bkpt"));
    EXPECT_EQ(TagBytes(profile, "bkpt"), black);

    const std::vector<uint8_t> white = XyzTag(1, 2, 3);
    // A known signature is replaced in place and keeps its index.
    ASSERT_EQ(profile.SetTag(MakeSignature("wtpt"), white.data(), 20), kStatusOk);
    EXPECT_EQ(profile.tagCount, 6);
    EXPECT_EQ(profile.FindTag(MakeSignature("wtpt")), 4);
    EXPECT_EQ(TagBytes(profile, "wtpt"), white);

    // Bytes taken from the very block being replaced.
    const int32_t desc = profile.FindTag(MakeSignature("desc"));
    // The source pointer leads into the block that this call replaces, so the new bytes must be
    // copied before the old block is given up. Half of the 100 bytes is taken, to tell the result
    // from the old content.
    ASSERT_EQ(profile.SetTag(MakeSignature("desc"), profile.GetTagData(desc), 50), kStatusOk);
    const std::vector<uint8_t> desc100 = DescTag({"my profil"});
    EXPECT_EQ(TagBytes(profile, "desc"),
              std::vector<uint8_t>(desc100.begin(), desc100.begin() + 50));

    // Bad arguments must be refused before an entry is made; the absent "bad " tag below shows
    // that none was left.
    EXPECT_EQ(profile.SetTag(MakeSignature("bad "), black.data(), -1), kStatusFailed);
    EXPECT_EQ(profile.SetTag(MakeSignature("bad "), nullptr, 4), kStatusFailed);
    EXPECT_EQ(profile.FindTag(MakeSignature("bad ")), -1);
}

TEST(ProfileWrite, SetTagOfEncodedBytesStoresThemOrPassesTheRefusalUp) {
    iccProfileRW profile;
    Load(profile, LayoutExample());
    std::vector<uint8_t> before;
    // The first save adds 'cprt' to the profile in memory. Taking it now means that the later save
    // starts from the same six tags, and a difference could come from the refused SetTag alone.
    ASSERT_EQ(profile.SaveToMemory(before), kStatusOk);

    iccCurve empty;
    // The encoded bytes carry their own status, so a caller can hand them on without checking
    // first. A refusal must come back with its reason and leave the old 'rTRC' in place.
    const iccStatus refused = profile.SetTag(MakeSignature("rTRC"), empty.EncodedBytes());
    EXPECT_EQ(refused, kStatusFailed);
    ASSERT_NE(refused.reason(), nullptr);
    EXPECT_STREQ(refused.reason(), "curve: no curve held");
    std::vector<uint8_t> after;
    ASSERT_EQ(profile.SaveToMemory(after), kStatusOk);
    EXPECT_EQ(after, before);

    iccCurve curve;
    ASSERT_EQ(curve.CreateFor(kCurveSignature), kStatusOk);
    // Entries are given on the scale of 16-bit values, so 65535 is stored unchanged.
    const double ends[] = {0.0, 65535.0};
    ASSERT_EQ(curve.curve->SetEntries(2, ends), kStatusOk);
    const iccTagBytes encoded = curve.EncodedBytes();
    ASSERT_TRUE(encoded.status.ok());
    EXPECT_EQ(std::vector<uint8_t>(encoded.bytes.begin(), encoded.bytes.end()),
              CurvTag({0, 65535}));
    // The profile has no 'bkpt' yet, so this appends. A curve is accepted there: the call does not
    // tie the tag's type to its signature.
    ASSERT_EQ(profile.SetTag(MakeSignature("bkpt"), encoded), kStatusOk);
    EXPECT_EQ(TagBytes(profile, "bkpt"), CurvTag({0, 65535}));
    EXPECT_EQ(TagBytes(profile, "rTRC"), CurvTag({0x0233}));
}

TEST(ProfileWrite, SetTagOnFullTableIsRefused) {
    std::vector<TestTag> tags;
    for (int i = 0; i < kMaxTags; ++i) {
        char name[5];
        // Three digits keep the name at the four characters of a signature, and the buffer has
        // room for the terminator.
        std::snprintf(name, sizeof name, "t%03d", i);
        tags.push_back({name, XyzTag(i, i, i)});
    }
    // With 'desc' present, 'cprt' is the one tag that a save has to add.
    tags[0] = {"desc", DescTag({"full"})};
    iccProfileRW profile;
    Load(profile, BuildProfile(tags));
    const std::vector<uint8_t> black = XyzTag(0, 0, 0);
    EXPECT_EQ(profile.SetTag(MakeSignature("bkpt"), black.data(), 20), kStatusFailed);
    EXPECT_EQ(profile.tagCount, kMaxTags);
    EXPECT_EQ(profile.FindTag(MakeSignature("bkpt")), -1);
    EXPECT_EQ(TagBytes(profile, "t049"), XyzTag(49, 49, 49));
    // Replacing needs no new entry, so a full table does not stand in its way.
    EXPECT_EQ(profile.SetTag(MakeSignature("t049"), black.data(), 20), kStatusOk);
    // The missing 'cprt' cannot be added either.
    std::vector<uint8_t> bytes;
    // A refused save leaves the output vector empty.
    EXPECT_EQ(profile.SaveToMemory(bytes), kStatusFailed);
    EXPECT_TRUE(bytes.empty());
}

// A 'desc', a 'cprt' and a block of blockSize bytes that entries 3, 4, ... cover again, each
// from another offset or with another size: entry k starts 4 * (k / 2) bytes into the block and
// ends 4 * (k % 3) bytes before its end.
std::vector<uint8_t> OverlappingProfile(size_t blockSize, int entries) {
    // The block must be longer than the largest skip and cut together, or the unsigned size below
    // wraps round.
    std::vector<uint8_t> block(blockSize);
    // The factor 131 is odd, so 256 neighbouring bytes are all different, and i / 256 shifts the
    // pattern from one run to the next. Bytes 0 and 256 become 0 and 1, so data taken from a wrong
    // offset shows up.
    for (size_t i = 0; i < blockSize; ++i) block[i] = uint8_t(i * 131 + i / 256);
    std::vector<TestTag> tags = {
        {"desc", DescTag({"overlaps"})}, {"cprt", TextTag("none")}, {"blk0", block}};
    for (int k = 3; k < entries; ++k) {
        char name[8];
        std::snprintf(name, sizeof name, "o%03d", k % 1000);
        // The entries are first built as plain sharers of entry 2; the table is then patched,
        // because the builder takes whole blocks.
        tags.push_back({name, {}, 2});
    }
    std::vector<uint8_t> bytes = BuildProfile(tags);
    // Entry 2 is the block, and its offset field is at 132 + 24 + 4 = 160.
    const uint32_t blockOffset = LoadBE32(bytes.data() + 132 + 2 * 12 + 4);
    for (int k = 3; k < entries; ++k) {
        // Entry 3 skips 4 and cuts 0, entry 4 skips 8 and cuts 4, entry 5 skips 8 and cuts 8. From
        // 4 on the entries come in pairs with one offset but different sizes, the case in which
        // the later one takes the earlier one's size on saving.
        const uint32_t skip = 4 * uint32_t(k / 2), cut = 4 * uint32_t(k % 3);
        PutBE32(bytes, 132 + 12 * size_t(k) + 4, blockOffset + skip);
        PutBE32(bytes, 132 + 12 * size_t(k) + 8, uint32_t(blockSize) - skip - cut);
    }
    return bytes;
}

TEST(ProfileWrite, OverlappingEntriesShareOneCopyAndSaveWithoutDuplication) {
    const std::vector<uint8_t> bytes = OverlappingProfile(64 * 1024, kMaxTags);
    iccProfileRW profile;
    Load(profile, bytes);
    ASSERT_EQ(profile.tagCount, kMaxTags);
    // A copy and not a reference, because saving rewrites the entries and the old offset is still
    // needed afterwards.
    const iccTagEntry first = profile.tags[2];
    for (int32_t k = 2; k < kMaxTags; ++k) {
        const iccTagEntry& entry = profile.tags[size_t(k)];
        // Before a save the entries of a pair still have sizes of their own; only the written
        // table evens them out.
        ASSERT_EQ(profile.GetTagDataSize(k), entry.size) << k;
        // The bytes of every entry lie inside the one copy of the block.
        EXPECT_EQ(profile.GetTagData(k), profile.GetTagData(2) + (entry.offset - first.offset))
            << k;
        EXPECT_EQ(std::memcmp(profile.GetTagData(k), bytes.data() + entry.offset, entry.size), 0)
            << k;
    }

    std::vector<uint8_t> saved;
    ASSERT_EQ(profile.SaveToMemory(saved), kStatusOk);
    // Nothing is added: the saved file is no larger than the loaded one.
    EXPECT_LE(saved.size(), bytes.size());
    iccProfileRW reloaded;
    Load(reloaded, saved);
    ASSERT_EQ(reloaded.tagCount, kMaxTags);
    const iccTagEntry savedFirst = reloaded.tags[2];
    for (int32_t k = 0; k < kMaxTags; ++k) {
        const iccTagEntry& was = profile.tags[size_t(k)];
        const iccTagEntry& entry = reloaded.tags[size_t(k)];
        // An entry at the offset of an earlier one takes that one's size, as sharers do.
        const int32_t owner = profile.sharedIndex[size_t(k)];
        EXPECT_EQ(entry.size, LoadBE32(bytes.data() + 132 + 12 * size_t(owner) + 8)) << k;
        EXPECT_EQ(was.offset, entry.offset) << "in memory " << k;
        EXPECT_EQ(was.size, entry.size) << "in memory " << k;
        // The first two tags lie before the block and have no distance within it. Since the old
        // offset of the block is used here, this also requires the block to stay where it was in
        // the file.
        if (k >= 2) {
            EXPECT_EQ(entry.offset - savedFirst.offset, was.offset - first.offset) << k;
        }
        // The source offset comes from the loaded bytes, as the entries in memory have been
        // rewritten by the save.
        const uint32_t source = LoadBE32(bytes.data() + 132 + 12 * size_t(k) + 4);
        EXPECT_EQ(std::memcmp(reloaded.GetTagData(k), bytes.data() + source, entry.size), 0) << k;
    }
}

TEST(ProfileWrite, EntriesOverlappingAtAnUnalignedDistanceSaveOnAlignedOffsets) {
    // Entries 3 and 4 start 2 and 6 bytes into the block, entry 5 8 bytes into it.
    const uint32_t blockSize = 64;
    std::vector<uint8_t> bytes = OverlappingProfile(blockSize, 6);
    const uint32_t blockOffset = LoadBE32(bytes.data() + 132 + 2 * 12 + 4);
    // The block itself starts at a multiple of 4, so skips of 2 and 6 cannot be reached by an
    // aligned offset inside it and need their bytes at another place. The skip of 8 can stay. The
    // sizes keep each range inside the 64 bytes: the longest reach is 6 + 41 = 47.
    const struct { uint32_t skip, size; } entries[] = {{2, 30}, {6, 41}, {8, 20}};
    for (size_t k = 0; k < std::size(entries); ++k) {
        PutBE32(bytes, 132 + 12 * (3 + k) + 4, blockOffset + entries[k].skip);
        PutBE32(bytes, 132 + 12 * (3 + k) + 8, entries[k].size);
    }
    iccProfileRW profile;
    Load(profile, bytes);
    std::vector<uint8_t> saved;
    ASSERT_EQ(profile.SaveToMemory(saved), kStatusOk);
    EXPECT_EQ(saved.size() % 4, 0u);
    EXPECT_EQ(LoadBE32(saved.data()), saved.size());

    const std::vector<iccTagEntry> table = TableOf(saved);
    ASSERT_EQ(table.size(), 6u);
    for (size_t k = 0; k < table.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(table[k].offset % 4, 0u);
        const uint32_t source = LoadBE32(bytes.data() + 132 + 12 * k + 4);
        // No two entries have the same offset here, so each one keeps its own size, unlike the
        // pairs of the test before.
        ASSERT_EQ(table[k].size, LoadBE32(bytes.data() + 132 + 12 * k + 8));
        // The sum is taken in 64 bits so that it cannot wrap, and it is asserted first because
        // memcmp reads that range.
        ASSERT_LE(uint64_t(table[k].offset) + table[k].size, saved.size());
        EXPECT_EQ(std::memcmp(saved.data() + table[k].offset, bytes.data() + source, table[k].size),
                  0);
    }
    // The entry a multiple of four bytes into the block still lies over the block's bytes.
    EXPECT_EQ(table[5].offset, table[2].offset + 8);
    LcmsProfile lcms(saved);
    ASSERT_NE(lcms.handle, nullptr);
    EXPECT_EQ(LcmsRawTag(lcms.handle, MakeSignature("o004")),
              std::vector<uint8_t>(bytes.begin() + blockOffset + 6,
                                   bytes.begin() + blockOffset + 6 + 41));
}

TEST(ProfileWrite, ReplacingAnOverlappingEntryLeavesTheOthersBytes) {
    const std::vector<uint8_t> bytes = OverlappingProfile(4096, 8);
    iccProfileRW profile;
    Load(profile, bytes);
    // Entry 3 is alone at its offset, 4 bytes into the block, so replacing it must not reach the
    // entries that merely overlap it. Replacing one of a pair would change both.
    const std::vector<uint8_t> curve = CurvTag({7, 8, 9});
    ASSERT_EQ(profile.SetTag(MakeSignature("o003"), curve.data(), int32_t(curve.size())),
              kStatusOk);
    std::vector<uint8_t> saved;
    ASSERT_EQ(profile.SaveToMemory(saved), kStatusOk);
    // The curve takes 12 + 6 = 18 bytes, and padding adds three at most. A larger file would mean
    // that part of the block was written twice.
    EXPECT_LE(saved.size(), bytes.size() + curve.size() + 3);
    iccProfileRW reloaded;
    Load(reloaded, saved);
    EXPECT_EQ(TagBytes(reloaded, "o003"), curve);
    for (int32_t k = 2; k < 8; ++k) {
        if (k == 3) continue;
        // Entries 5 and 7 are saved with the sizes of their owners 4 and 6, so the expected size
        // is read from the owner and the bytes from the entry's own offset.
        const int32_t owner = profile.sharedIndex[size_t(k)];
        const uint32_t offset = LoadBE32(bytes.data() + 132 + 12 * size_t(k) + 4);
        const uint32_t size = LoadBE32(bytes.data() + 132 + 12 * size_t(owner) + 8);
        ASSERT_EQ(reloaded.GetTagDataSize(k), size) << k;
        EXPECT_EQ(std::memcmp(reloaded.GetTagData(k), bytes.data() + offset, size), 0) << k;
    }
}

TEST(ProfileWrite, FullTableWithoutRoomForTheAddedTagsIsRefusedUnchanged) {
    // A save must add whichever of 'desc' and 'cprt' is missing, so it succeeds if the free
    // entries cover those. One free entry is enough for 'cprt' alone but not for both.
    struct Case {
        const char* name;
        int tags;
        bool desc, cprt;
        bool saves;
    } cases[] = {
        {"full, no cprt", kMaxTags, true, false, false},
        {"full, no desc", kMaxTags, false, true, false},
        {"one free, neither", kMaxTags - 1, false, false, false},
        {"one free, no cprt", kMaxTags - 1, true, false, true},
        {"two free, neither", kMaxTags - 2, false, false, true},
    };
    const std::string dir = MakeTempDir("full-table");
    for (const Case& c : cases) {
        std::vector<TestTag> tags;
        for (int i = 0; i < c.tags; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "t%03d", i % 1000);
            tags.push_back({name, XyzTag(i, i, i)});
        }
        // The named tags take the places of numbered ones, so the count stays as the case gives
        // it.
        if (c.desc) tags[0] = {"desc", DescTag({"full"})};
        if (c.cprt) tags[1] = {"cprt", TextTag("mine")};
        const std::vector<uint8_t> bytes = BuildProfile(tags);
        iccProfileRW profile;
        Load(profile, bytes);
        EXPECT_EQ(profile.HasRoomForAddedTags(), c.saves) << c.name;
        const std::string path = dir + "/out.icc";
        // The cases share one path; a file left by an earlier one would spoil the check that a
        // refused save writes nothing.
        std::filesystem::remove(path);
        // Saving to a file supplies a name for a missing 'desc', so a refusal here comes from the
        // lack of room and not from a missing description.
        const iccStatus status = profile.SaveToFile(path);
        if (c.saves) {
            EXPECT_EQ(status, kStatusOk) << c.name;
            continue;
        }
        EXPECT_EQ(status, kStatusFailed) << c.name;
        ASSERT_NE(status.reason(), nullptr) << c.name;
        EXPECT_NE(std::string(status.reason()).find("no room"), std::string::npos) << c.name;
        EXPECT_FALSE(fs::exists(path)) << c.name;
        std::vector<uint8_t> memory;
        EXPECT_EQ(profile.SaveToMemory(memory), kStatusFailed) << c.name;
        // Nothing was added to the profile in memory on the way.
        EXPECT_EQ(profile.tagCount, c.tags) << c.name;
        // The case with one free entry matters most: adding 'desc' first and failing on 'cprt'
        // would leave the profile changed. Room must be checked for both before either is added.
        EXPECT_EQ(profile.FindTag(MakeSignature("desc")) >= 0, c.desc) << c.name;
        EXPECT_EQ(profile.FindTag(MakeSignature("cprt")) >= 0, c.cprt) << c.name;
    }
    fs::remove_all(dir);
}

TEST(ProfileWrite, Version4GainsIdentifierAndMlucCopyright) {
    iccProfileRW profile;
    Load(profile, LayoutExample(0x04300000));
    std::vector<uint8_t> bytes;
    ASSERT_EQ(profile.SaveToMemory(bytes), kStatusOk);
    // Bytes 84 to 99 hold the profile identifier, compared with a digest that OpenSSL computes
    // from the same bytes.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 84, bytes.begin() + 100),
              OpenSslProfileId(bytes));
    // The identifier lives only in the written bytes.
    EXPECT_EQ(std::vector<uint8_t>(profile.header.profileID, profile.header.profileID + 16),
              std::vector<uint8_t>(16, 0));

    iccMultiLocalizedUnicodeType cprt;
    ASSERT_EQ(cprt.LoadFromProfileBySignature(MakeSignature("cprt"), profile), kStatusOk);
    ASSERT_EQ(cprt.recordCount, 1u);
    EXPECT_EQ(cprt.records[0].language, kLanguageEnglish);
    EXPECT_EQ(cprt.records[0].country, kCountryUS);
    LcmsProfile lcms(bytes);
    ASSERT_NE(lcms.handle, nullptr);
    EXPECT_EQ(LcmsText(lcms.handle, cmsSigCopyrightTag), "Copyright (c) 2009 Prisolt");
}

TEST(ProfileWrite, EmptyTableNeedsTheFileName) {
    TempFolder folder;
    iccProfileRW profile;
    Load(profile, BuildProfile({}));
    std::vector<uint8_t> bytes;
    // There is no file name to describe the profile by, so the save is refused, and the count of 0
    // shows that 'cprt' was not added before the refusal.
    EXPECT_EQ(profile.SaveToMemory(bytes), kStatusFailed);
    EXPECT_EQ(profile.tagCount, 0);

    const std::string path = folder.File("empty.icc");
    ASSERT_EQ(profile.SaveToFile(path), kStatusOk);
    bytes = ReadFileBytes(path);
    const std::vector<iccTagEntry> table = TableOf(bytes);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].signature, MakeSignature("desc"));
    EXPECT_EQ(table[1].signature, MakeSignature("cprt"));
    LcmsProfile lcms(bytes);
    ASSERT_NE(lcms.handle, nullptr);
    EXPECT_EQ(LcmsText(lcms.handle, cmsSigProfileDescriptionTag), "empty.icc");
    // The finished file is alone in the folder, so nothing temporary remains.
    EXPECT_EQ(FolderEntries(folder.path), std::set<std::string>{"empty.icc"});
}

// Both kinds of slash separate on this platform too, and the last one of either kind counts:
// "mixed\dir/last.icc" gives "last.icc". A path that ends in a separator has an empty name.
TEST(ProfileWrite, FileNameFromPath) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {{"C:\\profiles\\my.icc", "my.icc"},
                 {"/tmp/a/b.icm", "b.icm"},
                 {"plain.icc", "plain.icc"},
                 {"mixed\\dir/last.icc", "last.icc"},
                 {"dir/", ""},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(iccProfileRW::FileNameFromPath(c.path), c.name) << c.path;
}

TEST(ProfileWrite, MissingDescriptionComesFromTheFileName) {
    struct Case {
        uint32_t version;
        uint32_t type;
    } cases[] = {{0x02100000, kTypeTextDescription}, {0x04200000, kTypeMultiLocalizedUnicode}};
    for (const auto& c : cases) {
        TempFolder folder;
        iccProfileRW profile;
        Load(profile, BuildProfile({{"wtpt", XyzTag(63190, 65536, 54061)}}, c.version));
        const std::string path = folder.File("my.icc");
        ASSERT_EQ(profile.SaveToFile(path), kStatusOk);
        // The save has put the description into the profile in memory as well, in the type that
        // fits the version.
        EXPECT_EQ(profile.GetTagTypeSignature(profile.FindTag(MakeSignature("desc"))), c.type);
        const std::vector<uint8_t> bytes = ReadFileBytes(path);
        LcmsProfile lcms(bytes);
        ASSERT_NE(lcms.handle, nullptr);
        EXPECT_EQ(LcmsText(lcms.handle, cmsSigProfileDescriptionTag), "my.icc");
        // Added tags go behind the existing ones, 'desc' before 'cprt'.
        EXPECT_EQ(LcmsSignatures(lcms.handle),
                  (std::vector<uint32_t>{MakeSignature("wtpt"), MakeSignature("desc"),
                                         MakeSignature("cprt")}));
    }
}

TEST(ProfileWrite, SaveReplacesAnExistingFileAndKeepsItsMode) {
    TempFolder folder;
    const std::string path = folder.File("out.icc");
    // The old file is far longer than the new profile, so a save that wrote over it without
    // shortening it would leave a tail and fail the size check.
    WriteFileBytes(path, std::vector<uint8_t>(5000, 0xEE));
    // A mode that newly created files do not usually get, so keeping it cannot happen by chance.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    iccProfileRW profile;
    Load(profile, LayoutExample());
    ASSERT_EQ(profile.SaveToFile(path), kStatusOk);
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes.size(), LoadBE32(bytes.data()));
    LcmsProfile lcms(bytes);
    EXPECT_NE(lcms.handle, nullptr);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(FolderEntries(folder.path), std::set<std::string>{"out.icc"});
}

TEST(ProfileWrite, FailedWriteKeepsTheExistingFile) {
    TempFolder folder;
    const std::string path = folder.File("keep.icc");
    // The old file stays below the 200-byte limit set further down, while the profile needs 376
    // bytes.
    const std::vector<uint8_t> before(100, 0x5A);
    WriteFileBytes(path, before);
    iccProfileRW profile;
    Load(profile, LayoutExample());

    // Files of this process may not grow past 200 bytes, so writing the profile fails.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process when the limit is passed. Ignored, it lets the write
    // return an error that the save can report.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    rlimit small = saved;
    small.rlim_cur = 200;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The status is kept and checked after the limit is restored. An assertion that returned early
    // here would leave the limit in force for later tests and for the test output.
    const iccStatus status = profile.SaveToFile(path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(status, kStatusFileError);
    // The old content must survive in full, so the target may not be opened for writing before the
    // new bytes are complete.
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(FolderEntries(folder.path), std::set<std::string>{"keep.icc"});
}

TEST(ProfileWrite, SaveIntoMissingFolderFails) {
    TempFolder folder;
    iccProfileRW profile;
    Load(profile, LayoutExample());
    // The missing folder is not created on the way, as the empty listing below shows.
    EXPECT_EQ(profile.SaveToFile(folder.File("missing/out.icc")), kStatusFileError);
    EXPECT_TRUE(FolderEntries(folder.path).empty());
    // A folder in place of the file is not replaced either.
    fs::create_directory(folder.File("taken.icc"));
    EXPECT_EQ(profile.SaveToFile(folder.File("taken.icc")), kStatusFileError);
    EXPECT_EQ(FolderEntries(folder.path), std::set<std::string>{"taken.icc"});
}

class CorpusWrite : public ::testing::TestWithParam<std::string> {};

TEST_P(CorpusWrite, LittleCmsReadsTheWrittenProfile) {
    const std::vector<uint8_t> original = ReadFileBytes(GetParam());
    iccProfileRW profile;
    Load(profile, original);
    // Copied before the save, which adds entries and rewrites offsets.
    const std::vector<iccTagEntry> before(profile.tags.begin(),
                                          profile.tags.begin() + profile.tagCount);
    std::set<uint32_t> added;
    for (const char* s : {"desc", "cprt"})
        if (profile.FindTag(TextToSignature(s)) < 0) added.insert(TextToSignature(s));
    // SaveToMemory has no file name for a missing description, so it is added by hand here. A
    // missing 'cprt' is left to the save.
    if (added.count(MakeSignature("desc"))) {
        ASSERT_EQ(profile.AddDescription(BaseName(GetParam()).c_str()), kStatusOk);
    }

    std::vector<uint8_t> written;
    ASSERT_EQ(profile.SaveToMemory(written), kStatusOk);
    // The original is opened in Little CMS too, so tags are compared as that library reads them
    // from both files.
    LcmsProfile peer(original);
    LcmsProfile lcms(written);
    ASSERT_NE(peer.handle, nullptr);
    ASSERT_NE(lcms.handle, nullptr);

    std::vector<uint32_t> expected;
    for (const auto& entry : before) expected.push_back(entry.signature);
    // The order follows the adding: 'desc' first, then 'cprt'.
    for (const char* s : {"desc", "cprt"})
        if (added.count(TextToSignature(s))) expected.push_back(TextToSignature(s));
    EXPECT_EQ(LcmsSignatures(lcms.handle), expected);
    for (const auto& entry : before) {
        EXPECT_EQ(LcmsRawTag(lcms.handle, entry.signature),
                  LcmsRawTag(peer.handle, entry.signature))
            << SignatureToText(entry.signature);
    }

    // With shared and overlapping data the last table entry need not end last, so the highest end
    // of them all is searched.
    uint64_t end = 0;
    for (const auto& entry : TableOf(written)) {
        EXPECT_EQ(entry.offset % 4, 0u) << SignatureToText(entry.signature);
        end = std::max(end, uint64_t(entry.offset) + entry.size);
    }
    // The file ends with the last tag's padding to four bytes, zero.
    ASSERT_EQ((end + 3) / 4 * 4, written.size());
    EXPECT_TRUE(std::all_of(written.begin() + std::ptrdiff_t(end), written.end(),
                            [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(LoadBE32(written.data()), written.size());
    iccProfileRW reread;
    Load(reread, written);
    // Profiles of the corpus may bring findings of their own; the three named here concern the
    // layout, which the save decides.
    for (const iccFinding& finding : Validate(reread, written)) {
        EXPECT_NE(finding.code, "file-size-unaligned");
        EXPECT_NE(finding.code, "file-trailing-bytes");
        EXPECT_NE(finding.code, "tag-offset-unaligned") << SignatureToText(finding.tag);
    }
    if (profile.IsVersion4()) {
        EXPECT_EQ(std::vector<uint8_t>(written.begin() + 84, written.begin() + 100),
                  OpenSslProfileId(written));
    } else {
        // An older profile gets no identifier: the bytes at its place are written as they were
        // loaded.
        EXPECT_TRUE(std::equal(written.begin() + 84, written.begin() + 100, original.begin() + 84));
    }
}

INSTANTIATE_TEST_SUITE_P(Debian, CorpusWrite, ::testing::ValuesIn(CorpusProfiles()),
                         [](const auto& info) { return CorpusTestName(info.param, info.index); });
