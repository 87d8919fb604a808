// Profiles written into TIFF files made by libtiff at the sizes users have: the copy is read
// by libtiff (pixels, strips, profile), by Little CMS (the profile) and by a directory reader
// of the test's own (every other entry, byte for byte).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "images/image_profile.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/images/image_samples.h"

namespace {

constexpr uint16_t kIccTag = 34675;
constexpr uint16_t kStripOffsetsTag = 273;
constexpr uint16_t kCompressionTag = 259;
constexpr uint16_t kSoftwareTag = 305;
constexpr uint16_t kExifTag = 34665;

// Valid profiles of the corpus by data colour space, smallest first, each content once.
std::vector<ByteVector> ProfilesOf(const std::string& space) {
    // The map does the sorting, and its keys make the sizes strictly increasing, which the
    // fixture's size checks rely on. Of several files with one size the first is kept.
    std::map<size_t, ByteVector> bySize;
    for (const auto& path : CorpusProfiles()) {
        ByteVector bytes = ReadFileBytes(path);
        // The lower bound covers the header bytes read below, up to byte 19, and the upper bound
        // of 4 MiB keeps the generated files from growing out of hand.
        if (bytes.size() < 132 || bytes.size() > (4u << 20)) continue;
        const size_t declared = (size_t(bytes[0]) << 24) | (size_t(bytes[1]) << 16) |
                                (size_t(bytes[2]) << 8) | bytes[3];
        // The profile states its own length in its first four bytes, big-endian. A file that is
        // longer or shorter than that is not used, nor is one of another data colour space.
        if (declared != bytes.size() ||
            std::string(reinterpret_cast<const char*>(bytes.data() + 16), 4) != space) {
            continue;
        }
        // Reading the size in the same call as the move works because std::move is just a cast;
        // the bytes are moved inside emplace, after both arguments have been evaluated.
        bySize.emplace(bytes.size(), std::move(bytes));
    }
    std::vector<ByteVector> out;
    for (auto& [size, bytes] : bySize) out.push_back(std::move(bytes));
    return out;
}

struct Profiles {
    ByteVector small, medium, large, cmyk;
};

const Profiles& Corpus() {
    static const Profiles profiles = [] {
        Profiles p;
        std::vector<ByteVector> rgb = ProfilesOf("RGB "), cmyk = ProfilesOf("CMYK");
        // Three RGB profiles are the least that give three different sizes: with 3 of them medium
        // is index 1, with 5 it is index 2. If the corpus falls short, the four fields stay empty
        // together, so SetUp needs to test just one of them.
        if (rgb.size() >= 3 && !cmyk.empty()) {
            p.small = rgb.front();
            p.medium = rgb[rgb.size() / 2];
            p.large = rgb.back();
            p.cmyk = cmyk.front();
        }
        return p;
    }();
    return profiles;
}

class TiffProfiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(corpus.small.empty())
            << "the corpus packages of scripts/install-deps.sh are not installed";
        // The tests count on this order: they name cases by it and derive from it whether a file
        // must grow or shrink.
        ASSERT_LT(corpus.small.size(), corpus.medium.size());
        ASSERT_LT(corpus.medium.size(), corpus.large.size());
    }
    // Refers to the static in Corpus(), so the corpus is searched once for the whole run although
    // each test has its own fixture object.
    const Profiles& corpus = Corpus();
};

// Writes the profile and returns the copy. The checks here do not stop the caller, so a caller
// that goes on to use the copy asserts first that it is not empty.
ByteVector Embedded(ByteSpan image, ByteSpan profile, ImageOutcome* outcome = nullptr) {
    ByteVector out;
    ImageOutcome result = EmbedProfile(image, profile, out);
    if (outcome) *outcome = result;
    EXPECT_EQ(result.status, kStatusOk) << ImageOutcomeText(result);
    // Success and a filled output must go together: neither an empty copy with an ok status nor
    // bytes left behind by a failure is accepted.
    EXPECT_EQ(result.ok(), !out.empty());
    return out;
}

// The entries of each directory other than those expected to change: the profile, and the
// offsets of data that may have moved (compared through libtiff's raw strips instead).
std::vector<std::vector<TiffEntryBytes>> OtherEntries(ByteSpan tiff) {
    std::vector<std::vector<TiffEntryBytes>> pages;
    for (const auto& directory : TiffDirectories(tiff)) {
        std::vector<TiffEntryBytes> entries;
        for (const auto& entry : directory.entries) {
            // The strip byte counts are still compared, because moving data does not change its
            // length. The Exif pointer is checked by a test of its own, which follows it to the
            // directory.
            if (entry.tag != kIccTag && entry.tag != kStripOffsetsTag && entry.tag != kExifTag) {
                entries.push_back(entry);
            }
        }
        pages.push_back(std::move(entries));
    }
    return pages;
}

bool Contains(ByteSpan haystack, ByteSpan needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}

