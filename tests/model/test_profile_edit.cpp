// The edit API on Debian's profiles of both versions and every class: each edit saved, read
// back by Little CMS with exactly the intended change, every other tag's bytes as they were,
// the profile ID right, no new validator finding, and undo putting back the exact state.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/multi_localized_type.h"
#include "model/profile_edit.h"
#include "model/validate.h"
#include "model/xyz_type.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"

namespace {

// The parameter is an array of five chars, four characters and the terminator, so a literal of
// another length does not compile. A three-letter name needs its space, as in "Lab ".
constexpr uint32_t S(const char (&t)[5]) {
    return MakeSignature(t);
}

// A failed save is reported with EXPECT because ASSERT can't be used in a function that returns a
// value. The caller then goes on with whatever bytes holds.
std::vector<uint8_t> Saved(iccProfileRW& profile) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(profile.SaveToMemory(bytes), kStatusOk);
    return bytes;
}

std::string LcmsText(cmsHPROFILE h, uint32_t signature, const char* language = "en",
                     const char* country = "US") {
    const auto* mlu = static_cast<const cmsMLU*>(cmsReadTag(h, cmsTagSignature(signature)));
    if (!mlu) return "<none>";
    char text[4096] = {};
    cmsMLUgetASCII(mlu, language, country, text, sizeof text);
    return text;
}

// cmsMLUgetWide takes the buffer size in bytes, so sizeof is right here even though the elements
// are wchar_t.
std::wstring LcmsWide(cmsHPROFILE h, uint32_t signature, const char* language = "en",
                      const char* country = "US") {
    const auto* mlu = static_cast<const cmsMLU*>(cmsReadTag(h, cmsTagSignature(signature)));
    if (!mlu) return L"<none>";
    wchar_t text[4096] = {};
    cmsMLUgetWide(mlu, language, country, text, sizeof text);
    return text;
}

// The map sorts by name, so this can't show the order of the entries; the test on metadata order
// uses MetaEntries for that. Null names and values become empty strings, and a profile without the
// tag gives an empty map.
std::map<std::wstring, std::wstring> LcmsMeta(cmsHPROFILE h) {
    std::map<std::wstring, std::wstring> entries;
    auto* dict = static_cast<cmsHANDLE>(cmsReadTag(h, cmsSigMetaTag));
    if (!dict) return entries;
    for (const cmsDICTentry* e = cmsDictGetEntryList(dict); e; e = cmsDictNextEntry(e))
        entries[e->Name ? e->Name : L""] = e->Value ? e->Value : L"";
    return entries;
}

// Loads the bytes into a fresh profile, so the findings are those of the saved file and not of an
// object in memory. Only the set of codes is kept: how often a code occurs has no part in the
// comparison.
std::set<std::string> FindingCodes(const std::vector<uint8_t>& bytes) {
    iccProfileRW profile;
    EXPECT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
    std::set<std::string> codes;
    for (const auto& finding : Validate(profile, bytes)) codes.insert(finding.code);
    return codes;
}

bool Has(cmsHPROFILE h, uint32_t signature) {
    return cmsIsTag(h, cmsTagSignature(signature));
}

// A tag of the profile that no class requires and that nothing else points at.
uint32_t LastTag(const iccProfileRW& profile) {
    // Takes the last table entry as it is; the edits that use it ask RemovalWarning first whether
    // a class needs that tag. The profile must have at least one tag, or the index wraps round.
    return profile.tags[size_t(profile.tagCount - 1)].signature;
}

// One row of the table that is run against each corpus profile. The functions get the profile as a
// parameter, so a row keeps no state and can serve many profiles.
struct CorpusEdit {
    const char* name;
    // Whether the edit applies to this profile; when not, it must be refused.
    std::function<bool(iccProfileRW&)> applies;
    std::function<iccStatus(iccProfileRW&)> edit;
    // The signatures whose bytes change (a removed or renamed tag included).
    std::function<std::set<uint32_t>(iccProfileRW&)> changed;
    // What Little CMS must read of the edited profile.
    std::function<void(cmsHPROFILE edited, cmsHPROFILE source)> check;
    // The one finding the edit may add: a private signature is worth a note.
    const char* newFinding = nullptr;
};

// FindTag gives an index and a negative number for an absent tag. Index 0 is a valid hit, hence
// the comparison with >= 0.
bool HasTag(iccProfileRW& p, const char* s) {
    return p.FindTag(TextToSignature(s)) >= 0;
}

