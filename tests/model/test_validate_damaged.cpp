// The validator on bytes the loader refuses: a finding saying why, then what is wrong read
// from the bytes; and on bytes that follow a complete profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/md5.h"
#include "model/validate.h"
#include "tests/common/corpus.h"
#include "tests/common/profile_fixtures.h"

namespace {

// The two shapes differ only in their last field, which
// BytesAfterACompleteProfileAreAWarningAndTheIdStillMatches reads as version4.
const ProfileShape kDisplayV2 = {"mntr", "RGB", "XYZ", false};
const ProfileShape kDisplayV4 = {"mntr", "RGB", "XYZ", true};

// Failure output for the assertions below: one line per finding with severity, code, tag and
// message, so a failed check shows the whole list.
std::string Listed(const std::vector<iccFinding>& findings) {
    std::string text;
    for (const iccFinding& f : findings)
        text += std::string(SeverityName(f.severity)) + " " + f.code + " '" +
                SignatureToText(f.tag) + "': " + f.message + "\n";
    return text;
}

// Returns the first match in list order. The pointer refers into the caller's vector, so it must
// not outlive that vector; a call on a temporary list is only good for a null check within the
// same expression.
const iccFinding* FindCode(const std::vector<iccFinding>& findings, const std::string& code) {
    for (const iccFinding& f : findings)
        if (f.code == code) return &f;
    return nullptr;
}

// The undamaged starting point the cases break.
// BytesAfterACompleteProfileAreAWarningAndTheIdStillMatches asserts that it validates with no
// findings for both shapes, so a finding on a damaged copy comes from the damage.
std::vector<uint8_t> Clean(const ProfileShape& shape = kDisplayV2) {
    return BuildShapedProfile(shape, CleanTags(shape));
}

// One kind of damage. The bytes come from a function, so each profile is built when its test runs
// and not while the static table is initialised.
struct DamageCase {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
    // The first finding and the words of the loader's reason it gives.
    const char* first;
    // Matched as a substring of the first finding's message, so the message may hold more text
    // around it.
    const char* reason;
    // A finding that names what is wrong, read from the bytes.
    const char* detail;
};

// Takes the vector by value, leaving the caller's copy whole. The length must not exceed the
// current size, since resize would then append zeros instead of cutting.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t length) {
    bytes.resize(length);
    return bytes;
}

// The cut lengths follow the file layout: a 128-byte header, a four-byte tag count, then 12-byte
// entries. 60 ends in the header, 130 halfway through the count, and 150 leaves 18 bytes of table,
// one and a half entries. A null detail means that only the refusal itself is checked.
const DamageCase kDamage[] = {
    {"Empty", [] { return std::vector<uint8_t>{}; }, "profile-unreadable",
     "profile: the file is empty", nullptr},
    {"CutInTheHeader", [] { return Cut(Clean(), 60); }, "profile-damaged",
     "header: the file ends inside the 128 bytes", "header-truncated"},
    {"CutBeforeTheCount", [] { return Cut(Clean(), 130); }, "profile-damaged",
     "tag table: the file ends before the tag count", "header-truncated"},
    {"CutInTheTable", [] { return Cut(Clean(), 150); }, "profile-damaged",
     "tag table: tag count larger than the file holds", "tag-count-outside-file"},
    {"CutInTheLastTag", [] { return Cut(Clean(), Clean().size() - 6); }, "profile-damaged",
     "tag table: an entry's data ends past the end of the file", "tag-outside-file"},
    {"BadMagic",
     [] {
         std::vector<uint8_t> b = Clean();
         // Byte 36 starts the 'acsp' field, which now reads 'bcsp'.
         b[36] = 'b';
         return b;
     },
     "profile-damaged", "header: magic field is not 'acsp'", "magic-invalid"},
    {"EntryPastTheEnd",
     [] {
         std::vector<uint8_t> b = Clean();
         // The table's first entry starts at 132 and its offset field follows the four-byte
         // signature. The value still fits a signed 32-bit integer, so it is a huge offset and not
         // a negative one.
         PutBE32(b, 132 + 4, 0x7FFFFFF0);
         return b;
     },
     "profile-damaged", "tag table: an entry's data ends past the end of the file",
     "tag-outside-file"},
    {"CountOverTheLargestTable",
     [] {
         std::vector<TestTag> tags = CleanTags(kDisplayV2);
         // Stops at kMaxTags + 1 tags, the smallest count over the limit. The numbered names keep
         // the added signatures distinct.
         for (int i = 0; int(tags.size()) <= kMaxTags; ++i) {
             char name[8];
             std::snprintf(name, sizeof name, "p%03d", i % 1000);
             tags.push_back({name, XyzTag(i, i, i)});
         }
         return BuildShapedProfile(kDisplayV2, tags);
     },
     "profile-damaged", "tag table: tag count over 256 entries", "tag-count-over-limit"},
};