// The copy against its source: libtiff decodes the same pixels and raw strips from every page,
// reads the expected profile of every page, every other entry is byte-identical, Little CMS
// opens the new profile.
void ExpectSameImage(ByteSpan source, ByteSpan copy, const std::vector<ByteVector>& profiles) {
    // The expected list has one element for each page, and an empty one stands for a page without
    // a profile. The page counts are asserted before the loop because it indexes all three lists.
    // A failed ASSERT returns from this helper, not from the test that called it.
    std::vector<TiffPage> before = ReadTiff(source), after = ReadTiff(copy);
    ASSERT_EQ(after.size(), before.size());
    ASSERT_EQ(after.size(), profiles.size());
    for (size_t page = 0; page < after.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        EXPECT_EQ(after[page].profile, profiles[page]);
        EXPECT_EQ(after[page].tags, before[page].tags);
        EXPECT_TRUE(after[page].strips == before[page].strips);
        EXPECT_TRUE(after[page].pixels == before[page].pixels);
        // Little CMS has nothing to open for a page that is meant to be untagged.
        if (!profiles[page].empty()) {
            LcmsProfile lcms(after[page].profile);
            EXPECT_NE(lcms.handle, nullptr);
        }
    }
    // ReadTiff shows what libtiff makes of the file. This second look at the raw directory entries
    // also finds a change that leaves the decoded image as it was.
    auto others = OtherEntries(copy);
    ASSERT_EQ(others.size(), before.size());
    EXPECT_TRUE(others == OtherEntries(source)) << "an entry other than the profile changed";
}

uint64_t Size(ByteSpan bytes) {
    return bytes.size();
}

struct LayoutCase {
    const char* name;
    TiffOptions options;
    std::vector<Pixels> pages;
};

// Tests pick layouts by index: 2 is the BigTIFF with three pages and 3 the big-endian one with
// two. New layouts belong at the end, or those indices must be changed as well.
std::vector<LayoutCase> LayoutCases() {
    TiffOptions big16;
    big16.bigEndian = true;
    big16.bits = 16;
    big16.deflate = false;
    TiffOptions bigTiff;
    bigTiff.bigTiff = true;
    bigTiff.rowsPerStrip = 128;
    // A copy of big16, so it also has 16-bit samples and no compression; just the container
    // differs.
    TiffOptions bigTiffBigEndian16 = big16;
    bigTiffBigEndian16.bigTiff = true;
    TiffOptions plain;
    plain.deflate = false;
    plain.rowsPerStrip = 16;
    // The sizes are chosen to pass the 2 MiB check of the embedding test. The first layout is
    // uncompressed and has 1024 * 720 * 3 = 2,211,840 bytes of pixels against a bound of
    // 2,097,152.
    return {
        {"classic little-endian 8-bit", plain, {TestPixels(1024, 720, 3)}},
        {"classic big-endian 16-bit", big16, {TestPixels(640, 600, 3, 1)}},
        {"BigTIFF little-endian pages",
         bigTiff,
         {TestPixels(900, 800, 3, 2), TestPixels(600, 400, 3, 3), TestPixels(300, 200, 3, 4)}},
        {"BigTIFF big-endian 16-bit pages",
         bigTiffBigEndian16,
         {TestPixels(600, 500, 3, 5), TestPixels(400, 300, 3, 6)}},
    };
}

TEST_F(TiffProfiles, EmbedReplacesTheProfileAndKeepsEveryOtherByteOfLargeFiles) {
    for (const LayoutCase& layout : LayoutCases()) {
        // A larger and a smaller profile are both tried: one needs more room than the old profile
        // had, the other leaves some over.
        for (const auto& [before, after] :
             {std::pair{corpus.medium, corpus.large}, std::pair{corpus.medium, corpus.small}}) {
            SCOPED_TRACE(std::string(layout.name) +
                         (after.size() > before.size() ? ", larger profile" : ", smaller profile"));
            // Every page is given the old profile, so each copy of it has to go. With three pages,
            // an old profile of 3,000 bytes and a new one of 10,000, the result should be about 3
            // * 3,000 - 10,000 = -1,000 bytes smaller, that is 1,000 bytes larger.
            std::vector<ByteVector> old(layout.pages.size(), before);
            ByteVector source = MakeTiff(layout.pages, old, layout.options);
            ASSERT_GT(source.size(), size_t(2) << 20);
            ByteVector copy = Embedded(source, after);
            ASSERT_FALSE(copy.empty());
            ExpectSameImage(source, copy, std::vector<ByteVector>(layout.pages.size(), after));
            // Each page had its own copy of the old profile; all share the one new copy.
            EXPECT_NEAR(double(Size(copy)),
                        double(Size(source)) - double(layout.pages.size() * before.size()) +
                            double(after.size()),
                        4.0);
            // Looks for the old profile as one unbroken run of bytes, which also finds a copy that
            // no directory points to any longer.
            EXPECT_FALSE(Contains(copy, before)) << "the old profile is left in the file";
            ByteVector profile;
            EXPECT_TRUE(ExtractProfile(copy, profile).ok());
            EXPECT_EQ(profile, after);
        }
    }
}

