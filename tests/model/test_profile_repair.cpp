// The repairs of the validator's findings: each fixable fault, put into a Debian corpus
// profile, is mended so that the validator no longer reports it, Little CMS reads the result,
// and every tag and header byte the mend does not name keeps its bytes.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/multi_localized_type.h"
#include "model/profile_edit.h"
#include "model/profile_repair.h"
#include "model/text_tag_convert.h"
#include "model/text_type.h"
#include "tests/common/corpus.h"
#include "tests/common/fault_fixtures.h"
#include "tests/common/lcms.h"
#include "tests/common/repair_faults.h"
#include "tests/common/tag_fixtures.h"

namespace {

using namespace repair_faults;

// Applies the mends of the fault's code only.
FileBytes Repaired(const FileBytes& faulty, const std::string& code,
                   const iccRepairOptions& options, std::vector<iccRepair>* planOut = nullptr,
                   bool everyCode = false) {
    // These are EXPECT checks because gtest's ASSERT macros work only in functions that return
    // void. After a failure the steps below still run, and the test is marked as failed.
    iccProfileRW profile;
    EXPECT_EQ(profile.LoadFromMemory(faulty.data(), faulty.size()), kStatusOk);
    // The plan is made from the loaded profile and from the raw bytes as well.
    std::vector<iccRepair> plan = PlanRepairs(profile, faulty, options);
    std::vector<iccRepair> chosen;
    for (const iccRepair& r : plan)
        if (everyCode || r.finding.code == code) chosen.push_back(r);
    // Entries that need a person may be among the chosen ones; applying them must still return
    // kStatusOk.
    EXPECT_EQ(ApplyRepairs(profile, chosen, options), kStatusOk);
    FileBytes out;
    EXPECT_EQ(WriteRepairedProfile(profile, out), kStatusOk);
    // The caller gets the whole plan, not just the chosen part, so it can also look at repairs
    // that were not applied.
    if (planOut) *planOut = plan;
    return out;
}

class RepairTest : public ::testing::TestWithParam<Fault> {};

TEST_P(RepairTest, MendsOnlyWhatTheFindingNames) {
    const Fault& fault = GetParam();
    const FileBytes base = ReadFileBytes(*fault.base);
    ASSERT_FALSE(base.empty()) << *fault.base;
    const FileBytes faulty = Faulty(fault);

    // The fixture holds exactly the one fault.
    ASSERT_EQ(AddedCodes(base, faulty), std::set<std::string>{fault.code});

    iccRepairOptions options;
    options.copyright = kCopyright;
    std::vector<iccRepair> plan;
    const FileBytes out = Repaired(faulty, fault.code, options, &plan);
    // Without this flag the loop would pass when the plan has no entry for the fault at all.
    bool planned = false;
    for (const iccRepair& r : plan)
        if (r.finding.code == fault.code) {
            planned = true;
            EXPECT_TRUE(r.Mendable()) << r.text;
            EXPECT_FALSE(r.text.empty());
        }
    EXPECT_TRUE(planned);

    ExpectMendedOnly(fault, base, faulty, out);
}

// gtest accepts only unique names of letters, digits and underscores here, which limits what a
// fault may be called.
INSTANTIATE_TEST_SUITE_P(Faults, RepairTest, ::testing::ValuesIn(Faults()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Repair, EveryMendableCodeHasAFixture) {
    std::set<std::string> tested;
    for (const Fault& f : Faults()) tested.insert(f.code);
    const std::vector<std::string> codes = MendableCodes();
    // Equal sets check both directions: a mendable code without a fixture fails, and so does a
    // fixture for a code that is not mendable.
    EXPECT_EQ(tested, std::set<std::string>(codes.begin(), codes.end()));
    // Every code names a finding the validator reports.
    for (const std::string& code : codes) EXPECT_NE(FindFindingKind(code), nullptr) << code;
}

// One fault that the plan must list but may not mend, together with the words it has to give as
// the reason.
struct PersonCase {
    const char* name;
    // Held as a pointer and followed only when the test runs, so building the table does not
    // depend on the string being initialised already.
    const std::string* base;
    const char* code;
    Edit edit;
    bool copyrightGiven;
    // Words of the reason the plan gives.
    const char* reason;
};

class NeedsPersonTest : public ::testing::TestWithParam<PersonCase> {};

TEST_P(NeedsPersonTest, IsListedWithItsReasonAndLeftAlone) {
    const PersonCase& c = GetParam();
    FileBytes faulty = ReadFileBytes(*c.base);
    c.edit(faulty);
    // The id is stored after the edit, over the bytes as the edit left them.
    fault::StoreId(faulty);
    iccRepairOptions options;
    if (c.copyrightGiven) options.copyright = kCopyright;
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(faulty.data(), faulty.size()), kStatusOk);
    const std::vector<iccRepair> plan = PlanRepairs(profile, faulty, options);
    bool listed = false;
    for (const iccRepair& r : plan) {
        if (r.finding.code != c.code) continue;
        listed = true;
        // Several findings may carry the same code; each of them must be left to a person, not
        // just one.
        EXPECT_EQ(r.kind, iccMendKind::NeedsPerson);
        EXPECT_NE(r.text.find(c.reason), std::string::npos) << r.text;
    }
    ASSERT_TRUE(listed);
    // Applying the whole plan leaves the finding where it was.
    const FileBytes out = Repaired(faulty, c.code, options);
    // The finding is looked up in the written bytes, so a mend applied in spite of the plan would
    // show up here.
    EXPECT_EQ(Codes(Findings(out)).count(c.code), 1u);
}

// Each edit leaves a choice that the bytes cannot settle. For the illuminant, 0xE000 is
// 57344/65536 = 0.875 in X against 0.9642 for D50, too far off to count as a rounding slip.
const PersonCase kPersonCases[] = {
    {"DuplicatesOfDifferentBytes", &kVersion4, "tag-duplicate",
     [](FileBytes& b) {
         using namespace fault;
         // The second wtpt entry points at the data of rXYZ. Two entries of one name now have
         // different bytes, and nothing in the file tells which is meant; a duplicate with equal
         // bytes can be mended.
         const Entry r = Get(b, uint32_t(Find(b, "rXYZ")));
         AddEntry(b, "wtpt", r.offset, r.size);
         SetSizeField(b);
     },
     true, "different bytes"},
    {"IlluminantFarFromD50", &kVersion2, "illuminant-not-d50",
     [](FileBytes& b) { PutBE32(b, 68, 0xE000); }, true, "not known"},
    {"CopyrightMissingWithoutText", &kVersion4, "required-tag-missing",
     [](FileBytes& b) {
         fault::RemoveEntry(b, uint32_t(fault::Find(b, "cprt")));
         fault::SetSizeField(b);
     },
     false, "none is invented"},
    {"WhitePointMissing", &kVersion2, "required-tag-missing",
     [](FileBytes& b) {
         fault::RemoveEntry(b, uint32_t(fault::Find(b, "wtpt")));
         fault::SetSizeField(b);
     },
     true, "maker"},
    {"DescriptionInTwoLanguagesInV2", &kVersion2, "tag-type-not-allowed",
     [](FileBytes& b) {
         // The version 2 description has no place for a second language, so a conversion would
         // have to drop one of the two texts.
         fault::Replace(b, uint32_t(fault::Find(b, "desc")),
                        MlucTag({{"en", "US", u"Log"}, {"de", "DE", u"Logarithmisch"}}));
     },
     true, "several languages"},
    {"CopyrightOutsideAsciiInV4", &kVersion4, "tag-type-not-allowed",
     [](FileBytes& b) {
         // The single byte 0xA9 is beyond the 7-bit range, and the tag does not say which
         // character set it belongs to.
         fault::Replace(b, uint32_t(fault::Find(b, "cprt")), TextTag("Copyright \xA9 2027"));
     },
     true, "outside ASCII"},
};

INSTANTIATE_TEST_SUITE_P(Cases, NeedsPersonTest, ::testing::ValuesIn(kPersonCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<std::pair<std::string, std::u16string>> MlucTexts(const FileBytes& bytes) {
    iccMultiLocalizedUnicodeType mluc;
    EXPECT_EQ(mluc.SetRawData(bytes.data(), uint32_t(bytes.size())), kStatusOk);
    std::vector<std::pair<std::string, std::u16string>> texts;
    for (size_t i = 0; i < mluc.records.size(); ++i) {
        const NameRecord& r = mluc.records[i];
        // Each code packs two letters into 16 bits, the first in the high byte: 0x656E gives 'e'
        // and 'n', and with the country the result reads "en-US".
        const std::string code = {char(r.language >> 8), char(r.language), '-',
                                  char(r.country >> 8), char(r.country)};
        std::u16string text(mluc.strings[i].begin(), mluc.strings[i].end());
        // The text is compared up to its first NUL. If there is none, find returns npos and substr
        // keeps the whole string.
        texts.push_back({code, text.substr(0, text.find(u'\0'))});
    }
    return texts;
}

TEST(TextTagConvert, DescriptionsBecomeMlucRecords) {
    // The cases are ASCII only, both texts alike, Unicode only, and both empty. The empty one
    // still yields one record, so the converted tag is never without an entry.
    const struct {
        DescParts desc;
        std::vector<std::pair<std::string, std::u16string>> records;
    } cases[] = {
        {{"sRGB"}, {{"en-US", u"sRGB"}}},
        {{"sRGB", {0xFEFF, 's', 'R', 'G', 'B', 0}}, {{"en-US", u"sRGB"}}},
        {{"", {'A', 0x00E9, 0}}, {{"en-US", u"A\u00e9"}}},
        {{""}, {{"en-US", u""}}},
    };
    for (const auto& c : cases) {
        FileBytes out;
        // Two of the cases have an empty ASCII text, so a failure message without a name belongs
        // to the third or fourth.
        ASSERT_EQ(TextDescriptionToMluc(DescTag(c.desc), out), kStatusOk) << c.desc.ascii;
        EXPECT_EQ(MlucTexts(out), c.records) << c.desc.ascii;
    }
    // An ASCII and a Unicode text that differ under one language cannot both be kept.
    FileBytes out;
    EXPECT_EQ(TextDescriptionToMluc(DescTag({"One", {'T', 'w', 'o', 0}}), out),
              kStatusNotSupported);
}

TEST(TextTagConvert, MlucBecomesVersion2TextsOrIsRefused) {
    FileBytes out;
    ASSERT_EQ(MlucToTextDescription(MlucTag({{"en", "US", u"Display"}}), out), kStatusOk);
    iccTextDescriptionType desc;
    ASSERT_EQ(desc.SetRawData(out.data(), uint32_t(out.size())), kStatusOk);
    EXPECT_EQ(desc.AsciiText(), "Display");
    ASSERT_EQ(MlucToText(MlucTag({{"en", "US", u"(c) Owner"}}), out), kStatusOk);
    EXPECT_EQ(out, TextTag("(c) Owner"));
    const FileBytes twoLanguages = MlucTag({{"de", "DE", u"Bild"}, {"en", "GB", u"Picture"}});
    EXPECT_EQ(MlucToText(twoLanguages, out), kStatusNotSupported);
    iccTextConvertOptions keepOne;
    keepOne.keepOneLanguage = true;
    ASSERT_EQ(MlucToText(twoLanguages, out, keepOne), kStatusOk);
    // The English text is kept although the German record comes first, so the choice goes by
    // language and not by position.
    EXPECT_EQ(out, TextTag("Picture"));
    EXPECT_EQ(MlucToText(MlucTag({{"en", "US", u"\u00a9 Owner"}}), out), kStatusNotSupported);
    // Two records of the same text are one text.
    ASSERT_EQ(MlucToText(MlucTag({{"en", "US", u"Same"}, {"en", "GB", u"Same"}}), out), kStatusOk);
    EXPECT_EQ(out, TextTag("Same"));
}

TEST(TextTagConvert, TextWithoutNulGetsOne) {
    FileBytes out;
    ASSERT_EQ(TerminateText(TextTag("abc", false), out), kStatusOk);
    EXPECT_EQ(out, TextTag("abc"));
    // A text that already ends in NUL passes through unchanged, so the conversion can be repeated
    // without adding a second one.
    ASSERT_EQ(TerminateText(TextTag("abc"), out), kStatusOk);
    EXPECT_EQ(out, TextTag("abc"));
    EXPECT_EQ(TerminateText(XyzTag(1, 2, 3), out), kStatusInvalidData);
}

TEST(Repair, EachMendIsOneUndoStep) {
    // Three faults: a reserved header byte, a text without its NUL and a duplicate entry.
    FileBytes faulty = ReadFileBytes(kVersion2);
    faulty[110] = 1;
    {
        using namespace fault;
        const auto cprt = uint32_t(Find(faulty, "cprt"));
        Entry e = Get(faulty, cprt);
        const auto begin = faulty.begin() + e.offset + 8;
        // The entry now ends just before the first NUL, while the bytes in the file stay. A tag of
        // 12 bytes with "abc" and its NUL would be declared as 11: three letters plus the 8 bytes
        // in front of them.
        e.size = uint32_t(std::find(begin, begin + e.size - 8, uint8_t(0)) - begin) + 8;
        Set(faulty, cprt, e);
        // The new entry uses the same offset and size as the first, so the duplicate has identical
        // bytes and can be mended. The position is looked up only after the cprt change has been
        // written.
        const Entry wtpt = Get(faulty, uint32_t(Find(faulty, "wtpt")));
        AddEntry(faulty, "wtpt", wtpt.offset, wtpt.size);
        SetSizeField(faulty);
    }
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(faulty.data(), faulty.size()), kStatusOk);
    const std::vector<iccRepair> plan = PlanRepairs(profile, faulty);
    std::vector<iccEdit> steps = RepairSteps(plan);
    ASSERT_EQ(steps.size(), 3u);
    // The duplicate's mend comes after the other two, whatever order the faults were put in.
    EXPECT_EQ(steps.back().Name(), "Mend tag-duplicate");

    iccEditHistory history;
    // states[k] is the profile after k steps, with the untouched one at 0, so three steps give
    // four states.
    std::vector<iccProfileState> states = {CaptureState(profile)};
    for (iccEdit& step : steps) {
        ASSERT_EQ(history.Apply(profile, std::move(step)), kStatusOk);
        states.push_back(CaptureState(profile));
        // A step that changes nothing would still take up an undo, so each has to differ from the
        // state before it.
        EXPECT_FALSE(SameState(states[states.size() - 2], states.back()));
    }
    FileBytes stepped;
    {
        // The bytes are written from a copy, so nothing the write does to a profile can reach the
        // one that the undo checks compare.
        iccProfileRW copy;
        RestoreState(copy, CaptureState(profile));
        ASSERT_EQ(WriteRepairedProfile(copy, stepped), kStatusOk);
    }
    // Undoing step k must bring back states[k - 1]. The loop stops at k = 1, which restores the
    // profile as it was loaded.
    for (size_t k = states.size() - 1; k > 0; --k) {
        ASSERT_TRUE(history.Undo(profile));
        EXPECT_TRUE(SameState(CaptureState(profile), states[k - 1])) << k;
    }
    // Redo returns false when nothing is left to redo, which ends the loop.
    while (history.Redo(profile)) {
    }
    EXPECT_TRUE(SameState(CaptureState(profile), states.back()));
    // The steps end where the mends applied at once end.
    EXPECT_EQ(stepped, Repaired(faulty, "", {}, nullptr, true));
    EXPECT_TRUE(Codes(Findings(stepped)).count("tag-duplicate") == 0 &&
                Codes(Findings(stepped)).count("text-unterminated") == 0 &&
                Codes(Findings(stepped)).count("header-reserved-nonzero") == 0);
}

TEST(Repair, ACopyrightOutsideAsciiGoesIntoVersion4Only) {
    iccRepairOptions options;
    options.copyright = "\xC2\xA9 2027 Fran\xC3\xA7oise";
    for (const std::string* base : {&kVersion2, &kVersion4}) {
        SCOPED_TRACE(*base);
        FileBytes faulty = ReadFileBytes(*base);
        fault::RemoveEntry(faulty, uint32_t(fault::Find(faulty, "cprt")));
        fault::SetSizeField(faulty);
        fault::StoreId(faulty);
        iccProfileRW profile;
        ASSERT_EQ(profile.LoadFromMemory(faulty.data(), faulty.size()), kStatusOk);
        const std::vector<iccRepair> plan = PlanRepairs(profile, faulty, options);
        const auto it = std::find_if(plan.begin(), plan.end(), [](const iccRepair& r) {
            return r.finding.code == "required-tag-missing";
        });
        ASSERT_NE(it, plan.end());
        // The addresses are compared, not the contents; this works because the loop runs over
        // pointers to these same two strings.
        if (base == &kVersion2) {
            EXPECT_FALSE(it->Mendable());
            EXPECT_NE(it->text.find("outside ASCII"), std::string::npos) << it->text;
            continue;
        }
        ASSERT_TRUE(it->Mendable()) << it->text;
        const FileBytes out = Repaired(faulty, "required-tag-missing", options);
        LcmsProfile lcms(out);
        ASSERT_NE(lcms.handle, nullptr);
        wchar_t text[64] = {};
        // cmsGetProfileInfo takes the buffer size in bytes, hence sizeof and not 64. The array
        // starts out zeroed, so a failed call leaves an empty string that the comparison rejects.
        cmsGetProfileInfo(lcms.handle, cmsInfoCopyright, "en", "US", text, sizeof text);
        EXPECT_EQ(std::wstring(text), L"\u00a9 2027 Fran\u00e7oise");
    }
}

}  // namespace