class ValidateDamaged : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ValidateDamaged, SaysWhyTheLoaderRefusedAndWhatTheBytesHold) {
    const DamageCase& c = GetParam();
    const std::vector<uint8_t> bytes = c.bytes();
    iccProfileRW profile;
    // The case is only meaningful if the loader refuses the bytes, so a successful load ends the
    // test here.
    ASSERT_LT(profile.LoadFromMemory(bytes.data(), bytes.size()), 0);
    const std::vector<iccFinding> findings = ValidateBytes(bytes);
    ASSERT_FALSE(findings.empty());
    // The refusal has to come first in the list; the detail may stand anywhere after it.
    EXPECT_EQ(findings[0].code, c.first) << Listed(findings);
    EXPECT_EQ(findings[0].severity, iccSeverity::Error);
    EXPECT_NE(findings[0].message.find(c.reason), std::string::npos) << findings[0].message;
    if (c.detail) {
        const iccFinding* detail = FindCode(findings, c.detail);
        ASSERT_NE(detail, nullptr) << Listed(findings);
        EXPECT_EQ(detail->severity, iccSeverity::Error);
        // The clause a finding carries must agree with the one registered for its code.
        EXPECT_EQ(FindFindingKind(c.detail)->clause, detail->clause);
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, ValidateDamaged, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ValidateDamaged, ReadsTheTagsInsideTheCutAsItReadsAWholeProfile) {
    // A fault in a tag before the cut is found although the profile cannot be loaded.
    std::vector<TestTag> tags = CleanTags(kDisplayV2);
    // The cut below falls in the last tag. If that were 'cprt', the planted fault could not be
    // told from the damage of the cut.
    ASSERT_NE(tags.back().signature, "cprt");
    for (TestTag& t : tags)
        if (t.signature == "cprt") t.bytes = TextTag("No copyright", false);
    std::vector<uint8_t> bytes = BuildShapedProfile(kDisplayV2, tags);
    // Past the last tag's padding, into its bytes.
    bytes.resize(bytes.size() - 6);
    const std::vector<iccFinding> findings = ValidateBytes(bytes);
    const iccFinding* text = FindCode(findings, "text-unterminated");
    ASSERT_NE(text, nullptr) << Listed(findings);
    EXPECT_EQ(SignatureToText(text->tag), "cprt");
    EXPECT_NE(FindCode(findings, "tag-outside-file"), nullptr) << Listed(findings);
}

TEST(ValidateDamaged, EveryCutOfACorpusProfileGetsAReason) {
    size_t cuts = 0;
    for (const std::string& path : CorpusProfiles()) {
        const std::vector<uint8_t> whole = ReadFileBytes(path);
        iccProfileRW profile;
        ASSERT_EQ(profile.LoadFromMemory(whole.data(), whole.size()), kStatusOk) << path;
        // Lengths around each boundary: 127 and 128 for the header, 131 and 132 for the count, 140
        // inside the first entry. The set drops duplicates, such as those from tags that share
        // data.
        std::set<size_t> lengths = {0, 1, 64, 127, 128, 131, 132, 140};
        for (int32_t i = 0; i < profile.tagCount; ++i) {
            const iccTagEntry& e = profile.tags[size_t(i)];
            // Cuts before the tag's first byte, after it, halfway, and one byte short of the end.
            // Offset 200 and size 20 give 200, 201, 210 and 219.
            lengths.insert({e.offset, e.offset + 1, e.offset + e.size / 2, e.offset + e.size - 1});
        }
        for (size_t length : lengths) {
            if (length >= whole.size()) continue;
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(length));
            iccProfileRW probe;
            // A cut that still loads has no refusal to explain, so it is neither checked nor
            // counted.
            if (probe.LoadFromMemory(cut.data(), cut.size()) >= 0) continue;
            SCOPED_TRACE(path + " cut at " + std::to_string(length));
            const std::vector<iccFinding> findings = ValidateBytes(cut);
            ASSERT_FALSE(findings.empty());
            EXPECT_TRUE(findings[0].code == "profile-damaged" ||
                        findings[0].code == "profile-unreadable")
                << Listed(findings);
            // The colon separates the structure from what is wrong with it, as in "header: magic
            // field is not 'acsp'".
            EXPECT_NE(findings[0].message.find(": "), std::string::npos) << findings[0].message;
            // Besides the refusal, a finding names the structure the cut broke.
            const bool named = std::any_of(findings.begin() + 1, findings.end(), [](auto& f) {
                return f.severity == iccSeverity::Error &&
                       (f.code == "header-truncated" || f.code == "tag-count-outside-file" ||
                        f.code == "tag-outside-file");
            });
            // An empty file has no structure to name, so length 0 is the one exception.
            EXPECT_TRUE(named || length == 0) << Listed(findings);
            ++cuts;
        }
    }
    // Keeps the loop from passing without testing anything: the refused cuts must average more
    // than eight per profile, and an empty corpus fails too, as 0 is not greater than 0.
    EXPECT_GT(cuts, CorpusProfiles().size() * 8);
}