TEST_F(TiffProfiles, EmbeddingAgainAndAgainDoesNotGrowTheFile) {
    const LayoutCase layout = LayoutCases()[2];
    // One profile for three pages: the first page is tagged and the other two are not.
    ByteVector source = MakeTiff(layout.pages, {corpus.medium}, layout.options);
    ByteVector image = source;
    // The sizes go up, down and up again, and the last profile is the one the source began with.
    // The final file can therefore be compared with the source, and space lost in any of the steps
    // would show in its size.
    const ByteVector* sequence[] = {&corpus.large, &corpus.small, &corpus.large, &corpus.medium};
    for (const ByteVector* profile : sequence) {
        image = Embedded(image, *profile);
        ASSERT_FALSE(image.empty());
    }
    EXPECT_NEAR(double(image.size()), double(source.size()), 4.0);
    // The untagged second and third pages must still be untagged after four writes, since the
    // first page had a profile of its own to replace.
    ExpectSameImage(source, image, {corpus.medium, {}, {}});
}

TEST_F(TiffProfiles, EveryPageOfTheOldProfileAndAnUntaggedFirstPageGetTheNewOne) {
    Pixels rgb = TestPixels(300, 200, 3), other = TestPixels(200, 100, 3, 1),
           cmyk = TestPixels(120, 90, 4, 2);
    struct Case {
        const char* name;
        std::vector<Pixels> pages;
        // One element for each page; an empty one is a page without a profile.
        std::vector<ByteVector> before, after;
    };
    // Together the cases pin down which pages a write touches. The first page gets the new profile
    // in each of them. A later page follows if it had the same profile as the first, or if the
    // first was untagged and the later one had an RGB profile. An untagged later page, and one
    // with a different profile from a tagged first page, stays as it was.
    const Case cases[] = {
        {"first page untagged",
         {rgb, other, rgb},
         {{}, corpus.medium, corpus.medium},
         {corpus.large, corpus.large, corpus.large}},
        {"first page untagged, the others of another colour space",
         {rgb, cmyk},
         {{}, corpus.cmyk},
         {corpus.small, corpus.cmyk}},
        {"no page tagged", {rgb, other}, {{}, {}}, {corpus.small, {}}},
        {"pages of another profile keep it",
         {rgb, other, cmyk, rgb},
         {corpus.medium, corpus.small, corpus.cmyk, corpus.medium},
         {corpus.large, corpus.small, corpus.cmyk, corpus.large}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Two runs cover both offset widths and both byte orders: classic little-endian and
        // BigTIFF big-endian.
        for (bool bigTiff : {false, true}) {
            TiffOptions options;
            options.bigTiff = bigTiff;
            options.bigEndian = bigTiff;
            ByteVector source = MakeTiff(test.pages, test.before, options);
            // The first page takes the new profile in each case, so its expected profile is also
            // the one to write.
            ByteVector copy = Embedded(source, test.after[0]);
            ASSERT_FALSE(copy.empty());
            ExpectSameImage(source, copy, test.after);
        }
    }
}

TEST_F(TiffProfiles, StripRemovesEveryProfileAndNothingElse) {
    // Layout 3 is a BigTIFF, whose entries have 2 bytes of tag, 2 of type, 8 of count and 8 of
    // value. That makes the 20 bytes in the size check below; a classic entry would take 12.
    const LayoutCase layout = LayoutCases()[3];
    // The two pages have different profiles, so the removal has to look beyond the profile of the
    // first page.
    ByteVector source = MakeTiff(layout.pages, {corpus.large, corpus.medium}, layout.options);
    ByteVector out;
    ImageOutcome stripped = RemoveProfile(source, out);
    ASSERT_EQ(stripped.status, kStatusOk) << ImageOutcomeText(stripped);
    ExpectSameImage(source, out, {{}, {}});
    // Each directory loses its 20-byte profile entry.
    EXPECT_EQ(out.size(), source.size() - corpus.large.size() - corpus.medium.size() - 2 * 20);
    ByteVector profile;
    EXPECT_EQ(ExtractProfile(out, profile).status, kStatusImageNoProfile);
}

// Pages whose ICC entries all point at the first page's profile, as writers that share blocks
// make them; the other copies are left unreferenced.
ByteVector ShareFirstProfile(ByteVector tiff) {
    // Parsed once before any byte is changed; the edits below overwrite value fields in place, so
    // the recorded positions stay right.
    auto directories = TiffDirectories(tiff);
    const bool little = tiff[0] == 'I';
    // The version number is 43 for BigTIFF and takes two bytes, so its low byte is byte 2 in a
    // little-endian file and byte 3 in a big-endian one.
    const bool big = tiff[2] == 43 || tiff[3] == 43;
    const uint64_t width = big ? 8 : 4;
    uint64_t first = 0;
    for (size_t d = 0; d < directories.size(); ++d) {
        for (const auto& entry : directories[d].entries) {
            if (entry.tag != kIccTag) continue;
            // The first directory must come first, as the others are given the offset read from
            // it. Only the offset is replaced and not the count, so the pages must have profiles
            // of equal length, and the first page must have one.
            if (d == 0) {
                // Puts the offset together in the file's byte order. In a classic big-endian file
                // byte 0 is shifted by 8 * (4 - 1 - 0) = 24 bits and byte 3 by none.
                for (uint64_t i = 0; i < width; ++i) {
                    first |= uint64_t(tiff[entry.valueField + i])
                             << (8 * (little ? i : width - 1 - i));
                }
            } else {
                for (uint64_t i = 0; i < width; ++i) {
                    tiff[entry.valueField + i] =
                        uint8_t(first >> (8 * (little ? i : width - 1 - i)));
                }
            }
        }
    }
    return tiff;
}

size_t Occurrences(ByteSpan haystack, ByteSpan needle) {
    size_t count = 0;
    // The search goes on one byte after the start of a match, not after its end, so overlapping
    // matches count too: "aa" is found twice in "aaa".
    for (auto it = haystack.begin();
         (it = std::search(it, haystack.end(), needle.begin(), needle.end())) != haystack.end();
         ++it) {
        ++count;
    }
    return count;
}

TEST_F(TiffProfiles, FourThousandPagesTakeOneCopyOfTheNewProfile) {
    // 4096 pages is the largest number that is accepted; the 4097 at the end of the test is
    // refused. The pages are tiny, so the profiles make up most of the file.
    const std::vector<Pixels> pages(4096, TestPixels(4, 2, 3));
    ByteVector own = MakeTiff(pages, std::vector<ByteVector>(pages.size(), corpus.small));
    ASSERT_FALSE(own.empty());
    ByteVector shared = ShareFirstProfile(own);
    // The pages hold the same profile in both sources. In one each points to a copy of its own, in
    // the other they all point to the first copy, and a writer must not store the new profile once
    // for each page in either.
    for (const auto& [name, source] : {std::pair{"own copies", own}, std::pair{"shared", shared}}) {
        SCOPED_TRACE(name);
        ByteVector copy = Embedded(source, corpus.medium);
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(Occurrences(copy, corpus.medium), 1u);
        // A loose bound that suits both sources; the exact sum for separate copies follows after
        // the loop.
        EXPECT_LE(copy.size(), source.size() + corpus.medium.size());
        ExpectSameImage(source, copy, std::vector<ByteVector>(pages.size(), corpus.medium));
    }
    // The copies of the old profile go, the one new one comes.
    ByteVector copy = Embedded(own, corpus.medium);
    EXPECT_NEAR(double(copy.size()),
                double(own.size()) - double(pages.size() * corpus.small.size()) +
                    double(corpus.medium.size()),
                4.0);
    std::vector<Pixels> tooMany(4097, TestPixels(2, 2, 3));
    ByteVector out;
    EXPECT_EQ(EmbedProfile(MakeTiff(tooMany, {}), corpus.small, out).status, kStatusImageTooLarge);
}

// Overwrites width bytes in place and never enlarges the vector, so at + width must lie within it.
// The value 6 in two bytes becomes 06 00 in little-endian order and 00 06 in big-endian order.
void PutUint(ByteVector& bytes, uint64_t at, uint64_t width, uint64_t value, bool little) {
    for (uint64_t i = 0; i < width; ++i) {
        bytes[at + i] = uint8_t(value >> (8 * (little ? i : width - 1 - i)));
    }
}

constexpr uint16_t kDescriptionTag = 270;

// The description of the last page made to claim more bytes than the file holds, so many that
// a profile written at the end of the file falls inside them: the claim then looks like data
// sharing the profile's bytes.
ByteVector WithDescriptionPastTheEnd(ByteVector tiff, uint64_t reach) {
    const auto directories = TiffDirectories(tiff);
    for (const auto& entry : directories.back().entries) {
        if (entry.tag != kDescriptionTag) continue;
        // The value field is read as a 4-byte little-endian offset, so the file must be a classic
        // little-endian TIFF whose description is too long to be stored in the entry itself.
        const uint64_t at =
            uint64_t(tiff[entry.valueField]) | uint64_t(tiff[entry.valueField + 1]) << 8 |
            uint64_t(tiff[entry.valueField + 2]) << 16 | uint64_t(tiff[entry.valueField + 3]) << 24;
        // The count sits in the 4 bytes before the value field. It is set so that the data ends
        // reach bytes after the file: with 1,000 bytes, a description at 900 and a reach of 50,
        // the count becomes 150 and the claimed end is 1,050.
        PutUint(tiff, entry.valueField - 4, 4, tiff.size() - at + reach, true);
    }
    return tiff;
}

TEST_F(TiffProfiles, WritingTheSameProfileAgainLeavesTheCopyAsItWas) {
    const Pixels photo = TestPixels(1024, 720, 3), second = TestPixels(400, 300, 3, 1);
    TiffOptions plain;
    plain.deflate = false;
    const ByteVector& profile = corpus.large;
    // How far past the end the damaged description reaches: into the profile the first write
    // puts at the end, not past the copy's end.
    const uint64_t reach = profile.size() / 2;
    const ByteVector twoPages = MakeTiff({photo, second}, {corpus.medium, corpus.medium});
    const ByteVector untagged = MakeTiff({photo}, {{}}, plain);
    const ByteVector tagged = MakeTiff({photo}, {corpus.small}, plain);
    struct Case {
        const char* name;
        const ByteVector& clean;  // what libtiff reads the pixels and strips from
        ByteVector source;
        std::vector<ByteVector> after;
    };
    // For the tagged page the reach is the large size less the small one, which is what exchanging
    // the one profile for the other adds to the file. The untagged page has no old profile to give
    // up its room, so there half of the new one is used.
    const Case cases[] = {
        {"two pages of one profile", twoPages, twoPages, {profile, profile}},
        {"untagged page, description past the end",
         untagged,
         WithDescriptionPastTheEnd(untagged, reach),
         {profile}},
        {"tagged page, description past the end",
         tagged,
         WithDescriptionPastTheEnd(tagged, profile.size() - corpus.small.size()),
         {profile}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_GT(test.source.size(), size_t(2) << 20);
        // The first write may rearrange the file. From then on the result must be a fixed point,
        // so the later rounds are compared with this copy and not with the source.
        const ByteVector first = Embedded(test.source, profile);
        ASSERT_FALSE(first.empty());
        ByteVector image = first;
        for (int round = 2; round <= 4; ++round) {
            SCOPED_TRACE("write " + std::to_string(round));
            image = Embedded(image, profile);
            // The size is asserted before the content, so that a file that grows is reported as
            // such and the remaining rounds are not run.
            ASSERT_EQ(image.size(), first.size()) << "the copy grew by another profile";
            EXPECT_TRUE(image == first) << "writing the same profile again changed the copy";
        }
        EXPECT_EQ(Occurrences(image, profile), 1u);
        // ExpectSameImage is not used here, because it would have libtiff read the source with the
        // damaged description. The pixels and strips come from the undamaged file instead.
        const std::vector<TiffPage> before = ReadTiff(test.clean), after = ReadTiff(image);
        ASSERT_EQ(after.size(), test.after.size());
        ASSERT_EQ(before.size(), after.size());
        for (size_t page = 0; page < after.size(); ++page) {
            EXPECT_EQ(after[page].profile, test.after[page]);
            EXPECT_TRUE(after[page].strips == before[page].strips);
            EXPECT_TRUE(after[page].pixels == before[page].pixels);
            LcmsProfile lcms(after[page].profile);
            EXPECT_NE(lcms.handle, nullptr);
        }
        ByteVector read;
        EXPECT_TRUE(ExtractProfile(image, read).ok());
        EXPECT_EQ(read, profile);
    }
}

TEST_F(TiffProfiles, AChainOfPagesThatLoopsIsNotWritten) {
    for (bool bigTiff : {false, true}) {
        TiffOptions options;
        options.bigTiff = bigTiff;
        ByteVector tiff = MakeTiff({TestPixels(8, 8, 3), TestPixels(8, 8, 3), TestPixels(8, 8, 3)},
                                   {corpus.small, corpus.small, corpus.small}, options);
        // nextField is the position of the link to the following directory. Overwriting the last
        // link makes the chain run 1, 2, 3, 2, 3 and so on without an end.
        auto directories = TiffDirectories(tiff);
        ASSERT_EQ(directories.size(), 3u);
        // The last page leads back to the second.
        PutUint(tiff, directories[2].nextField, bigTiff ? 8 : 4, directories[1].offset, true);
        ByteVector profile;
        // Reading succeeds since the profile of the first page is found before the loop matters.
        // Writing has to know each page of the chain and must refuse.
        EXPECT_TRUE(ExtractProfile(tiff, profile).ok());
        EXPECT_EQ(profile, corpus.small);
        ByteVector out;
        ImageOutcome outcome = EmbedProfile(tiff, corpus.medium, out);
        EXPECT_EQ(outcome.status, kStatusImageDamaged);
        EXPECT_NE(outcome.detail.find("loops"), std::string::npos) << outcome.detail;
        EXPECT_TRUE(out.empty());
    }
}

// The value of the first entry with tag in every directory set to value (a SHORT inline).
ByteVector WithShortValue(ByteVector tiff, uint16_t tag, uint16_t value) {
    for (const auto& directory : TiffDirectories(tiff)) {
        for (const auto& entry : directory.entries) {
            // A SHORT stored in the entry takes the first two bytes of the value field in both
            // byte orders, so the position is the same and just the order of the two bytes depends
            // on the file.
            if (entry.tag == tag) PutUint(tiff, entry.valueField, 2, value, tiff[0] == 'I');
        }
    }
    return tiff;
}

TEST_F(TiffProfiles, OldStyleJpegIsReadButNotWritten) {
    // Only the compression entry is changed; the strips are not JPEG data. The test therefore
    // never asks libtiff to decode this file.
    ByteVector tiff =
        WithShortValue(MakeTiff({TestPixels(16, 16, 3)}, {corpus.medium}), kCompressionTag, 6);
    ByteVector profile;
    ImageOutcome read = ExtractProfile(tiff, profile);
    EXPECT_EQ(read.status, kStatusOk) << ImageOutcomeText(read);
    EXPECT_EQ(profile, corpus.medium);
    ByteVector out;
    ImageOutcome written = EmbedProfile(tiff, corpus.small, out);
    // The file is not called damaged, because nothing in it is broken: the refusal is about what
    // can be written, and it has a negative status of its own.
    EXPECT_LT(written.status, 0);
    EXPECT_NE(written.status, kStatusImageDamaged);
    EXPECT_EQ(ImageOutcomeText(written),
              "Writing a profile into this TIFF image is not offered. (directory 1 is compressed "
              "as old-style JPEG (6), which libtiff cannot check in a copy)");
    EXPECT_TRUE(out.empty());
}

TEST_F(TiffProfiles, AFileWithOffsetsItCannotKnowKeepsEveryByteInPlace) {
    // The Software entry turned into a type TIFF does not define: whether it points somewhere
    // is unknown, so no byte may move.
    ByteVector source = MakeTiff({TestPixels(700, 500, 3), TestPixels(300, 300, 3, 1)},
                                 {corpus.medium, corpus.medium});
    for (const auto& directory : TiffDirectories(source)) {
        for (const auto& entry : directory.entries) {
            // In a classic entry the tag is at 0, the type at 2, the count at 4 and the value at
            // 8. With an entry at 100 the value field is 108, and 108 - 6 = 102 is its type.
            if (entry.tag == kSoftwareTag) PutUint(source, entry.valueField - 6, 2, 99, true);
        }
    }
    for (const ByteVector* profile : {&corpus.small, &corpus.large}) {
        SCOPED_TRACE(profile->size());
        ByteVector copy = Embedded(source, *profile);
        ASSERT_FALSE(copy.empty());
        ExpectSameImage(source, copy, {*profile, *profile});
        // Although nothing may be moved, the bytes of the old profile must not survive, so a
        // larger profile that is stored elsewhere still has to see the old place overwritten.
        EXPECT_FALSE(Contains(copy, corpus.medium)) << "the old profile is left in the file";
        // A smaller profile has to fit where the old one was, so the file may not grow at all. A
        // larger one goes to a new place, and the extra byte allows for padding to an even offset.
        const size_t grown = profile->size() > corpus.medium.size() ? profile->size() + 1 : 0;
        EXPECT_LE(copy.size(), source.size() + grown);
        // The old profile of the last page may have ended the file.
        EXPECT_GE(copy.size(), source.size() - corpus.medium.size());
        auto before = TiffDirectories(source), after = TiffDirectories(copy);
        ASSERT_EQ(after.size(), before.size());
        // A directory that had moved would show here, even if libtiff still read the same image
        // from the copy.
        for (size_t d = 0; d < before.size(); ++d) EXPECT_EQ(after[d].offset, before[d].offset);
    }
}

TEST_F(TiffProfiles, BrokenDirectoriesAreRefusedWithTheirPlace) {
    ByteVector tiff =
        MakeTiff({TestPixels(8, 8, 3), TestPixels(8, 8, 3)}, {corpus.small, corpus.small});
    auto directories = TiffDirectories(tiff);
    ASSERT_EQ(directories.size(), 2u);
    ByteVector secondPastEnd = tiff;
    // The first directory stays whole and its link leads 10 bytes past the end, so the fault is
    // found on the way to the second one, which the message must name.
    PutUint(secondPastEnd, directories[0].nextField, 4, tiff.size() + 10, true);
    ByteVector wrongType = tiff;
    for (const auto& entry : directories[0].entries) {
        // The type field is 6 bytes before the value field in a classic entry. Type 3 is SHORT,
        // which cannot describe a block of profile bytes.
        if (entry.tag == kIccTag) PutUint(wrongType, entry.valueField - 6, 2, 3, true);
    }
    ByteVector bigTiffHeader = MakeTiff({TestPixels(8, 8, 3)}, {corpus.small}, [] {
        TiffOptions options;
        options.bigTiff = true;
        return options;
    }());
    bigTiffHeader[4] = 4;  // offsets of 4 bytes in a BigTIFF
    // The third element is a piece of text that the detail must contain, so that the message tells
    // the user where the damage lies.
    const std::tuple<const char*, ByteVector, std::string> cases[] = {
        {"second directory past the end", secondPastEnd, "directory 2"},
        {"profile entry of type SHORT", wrongType, "type 3"},
        {"BigTIFF with 4-byte offsets", bigTiffHeader, "BigTIFF"},
    };
    for (const auto& [name, image, where] : cases) {
        SCOPED_TRACE(name);
        ByteVector out;
        ImageOutcome outcome = EmbedProfile(image, corpus.medium, out);
        EXPECT_EQ(outcome.status, kStatusImageDamaged);
        EXPECT_NE(outcome.detail.find(where), std::string::npos) << outcome.detail;
        EXPECT_TRUE(out.empty());
    }
}

// The entries of the directory at offset of a little-endian classic TIFF, values resolved.
std::vector<TiffEntryBytes> DirectoryAt(ByteSpan tiff, uint64_t offset) {
    // Reads little-endian and takes bytes past the end as zero, so a wrong offset gives a wrong
    // value instead of reading outside the buffer.
    auto read = [&](uint64_t at, uint64_t width) {
        uint64_t value = 0;
        for (uint64_t i = 0; i < width && at + i < tiff.size(); ++i) {
            value |= uint64_t(tiff[at + i]) << (8 * i);
        }
        return value;
    };
    std::vector<TiffEntryBytes> entries;
    const uint64_t count = read(offset, 2);
    for (uint64_t i = 0; i < count; ++i) {
        // The records of 12 bytes follow the 2-byte count: for a directory at 100 the second
        // record starts at 100 + 2 + 12 = 114.
        const uint64_t record = offset + 2 + 12 * i;
        TiffEntryBytes entry;
        entry.tag = uint16_t(read(record, 2));
        entry.type = uint16_t(read(record + 2, 2));
        entry.count = read(record + 4, 4);
        entry.valueField = record + 8;
        // Type 5 is a RATIONAL of 8 bytes; other types are taken as one byte per element, which
        // suits the Exif entries made by WithExifDirectory. Values of up to 4 bytes stand in the
        // entry itself, longer ones where its value field points.
        const uint64_t bytes = entry.count * (entry.type == 5 ? 8 : 1);
        const uint64_t at = bytes <= 4 ? entry.valueField : read(entry.valueField, 4);
        entry.value.assign(tiff.begin() + ptrdiff_t(at), tiff.begin() + ptrdiff_t(at + bytes));
        entries.push_back(entry);
    }
    return entries;
}

// A one-page TIFF made by libtiff with an Exif directory added after everything else: an
// exposure time and a user comment, both stored outside the directory.
ByteVector WithExifDirectory(ByteVector tiff) {
    auto put = [&](uint64_t value, int width) {
        for (int i = 0; i < width; ++i) tiff.push_back(uint8_t(value >> (8 * i)));
    };
    // TIFF wants directories to begin at even offsets, so an odd file gets a padding byte first.
    if (tiff.size() & 1) tiff.push_back(0);
    const std::string comment = "ASCII\0\0\0made by the image tests";
    const uint64_t exif = tiff.size();
    // The data follows the directory of 2 + 24 + 4 = 30 bytes. With the directory at 1,000, the
    // exposure time is at 1,030 and takes 8 bytes, and the comment begins at 1,038.
    const uint64_t exifData = exif + 2 + 2 * 12 + 4;
    put(2, 2);
    put(33434, 2), put(5, 2), put(1, 4), put(exifData, 4);                   // ExposureTime 1/250
    put(37510, 2), put(7, 2), put(comment.size(), 4), put(exifData + 8, 4);  // UserComment
    put(0, 4);
    put(1, 4), put(250, 4);
    tiff.insert(tiff.end(), comment.begin(), comment.end());
    if (tiff.size() & 1) tiff.push_back(0);
    // The first directory again, with the Exif pointer in tag order.
    const auto first = TiffDirectories(tiff)[0];
    // A directory cannot grow where it stands, so a longer one is written at the end and the
    // header is pointed at it. The old directory stays in the file without a reference.
    const uint64_t directory = tiff.size();
    put(first.entries.size() + 1, 2);
    bool added = false;
    for (const auto& entry : first.entries) {
        // TIFF requires entries in ascending tag order, so the pointer goes before the first
        // higher tag. The profile entry is one: 34675 comes after 34665.
        if (!added && entry.tag > kExifTag) {
            put(kExifTag, 2), put(4, 2), put(1, 4), put(exif, 4);
            added = true;
        }
        // The value field is 8 bytes into a record. The 12 bytes are copied as they are, because
        // offsets in a TIFF count from the start of the file and the data they lead to has not
        // moved.
        const uint64_t record = entry.valueField - 8;
        for (uint64_t i = 0; i < 12; ++i) tiff.push_back(tiff[record + i]);
    }
    // Reached when no tag is higher than the Exif tag, in which case the pointer is the last
    // entry.
    if (!added) put(kExifTag, 2), put(4, 2), put(1, 4), put(exif, 4);
    // A next offset of zero ends the chain, so the file must have had a single page; further ones
    // would be lost.
    put(0, 4);
    // Bytes 4 to 7 of a classic header hold the offset of the first directory.
    PutUint(tiff, 4, 4, directory, true);
    return tiff;
}

uint64_t ExifOffset(ByteSpan tiff) {
    const auto directories = TiffDirectories(tiff);
    // Zero stands for no Exif directory. The header occupies that position, so it cannot be a real
    // directory offset.
    if (directories.empty()) return 0;
    for (const auto& entry : directories[0].entries) {
        if (entry.tag == kExifTag) {
            return uint64_t(entry.value[0]) | uint64_t(entry.value[1]) << 8 |
                   uint64_t(entry.value[2]) << 16 | uint64_t(entry.value[3]) << 24;
        }
    }
    return 0;
}

TEST_F(TiffProfiles, AnExifDirectoryAfterTheProfileMovesWithItsData) {
    TiffOptions options;
    options.deflate = false;
    const ByteVector source =
        WithExifDirectory(MakeTiff({TestPixels(600, 400, 3)}, {corpus.medium}, options));
    ASSERT_NE(ExifOffset(source), 0u);
    for (const ByteVector* profile : {&corpus.large, &corpus.small}) {
        SCOPED_TRACE(profile->size());
        ByteVector copy = Embedded(source, *profile);
        ASSERT_FALSE(copy.empty());
        ExpectSameImage(source, copy, {*profile});
        EXPECT_FALSE(Contains(copy, corpus.medium)) << "the old profile is left in the file";
        // The Exif directory moved by the change in the profile's size, its values with it.
        ASSERT_NE(ExifOffset(copy), ExifOffset(source));
        // The difference is signed because the directory moves forwards or backwards: from a
        // profile of 3,000 bytes to one of 10,000 it is +7,000, to one of 1,000 it is -2,000.
        EXPECT_EQ(int64_t(ExifOffset(copy)) - int64_t(ExifOffset(source)),
                  int64_t(profile->size()) - int64_t(corpus.medium.size()));
        const auto before = DirectoryAt(source, ExifOffset(source));
        const auto after = DirectoryAt(copy, ExifOffset(copy));
        // Checked so that two empty lists cannot pass as equal.
        ASSERT_EQ(before.size(), 2u);
        EXPECT_TRUE(after == before);
    }
}

}  // namespace

// The strip offsets of the last page pointed at that page's own entry table, as a damaged file
// may have them: the offsets then read as the entries' bytes, and the directory shares its
// bytes with data.
ByteVector WithStripOffsetsInsideTheLastDirectory(ByteVector tiff, const TiffOptions& options) {
    const auto directories = TiffDirectories(tiff);
    const auto& last = directories.back();
    // The entry table starts after the entry count, which takes 8 bytes in a BigTIFF and 2 in a
    // classic file. For a classic directory at 5,000 the strip offsets are pointed at 5,002.
    const uint64_t offsetBytes = options.bigTiff ? 8 : 4, countBytes = options.bigTiff ? 8 : 2;
    for (const auto& entry : last.entries) {
        if (entry.tag == kStripOffsetsTag) {
            PutUint(tiff, entry.valueField, offsetBytes, last.offset + countBytes,
                    !options.bigEndian);
        }
    }
    return tiff;
}

TEST_F(TiffProfiles, ADirectorySharingItsBytesWithDataIsRefusedAndIntactPagesRoundTrip) {
    // An RGB page and a CMYK page of their own profiles, uncompressed in strips of 16 rows:
    // a copy keeps the CMYK page's profile and directory, its removal rewrites both.
    const std::vector<Pixels> pages = {TestPixels(1024, 720, 3), TestPixels(600, 400, 4, 1)};
    TiffOptions classic;
    classic.deflate = false;
    classic.rowsPerStrip = 16;
    TiffOptions bigTiff = classic;
    bigTiff.bigTiff = true;
    bigTiff.bigEndian = true;
    for (const auto& [name, options] :
         {std::pair{"classic", classic}, std::pair{"BigTIFF", bigTiff}}) {
        SCOPED_TRACE(name);
        const ByteVector source = MakeTiff(pages, {corpus.medium, corpus.cmyk}, options);
        ASSERT_GT(source.size(), size_t(2) << 20);
        // Intact, every write reads back and can be undone.
        const ByteVector copy = Embedded(source, corpus.small);
        ASSERT_FALSE(copy.empty());
        ExpectSameImage(source, copy, {corpus.small, corpus.cmyk});
        ByteVector bare;
        // Removal is wider than embedding: it also takes the CMYK profile that the write before it
        // had left alone.
        ImageOutcome removed = RemoveProfile(copy, bare);
        ASSERT_EQ(removed.status, kStatusOk) << ImageOutcomeText(removed);
        ExpectSameImage(source, bare, {{}, {}});
        ByteVector again = Embedded(bare, corpus.small);
        // The second page is now untagged and stays so, since the write is for the first page and
        // its like.
        ExpectSameImage(source, again, {corpus.small, {}});

        // Damaged, neither a write nor a removal is made, and the reason names the directory.
        const ByteVector damaged = WithStripOffsetsInsideTheLastDirectory(source, options);
        // Makes sure that the entry was found and changed; otherwise the refusals below would be
        // tested on an intact file.
        ASSERT_NE(damaged, source);
        ByteVector out;
        // The empty span stands for a removal, so both calls go through the same checks.
        for (const ByteSpan profile : {ByteSpan(corpus.small), ByteSpan()}) {
            SCOPED_TRACE(profile.empty() ? "removal" : "write");
            // Filled beforehand, so that the check for an empty output shows that the call cleared
            // it and did not merely leave it untouched.
            out.assign(3, 0);
            ImageOutcome outcome =
                profile.empty() ? RemoveProfile(damaged, out) : EmbedProfile(damaged, profile, out);
            EXPECT_EQ(outcome.status, kStatusImageDamaged) << ImageOutcomeText(outcome);
            EXPECT_NE(outcome.detail.find("directory 2 shares its bytes"), std::string::npos)
                << outcome.detail;
            EXPECT_TRUE(out.empty());
        }
        // It still reads.
        ByteVector profile;
        // The damage is in the second directory, and the profile that is read belongs to the first
        // page.
        EXPECT_TRUE(ExtractProfile(damaged, profile).ok());
        EXPECT_EQ(profile, corpus.medium);
    }
}
