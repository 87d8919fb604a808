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
#include "model/profile_repair.h"
#include "model/text_tag_convert.h"
#include "model/text_type.h"
#include "tests/common/corpus.h"
#include "tests/common/fault_fixtures.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"

namespace {

const std::string kVersion4 = "/usr/share/color/icc/colord/sRGB.icc";
const std::string kVersion2 = "/usr/share/color/icc/CineonLog_M.icc";
const std::string kCopyright = "Copyright 2027 The Owner";

using Bytes = std::vector<uint8_t>;
using Edit = std::function<void(Bytes&)>;

struct Fault {
    const char* name;
    const std::string* base;
    const char* code;
    Edit edit;
    // Signatures of the tags the mend rewrites; every other tag keeps its bytes.
    std::vector<std::string> rewrittenTags = {};
    // Header bytes the mend changes, besides the size field and a version 4 profile's ID.
    std::vector<std::pair<size_t, size_t>> headerRanges = {};
    // The edit sets the ID itself (it is the fault), else a version 4 ID is stored after it.
    bool keepsId = false;
    // Little CMS refuses the faulty profile; the tags are compared with the corpus profile's.
    bool lcmsRefusesFault = false;
};

uint32_t Sig(const std::string& s) {
    return TextToSignature(s.c_str());
}

const std::vector<Fault>& Faults() {
    using namespace fault;
    static const std::vector<Fault> faults = {
        {"SizeFieldV4", &kVersion4, "header-size-mismatch",
         [](Bytes& b) { PutBE32(b, 0, uint32_t(b.size() + 4)); }},
        {"SizeFieldV2", &kVersion2, "header-size-mismatch",
         [](Bytes& b) { PutBE32(b, 0, uint32_t(b.size() - 4)); }},
        {"FileNotPadded", &kVersion4, "file-size-unaligned", [](Bytes& b) { GrowLast(b, 2, 0); }},
        {"TrailingBytes", &kVersion2, "file-trailing-bytes",
         [](Bytes& b) {
             b.insert(b.end(), 8, 0x55);
             SetSizeField(b);
         }},
        {"PaddingNotZero", &kVersion4, "tag-padding-nonzero",
         [](Bytes& b) {
             Insert(b, Get(b, Last(b)).offset, 4, 0xAB);
             SetSizeField(b);
         }},
        {"OffsetUnaligned", &kVersion2, "tag-offset-unaligned",
         [](Bytes& b) {
             Insert(b, Get(b, Last(b)).offset, 2, 0);
             b.insert(b.end(), 2, 0);
             SetSizeField(b);
         }},
        {"Overlap", &kVersion4, "tag-overlap",
         [](Bytes& b) {
             const auto desc = uint32_t(Find(b, "desc"));
             Entry e = Get(b, desc);
             e.size = Get(b, uint32_t(Next(b, desc))).offset - e.offset + 4;
             Set(b, desc, e);
         }},
        {"SharedSizeDiffersV4", &kVersion4, "tag-shared-size-differs",
         [](Bytes& b) {
             const Entry last = Get(b, Last(b));
             GrowLast(b, 4, 0);
             AddEntry(b, "dmnd", last.offset, last.size);
             SetSizeField(b);
         }},
        {"SharedSizeDiffersV2", &kVersion2, "tag-shared-size-differs",
         [](Bytes& b) {
             const Entry last = Get(b, Last(b));
             GrowLast(b, 4, 0);
             AddEntry(b, "dmnd", last.offset, last.size);
             SetSizeField(b);
         }},
        {"DuplicateEntry",
         &kVersion4,
         "tag-duplicate",
         [](Bytes& b) {
             const Entry wtpt = Get(b, uint32_t(Find(b, "wtpt")));
             AddEntry(b, "wtpt", wtpt.offset, wtpt.size);
             SetSizeField(b);
         },
         {},
         {},
         false,
         true},
        {"IdWrong",
         &kVersion4,
         "profile-id-mismatch",
         [](Bytes& b) {
             StoreId(b);
             b[90] ^= 0x01;
         },
         {},
         {},
         true},
        {"IdAbsent",
         &kVersion4,
         "profile-id-absent",
         [](Bytes& b) { std::fill_n(b.begin() + 84, 16, uint8_t(0)); },
         {},
         {},
         true},
        {"IdInVersion2",
         &kVersion2,
         "profile-id-in-v2",
         [](Bytes& b) {
             for (int k = 0; k < 16; ++k) b[size_t(84 + k)] = uint8_t(k + 1);
         },
         {},
         {{84, 100}}},
        {"ReservedHeaderV4",
         &kVersion4,
         "header-reserved-nonzero",
         [](Bytes& b) { b[110] = 1; },
         {},
         {{100, 128}}},
        {"ReservedHeaderV2",
         &kVersion2,
         "header-reserved-nonzero",
         [](Bytes& b) { b[127] = 9; },
         {},
         {{100, 128}}},
        {"ReservedVersionBytes",
         &kVersion4,
         "version-reserved-nonzero",
         [](Bytes& b) { b[11] = 1; },
         {},
         {{10, 12}}},
        {"ReservedFlags",
         &kVersion2,
         "flags-reserved-nonzero",
         [](Bytes& b) { b[47] |= 0x04; },
         {},
         {{44, 48}}},
        {"IlluminantRoundedV4",
         &kVersion4,
         "illuminant-near-d50",
         [](Bytes& b) { PutBE32(b, 68, 0xF6D6 + 5); },
         {},
         {{68, 80}}},
        {"IlluminantRoundedV2",
         &kVersion2,
         "illuminant-near-d50",
         [](Bytes& b) { PutBE32(b, 76, 0xD32D - 40); },
         {},
         {{68, 80}}},
        {"TagReservedBytes",
         &kVersion4,
         "tag-reserved-nonzero",
         [](Bytes& b) { b[Get(b, uint32_t(Find(b, "wtpt"))).offset + 7] = 1; },
         {"wtpt"}},
        {"TextWithoutNul",
         &kVersion2,
         "text-unterminated",
         [](Bytes& b) {
             const auto cprt = uint32_t(Find(b, "cprt"));
             Entry e = Get(b, cprt);
             const auto begin = b.begin() + e.offset + 8;
             e.size = uint32_t(std::find(begin, begin + e.size - 8, uint8_t(0)) - begin) + 8;
             Set(b, cprt, e);
         },
         {"cprt"}},
        {"DescriptionOfVersion2TypeInV4",
         &kVersion4,
         "tag-type-not-allowed",
         [](Bytes& b) { Replace(b, uint32_t(Find(b, "desc")), DescTag({"sRGB"})); },
         {"desc"}},
        {"CopyrightOfVersion2TypeInV4",
         &kVersion4,
         "tag-type-not-allowed",
         [](Bytes& b) { Replace(b, uint32_t(Find(b, "cprt")), TextTag("No copyright")); },
         {"cprt"}},
        {"DescriptionOfVersion4TypeInV2",
         &kVersion2,
         "tag-type-not-allowed",
         [](Bytes& b) {
             Replace(b, uint32_t(Find(b, "desc")), MlucTag({{"en", "US", u"Cineon log"}}));
         },
         {"desc"}},
        {"CopyrightOfVersion4TypeInV2",
         &kVersion2,
         "tag-type-not-allowed",
         [](Bytes& b) {
             Replace(b, uint32_t(Find(b, "cprt")), MlucTag({{"en", "US", u"No copyright"}}));
         },
         {"cprt"}},
        {"CopyrightMissingV4",
         &kVersion4,
         "required-tag-missing",
         [](Bytes& b) {
             RemoveEntry(b, uint32_t(Find(b, "cprt")));
             SetSizeField(b);
         },
         {"cprt"}},
        {"CopyrightMissingV2",
         &kVersion2,
         "required-tag-missing",
         [](Bytes& b) {
             RemoveEntry(b, uint32_t(Find(b, "cprt")));
             SetSizeField(b);
         },
         {"cprt"}},
    };
    return faults;
}

std::set<std::string> Codes(const std::vector<iccFinding>& findings) {
    std::set<std::string> codes;
    for (const iccFinding& f : findings) codes.insert(f.code);
    return codes;
}

std::vector<iccFinding> Findings(const Bytes& bytes) {
    iccProfileRW profile;
    EXPECT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
    return Validate(profile, bytes);
}

Bytes Faulty(const Fault& fault) {
    Bytes bytes = ReadFileBytes(*fault.base);
    fault.edit(bytes);
    if (!fault.keepsId) fault::StoreId(bytes);
    return bytes;
}

// Applies the mends of the fault's code only.
Bytes Repaired(const Bytes& faulty, const std::string& code, const iccRepairOptions& options,
               std::vector<iccRepair>* planOut = nullptr) {
    iccProfileRW profile;
    EXPECT_EQ(profile.LoadFromMemory(faulty.data(), faulty.size()), kStatusOk);
    std::vector<iccRepair> plan = PlanRepairs(profile, faulty, options);
    std::vector<iccRepair> chosen;
    for (const iccRepair& r : plan)
        if (r.finding.code == code) chosen.push_back(r);
    EXPECT_EQ(ApplyRepairs(profile, chosen, options), kStatusOk);
    Bytes out;
    EXPECT_EQ(WriteRepairedProfile(profile, out), kStatusOk);
    if (planOut) *planOut = plan;
    return out;
}

bool InRanges(size_t at, const std::vector<std::pair<size_t, size_t>>& ranges) {
    for (const auto& [begin, end] : ranges)
        if (at >= begin && at < end) return true;
    return false;
}

class RepairTest : public ::testing::TestWithParam<Fault> {};

TEST_P(RepairTest, MendsOnlyWhatTheFindingNames) {
    const Fault& fault = GetParam();
    const Bytes base = ReadFileBytes(*fault.base);
    ASSERT_FALSE(base.empty()) << *fault.base;
    const Bytes faulty = Faulty(fault);

    // The fixture holds exactly the one fault.
    std::set<std::string> added = Codes(Findings(faulty));
    for (const std::string& code : Codes(Findings(base))) added.erase(code);
    ASSERT_EQ(added, std::set<std::string>{fault.code});

    iccRepairOptions options;
    options.copyright = kCopyright;
    std::vector<iccRepair> plan;
    const Bytes out = Repaired(faulty, fault.code, options, &plan);
    bool planned = false;
    for (const iccRepair& r : plan)
        if (r.finding.code == fault.code) {
            planned = true;
            EXPECT_TRUE(r.Mendable()) << r.text;
            EXPECT_FALSE(r.text.empty());
        }
    EXPECT_TRUE(planned);

    // The validator no longer reports it, and reports nothing the fault did not have.
    const std::set<std::string> after = Codes(Findings(out));
    EXPECT_EQ(after.count(fault.code), 0u);
    for (const std::string& code : after)
        EXPECT_EQ(Codes(Findings(faulty)).count(code), 1u) << code;
    EXPECT_EQ(out.size() % 4, 0u);

    // Little CMS reads the result and every tag it read before; the tags the mend does not
    // name hold the bytes they held.
    LcmsProfile before(fault.lcmsRefusesFault ? base : faulty), mended(out);
    EXPECT_EQ(LcmsProfile(faulty).handle == nullptr, fault.lcmsRefusesFault);
    ASSERT_NE(before.handle, nullptr);
    ASSERT_NE(mended.handle, nullptr);
    std::set<uint32_t> rewritten;
    for (const std::string& s : fault.rewrittenTags) rewritten.insert(Sig(s));
    for (uint32_t sig : LcmsSignatures(before.handle)) {
        const bool readBefore = cmsReadTag(before.handle, cmsTagSignature(sig)) != nullptr;
        if (readBefore) {
            EXPECT_NE(cmsReadTag(mended.handle, cmsTagSignature(sig)), nullptr)
                << SignatureToText(sig);
        }
        if (rewritten.count(sig)) continue;
        EXPECT_EQ(LcmsRawTag(mended.handle, sig), LcmsRawTag(before.handle, sig))
            << SignatureToText(sig);
    }
    // Each entry keeps the size it declares, which Little CMS reads from the first of the
    // entries that share an offset.
    iccProfileRW faultyModel, outModel;
    ASSERT_EQ(faultyModel.LoadFromMemory(faulty.data(), faulty.size()), kStatusOk);
    ASSERT_EQ(outModel.LoadFromMemory(out.data(), out.size()), kStatusOk);
    for (int32_t i = 0; i < faultyModel.tagCount; ++i) {
        const uint32_t sig = faultyModel.tags[size_t(i)].signature;
        if (rewritten.count(sig) || faultyModel.FindTag(sig) != i) continue;
        uint32_t n = 0, m = 0;
        const uint8_t* a = faultyModel.GetTagDataBySignature(sig, n);
        const uint8_t* b = outModel.GetTagDataBySignature(sig, m);
        ASSERT_TRUE(a && b) << SignatureToText(sig);
        EXPECT_EQ(Bytes(a, a + n), Bytes(b, b + m)) << SignatureToText(sig);
    }
    // The header keeps every byte but the size field, a version 4 profile's ID and what the
    // mend names.
    std::vector<std::pair<size_t, size_t>> changing = fault.headerRanges;
    changing.push_back({0, 4});
    if (fault::IsVersion4(faulty)) changing.push_back({84, 100});
    for (size_t at = 0; at < 128; ++at) {
        if (InRanges(at, changing)) continue;
        EXPECT_EQ(out[at], faulty[at]) << "header byte " << at;
    }
    EXPECT_EQ(fault::Be32(out, 0), out.size());
}

INSTANTIATE_TEST_SUITE_P(Faults, RepairTest, ::testing::ValuesIn(Faults()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Repair, EveryMendableCodeHasAFixture) {
    std::set<std::string> tested;
    for (const Fault& f : Faults()) tested.insert(f.code);
    const std::vector<std::string> codes = MendableCodes();
    EXPECT_EQ(tested, std::set<std::string>(codes.begin(), codes.end()));
    // Every code names a finding the validator reports.
    for (const std::string& code : codes) EXPECT_NE(FindFindingKind(code), nullptr) << code;
}

struct PersonCase {
    const char* name;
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
    Bytes faulty = ReadFileBytes(*c.base);
    c.edit(faulty);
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
        EXPECT_EQ(r.kind, iccMendKind::NeedsPerson);
        EXPECT_NE(r.text.find(c.reason), std::string::npos) << r.text;
    }
    ASSERT_TRUE(listed);
    // Applying the whole plan leaves the finding where it was.
    const Bytes out = Repaired(faulty, c.code, options);
    EXPECT_EQ(Codes(Findings(out)).count(c.code), 1u);
}

const PersonCase kPersonCases[] = {
    {"DuplicatesOfDifferentBytes", &kVersion4, "tag-duplicate",
     [](Bytes& b) {
         using namespace fault;
         const Entry r = Get(b, uint32_t(Find(b, "rXYZ")));
         AddEntry(b, "wtpt", r.offset, r.size);
         SetSizeField(b);
     },
     true, "different bytes"},
    {"IlluminantFarFromD50", &kVersion2, "illuminant-not-d50",
     [](Bytes& b) { PutBE32(b, 68, 0xE000); }, true, "not known"},
    {"CopyrightMissingWithoutText", &kVersion4, "required-tag-missing",
     [](Bytes& b) {
         fault::RemoveEntry(b, uint32_t(fault::Find(b, "cprt")));
         fault::SetSizeField(b);
     },
     false, "none is invented"},
    {"WhitePointMissing", &kVersion2, "required-tag-missing",
     [](Bytes& b) {
         fault::RemoveEntry(b, uint32_t(fault::Find(b, "wtpt")));
         fault::SetSizeField(b);
     },
     true, "maker"},
    {"DescriptionInTwoLanguagesInV2", &kVersion2, "tag-type-not-allowed",
     [](Bytes& b) {
         fault::Replace(b, uint32_t(fault::Find(b, "desc")),
                        MlucTag({{"en", "US", u"Log"}, {"de", "DE", u"Logarithmisch"}}));
     },
     true, "several languages"},
    {"CopyrightOutsideAsciiInV4", &kVersion4, "tag-type-not-allowed",
     [](Bytes& b) {
         fault::Replace(b, uint32_t(fault::Find(b, "cprt")), TextTag("Copyright \xA9 2027"));
     },
     true, "outside ASCII"},
};

INSTANTIATE_TEST_SUITE_P(Cases, NeedsPersonTest, ::testing::ValuesIn(kPersonCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<std::pair<std::string, std::u16string>> MlucTexts(const Bytes& bytes) {
    iccMultiLocalizedUnicodeType mluc;
    EXPECT_EQ(mluc.SetRawData(bytes.data(), uint32_t(bytes.size())), kStatusOk);
    std::vector<std::pair<std::string, std::u16string>> texts;
    for (size_t i = 0; i < mluc.records.size(); ++i) {
        const NameRecord& r = mluc.records[i];
        const std::string code = {char(r.language >> 8), char(r.language), '-',
                                  char(r.country >> 8), char(r.country)};
        std::u16string text(mluc.strings[i].begin(), mluc.strings[i].end());
        texts.push_back({code, text.substr(0, text.find(u'\0'))});
    }
    return texts;
}

TEST(TextTagConvert, DescriptionsBecomeMlucRecords) {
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
        Bytes out;
        ASSERT_EQ(TextDescriptionToMluc(DescTag(c.desc), out), kStatusOk) << c.desc.ascii;
        EXPECT_EQ(MlucTexts(out), c.records) << c.desc.ascii;
    }
    // An ASCII and a Unicode text that differ under one language cannot both be kept.
    Bytes out;
    EXPECT_EQ(TextDescriptionToMluc(DescTag({"One", {'T', 'w', 'o', 0}}), out),
              kStatusNotSupported);
}

TEST(TextTagConvert, MlucBecomesVersion2TextsOrIsRefused) {
    Bytes out;
    ASSERT_EQ(MlucToTextDescription(MlucTag({{"en", "US", u"Display"}}), out), kStatusOk);
    iccTextDescriptionType desc;
    ASSERT_EQ(desc.SetRawData(out.data(), uint32_t(out.size())), kStatusOk);
    EXPECT_EQ(desc.AsciiText(), "Display");
    ASSERT_EQ(MlucToText(MlucTag({{"en", "US", u"(c) Owner"}}), out), kStatusOk);
    EXPECT_EQ(out, TextTag("(c) Owner"));
    const Bytes twoLanguages = MlucTag({{"de", "DE", u"Bild"}, {"en", "GB", u"Picture"}});
    EXPECT_EQ(MlucToText(twoLanguages, out), kStatusNotSupported);
    iccTextConvertOptions keepOne;
    keepOne.keepOneLanguage = true;
    ASSERT_EQ(MlucToText(twoLanguages, out, keepOne), kStatusOk);
    EXPECT_EQ(out, TextTag("Picture"));
    EXPECT_EQ(MlucToText(MlucTag({{"en", "US", u"\u00a9 Owner"}}), out), kStatusNotSupported);
    // Two records of the same text are one text.
    ASSERT_EQ(MlucToText(MlucTag({{"en", "US", u"Same"}, {"en", "GB", u"Same"}}), out), kStatusOk);
    EXPECT_EQ(out, TextTag("Same"));
}

TEST(TextTagConvert, TextWithoutNulGetsOne) {
    Bytes out;
    ASSERT_EQ(TerminateText(TextTag("abc", false), out), kStatusOk);
    EXPECT_EQ(out, TextTag("abc"));
    ASSERT_EQ(TerminateText(TextTag("abc"), out), kStatusOk);
    EXPECT_EQ(out, TextTag("abc"));
    EXPECT_EQ(TerminateText(XyzTag(1, 2, 3), out), kStatusInvalidData);
}

}  // namespace