// Built on the first call and kept, so a row's index stays the same for the whole run.
// CorpusEditCase stores that index, and both the test body and the test names look the row up by
// it.
const std::vector<CorpusEdit>& CorpusEdits() {
    static const std::vector<CorpusEdit> edits = {
        {"SetDescription", [](iccProfileRW&) { return true; },
         [](iccProfileRW& p) { return EditSetText(p, S("desc"), "Edited description"); },
         [](iccProfileRW&) { return std::set<uint32_t>{S("desc")}; },
         [](cmsHPROFILE h, cmsHPROFILE) {
             EXPECT_EQ(LcmsText(h, S("desc")), "Edited description");
         }},
        {"SetCopyright", [](iccProfileRW&) { return true; },
         [](iccProfileRW& p) { return EditSetText(p, S("cprt"), "Copyright 2027 Tester"); },
         [](iccProfileRW&) { return std::set<uint32_t>{S("cprt")}; },
         [](cmsHPROFILE h, cmsHPROFILE) {
             EXPECT_EQ(LcmsText(h, S("cprt")), "Copyright 2027 Tester");
         }},
        {"SetLocalizedFrench", [](iccProfileRW& p) { return p.IsVersion4(); },
         [](iccProfileRW& p) {
             // The codes are two letters packed into 16 bits: 0x6672 is "fr" and 0x4652 is "FR".
             return EditSetLocalized(p, S("dmnd"), 0x6672, 0x4652, "Fabricant d'essai");
         },
         [](iccProfileRW&) { return std::set<uint32_t>{S("dmnd")}; },
         [](cmsHPROFILE h, cmsHPROFILE) {
             EXPECT_EQ(LcmsText(h, S("dmnd"), "fr", "FR"), "Fabricant d'essai");
         }},
        {"SetMeta", [](iccProfileRW& p) { return p.IsVersion4(); },
         [](iccProfileRW& p) { return EditSetMeta(p, "EDITED_KEY", "edited value"); },
         [](iccProfileRW&) { return std::set<uint32_t>{S("meta")}; },
         [](cmsHPROFILE h, cmsHPROFILE source) {
             auto expected = LcmsMeta(source);
             // Assigning through the map covers both cases: a key the source already had gets the
             // new value, and otherwise one entry is added. Where the source has no dictionary,
             // the result must hold just this entry.
             expected[L"EDITED_KEY"] = L"edited value";
             EXPECT_EQ(LcmsMeta(h), expected);
         }},
        {"RemoveMeta",
         [](iccProfileRW& p) {
             // MetaEntries can come back without a value, so that is tested before empty() is
             // called on the list.
             const auto entries = MetaEntries(p);
             return entries && !entries->empty();
         },
         [](iccProfileRW& p) {
             // Where the profile has no entry, a key it cannot hold must be refused.
             const auto entries = MetaEntries(p);
             // The edit also runs on profiles where applies is false, so front() may only be
             // called once the list is known to hold something.
             return EditRemoveMeta(
                 p, entries && !entries->empty() ? entries->front().key : "NO_SUCH_KEY");
         },
         [](iccProfileRW&) { return std::set<uint32_t>{S("meta")}; },
         [](cmsHPROFILE h, cmsHPROFILE source) {
             auto expected = LcmsMeta(source);
             // This assertion leaves the lambda, not the test, and keeps the size comparison below
             // from running on an empty source dictionary.
             ASSERT_FALSE(expected.empty());
             const auto after = LcmsMeta(h);
             EXPECT_EQ(after.size() + 1, expected.size());
             for (const auto& [key, value] : after) EXPECT_EQ(expected[key], value);
         }},
        {"AddRawTag", [](iccProfileRW& p) { return p.tagCount < kMaxTags - 2; },
         [](iccProfileRW& p) { return EditAddTag(p, S("zzzz"), TextTag("private bytes")); },
         [](iccProfileRW&) { return std::set<uint32_t>{S("zzzz")}; },
         [](cmsHPROFILE h, cmsHPROFILE) {
             // The raw comparison covers the whole tag with its type signature and reserved bytes,
             // since Little CMS has no type handler for a private signature like this one.
             auto expected = TextTag("private bytes");
             EXPECT_EQ(LcmsRawTag(h, S("zzzz")), expected);
         },
         "tag-unknown"},
        {"AddNewXYZ", [](iccProfileRW& p) { return !HasTag(p, "lumi") && p.tagCount < 48; },
         [](iccProfileRW& p) { return EditAddNewTag(p, S("lumi"), MakeSignature("XYZ ")); },
         [](iccProfileRW&) { return std::set<uint32_t>{S("lumi")}; },
         [](cmsHPROFILE h, cmsHPROFILE) {
             const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(h, cmsSigLuminanceTag));
             ASSERT_NE(xyz, nullptr);
             // A new XYZ tag starts as the D50 white point. In 16.16 fixed point 0.9642 becomes
             // 63190 / 65536 = 0.964203, well within the tolerance of 1e-4.
             EXPECT_NEAR(xyz->X, 0.9642, 1e-4);
             EXPECT_NEAR(xyz->Z, 0.8249, 1e-4);
         }},
        {"RemoveLastTag", [](iccProfileRW& p) { return !RemovalWarning(p, LastTag(p)); },
         [](iccProfileRW& p) { return EditRemoveTag(p, LastTag(p)); },
         [](iccProfileRW& p) { return std::set<uint32_t>{LastTag(p)}; },
         [](cmsHPROFILE h, cmsHPROFILE source) {
             // The count alone is enough here: the test body checks which signature has gone and
             // that the other tags kept their bytes.
             EXPECT_EQ(LcmsSignatures(h).size() + 1, LcmsSignatures(source).size());
         }},
        {"RenameLastTag", [](iccProfileRW& p) { return !RemovalWarning(p, LastTag(p)); },
         [](iccProfileRW& p) { return EditRename(p, LastTag(p), S("zren")); },
         [](iccProfileRW& p) {
             // Both names count as changed. In the test body the old one is then missing from the
             // result and dropped from the expected set, while the new one is found and added.
             return std::set<uint32_t>{LastTag(p), S("zren")};
         },
         [](cmsHPROFILE h, cmsHPROFILE source) {
             // The source handle and the model were read from the same saved bytes, so the last
             // signature in Little CMS is the tag that LastTag picked before the edit.
             const uint32_t last = LcmsSignatures(source).back();
             EXPECT_FALSE(Has(h, last));
             EXPECT_EQ(LcmsRawTag(h, S("zren")), LcmsRawTag(source, last));
         },
         "tag-unknown"},
        {"DuplicateDescription", [](iccProfileRW& p) { return p.tagCount < kMaxTags - 2; },
         [](iccProfileRW& p) { return EditDuplicate(p, S("desc"), S("zdup")); },
         [](iccProfileRW&) { return std::set<uint32_t>{S("zdup")}; },
         [](cmsHPROFILE h, cmsHPROFILE source) {
             EXPECT_EQ(LcmsRawTag(h, S("zdup")), LcmsRawTag(source, S("desc")));
         },
         "tag-unknown"},
        {"ShareGreenWithRed",
         [](iccProfileRW& p) {
             // The HasTag checks come first because FindTag's result is used as an index. Curves
             // that already share one block are left out, as sharing them again would change
             // nothing.
             return HasTag(p, "rTRC") && HasTag(p, "gTRC") &&
                    p.sharedIndex[size_t(p.FindTag(S("gTRC")))] !=
                        p.sharedIndex[size_t(p.FindTag(S("rTRC")))];
         },
         [](iccProfileRW& p) { return EditShare(p, S("gTRC"), S("rTRC")); },
         [](iccProfileRW&) { return std::set<uint32_t>{S("gTRC")}; },
         [](cmsHPROFILE h, cmsHPROFILE source) {
             // Checks both sides of sharing: the entries are linked in the file, and the bytes
             // read through the green entry are the red curve from before the edit.
             EXPECT_EQ(cmsTagLinkedTo(h, cmsSigGreenTRCTag), cmsSigRedTRCTag);
             EXPECT_EQ(LcmsRawTag(h, S("gTRC")), LcmsRawTag(source, S("rTRC")));
         }},
    };
    return edits;
}

// Holds the row as an index into CorpusEdits and not as a pointer or a copy.
struct CorpusEditCase {
    std::string path;
    size_t edit;
};

class CorpusEditTest : public ::testing::TestWithParam<CorpusEditCase> {};

