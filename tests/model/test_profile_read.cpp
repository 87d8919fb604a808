/*
 * Builds small profiles in memory, patches single big-endian fields or cuts bytes off, and checks
 * what iccProfileRW accepts, adjusts or refuses on loading. The patched offsets follow one layout:
 * a 128-byte header, the tag count at 128, then from 132 on 12-byte entries of signature, offset
 * and size. Memory loads are followed by lookups by index or signature, which must agree on who
 * owns a shared block. Other tests load real files, where opening and reading can fail in their
 * own ways. Where one profile object is loaded repeatedly, the later result must not depend on the
 * earlier one.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "model/profile.h"
#include "tests/common/corpus.h"
#include "tests/common/tag_fixtures.h"

namespace {

// The number after the empty data of gTRC is the index of the entry whose data it reuses, so this
// profile has three entries but only two blocks: 20 bytes of XYZ and 14 of curve.
std::vector<uint8_t> SmallProfile() {
    return BuildProfile({{"wtpt", XyzTag(0x0000F6D6, 0x00010000, 0x0000D32D)},
                         {"rTRC", CurvTag({0x0233})},
                         {"gTRC", {}, 1}});
}

iccStatus Load(iccProfileRW& p, const std::vector<uint8_t>& bytes) {
    return p.LoadFromMemory(bytes.data(), bytes.size());
}

}  // namespace

TEST(ProfileRead, ShortSourcesAreRefused) {
    const std::vector<uint8_t> full = SmallProfile();
    iccProfileRW p;
    // 127 is one byte short of the header and 131 is one byte short of the tag count that ends at
    // 132, so both limits are tried at their edge.
    EXPECT_EQ(p.LoadFromMemory(full.data(), 127), kStatusInvalidData);
    EXPECT_EQ(p.LoadFromMemory(full.data(), 131), kStatusInvalidData);
    EXPECT_EQ(p.LoadFromMemory(nullptr, 0), kStatusInvalidData);

    const std::string dir = MakeTempDir("prisolt-read");
    const std::string path127 = dir + "/127.icc";
    const std::string path128 = dir + "/128.icc";
    WriteFileBytes(path127, std::vector<uint8_t>(full.begin(), full.begin() + 127));
    WriteFileBytes(path128, std::vector<uint8_t>(full.begin(), full.begin() + 128));
    EXPECT_EQ(p.LoadFromFile(path127), kStatusInvalidData);
    EXPECT_EQ(p.LoadFromFile(path128), kStatusInvalidData);
    // A path that cannot be read as a file gives kStatusFileError, while a readable file with too
    // few bytes gives kStatusInvalidData; callers can tell the two apart.
    EXPECT_EQ(p.LoadFromFile(dir + "/missing.icc"), kStatusFileError);
    EXPECT_EQ(p.LoadFromFile(dir), kStatusFileError);
    std::filesystem::remove_all(dir);
}

TEST(ProfileRead, SizeFieldLargerThanStreamIsLowered) {
    std::vector<uint8_t> bytes = SmallProfile();
    // The zeros added at the end belong to no tag. They make the true length 3000, so that a size
    // field can be tried on both sides of it.
    bytes.resize(3000, 0);
    iccProfileRW p;
    PutBE32(bytes, 0, 5000);
    ASSERT_EQ(Load(p, bytes), kStatusOk);
    EXPECT_EQ(p.header.size, 3000u);
    // A size field below the true length stays as it is: 5000 became 3000, but 1000 remains 1000
    // although 3000 bytes were given.
    PutBE32(bytes, 0, 1000);
    ASSERT_EQ(Load(p, bytes), kStatusOk);
    EXPECT_EQ(p.header.size, 1000u);
}

TEST(ProfileRead, WrongMagicIsRefused) {
    std::vector<uint8_t> bytes = SmallProfile();
    // The two middle letters are swapped, so a check of only the first or last letter would let
    // this through.
    PutBE32(bytes, 36, MakeSignature("ascp"));
    iccProfileRW p;
    EXPECT_EQ(Load(p, bytes), kStatusInvalidData);
}

TEST(ProfileRead, IlluminantAwayFromD50LoadsWithWarning) {
    std::vector<uint8_t> bytes = SmallProfile();
    // The three illuminant values stand at bytes 68, 72 and 76 as signed 16.16 fixed-point
    // numbers; the cast keeps their bits for the unsigned writer. X is 0.9505 here against 0.9642
    // for D50.
    PutBE32(bytes, 68, uint32_t(DoubleToS15Fixed16(0.9505)));
    PutBE32(bytes, 72, uint32_t(DoubleToS15Fixed16(1.0)));
    PutBE32(bytes, 76, uint32_t(DoubleToS15Fixed16(1.089)));
    iccProfileRW p;
    ASSERT_EQ(Load(p, bytes), kStatusOk);
    // Loading reports success and leaves the warning to Validate, so a caller that wants to know
    // about the illuminant has to ask for it separately.
    EXPECT_EQ(p.header.Validate(), kStatusWarnHeader);
    EXPECT_EQ(p.header.Validate(p.header.size), kStatusWarnHeader);
}

TEST(ProfileRead, HeaderValidateOrder) {
    iccHeader h;
    h.SetDefaults();
    EXPECT_EQ(h.Validate(), kStatusOk);
    // The argument is the length to compare with the size field, which is 128 by default. 128
    // agrees and 129 gives a warning; without an argument no length is compared.
    EXPECT_EQ(h.Validate(128), kStatusOk);
    EXPECT_EQ(h.Validate(129), kStatusWarnHeader);
    // The two offsets enclose the tolerance on Z: 0.0051 away from 0.8249 is warned about and
    // 0.0049 is not, with room for the rounding to 1/65536.
    h.illuminant[2] = DoubleToS15Fixed16(0.8249 + 0.0051);
    EXPECT_EQ(h.Validate(), kStatusWarnHeader);
    h.illuminant[2] = DoubleToS15Fixed16(0.8249 + 0.0049);
    EXPECT_EQ(h.Validate(), kStatusOk);
    // The illuminant is back within tolerance and the length agrees, so the wrong magic alone must
    // turn the result into a refusal, not a warning.
    h.magic = 0;
    EXPECT_EQ(h.Validate(128), kStatusInvalidData);
}

TEST(ProfileRead, HeaderDefaultsAndSwapRoundTrip) {
    iccHeader h;
    h.SetDefaults();
    EXPECT_EQ(h.size, 128u);
    EXPECT_EQ(h.cmmType, MakeSignature("Lino"));
    EXPECT_EQ(h.version, 0x02200000u);
    EXPECT_EQ(h.deviceClass, 0xFFFFFFFFu);
    EXPECT_EQ(h.pcs, MakeSignature("Lab "));
    EXPECT_EQ(h.platform, MakeSignature("MSFT"));
    EXPECT_EQ(h.creator, MakeSignature("QZ  "));
    // 63190 is 0.9642 times 65536, rounded, the same number as the 0xF6D6 used in the white point
    // tags.
    EXPECT_EQ(h.illuminant[0], 63190);
    uint8_t file[128];
    h.ToFileBytes(file);
    // Reading the bytes back with big-endian loads checks the file order itself. The round trip
    // below could not, since a swap forgotten in both directions would cancel out.
    EXPECT_EQ(LoadBE32(file + 4), MakeSignature("Lino"));
    EXPECT_EQ(LoadBE16(file + 24), h.dateTime.year);
    EXPECT_EQ(LoadBE32(file + 36), kMagicAcsp);
    iccHeader back;
    back.FromFileBytes(file);
    // The comparison covers the 128 bytes of the struct, so it also relies on iccHeader having the
    // file's layout without padding.
    EXPECT_EQ(std::memcmp(&back, &h, 128), 0);
}

TEST(ProfileRead, SharedBlocksLoadOnce) {
    const std::vector<uint8_t> bytes =
        BuildProfile({{"rTRC", CurvTag({0x0233})},
                      {"gTRC", {}, 0},
                      {"bTRC", {}, 0},
                      {"wtpt", XyzTag(0x0000F6D6, 0x00010000, 0x0000D32D)}});
    iccProfileRW p;
    ASSERT_EQ(Load(p, bytes), kStatusOk);
    ASSERT_EQ(p.tagCount, 4);
    // An owner has its own index in sharedIndex and a sharer has the owner's, so one lookup leads
    // to the bytes without following a chain.
    EXPECT_EQ(p.sharedIndex[0], 0);
    EXPECT_EQ(p.sharedIndex[1], 0);
    EXPECT_EQ(p.sharedIndex[2], 0);
    EXPECT_EQ(p.sharedIndex[3], 3);
    EXPECT_EQ(p.GetTagData(1), p.GetTagData(0));
    EXPECT_EQ(p.GetTagData(2), p.GetTagData(0));
    // Only the owner's slot in tagData holds a block. Code that reads tagData directly sees null
    // for a sharer and has to go through GetTagData instead.
    EXPECT_EQ(p.tagData[1], nullptr);
    EXPECT_EQ(p.FindTag(MakeSignature("gTRC")), 1);
    EXPECT_EQ(p.FindTag(MakeSignature("bTRC")), 2);
    EXPECT_EQ(p.FindTag(MakeSignature("kTRC")), -1);
    EXPECT_EQ(p.GetTagTypeSignature(2), MakeSignature("curv"));
    EXPECT_EQ(p.GetTagTypeSignature(3), MakeSignature("XYZ "));
    // Index 4 is one past the last entry. Each accessor has its own answer for a bad index: all
    // ones for a type signature and null for data or an entry.
    EXPECT_EQ(p.GetTagTypeSignature(4), 0xFFFFFFFFu);
    EXPECT_EQ(p.GetTagData(-1), nullptr);
    EXPECT_EQ(p.GetTagEntry(4), nullptr);
    EXPECT_EQ(p.GetTagEntry(3)->size, 20u);
}

TEST(ProfileRead, EntryLargerThanTheBlockAtItsOffsetKeepsItsOwnBytes) {
    // An empty 'zero' tag stands at the offset of the curve; a 'gTRC' twin declares 60 bytes.
    std::vector<uint8_t> bytes =
        BuildProfile({{"zero", {}}, {"rTRC", CurvTag({1})}, {"gTRC", {}, 1}, {"bTRC", {}, 1}});
    // The extra 100 bytes keep the 60-byte entry inside the file; without them the load would be
    // refused before any sharing is decided.
    bytes.resize(bytes.size() + 100, 0);
    // 132 + 12 + 4 is the offset field of entry 1, the curve. The next three writes change the
    // offset of entry 0 and the sizes of entries 2 and 3.
    const uint32_t curveOffset = LoadBE32(bytes.data() + 132 + 12 + 4);
    PutBE32(bytes, 132 + 4, curveOffset);
    PutBE32(bytes, 132 + 24 + 8, 60);
    PutBE32(bytes, 132 + 36 + 8, 10);
    iccProfileRW p;
    ASSERT_EQ(Load(p, bytes), kStatusOk);
    // Entry 0 has the same offset but no bytes, so it cannot serve the curve's 14. Matching by
    // offset alone would give the curve an empty block.
    EXPECT_EQ(p.sharedIndex[1], 1);
    EXPECT_EQ(p.GetTagDataSize(1), 14u);
    EXPECT_EQ(p.GetTagTypeSignature(1), MakeSignature("curv"));
    // 60 bytes do not fit in the 14-byte block of entry 1, so entry 2 loads its own, which starts
    // with the same 14 bytes.
    EXPECT_EQ(p.sharedIndex[2], 2);
    EXPECT_EQ(p.GetTagDataSize(2), 60u);
    EXPECT_EQ(std::memcmp(p.GetTagData(2), p.GetTagData(1), 14), 0);
    EXPECT_EQ(p.sharedIndex[3], 1);  // ten bytes fit in the curve's block
    EXPECT_EQ(p.GetTagData(3), p.GetTagData(1));
    // The size comes from the entry itself, not from the block it shares: 10 here, although the
    // block holds 14.
    EXPECT_EQ(p.GetTagDataSize(3), 10u);
    uint32_t size = 0;
    EXPECT_EQ(p.GetTagDataBySignature(MakeSignature("bTRC"), size), p.GetTagData(1));
    EXPECT_EQ(size, 10u);
}

TEST(ProfileRead, DuplicateSignatureFindsFirst) {
    const std::vector<uint8_t> bytes = BuildProfile(
        {{"wtpt", XyzTag(0x0000F6D6, 0x00010000, 0x0000D32D)}, {"wtpt", CurvTag({2})}});
    iccProfileRW p;
    ASSERT_EQ(Load(p, bytes), kStatusOk);
    EXPECT_EQ(p.FindTag(MakeSignature("wtpt")), 0);
    uint32_t size = 0;
    EXPECT_EQ(p.GetTagDataBySignature(MakeSignature("wtpt"), size), p.GetTagData(0));
    EXPECT_EQ(size, 20u);
    // 77 is a marker: a failed lookup must leave the caller's size untouched, so only the returned
    // pointer tells whether the tag was found.
    size = 77;
    EXPECT_EQ(p.GetTagDataBySignature(MakeSignature("none"), size), nullptr);
    EXPECT_EQ(size, 77u);
}

TEST(ProfileRead, EmptyTagTableLoads) {
    iccProfileRW p;
    ASSERT_EQ(Load(p, BuildProfile({})), kStatusOk);
    EXPECT_EQ(p.tagCount, 0);
    EXPECT_FALSE(p.readOnly);
    EXPECT_FALSE(p.isFile);
    EXPECT_EQ(p.source, nullptr);
}

TEST(ProfileRead, ReloadReplacesEverything) {
    iccProfileRW p;
    ASSERT_EQ(Load(p, BuildProfile({{"wtpt", XyzTag(0x0000F6D6, 0x00010000, 0x0000D32D)},
                                    {"rTRC", CurvTag({1})},
                                    {"gTRC", {}, 1}})),
              kStatusOk);
    ASSERT_EQ(Load(p, BuildProfile({{"bTRC", CurvTag({3})}})), kStatusOk);
    EXPECT_EQ(p.tagCount, 1);
    EXPECT_EQ(p.FindTag(MakeSignature("wtpt")), -1);
    // Slots past the new count are cleared too. Entry 1 was rTRC in the first profile and must not
    // remain readable behind a count of 1.
    EXPECT_EQ(p.tags[1].signature, 0u);
    EXPECT_EQ(p.sharedIndex[0], 0);
    EXPECT_EQ(p.GetTagData(1), nullptr);
}

TEST(ProfileRead, RefusedReadKeepsNothingOfThePreviousProfile) {
    // The first profile shares one block among its three TRC entries; the second has four
    // blocks of its own and a last entry that runs past its end.
    const std::vector<uint8_t> shared = BuildProfile(
        {{"rTRC", CurvTag({0x0233})}, {"gTRC", {}, 0}, {"bTRC", {}, 0}, {"wtpt", XyzTag(1, 2, 3)}});
    std::vector<uint8_t> broken = BuildProfile({{"rTRC", CurvTag({1})},
                                                {"gTRC", CurvTag({2, 3})},
                                                {"bTRC", CurvTag({4, 5, 6})},
                                                {"wtpt", XyzTag(1, 2, 3)}});
    // This enlarges the size of entry 3, the last one, so the fault lies behind three entries that
    // are sound by themselves.
    PutBE32(broken, 132 + 36 + 8, 0x00100000);
    iccProfileRW p;
    ASSERT_EQ(Load(p, shared), kStatusOk);
    // A block too short for a tag count is refused before anything changes.
    ASSERT_EQ(p.LoadFromMemory(broken.data(), 131), kStatusInvalidData);
    EXPECT_EQ(p.tagCount, 4);
    EXPECT_EQ(p.sharedIndex[2], 0);
    EXPECT_EQ(p.GetTagData(2), p.GetTagData(0));
    ASSERT_EQ(Load(p, broken), kStatusInvalidData);
    for (int32_t i = 0; i < p.tagCount; ++i) {
        // In the first profile entries 1 and 2 pointed to entry 0. If that survived the refusal, a
        // request for gTRC could return the bytes of rTRC.
        EXPECT_EQ(p.sharedIndex[i], i) << "entry " << i;
        // Asked twice: a failed read hands out no bytes, also not on the second request.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const uint8_t* bytes = p.GetTagData(i);
            // Null is accepted for the sound entries; bytes that are handed out must be those of
            // the second profile.
            if (!bytes) continue;
            const iccTagEntry& entry = p.tags[i];
            const uint32_t n = p.GetTagDataSize(i);
            EXPECT_EQ(n, entry.size) << "entry " << i;
            ASSERT_LE(uint64_t(entry.offset) + n, broken.size()) << "entry " << i;
            EXPECT_EQ(std::memcmp(bytes, broken.data() + entry.offset, n), 0) << "entry " << i;
        }
    }
    EXPECT_EQ(p.GetTagData(3), nullptr);
}

TEST(ProfileRead, BrokenTablesAreRefused) {
    const std::vector<uint8_t> good = SmallProfile();
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
    } cases[] = {
        {"count 51", 128, 51},
        {"count 0xFFFFFFFF", 128, 0xFFFFFFFF},
        {"count beyond the table bytes", 128, 40},
        {"offset past the end", 132 + 4, 0x00100000},
        {"size past the end", 132 + 8, 0x00100000},
        {"offset plus size overflows 32 bits", 132 + 8, 0xFFFFFFF0},
        {"offset overflows with size", 132 + 4, 0xFFFFFFFC},
        {"shared entry past the end", 132 + 24 + 8, 0x7FFFFFFF},
    };
    // The overflow cases need 64-bit sums. With the 20-byte size of entry 0, an offset of
    // 0xFFFFFFFC would end at 16 in 32 bits and seem to lie inside the file. The count of 40 needs
    // a table up to byte 612, far more than this profile has.
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        PutBE32(bytes, c.offset, c.value);
        iccProfileRW p;
        EXPECT_EQ(Load(p, bytes), kStatusInvalidData) << c.what;
    }
}

TEST(ProfileRead, TruncatedAtEveryLength) {
    // The smallest real profile of the corpus keeps the loop short.
    ASSERT_FALSE(CorpusProfiles().empty());
    std::vector<uint8_t> full;
    for (const auto& path : CorpusProfiles()) {
        std::vector<uint8_t> bytes = ReadFileBytes(path);
        if (full.empty() || bytes.size() < full.size()) full = std::move(bytes);
    }
    iccProfileRW reference;
    ASSERT_EQ(Load(reference, full), kStatusOk);
    // The profile needs every byte up to the end of its table or of its furthest tag, whichever is
    // later. Bytes after that may be cut without a refusal.
    uint64_t lastTagEnd = 132 + 12 * uint64_t(reference.tagCount);
    for (int32_t i = 0; i < reference.tagCount; ++i)
        lastTagEnd = std::max<uint64_t>(
            lastTagEnd, uint64_t(reference.tags[i].offset) + reference.tags[i].size);

    for (size_t length = 0; length <= full.size(); ++length) {
        // Each length gets its own exact-size copy so that a read past it is caught by ASan.
        std::vector<uint8_t> cut(full.begin(), full.begin() + length);
        iccProfileRW p;
        // The data pointer of an empty vector need not be null, so length 0 is passed explicitly
        // as null.
        const iccStatus status = p.LoadFromMemory(cut.empty() ? nullptr : cut.data(), length);
        if (length >= lastTagEnd) {
            ASSERT_EQ(status, kStatusOk) << "length " << length;
            EXPECT_EQ(p.tagCount, reference.tagCount);
        } else {
            ASSERT_EQ(status, kStatusInvalidData) << "length " << length;
        }
    }
}

// Large files are read in pieces at once; every byte must land where it stands in the file,
// whatever the size and however it divides into pieces.
TEST(ProfileRead, LargeFilesReadWhole) {
    const std::string dir = MakeTempDir("prisolt-read-large");
    // 18 MiB a run: removed however the test ends.
    struct Removal {
        // The member is the struct's own copy of the path. A failed ASSERT returns from the test
        // at once, and the destructor still runs then.
        std::string dir;
        ~Removal() { std::filesystem::remove_all(dir); }
    } removal{dir};
    // The fixed seed repeats the same bytes on each run, and random content makes a piece stored
    // at the wrong place differ from what is expected.
    std::mt19937 random(7);
    for (size_t payload : {size_t(1) << 20, (size_t(4) << 20) - 52, (size_t(6) << 20) + 12,
                           (size_t(17) << 20) + 4}) {
        std::vector<uint8_t> tag(8 + payload);
        for (uint8_t& byte : tag) byte = uint8_t(random());
        // The type signature goes in after the random fill, which would otherwise overwrite it.
        std::memcpy(tag.data(), "zzzz", 4);
        const std::vector<uint8_t> bytes =
            BuildProfile({{"wtpt", XyzTag(0x0000F6D6, 0x00010000, 0x0000D32D)}, {"zzzz", tag}});
        const std::string path = dir + "/large.icc";
        WriteFileBytes(path, bytes);
        iccProfileRW p;
        ASSERT_EQ(p.LoadFromFile(path), kStatusOk) << bytes.size();
        const int32_t index = p.FindTag(MakeSignature("zzzz"));
        ASSERT_GE(index, 0);
        ASSERT_EQ(p.GetTagDataSize(index), tag.size());
        EXPECT_EQ(std::memcmp(p.GetTagData(index), tag.data(), tag.size()), 0) << bytes.size();
        EXPECT_EQ(p.GetTagTypeSignature(p.FindTag(MakeSignature("wtpt"))), MakeSignature("XYZ "));
    }
}

namespace {

// A FIFO that no program writes is refused at once: a reading that opened it blocking would
// wait for a writer for ever, and the desktop program would show no window. The alarm turns
// such a wait into a failed test.
TEST(ProfileRead, FifoWithoutWriterIsRefusedWithoutWaiting) {
    const std::string dir = MakeTempDir("prisolt-fifo");
    const std::string fifo = dir + "/profile.icc";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ::alarm(60);
    iccProfileRW profile;
    // SIGALRM ends the whole process by default, not only this test, so the alarm has to be
    // cancelled right after the load or it would strike a later test.
    EXPECT_EQ(profile.LoadFromFile(fifo), kStatusFileError);
    ::alarm(0);
    std::filesystem::remove_all(dir);
}

}  // namespace