TEST(ValidateTrailingBytes, BytesAfterACompleteProfileAreAWarningAndTheIdStillMatches) {
    for (const ProfileShape& shape : {kDisplayV2, kDisplayV4}) {
        SCOPED_TRACE(shape.version4 ? "v4" : "v2");
        std::vector<uint8_t> bytes = Clean(shape);
        ASSERT_TRUE(ValidateBytes(bytes).empty()) << Listed(ValidateBytes(bytes));
        // The size field in the header is left alone, so this byte lies just past the declared
        // end.
        bytes.push_back('\n');
        const std::vector<iccFinding> findings = ValidateBytes(bytes);
        ASSERT_EQ(findings.size(), 1u) << Listed(findings);
        EXPECT_EQ(findings[0].code, "file-bytes-after-profile");
        EXPECT_EQ(findings[0].severity, iccSeverity::Warning);
        EXPECT_EQ(findings[0].clause, "ICC.1:2010 7.2.2");
    }
}

TEST(ValidateTrailingBytes, ASizeFieldThatCutsATagIsStillAnError) {
    std::vector<uint8_t> bytes = Clean(kDisplayV2);
    // Bytes 0 to 3 hold the declared size. Lowering it by 8 while the file keeps its length makes
    // the end of the last tag look like trailing bytes, which must not be reported as the milder
    // warning.
    PutBE32(bytes, 0, uint32_t(bytes.size() - 8));
    const std::vector<iccFinding> findings = ValidateBytes(bytes);
    ASSERT_NE(FindCode(findings, "header-size-mismatch"), nullptr) << Listed(findings);
    EXPECT_EQ(FindCode(findings, "file-bytes-after-profile"), nullptr);
}

TEST(ValidateTrailingBytes, TheIdIsTheDigestOfTheDeclaredBytes) {
    std::vector<uint8_t> bytes = Clean(kDisplayV4);
    bytes.insert(bytes.end(), {0x55, 0x66, 0x77, 0x88});
    // An ID over the whole file, trailing bytes and all, is not the profile's.
    std::vector<uint8_t> overWhole = bytes;
    // Works on a copy, so that bytes keeps the ID made for the profile alone. The digest here also
    // covers the four added bytes, hence the mismatch expected next.
    ASSERT_EQ(ComputeProfileID(overWhole.data(), overWhole.size()), kStatusOk);
    EXPECT_NE(FindCode(ValidateBytes(overWhole), "profile-id-mismatch"), nullptr);
    EXPECT_EQ(FindCode(ValidateBytes(bytes), "profile-id-mismatch"), nullptr)
        << Listed(ValidateBytes(bytes));
}

}  // namespace