// Normalizes the profile by a save and a reload, applies one edit through a history, saves again
// and compares the two files as Little CMS sees them. After that come the profile ID, the
// validator's codes, and undo and redo. Steps that later ones depend on use ASSERT, so a failed
// edit doesn't cause a string of follow-on failures.
TEST_P(CorpusEditTest, LittleCmsReadsTheChangeAndNothingElse) {
    const CorpusEdit& edit = CorpusEdits()[GetParam().edit];
    const std::vector<uint8_t> file = ReadFileBytes(GetParam().path);
    iccProfileRW profile;
    if (profile.LoadFromMemory(file.data(), file.size()) != kStatusOk)
        GTEST_SKIP() << "not read by the model";
    // The reference is the profile saved without an edit: what a save changes of its own
    // (layout, date, an added copyright) is not the edit's.
    const std::vector<uint8_t> plain = Saved(profile);
    LcmsProfile source(plain);
    if (!source.handle) GTEST_SKIP() << "not read by Little CMS";
    // The model is reloaded from the plain save so that it and the Little CMS source describe the
    // same bytes. With the original file still loaded, changes made by the save itself would be
    // counted as the edit's.
    ASSERT_EQ(profile.LoadFromMemory(plain.data(), plain.size()), kStatusOk);

    const iccProfileState before = CaptureState(profile);
    // Has to be worked out before the edit runs. After RemoveLastTag, for example, LastTag would
    // name the tag that has moved to the end, not the one removed.
    const std::set<uint32_t> changed = edit.changed(profile);
    if (!edit.applies(profile)) {
        // An edit that doesn't apply is still tried. If it is refused, the profile must be exactly
        // as it was; the later checks are skipped in either case.
        if (edit.edit(profile) != kStatusOk) {
            EXPECT_TRUE(SameState(before, CaptureState(profile)));
        }
        return;
    }
    iccEditHistory history;
    ASSERT_EQ(history.Apply(profile, iccEdit(edit.name, edit.edit)), kStatusOk);
    const std::vector<uint8_t> edited = Saved(profile);

    LcmsProfile result(edited);
    ASSERT_NE(result.handle, nullptr);
    edit.check(result.handle, source.handle);
    for (uint32_t signature : LcmsSignatures(source.handle)) {
        if (changed.count(signature)) continue;
        EXPECT_EQ(LcmsRawTag(result.handle, signature), LcmsRawTag(source.handle, signature))
            << SignatureToText(signature);
    }
    // Builds the signatures the result must have: those of the source, corrected for the changed
    // ones by whether they are in the result. For a rename of the last tag the old signature is
    // erased and 'zren' inserted; for SetDescription the insert of 'desc' does nothing. An extra
    // or lost tag outside the changed set then fails the comparison.
    std::set<uint32_t> expected;
    for (uint32_t s : LcmsSignatures(source.handle)) expected.insert(s);
    for (uint32_t s : changed) {
        if (Has(result.handle, s))
            expected.insert(s);
        else
            expected.erase(s);
    }
    const auto signatures = LcmsSignatures(result.handle);
    EXPECT_EQ(std::set<uint32_t>(signatures.begin(), signatures.end()), expected);
    // Bytes 84 to 99 of the header hold the 16-byte profile ID, an MD5 digest defined for version
    // 4. It is computed here a second time, apart from the model.
    if (profile.IsVersion4()) {
        EXPECT_EQ(OpenSslProfileId(edited),
                  std::vector<uint8_t>(edited.begin() + 84, edited.begin() + 100));
    }

    // The plain save is the baseline, so findings the profile had before the edit are accepted.
    // The null check on newFinding comes before the comparison because a std::string can't be
    // compared with a null pointer.
    const std::set<std::string> oldCodes = FindingCodes(plain);
    for (const std::string& code : FindingCodes(edited))
        EXPECT_TRUE(oldCodes.count(code) || (edit.newFinding && code == edit.newFinding))
            << "new finding " << code;

    // Undo is compared with the state captured before the edit and not with saved bytes, since a
    // save changes the date.
    ASSERT_TRUE(history.Undo(profile));
    EXPECT_TRUE(SameState(before, CaptureState(profile)));
    EXPECT_EQ(history.RedoName(), edit.name);
    ASSERT_TRUE(history.Redo(profile));
    const std::vector<uint8_t> redone = Saved(profile);
    // The save dates the profile: the date and the identifier that covers it aside, a redo
    // writes the same bytes.
    ASSERT_EQ(redone.size(), edited.size());
    // Skips bytes 24 to 35, the date, and bytes 84 to 99, the profile ID. The size assertion above
    // keeps both indexes in range.
    for (size_t i = 0; i < edited.size(); ++i)
        if ((i < 24 || i >= 36) && (i < 84 || i >= 100)) {
            ASSERT_EQ(redone[i], edited[i]) << i;
        }
}

// Pairs each profile with each of the 11 edits, with the edit running fastest. Case 25 is thus
// profile 2, edit 3, both counted from 0: 2 * 11 + 3, which is SetMeta.
std::vector<CorpusEditCase> AllCorpusEdits() {
    std::vector<CorpusEditCase> cases;
    for (const auto& path : CorpusProfiles())
        for (size_t e = 0; e < CorpusEdits().size(); ++e) cases.push_back({path, e});
    return cases;
}

// GoogleTest needs unique names made of letters, digits and underscores. The edit's name is added
// to the profile's, so a failing case can be picked out by filter; names of new rows must keep to
// these characters.
INSTANTIATE_TEST_SUITE_P(Corpus, CorpusEditTest, ::testing::ValuesIn(AllCorpusEdits()),
                         [](const ::testing::TestParamInfo<CorpusEditCase>& info) {
                             return CorpusTestName(info.param.path, info.index) + "_" +
                                    CorpusEdits()[info.param.edit].name;
                         });

// Guards the corpus itself. Several edits apply only to version 4 profiles, so with one version
// missing the tests above could pass without trying them.
TEST(ProfileEdit, TheCorpusHoldsBothVersionsAndSeveralClasses) {
    std::set<uint32_t> classes;
    std::set<bool> versions;
    for (const auto& path : CorpusProfiles()) {
        iccProfileRW p;
        // Profiles the model can't read are passed over here, just as the corpus tests skip them.
        if (p.LoadFromFile(path) != kStatusOk) continue;
        classes.insert(p.header.deviceClass);
        versions.insert(p.IsVersion4());
    }
    EXPECT_EQ(versions.size(), 2u);
    EXPECT_GE(classes.size(), 5u);
}

// ---- Fixtures of our own ----

std::vector<uint8_t> DescTag(const std::string& ascii) {
    iccTextDescriptionType tag;
    EXPECT_EQ(tag.SetText(ascii.c_str()), kStatusOk);
    return RawOf(tag);
}

// Takes raw 16.16 fixed-point numbers, where 65536 is 1.0, so XyzTag(1, 2, 3) holds tiny values
// that are easy to recognize. The tag is 20 bytes: 8 for type and reserved bytes, then three times
// 4.
std::vector<uint8_t> XyzTag(int32_t x, int32_t y, int32_t z) {
    std::vector<uint8_t> b;
    AppendText(b, "XYZ ");
    AppendBE32(b, 0);
    for (int32_t v : {x, y, z}) AppendBE32(b, uint32_t(v));
    return b;
}

// A version 2 display profile whose three TRCs share one curve.
std::vector<uint8_t> SharedTrcProfile(uint32_t version = 0x02100000) {
    // The 3 in the last two entries is the index of rTRC, whose data they share. Tests rely on
    // this order, red before green before blue. The default version 0x02100000 is 2.1.
    return BuildProfile({{"desc", DescTag("shared")},
                         {"cprt", TextTag("free")},
                         {"wtpt", XyzTag(63190, 65536, 54061)},
                         {"rTRC", CurvTag({0, 30000, 65535})},
                         {"gTRC", {}, 3},
                         {"bTRC", {}, 3}},
                        version);
}

// The assertion returns from this helper only, so after a failed load the test goes on with the
// profile as it is.
void Load(iccProfileRW& profile, const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
}

// Edits the middle one of three sharing entries, once for all of them and once for that entry
// alone. Starting from gTRC, which doesn't own the block, shows that the edit finds the data
// through the sharing.
TEST(ProfileEdit, ChangingSharedDataChangesAllOrOnlyTheNamedEntry) {
    const std::vector<uint8_t> curve = CurvTag({0, 1000, 65535});
    struct Case {
        iccSharedEdit shared;
        std::vector<uint32_t> changed;
    };
    for (const Case& c : {Case{iccSharedEdit::All, {S("rTRC"), S("gTRC"), S("bTRC")}},
                          Case{iccSharedEdit::OnlyThis, {S("gTRC")}}}) {
        iccProfileRW profile;
        Load(profile, SharedTrcProfile());
        // The list leaves out the entry asked about and follows the table's order.
        EXPECT_EQ(SharingEntries(profile, S("gTRC")),
                  (std::vector<uint32_t>{S("rTRC"), S("bTRC")}));
        ASSERT_EQ(EditSetTagBytes(profile, S("gTRC"), curve, c.shared), kStatusOk);
        const auto saved = Saved(profile);
        LcmsProfile lcms(saved);
        ASSERT_NE(lcms.handle, nullptr);
        for (uint32_t s : {S("rTRC"), S("gTRC"), S("bTRC")}) {
            const bool edited = std::count(c.changed.begin(), c.changed.end(), s) > 0;
            EXPECT_EQ(LcmsRawTag(lcms.handle, s), edited ? curve : CurvTag({0, 30000, 65535}))
                << SignatureToText(s);
        }
        if (c.shared == iccSharedEdit::OnlyThis) {
            // The other two still share their block, and the named one has its own.
            EXPECT_EQ(cmsTagLinkedTo(lcms.handle, cmsSigBlueTRCTag), cmsSigRedTRCTag);
            // cmsTagLinkedTo returns 0 for an entry that has its data to itself.
            EXPECT_EQ(cmsTagLinkedTo(lcms.handle, cmsSigGreenTRCTag), cmsTagSignature(0));
        } else {
            EXPECT_EQ(cmsTagLinkedTo(lcms.handle, cmsSigGreenTRCTag), cmsSigRedTRCTag);
        }
    }
}

// Takes rTRC, whose index the other two refer to, out of the sharing. On removal the entries
// behind it move up, so gTRC goes from index 4 to 3 and both references have to be set anew. The
// remaining pair must still share one block, now under gTRC.
TEST(ProfileEdit, RemovingOrUnsharingTheOwnerOfSharedDataKeepsTheOthersSharing) {
    for (bool remove : {true, false}) {
        iccProfileRW profile;
        Load(profile, SharedTrcProfile());
        // The white point is read from an unedited copy first, to show that a tag ahead of the
        // shared block isn't touched. The temporary handle lives to the end of this statement,
        // long enough for the read.
        const auto wtpt = LcmsRawTag(LcmsProfile(SharedTrcProfile()).handle, S("wtpt"));
        ASSERT_EQ(remove ? EditRemoveTag(profile, S("rTRC")) : EditUnshare(profile, S("rTRC")),
                  kStatusOk);
        const auto saved = Saved(profile);
        LcmsProfile lcms(saved);
        ASSERT_NE(lcms.handle, nullptr);
        EXPECT_EQ(LcmsRawTag(lcms.handle, S("gTRC")), CurvTag({0, 30000, 65535}));
        EXPECT_EQ(cmsTagLinkedTo(lcms.handle, cmsSigBlueTRCTag), cmsSigGreenTRCTag);
        EXPECT_EQ(Has(lcms.handle, S("rTRC")), !remove);
        if (!remove) {
            EXPECT_EQ(LcmsRawTag(lcms.handle, S("rTRC")), CurvTag({0, 30000, 65535}));
            EXPECT_EQ(cmsTagLinkedTo(lcms.handle, cmsSigRedTRCTag), cmsTagSignature(0));
        }
        EXPECT_EQ(LcmsRawTag(lcms.handle, S("wtpt")), wtpt);
    }
}

// A version 2 description stores the text three times: as ASCII, as UTF-16 and in a ScriptCode
// field of 67 bytes. The cases cover a text that fits all three, one that isn't ASCII, and one of
// 80 characters, too long for ScriptCode. In the last two ScriptCode must be left empty.
TEST(ProfileEdit, VersionTwoDescriptionKeepsItsThreePartsConsistent) {
    struct Case {
        std::string text;
        std::string ascii;
        bool scriptCode;
    };
    for (const Case& c : {Case{"Plain text", "Plain text", true},
                          Case{"Caf\xC3\xA9 \xF0\x9F\x8E\xA8", "Caf? ?", false},
                          Case{std::string(80, 'x'), std::string(80, 'x'), false}}) {
        iccProfileRW profile;
        Load(profile, SharedTrcProfile());
        ASSERT_EQ(EditSetText(profile, S("desc"), c.text), kStatusOk);
        iccTextDescriptionType tag;
        ASSERT_EQ(tag.LoadFromProfileBySignature(S("desc"), profile), kStatusOk);
        EXPECT_EQ(tag.AsciiText(), c.ascii);
        const auto units = *Utf8ToUtf16(c.text);
        // Both counts include the terminator. "Plain text" gives 10 + 1 in each. The second case
        // has 7 units, as its last character takes a surrogate pair, so the count is 8, while in
        // ASCII that character becomes a single '?'.
        ASSERT_EQ(tag.unicodeCount, units.size() + 1);
        // The stored text ends with its terminator, which Utf8ToUtf16 doesn't produce, so the last
        // unit is left out of the comparison.
        EXPECT_EQ(std::vector<uint16_t>(tag.unicodeText.begin(), tag.unicodeText.end() - 1), units);
        EXPECT_EQ(tag.scriptCodeCount, c.scriptCode ? c.text.size() + 1 : 0u);
        if (c.scriptCode) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(tag.scriptCodeText)), c.text);
        }
        LcmsProfile lcms(Saved(profile));
        ASSERT_NE(lcms.handle, nullptr);
        EXPECT_EQ(LcmsText(lcms.handle, S("desc")), c.ascii);
    }
}

TEST(ProfileEdit, VersionFourTextsAreLocalizedRecords) {
    iccProfileRW profile;
    Load(profile, SharedTrcProfile(0x04300000));
    ASSERT_EQ(EditSetText(profile, S("desc"), "Caf\xC3\xA9"), kStatusOk);
    // 0x6465 and 0x4445 are "de" and "DE". This record is added and then removed, with a French
    // one added in between, so the removal has to take the right record out of several.
    ASSERT_EQ(EditSetLocalized(profile, S("desc"), 0x6465, 0x4445, "Kaffee"), kStatusOk);
    ASSERT_EQ(EditSetLocalized(profile, S("desc"), 0x6672, 0x4652, "Caf\xC3\xA9 fr"), kStatusOk);
    ASSERT_EQ(EditRemoveLocalized(profile, S("desc"), 0x6465, 0x4445), kStatusOk);
    // A 'text' copyright of a version 4 profile becomes the type the version asks for.
    ASSERT_EQ(EditSetText(profile, S("cprt"), "\xC2\xA9 2027"), kStatusOk);
    LcmsProfile lcms(Saved(profile));
    ASSERT_NE(lcms.handle, nullptr);
    EXPECT_EQ(LcmsWide(lcms.handle, S("desc")), L"Caf\u00e9");
    EXPECT_EQ(LcmsWide(lcms.handle, S("desc"), "fr", "FR"), L"Caf\u00e9 fr");
    // Little CMS falls back to the first record for a language the tag lacks.
    EXPECT_EQ(LcmsWide(lcms.handle, S("desc"), "de", "DE"), L"Caf\u00e9");
    EXPECT_EQ(LcmsWide(lcms.handle, S("cprt")), L"\u00a9 2027");
    iccProfileRW reread;
    // Reads the type from a saved and reloaded profile, so it is the type written to the file that
    // counts.
    const auto saved = Saved(profile);
    Load(reread, saved);
    EXPECT_EQ(reread.GetTagTypeSignature(reread.FindTag(S("cprt"))), kTypeMultiLocalizedUnicode);
}

// A comes first, is changed after B and C were added, and must still be first. With B removed, the
// list has to read A = "one", C = "".
TEST(ProfileEdit, MetadataEntriesAreAddedChangedAndRemovedInOrder) {
    iccProfileRW profile;
    Load(profile, SharedTrcProfile(0x04300000));
    ASSERT_EQ(EditSetMeta(profile, "A", "1"), kStatusOk);
    ASSERT_EQ(EditSetMeta(profile, "B", "\xC3\xBC"), kStatusOk);
    // An empty value is an entry like any other; it neither removes the key nor stops it from
    // being written.
    ASSERT_EQ(EditSetMeta(profile, "C", ""), kStatusOk);
    ASSERT_EQ(EditSetMeta(profile, "A", "one"), kStatusOk);
    ASSERT_EQ(EditRemoveMeta(profile, "B"), kStatusOk);
    const auto entries = MetaEntries(profile);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].key, "A");
    EXPECT_EQ((*entries)[0].value, "one");
    EXPECT_EQ((*entries)[1].key, "C");
    LcmsProfile lcms(Saved(profile));
    EXPECT_EQ(LcmsMeta(lcms.handle),
              (std::map<std::wstring, std::wstring>{{L"A", L"one"}, {L"C", L""}}));
}

TEST(ProfileEdit, MetadataDisplayNamesStayWhenAValueChanges) {
    // A dictionary with display names written by Little CMS.
    cmsHPROFILE h = cmsCreate_sRGBProfile();
    // The dictionary is built with Little CMS because display names have to be present before the
    // edit, and EditSetMeta takes just a key and a value.
    cmsHANDLE dict = cmsDictAlloc(nullptr);
    cmsMLU* name = cmsMLUalloc(nullptr, 1);
    cmsMLUsetWide(name, "en", "US", L"Shown name");
    ASSERT_TRUE(cmsDictAddEntry(dict, L"KEY", L"old", name, nullptr));
    ASSERT_TRUE(cmsDictAddEntry(dict, L"OTHER", L"kept", nullptr, nullptr));
    ASSERT_TRUE(cmsWriteTag(h, cmsSigMetaTag, dict));
    const auto bytes = LcmsSaved(h);
    // cmsDictAddEntry and cmsWriteTag work with copies, so the test still owns the name and the
    // dictionary and frees them itself once the profile is saved.
    cmsMLUfree(name);
    cmsDictFree(dict);
    cmsCloseProfile(h);

    iccProfileRW profile;
    Load(profile, bytes);
    ASSERT_EQ(EditSetMeta(profile, "KEY", "new"), kStatusOk);
    LcmsProfile lcms(Saved(profile));
    auto* read = static_cast<cmsHANDLE>(cmsReadTag(lcms.handle, cmsSigMetaTag));
    ASSERT_NE(read, nullptr);
    const cmsDICTentry* e = cmsDictGetEntryList(read);
    ASSERT_NE(e, nullptr);
    std::map<std::wstring, std::pair<std::wstring, std::wstring>> seen;
    for (; e; e = cmsDictNextEntry(e)) {
        // Zero-filled on each round, so an entry without a display name gives an empty string and
        // not the name of the entry before it.
        wchar_t shown[64] = {};
        if (e->DisplayName) cmsMLUgetWide(e->DisplayName, "en", "US", shown, sizeof shown);
        seen[e->Name] = {e->Value, shown};
    }
    EXPECT_EQ(seen[L"KEY"], std::make_pair(std::wstring(L"new"), std::wstring(L"Shown name")));
    EXPECT_EQ(seen[L"OTHER"], std::make_pair(std::wstring(L"kept"), std::wstring()));
}

TEST(ProfileEdit, NewTagsOfEveryTypeReadBackInLittleCms) {
    iccProfileRW profile;
    Load(profile, SharedTrcProfile(0x04300000));
    for (uint32_t type : NewTagTypes()) {
        // Derives a private signature from the last byte of the type: for 'curv' that is 0x76, and
        // '0' plus 0x76 is 0xA6, with no carry into the next byte. Types that end in the same
        // character would collide here, and the second add would be refused.
        const uint32_t signature = MakeSignature("zz00") + (type & 0xFF);
        ASSERT_EQ(EditAddNewTag(profile, signature, type), kStatusOk) << SignatureToText(type);
    }
    ASSERT_EQ(EditAddNewTag(profile, S("bkpt"), kTypeXYZ), kStatusOk);
    ASSERT_EQ(EditAddNewTag(profile, S("chad"), kTypeS15Fixed16Array), kStatusOk);
    ASSERT_EQ(EditAddNewTag(profile, S("kTRC"), MakeSignature("para")), kStatusOk);
    LcmsProfile lcms(Saved(profile));
    ASSERT_NE(lcms.handle, nullptr);
    // Little CMS reads the matrix as nine doubles, row by row.
    const auto* chad =
        static_cast<const double*>(cmsReadTag(lcms.handle, cmsSigChromaticAdaptationTag));
    ASSERT_NE(chad, nullptr);
    // Indexes 0, 4 and 8 are the diagonal, so a new 'chad' tag must start as the identity matrix.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(chad[i], i % 4 == 0 ? 1.0 : 0.0) << i;
    const auto* gamma = static_cast<const cmsToneCurve*>(cmsReadTag(lcms.handle, cmsSigGrayTRCTag));
    ASSERT_NE(gamma, nullptr);
    EXPECT_TRUE(cmsIsToneCurveLinear(gamma));
    for (uint32_t type : NewTagTypes()) {
        // The same formula as in the first loop, so each type is looked up under the signature it
        // was added with. A tag starts with its type signature, which is what the first four bytes
        // are compared with.
        const auto raw = LcmsRawTag(lcms.handle, MakeSignature("zz00") + (type & 0xFF));
        ASSERT_GE(raw.size(), 8u);
        EXPECT_EQ(LoadBE32(raw.data()), type);
    }
}

TEST(ProfileEdit, CopyTagTakesTheOtherProfilesBytes) {
    iccProfileRW profile, other;
    Load(profile, SharedTrcProfile());
    const auto otherBytes = BuildProfile({{"desc", DescTag("other")}, {"bkpt", XyzTag(1, 2, 3)}});
    Load(other, otherBytes);
    // The two copies cover both paths: bkpt is absent from the target and gets added, while desc
    // is present and has its data replaced.
    ASSERT_EQ(EditCopyTag(profile, other, S("bkpt")), kStatusOk);
    ASSERT_EQ(EditCopyTag(profile, other, S("desc")), kStatusOk);
    LcmsProfile lcms(Saved(profile));
    EXPECT_EQ(LcmsRawTag(lcms.handle, S("bkpt")), XyzTag(1, 2, 3));
    EXPECT_EQ(LcmsRawTag(lcms.handle, S("desc")), DescTag("other"));
    EXPECT_EQ(LcmsRawTag(lcms.handle, S("cprt")), TextTag("free"));
}

TEST(ProfileEdit, RemovingATagTheClassNeedsWarns) {
    iccProfileRW profile;
    Load(profile, SharedTrcProfile());
    ASSERT_TRUE(RemovalWarning(profile, S("wtpt")));
    EXPECT_NE(RemovalWarning(profile, S("wtpt"))->find("'wtpt'"), std::string::npos);
    // No warning comes for a tag the profile doesn't have, nor below for one that is present but
    // that the class can do without.
    EXPECT_FALSE(RemovalWarning(profile, S("zzzz")));
    ASSERT_EQ(EditAddNewTag(profile, S("bkpt"), kTypeXYZ), kStatusOk);
    EXPECT_FALSE(RemovalWarning(profile, S("bkpt")));
}

// Expects both the status code and the exact reason text, so a refusal for the wrong cause fails
// as well.
struct Refusal {
    const char* name;
    uint32_t version;
    std::function<iccStatus(iccProfileRW&)> edit;
    int32_t code;
    const char* reason;
};

TEST(ProfileEdit, RefusalsLeaveTheProfileAsItWasAndSayWhy) {
    const std::vector<Refusal> refusals = {
        {"mluc record in a version 2 desc", 0x02100000,
         [](iccProfileRW& p) { return EditSetLocalized(p, S("desc"), 0x6672, 0x4652, "x"); },
         kStatusNotSupported, "multiLocalizedUnicode: not a type of version 2 profiles"},
        {"raw mluc added as a version 2 desc", 0x02100000,
         [](iccProfileRW& p) {
             // A complete but empty tag: type, reserved bytes, no records, record size 12. It is
             // long enough to pass the length check, so the refusal must come from the version.
             const std::vector<uint8_t> mluc = {'m', 'l', 'u', 'c', 0, 0, 0, 0,
                                                0,   0,   0,   0,   0, 0, 0, 12};
             return EditPutTag(p, S("desc"), mluc);
         },
         kStatusNotSupported,
         "tag type: not a type that signature may have in a profile of this version"},
        {"rename onto a present signature", 0x02100000,
         [](iccProfileRW& p) { return EditRename(p, S("rTRC"), S("wtpt")); }, kStatusFailed,
         "tag table: the new signature is already present"},
        {"add a present signature", 0x02100000,
         [](iccProfileRW& p) { return EditAddTag(p, S("wtpt"), XyzTag(1, 2, 3)); }, kStatusFailed,
         "tag table: the new signature is already present"},
        {"duplicate onto a present signature", 0x02100000,
         [](iccProfileRW& p) { return EditDuplicate(p, S("rTRC"), S("gTRC")); }, kStatusFailed,
         "tag table: the new signature is already present"},
        {"remove an absent tag", 0x02100000,
         [](iccProfileRW& p) { return EditRemoveTag(p, S("A2B0")); }, kStatusFailed,
         "tag table: no tag of that signature"},
        {"curve renamed to a white point", 0x02100000,
         [](iccProfileRW& p) { return EditRename(p, S("rTRC"), S("bkpt")); }, kStatusNotSupported,
         "tag type: not a type that signature may have in a profile of this version"},
        {"white point shared by a curve", 0x02100000,
         [](iccProfileRW& p) { return EditShare(p, S("rTRC"), S("wtpt")); }, kStatusNotSupported,
         "tag type: not a type that signature may have in a profile of this version"},
        {"share with itself", 0x02100000,
         [](iccProfileRW& p) { return EditShare(p, S("wtpt"), S("wtpt")); }, kStatusFailed,
         "tag table: an entry cannot share its own data"},
        {"non-ASCII in a version 2 copyright", 0x02100000,
         [](iccProfileRW& p) { return EditSetText(p, S("cprt"), "\xC2\xA9 2027"); },
         kStatusNotSupported, "text: a text tag holds 7-bit ASCII only"},
        {"broken UTF-8", 0x04300000,
         [](iccProfileRW& p) { return EditSetText(p, S("desc"), "\xC3("); }, kStatusInvalidData,
         "text: not well-formed UTF-8"},
        {"text into a curve", 0x04300000,
         [](iccProfileRW& p) { return EditSetText(p, S("rTRC"), "x"); }, kStatusNotSupported,
         "text: the signature holds no text in a profile of this version"},
        {"metadata in version 2", 0x02100000,
         [](iccProfileRW& p) { return EditSetMeta(p, "k", "v"); }, kStatusNotSupported,
         "meta: not a tag of version 2 profiles"},
        {"remove absent metadata", 0x04300000,
         [](iccProfileRW& p) { return EditRemoveMeta(p, "k"); }, kStatusFailed,
         "meta: the profile has no metadata tag"},
        {"remove the last language", 0x04300000,
         [](iccProfileRW& p) {
             (void)EditSetText(p, S("dmnd"), "only");
             // The text set just before leaves one English record, and removing it must fail. The
             // first half of this step has succeeded by then, so the check below also shows that a
             // step is undone when it fails part way.
             return EditRemoveLocalized(p, S("dmnd"), kLanguageEnglish, kCountryUS);
         },
         kStatusFailed, "multiLocalizedUnicode: the last record stays (remove the tag instead)"},
        {"new tag of another type", 0x04300000,
         [](iccProfileRW& p) { return EditAddNewTag(p, S("zzzz"), MakeSignature("mft2")); },
         kStatusNotSupported, "tag type: a new tag is of text, mluc, XYZ, curv, para or sf32"},
        {"tag shorter than its prefix", 0x04300000,
         [](iccProfileRW& p) {
             return EditAddTag(p, S("zzzz"), std::vector<uint8_t>{1, 2});
         },
         kStatusInvalidData, "tag: fewer than 8 bytes (type signature and reserved bytes)"},
        {"full table", 0x04300000,
         [](iccProfileRW& p) {
             // Fills the table from 6 entries to 256 under signatures counted up from 'zz00',
             // which stay clear of 'zzzz'. If an add fails early, the step returns kStatusOk,
             // which doesn't match the expected code, so the test fails instead of taking the
             // wrong refusal for the right one.
             for (int i = 0; p.tagCount < kMaxTags; ++i)
                 if (EditAddTag(p, MakeSignature("zz00") + uint32_t(i), TextTag("t")) != kStatusOk)
                     return kStatusOk;
             return EditAddTag(p, S("zzzz"), TextTag("t"));
         },
         kStatusFailed, "tag table: no room for another entry (at most 256)"},
    };
    for (const Refusal& r : refusals) {
        iccProfileRW profile;
        Load(profile, SharedTrcProfile(r.version));
        iccEditHistory history;
        // The refusal is seen through a step as the windows see it; a refused step leaves the
        // profile as the step found it, even after parts of it ran.
        const iccProfileState before = CaptureState(profile);
        const iccStatus status = history.Apply(profile, iccEdit(r.name, r.edit));
        EXPECT_EQ(status.code(), r.code) << r.name;
        // EXPECT_STREQ treats null and "" as different, so a missing reason is turned into an
        // empty string first.
        EXPECT_STREQ(status.reason() ? status.reason() : "", r.reason) << r.name;
        EXPECT_TRUE(SameState(before, CaptureState(profile))) << r.name;
        // A refused step must not enter the history, or an undo would seem to do nothing.
        EXPECT_FALSE(history.CanUndo()) << r.name;
    }
}

TEST(EditHistory, UndoesAHundredStepsExactlyAndFollowsTheSavedState) {
    iccProfileRW profile;
    Load(profile, SharedTrcProfile(0x04300000));
    iccEditHistory history;
    // states[0] is the profile as read and states[i + 1] the one after step i, so 150 steps give
    // 151 states.
    std::vector<iccProfileState> states{CaptureState(profile)};
    EXPECT_TRUE(history.AtSaved());
    for (int i = 0; i < 150; ++i) {
        ASSERT_EQ(history.Apply(profile, SetTextEdit(S("desc"), "step " + std::to_string(i))),
                  kStatusOk);
        states.push_back(CaptureState(profile));
        EXPECT_FALSE(history.AtSaved());
    }
    EXPECT_EQ(history.Size(), kUndoSteps);
    EXPECT_EQ(history.UndoName(), "Set Description");
    // The history keeps the last 100 of the 150 steps. Undo k must bring back states[149 - k]: the
    // first gives states[149], the last, with k = 99, gives states[50].
    for (size_t k = 0; k < kUndoSteps; ++k) {
        ASSERT_TRUE(history.Undo(profile));
        EXPECT_TRUE(SameState(states[149 - k], CaptureState(profile))) << k;
    }
    EXPECT_FALSE(history.Undo(profile));
    // The read state dropped out of the history: no undo reaches it any more.
    EXPECT_FALSE(history.AtSaved());
    // Marks states[50], the oldest state still within reach, as saved. The steps that follow leave
    // it and come back, and AtSaved must follow each move.
    history.MarkSaved();
    ASSERT_TRUE(history.Redo(profile));
    EXPECT_FALSE(history.AtSaved());
    ASSERT_TRUE(history.Undo(profile));
    EXPECT_TRUE(history.AtSaved());
    ASSERT_TRUE(history.Redo(profile));
    // A new step drops what was undone, the saved state among it stays behind.
    ASSERT_TRUE(history.Undo(profile));
    // The new step starts from states[50] with all 100 undone steps still open to redo, and drops
    // them. The saved mark belongs to the state before the step, so the undo below reaches it
    // again.
    ASSERT_EQ(history.Apply(profile, RemoveTagEdit(S("cprt"))), kStatusOk);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.UndoName(), "Remove Tag 'cprt'");
    EXPECT_FALSE(history.AtSaved());
    ASSERT_TRUE(history.Undo(profile));
    EXPECT_TRUE(history.AtSaved());
    EXPECT_TRUE(SameState(states[50], CaptureState(profile)));
}

TEST(EditHistory, ARecordedStepUndoesAWindowsOwnChange) {
    iccProfileRW profile;
    Load(profile, SharedTrcProfile());
    iccEditHistory history;
    const iccProfileState before = CaptureState(profile);
    // The change goes straight to the profile, past the history, as a window with its own editing
    // would make it. That is why the state has to be captured before this call.
    ASSERT_EQ(profile.SetTag(S("wtpt"), XyzTag(1, 2, 3).data(), 20), kStatusOk);
    const iccProfileState after = CaptureState(profile);
    // Recorded gets the earlier state and the profile as it is now, so Push must come after the
    // change and before another one is made.
    history.Push(iccEdit::Recorded("Edit XYZ", before, profile));
    EXPECT_EQ(history.UndoName(), "Edit XYZ");
    ASSERT_TRUE(history.Undo(profile));
    EXPECT_TRUE(SameState(before, CaptureState(profile)));
    ASSERT_TRUE(history.Redo(profile));
    EXPECT_TRUE(SameState(after, CaptureState(profile)));
}

TEST(ProfileEdit, ParsesLocalesAndUtf8) {
    // Each pair of letters is packed into 16 bits, 'e' 0x65 and 'n' 0x6E giving 0x656E. The
    // refused forms lack the country, swap the case, use a hyphen, are too long or contain a
    // digit.
    EXPECT_EQ(ParseLocale("en_US"), (std::array<uint16_t, 2>{0x656E, 0x5553}));
    for (const char* bad : {"en", "EN_us", "en-US", "en_USA", "e1_US"})
        EXPECT_FALSE(ParseLocale(bad)) << bad;
    // Covers sequences of one to four bytes. The last character, U+1F3A8, lies beyond 16 bits and
    // so becomes the pair 0xD83C, 0xDFA8.
    EXPECT_EQ(*Utf8ToUtf16("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xA8"),
              (std::vector<uint16_t>{'a', 0xE9, 0x20AC, 0xD83C, 0xDFA8}));
    // In order: two overlong forms, an encoded surrogate (U+D800), a value above U+10FFFF, a
    // sequence cut short, a continuation byte without a lead, and a byte that never occurs in
    // UTF-8.
    for (const char* bad :
         {"\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "\x80", "\xFF"})
        EXPECT_FALSE(Utf8ToUtf16(bad)) << bad;
}

TEST(ProfileEdit, HeaderFieldsAreSetByName) {
    struct Case {
        const char* field;
        const char* value;
        // A function and not a member pointer, because the fields differ in type and the 64-bit
        // attributes are kept as two words.
        std::function<uint32_t(const iccHeader&)> read;
        uint32_t expected;
    };
    // Values may be signatures, numbers or names. "Lab" is padded with a space, "1234" as a model
    // is the number and not four characters, and 0x100000002 splits into a high word of 1 and a
    // low word of 2. Version "4.3" puts the major number in the top byte and the minor in the next
    // four bits, giving 0x04300000.
    const std::vector<Case> cases = {
        {"class", "prtr", [](const iccHeader& h) { return h.deviceClass; }, S("prtr")},
        {"colour-space", "GRAY", [](const iccHeader& h) { return h.colorSpace; }, S("GRAY")},
        {"pcs", "Lab", [](const iccHeader& h) { return h.pcs; }, S("Lab ")},
        {"intent", "absolute", [](const iccHeader& h) { return h.renderingIntent; }, 3},
        {"intent", "1", [](const iccHeader& h) { return h.renderingIntent; }, 1},
        {"flags", "0x3", [](const iccHeader& h) { return h.flags; }, 3},
        {"manufacturer", "APPL", [](const iccHeader& h) { return h.manufacturer; }, S("APPL")},
        {"model", "1234", [](const iccHeader& h) { return h.model; }, 1234},
        {"attributes", "0x100000002", [](const iccHeader& h) { return h.attributes[0]; }, 1},
        {"attributes", "0x100000002", [](const iccHeader& h) { return h.attributes[1]; }, 2},
        {"creator", "test", [](const iccHeader& h) { return h.creator; }, S("test")},
        {"cmm", "lcms", [](const iccHeader& h) { return h.cmmType; }, S("lcms")},
        {"platform", "*nix", [](const iccHeader& h) { return h.platform; }, S("*nix")},
        {"version", "4.3", [](const iccHeader& h) { return h.version; }, 0x04300000},
        {"version", "2.1.0", [](const iccHeader& h) { return h.version; }, 0x02100000},
        {"version", "0x04400000", [](const iccHeader& h) { return h.version; }, 0x04400000},
        {"date", "2026-12-31 23:59:58", [](const iccHeader& h) { return h.dateTime.year; }, 2026},
        {"date", "2026-12-31 23:59:58", [](const iccHeader& h) { return h.dateTime.seconds; }, 58},
    };
    for (const Case& c : cases) {
        iccProfileRW profile;
        Load(profile, SharedTrcProfile());
        ASSERT_EQ(EditSetHeaderField(profile, c.field, c.value), kStatusOk) << c.field;
        EXPECT_EQ(c.read(profile.header), c.expected) << c.field << "=" << c.value;
    }
    // Values just outside a range or format: an intent above 3 or below 0, flags of 33 bits, a
    // minor version that doesn't fit in four bits, a major one that doesn't fit in a byte, day 0,
    // a month of one digit and hour 24.
    for (const auto& [field, value] :
         std::vector<std::pair<std::string, std::string>>{{"intent", "4"},
                                                          {"intent", "-1"},
                                                          {"flags", "0x1FFFFFFFF"},
                                                          {"version", "4.16"},
                                                          {"version", "256.0"},
                                                          {"version", "4.x"},
                                                          {"class", "toolong"},
                                                          {"model", ""},
                                                          {"date", "2026-02-00 00:00:00"},
                                                          {"date", "2026-1-01 00:00:00"},
                                                          {"date", "2026-01-01 24:00:00"}}) {
        iccProfileRW profile;
        Load(profile, SharedTrcProfile());
        // The edit is called directly here, without a history that could put the state back, so
        // EditSetHeaderField itself must leave the header alone when it refuses a value.
        const iccProfileState before = CaptureState(profile);
        const iccStatus status = EditSetHeaderField(profile, field, value);
        EXPECT_EQ(status.code(), kStatusInvalidData.code()) << field << "=" << value;
        EXPECT_TRUE(SameState(before, CaptureState(profile))) << field << "=" << value;
    }
}

}  // namespace
