// The decoders of the newer tag types against Little CMS as an independent reader, on the
// corpus and on profiles Little CMS writes here; against bytes built from the published layout
// where Little CMS departs from it; their encodings; and their refusal of broken tags.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <lcms2_plugin.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "model/chromaticity_type.h"
#include "model/cicp_type.h"
#include "model/colorant_types.h"
#include "model/crd_info_type.h"
#include "model/description_text.h"
#include "model/dict_type.h"
#include "model/display_types.h"
#include "model/mpet_type.h"
#include "model/number_array_types.h"
#include "model/profile_id_type.h"
#include "model/signature_type.h"
#include "model/structure_types.h"
#include "model/ucrbg_type.h"
#include "model/vcgt_type.h"
#include "tests/common/lcms.h"
#include "tests/common/type_fixtures.h"

namespace {

// A profile Little CMS builds, to which a test adds tags, saved and opened again.
class LcmsWritten {
public:
    // The built-in sRGB profile serves as a ready container, so a test supplies just the tags it
    // is about.
    LcmsWritten() : profile_(cmsCreate_sRGBProfile()) {}
    // Closes the handle that was written to; the reopened copy is held by its own object. The
    // unique_ptr member rules out copying this class, so the same handle cannot be closed twice.
    ~LcmsWritten() {
        if (profile_) cmsCloseProfile(profile_);
    }
    // cmsWriteTag keeps its own duplicate of the value, which is why tests may free their curves,
    // lists and dictionaries right after this call. A failed ASSERT here returns from this helper,
    // not from the test that called it.
    void Write(cmsTagSignature signature, const void* value) {
        ASSERT_TRUE(cmsWriteTag(profile_, signature, value)) << SignatureToText(signature);
    }
    // Saves the profile; the reopened copy is what the test reads back.
    void Save() {
        // Call this after the last Write and before Reopened, Raw or Read: reopened_ is null until
        // then, and tags written later are not in the saved bytes. Reading from a reopened copy
        // makes Little CMS parse the stored tag instead of handing back the value it was given.
        bytes_ = LcmsSaved(profile_);
        ASSERT_FALSE(bytes_.empty());
        reopened_ = std::make_unique<LcmsProfile>(bytes_);
        ASSERT_NE(reopened_->handle, nullptr);
    }
    cmsHPROFILE Reopened() const { return reopened_->handle; }
    // Raw gives the stored bytes for the decoder under test, Read gives Little CMS's decoding of
    // the same tag. What Read returns belongs to the reopened profile: do not free it or use it
    // after this object is gone.
    std::vector<uint8_t> Raw(uint32_t signature) const { return LcmsRawTag(Reopened(), signature); }
    const void* Read(uint32_t signature) const {
        return cmsReadTag(Reopened(), cmsTagSignature(signature));
    }

private:
    cmsHPROFILE profile_;
    std::vector<uint8_t> bytes_;
    std::unique_ptr<LcmsProfile> reopened_;
};

// Little CMS's view of one tag of a corpus profile, opened from its file's bytes.
struct LcmsCorpusProfile {
    // The profile has to outlive the pointers that Read returns, so tests keep this object in a
    // named local until the comparison is done.
    explicit LcmsCorpusProfile(const std::string& path) : profile(ReadFileBytes(path)) {}
    const void* Read(uint32_t signature) const {
        // A profile that did not open and a tag that did not read both give null, so one ASSERT_NE
        // in the test covers both.
        return profile.handle ? cmsReadTag(profile.handle, cmsTagSignature(signature)) : nullptr;
    }
    LcmsProfile profile;
};

// Brings Little CMS's wide strings to the form the decoders' strings are compared in. A null
// pointer gives an empty string, which suits dictionary fields that are absent.
std::string WideToUtf8(const wchar_t* text) {
    std::vector<uint16_t> units;
    for (; text && *text; ++text) {
        const uint32_t c = uint32_t(*text);
        // Where wchar_t has 32 bits, a character beyond the basic plane must be split into a
        // surrogate pair: U+1F600 less 0x10000 is 0xF600, giving 0xD83D and 0xDE00. Where it has
        // 16 bits the units are surrogates already and pass through the other branch.
        if (c >= 0x10000) {
            units.push_back(uint16_t(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(uint16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            units.push_back(uint16_t(c));
        }
    }
    return Utf16ToUtf8(units);
}

// A missing text gives an empty string, so an entry without a display name can be compared like
// the rest. When en-US is absent, Little CMS falls back to another translation it holds.
std::string MluEnglish(const cmsMLU* mlu) {
    if (!mlu) return {};
    // With a null buffer the call returns the size needed in bytes, not characters, hence the
    // division by sizeof(wchar_t) below. The extra element keeps the text terminated, and with a
    // size of 0 the buffer is a lone NUL.
    const cmsUInt32Number n = cmsMLUgetWide(mlu, "en", "US", nullptr, 0);
    std::vector<wchar_t> text(n ? n / sizeof(wchar_t) + 1 : 1, 0);
    if (n) cmsMLUgetWide(mlu, "en", "US", text.data(), n);
    return WideToUtf8(text.data());
}

template <class Tag>
void Load(Tag& tag, const std::vector<uint8_t>& bytes) {
    // The fatal check ends Load, not the calling test, so the lines after a failed Load still run
    // on whatever the tag then holds.
    ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk);
}

// ---- chrm ----

void ExpectChromaticityEqual(const iccChromaticityType& tag, const cmsCIExyYTRIPLE& lcms,
                             const std::string& what) {
    // Three channels are required before the loop because Little CMS's triple has exactly red,
    // green and blue, matched here by position.
    ASSERT_EQ(tag.channelCount, 3) << what;
    const cmsCIExyY* points[] = {&lcms.Red, &lcms.Green, &lcms.Blue};
    for (int k = 0; k < 3; ++k) {
        // Coordinates are stored in steps of 1/65536, about 1.5e-5, so a tolerance of 1e-9 still
        // catches a difference of one step.
        EXPECT_NEAR(U16Fixed16ToDouble(tag.points[k].x), points[k]->x, 1e-9) << what << k;
        EXPECT_NEAR(U16Fixed16ToDouble(tag.points[k].y), points[k]->y, 1e-9) << what << k;
    }
}

TEST(ChromaticityType, CorpusTagsEqualLittleCmsAndEncodeAsStored) {
    const auto tags = CorpusTagsOfType({kTypeChromaticity});
    // Without this check an empty corpus would let the loop run zero times and the test pass
    // having compared nothing.
    ASSERT_FALSE(tags.empty());
    for (const CorpusTag& corpus : tags) {
        iccChromaticityType tag;
        Load(tag, corpus.bytes);
        const LcmsCorpusProfile profile(corpus.profile);
        const auto* lcms = static_cast<const cmsCIExyYTRIPLE*>(profile.Read(corpus.signature));
        ASSERT_NE(lcms, nullptr) << corpus.profile;
        ExpectChromaticityEqual(tag, *lcms, corpus.profile);
        ExpectEncodesAsStored(tag, corpus.bytes, corpus.profile);
    }
}

TEST(ChromaticityType, LittleCmsWrittenPrimariesReadBack) {
    LcmsWritten written;
    // The third number of each primary is its luminance Y. The tag stores x and y alone, so the
    // comparison leaves Y out.
    const cmsCIExyYTRIPLE p3 = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
    written.Write(cmsSigChromaticityTag, &p3);
    written.Save();
    iccChromaticityType tag;
    Load(tag, written.Raw(cmsSigChromaticityTag));
    ExpectChromaticityEqual(
        tag, *static_cast<const cmsCIExyYTRIPLE*>(written.Read(cmsSigChromaticityTag)), "written");
    // The primaries were given as plain numbers, so the stored colorant code names no standard
    // set.
    EXPECT_STREQ(iccChromaticityType::ColorantName(tag.colorant), "unknown");
}

TEST(ChromaticityType, BrokenTagsRefused) {
    const std::vector<uint8_t> bytes = ChrmTag(1, {{0.64, 0.33}, {0.3, 0.6}, {0.15, 0.06}});
    ExpectCutsRefused<iccChromaticityType>(bytes, bytes.size());
    // Bytes 8 and 9 hold the big-endian channel count, after the type signature and the reserved
    // word. At 8 bytes a channel, 65535 channels would need 524,292 bytes with the header, while
    // this tag has 36.
    std::vector<uint8_t> tooMany = bytes;
    tooMany[8] = 0xFF;
    tooMany[9] = 0xFF;
    iccChromaticityType tag;
    const iccStatus status = LoadTagBytes(tag, tooMany);
    EXPECT_EQ(status, kStatusInvalidData);
    // The reason text is compared as well as the status, to show that the count check refused the
    // tag and not some other check.
    ASSERT_NE(status.reason(), nullptr);
    EXPECT_STREQ(status.reason(), "chrm: channel count larger than the tag");
    // A different type signature has its own status, so callers can tell a tag of another type
    // from a damaged one.
    std::vector<uint8_t> wrongType = bytes;
    wrongType[0] = 'x';
    EXPECT_EQ(LoadTagBytes(tag, wrongType), kStatusWrongImageType);
}

// ---- clro, clrt ----

TEST(ColorantTypes, LittleCmsWrittenOrderAndTableReadBack) {
    LcmsWritten written;
    // Little CMS takes an array of cmsMAXCHANNELS bytes with no separate count and treats 0xFF as
    // an unused slot. Filling the array first is what makes the written count 4.
    cmsUInt8Number order[cmsMAXCHANNELS];
    std::memset(order, 0xFF, sizeof order);
    order[0] = 3;
    order[1] = 0;
    order[2] = 2;
    order[3] = 1;
    written.Write(cmsSigColorantOrderTag, order);
    cmsNAMEDCOLORLIST* list = cmsAllocNamedColorList(nullptr, 3, 3, "", "");
    // The values cover both ends of the 16-bit range, and small ones such as 1, 2 and 3 would come
    // back as 256, 512 and 768 if their bytes were swapped.
    const cmsUInt16Number pcs[3][3] = {{0x8000, 0x4000, 0x2000}, {1, 2, 3}, {0xFFFF, 0, 0x7F7F}};
    const char* names[] = {"Cyan", "Magenta ink with a long name", "Yellow"};
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(
            cmsAppendNamedColor(list, names[k], const_cast<cmsUInt16Number*>(pcs[k]), nullptr));
    written.Write(cmsSigColorantTableTag, list);
    written.Write(cmsSigColorantTableOutTag, list);
    cmsFreeNamedColorList(list);
    written.Save();

    iccColorantOrderType clro;
    const std::vector<uint8_t> clroBytes = written.Raw(cmsSigColorantOrderTag);
    Load(clro, clroBytes);
    const auto* lcmsOrder =
        static_cast<const cmsUInt8Number*>(written.Read(cmsSigColorantOrderTag));
    ASSERT_NE(lcmsOrder, nullptr);
    ASSERT_EQ(clro.count, 4u);
    for (uint32_t k = 0; k < clro.count; ++k) EXPECT_EQ(clro.order[k], lcmsOrder[k]);
    ExpectEncodesAsStored(clro, clroBytes, "clro");

    // Both signatures hold the same tag type, so one decoder has to read either.
    for (uint32_t signature : {cmsSigColorantTableTag, cmsSigColorantTableOutTag}) {
        iccColorantTableType clrt;
        const std::vector<uint8_t> bytes = written.Raw(signature);
        Load(clrt, bytes);
        auto* lcms = static_cast<const cmsNAMEDCOLORLIST*>(written.Read(signature));
        ASSERT_NE(lcms, nullptr);
        ASSERT_EQ(clrt.count, uint32_t(cmsNamedColorCount(lcms)));
        for (uint32_t k = 0; k < clrt.count; ++k) {
            // cmsNamedColorInfo copies the name without being told the buffer's size, so the
            // buffer must be generous. The null arguments skip the prefix, the suffix and the
            // device colorants.
            char name[256] = {};
            cmsUInt16Number value[3] = {};
            ASSERT_TRUE(cmsNamedColorInfo(lcms, k, name, nullptr, nullptr, value, nullptr));
            EXPECT_EQ(clrt.entries[k].Name(), name);
            for (int c = 0; c < 3; ++c) EXPECT_EQ(clrt.entries[k].pcs[c], value[c]);
        }
        ExpectEncodesAsStored(clrt, bytes, "clrt");
    }
}

TEST(ColorantTypes, BrokenTagsRefused) {
    std::vector<uint8_t> clro = TagStart("clro");
    AppendBE32(clro, 3);
    // Colorant numbers take one byte each, so the shortest cut, a single byte, already loses an
    // entry.
    clro.insert(clro.end(), {2, 0, 1});
    ExpectCutsRefused<iccColorantOrderType>(clro, clro.size());
    std::vector<uint8_t> clrt = TagStart("clrt");
    AppendBE32(clrt, 2);
    clrt.resize(clrt.size() + 2 * kColorantEntrySize, 'a');
    ExpectCutsRefused<iccColorantTableType>(clrt, clrt.size());
    // The count sits at byte 8 in both types, so one patch serves both. Added to the 12-byte
    // header in 32 bits, 0xFFFFFFFF wraps to 11, a size that would seem to fit. The patch comes
    // last because the cuts above need intact tags.
    for (auto* bytes : {&clro, &clrt}) PutBE32(*bytes, 8, 0xFFFFFFFF);
    iccColorantOrderType order;
    iccColorantTableType table;
    EXPECT_EQ(LoadTagBytes(order, clro), kStatusInvalidData);
    EXPECT_EQ(LoadTagBytes(table, clrt), kStatusInvalidData);
}

TEST(ColorantTypes, NameStopsAtItsThirtyTwoBytes) {
    std::vector<uint8_t> clrt = TagStart("clrt");
    AppendBE32(clrt, 1);
    // A name that fills its field leaves no room for a terminator, so its length has to come from
    // the field size.
    clrt.resize(clrt.size() + kColorantNameSize, 'n');  // no NUL
    for (uint16_t v : {1, 2, 3}) AppendBE16(clrt, v);
    iccColorantTableType tag;
    Load(tag, clrt);
    EXPECT_EQ(tag.entries[0].Name(), std::string(kColorantNameSize, 'n'));
    // Reading 3 in the last coordinate shows that the PCS values start right after the 32 name
    // bytes.
    EXPECT_EQ(tag.entries[0].pcs[2], 3);
}

// ---- dict ----

void ExpectDictEqual(const iccDictType& tag, cmsHANDLE lcms, const std::string& what) {
    // The list can be walked one way only, so its pointers are gathered to be put in order. The
    // entries still belong to the dictionary.
    std::vector<const cmsDICTentry*> lcmsEntries;
    for (const cmsDICTentry* e = cmsDictGetEntryList(lcms); e; e = cmsDictNextEntry(e))
        lcmsEntries.push_back(e);
    // Little CMS lists its entries last read first.
    std::reverse(lcmsEntries.begin(), lcmsEntries.end());
    ASSERT_EQ(tag.entries.size(), lcmsEntries.size()) << what;
    for (size_t k = 0; k < lcmsEntries.size(); ++k) {
        const DictEntry& e = tag.entries[k];
        EXPECT_EQ(Utf16ToUtf8(e.name), WideToUtf8(lcmsEntries[k]->Name)) << what << k;
        EXPECT_EQ(Utf16ToUtf8(e.value), WideToUtf8(lcmsEntries[k]->Value)) << what << k;
        // An absent display name or value reads as an empty string on both sides, so entries with
        // and without them go through the same comparison.
        EXPECT_EQ(LocalizedText(e.displayName), MluEnglish(lcmsEntries[k]->DisplayName)) << what;
        EXPECT_EQ(LocalizedText(e.displayValue), MluEnglish(lcmsEntries[k]->DisplayValue)) << what;
    }
}

TEST(DictType, CorpusTagsEqualLittleCmsAndEncodeAsStored) {
    const auto tags = CorpusTagsOfType({kTypeDict});
    ASSERT_FALSE(tags.empty());
    for (const CorpusTag& corpus : tags) {
        iccDictType tag;
        Load(tag, corpus.bytes);
        LcmsCorpusProfile lcms(corpus.profile);
        const void* dict = lcms.Read(corpus.signature);
        ASSERT_NE(dict, nullptr) << corpus.profile;
        // The const is cast away because cmsHANDLE is a plain void pointer; the comparison just
        // reads the list.
        ExpectDictEqual(tag, const_cast<void*>(dict), corpus.profile);
        ExpectEncodesAsStored(tag, corpus.bytes, corpus.profile);
    }
}

// Little CMS stores a display name as the multi-localized body alone, without the type signature
// and reserved word that open a whole tag. The decoder records this in bare, so that encoding can
// give back the same bytes.
TEST(DictType, LittleCmsWrittenDisplayNamesAreReadFromTheirBareBodies) {
    LcmsWritten written;
    cmsHANDLE dict = cmsDictAlloc(nullptr);
    cmsMLU* name = cmsMLUalloc(nullptr, 2);
    cmsMLUsetWide(name, "en", "US", L"Display name");
    cmsMLUsetWide(name, "de", "DE", L"Anzeigename");
    cmsMLU* value = cmsMLUalloc(nullptr, 1);
    cmsMLUsetWide(value, "en", "US", L"Shown value");
    cmsDictAddEntry(dict, L"Key", L"Value \u00e9", name, value);
    // The second entry covers an empty value and null display texts next to an entry that has
    // everything.
    cmsDictAddEntry(dict, L"Plain", L"", nullptr, nullptr);
    written.Write(cmsSigMetaTag, dict);
    cmsMLUfree(name);
    cmsMLUfree(value);
    cmsDictFree(dict);
    written.Save();
    iccDictType tag;
    const std::vector<uint8_t> bytes = written.Raw(cmsSigMetaTag);
    Load(tag, bytes);
    ExpectDictEqual(tag, const_cast<void*>(written.Read(cmsSigMetaTag)), "written");
    // A record is a row of offset and size pairs of 8 bytes. With name, value, display name and
    // display value that makes 4 * 8 = 32, and the length applies to the plain entry too.
    ASSERT_EQ(tag.recordSize, 32u);
    EXPECT_TRUE(tag.entries[0].displayName.bare);
    ASSERT_TRUE(tag.entries[0].displayName.text);
    EXPECT_EQ(tag.entries[0].displayName.text->recordCount, 2u);
    ExpectEncodesAsStored(tag, bytes, "written");
}

TEST(DictType, DisplayNamesAreWholeMultiLocalizedTags) {
    const std::vector<uint8_t> mluc = MlucTag({{"en", "US", u"Model"}, {"fr", "FR", u"Modèle"}});
    // Here the display name is embedded with its own type header, the counterpart of the bare form
    // above. The empty vector stands for an entry without one.
    const std::vector<uint8_t> bytes = DictTag({{u"model", u"X1", mluc}, {u"serial", u"42", {}}});
    iccDictType tag;
    Load(tag, bytes);
    ASSERT_EQ(tag.count, 2u);
    EXPECT_EQ(Utf16ToUtf8(tag.entries[0].name), "model");
    EXPECT_EQ(Utf16ToUtf8(tag.entries[0].value), "X1");
    EXPECT_FALSE(tag.entries[0].displayName.bare);
    EXPECT_EQ(LocalizedText(tag.entries[0].displayName), "Model");
    // Both translations must survive decoding, not just the English one that LocalizedText picks.
    EXPECT_EQ(Utf16ToUtf8(tag.entries[0].displayName.text->strings[1]), "Modèle");
    EXPECT_EQ(Utf16ToUtf8(tag.entries[1].value), "42");
    EXPECT_FALSE(tag.entries[1].displayName.text);
    ExpectEncodesAsStored(tag, bytes, "hand-built");
}

TEST(DictType, BrokenTagsRefused) {
    const std::vector<uint8_t> bytes =
        DictTag({{u"name", u"value", MlucTag({{"en", "US", u"Shown!"}})}});
    ExpectCutsRefused<iccDictType>(bytes, bytes.size());
    // The count is at byte 8, the record length at 12, and the first record starts at 16: name
    // offset and size at 16 and 20, value offset and size at 24 and 28, display name offset at 32.
    // A record is 16, 24 or 32 bytes long, so 20 is refused; a size of 3 cannot hold whole UTF-16
    // units.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"count overflows", 8, 0xFFFFFFFF},
        {"record length", 12, 20},
        {"name past the tag", 16, uint32_t(bytes.size())},
        {"value size past the tag", 28, 0x7FFFFFFF},
        {"display name inside the records", 32, 20},
        {"odd name size", 20, 3},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> broken = bytes;
        PutBE32(broken, c.at, c.value);
        iccDictType tag;
        // Any negative status will do, since these breaks may be caught by different checks.
        EXPECT_LT(LoadTagBytes(tag, broken), 0) << c.what;
    }
}

TEST(DictType, SharedStringsAreBoundedByTheTagSize) {
    // Many records naming the same long string would decode to far more than the tag holds.
    std::vector<uint8_t> b = TagStart("dict");
    // The tag takes 16 + 64,000 + 65,536 = 129,552 bytes, yet 4000 records with two strings of
    // 65,536 bytes each would decode to 524,288,000. Each offset and size is within the tag on its
    // own, so the refusal has to come from a limit on the total.
    const uint32_t records = 4000;
    AppendBE32(b, records);
    AppendBE32(b, 16);
    const uint32_t stringAt = 16 + 16 * records;
    const uint32_t length = 1 << 16;
    for (uint32_t k = 0; k < records; ++k)
        for (uint32_t v : {stringAt, length, stringAt, length}) AppendBE32(b, v);
    b.resize(stringAt + length, 0);
    iccDictType tag;
    EXPECT_EQ(LoadTagBytes(tag, b), kStatusInvalidData);
}

// ---- cicp ----

TEST(CicpType, TwelveByteTagsHoldTheCodesAtBytesEightToEleven) {
    // The four codes follow the 8-byte type header as single bytes, which makes 12 in all.
    const std::vector<uint8_t> bytes = CicpTag(9, 16, 0, 1);
    iccCicpType tag;
    Load(tag, bytes);
    EXPECT_EQ(tag.colourPrimaries, 9);
    EXPECT_EQ(tag.transferCharacteristics, 16);
    EXPECT_EQ(tag.matrixCoefficients, 0);
    EXPECT_EQ(tag.videoFullRangeFlag, 1);
    EXPECT_FALSE(tag.wide);
    ExpectEncodesAsStored(tag, bytes, "cicp");
    EXPECT_STREQ(ColourPrimariesName(9), "ITU-R BT.2020, BT.2100");
    EXPECT_STREQ(TransferCharacteristicsName(16), "SMPTE ST 2084 (PQ)");
    // A code without a name gives null, not a placeholder text, so callers must check before
    // printing.
    EXPECT_EQ(ColourPrimariesName(3), nullptr);
    // Little CMS 2.14 refuses the tag as real profiles hold it.
    LcmsProfile lcms(BuildProfile({{"cicp", bytes}}, 0x04400000));
    ASSERT_NE(lcms.handle, nullptr);
    EXPECT_EQ(cmsReadTag(lcms.handle, cmsSigcicpTag), nullptr);
}

TEST(CicpType, LittleCmsSixteenByteTagsAreReadToo) {
    LcmsWritten written;
    // The codes differ from one another, so two fields read in the wrong order would show.
    const cmsVideoSignalType codes = {12, 13, 0, 1};
    written.Write(cmsSigcicpTag, &codes);
    written.Save();
    const std::vector<uint8_t> bytes = written.Raw(cmsSigcicpTag);
    ASSERT_EQ(bytes.size(), kCicpWideTagSize);
    iccCicpType tag;
    Load(tag, bytes);
    const auto* lcms = static_cast<const cmsVideoSignalType*>(written.Read(cmsSigcicpTag));
    ASSERT_NE(lcms, nullptr);
    // The flag remembers the longer layout; without it the tag would be encoded as 12 bytes and
    // differ from what was stored.
    EXPECT_TRUE(tag.wide);
    EXPECT_EQ(tag.colourPrimaries, lcms->ColourPrimaries);
    EXPECT_EQ(tag.transferCharacteristics, lcms->TransferCharacteristics);
    EXPECT_EQ(tag.matrixCoefficients, lcms->MatrixCoefficients);
    EXPECT_EQ(tag.videoFullRangeFlag, lcms->VideoFullRangeFlag);
    ExpectEncodesAsStored(tag, bytes, "written");
}

TEST(CicpType, BrokenTagsRefused) {
    ExpectCutsRefused<iccCicpType>(CicpTag(1, 13, 0, 1), kCicpTagSize);
}

// ---- vcgt ----

void ExpectVcgtTableEqual(const iccVcgtType& tag, const cmsToneCurve* const* curves,
                          const std::string& what) {
    ASSERT_EQ(tag.form, kVcgtTableForm) << what;
    ASSERT_EQ(tag.channels, 3) << what;
    // Little CMS widens one-byte entries to 16 bits by repeating the byte, which equals
    // multiplying by 257: 0x80 becomes 0x8080 and 255 becomes 65535. Two-byte entries are compared
    // as they are.
    const uint32_t scale = tag.entrySize == 1 ? 257 : 1;
    for (uint32_t c = 0; c < 3; ++c) {
        ASSERT_EQ(cmsGetToneCurveEstimatedTableEntries(curves[c]), tag.entryCount) << what;
        const cmsUInt16Number* table = cmsGetToneCurveEstimatedTable(curves[c]);
        // Entries are stored channel after channel: with 256 entries, entry 5 of channel 2 is at 2
        // * 256 + 5 = 517. The fatal check stops at the first difference instead of reporting the
        // rest of the table.
        for (uint32_t i = 0; i < tag.entryCount; ++i)
            ASSERT_EQ(tag.entries[size_t(c) * tag.entryCount + i] * scale, table[i])
                << what << " channel " << c << " entry " << i;
    }
}

TEST(VcgtType, CorpusTablesEqualLittleCmsAndEncodeAsStored) {
    const auto tags = CorpusTagsOfType({kTypeVcgt});
    ASSERT_FALSE(tags.empty());
    for (const CorpusTag& corpus : tags) {
        iccVcgtType tag;
        Load(tag, corpus.bytes);
        const LcmsCorpusProfile profile(corpus.profile);
        const auto* curves =
            static_cast<const cmsToneCurve* const*>(profile.Read(corpus.signature));
        ASSERT_NE(curves, nullptr) << corpus.profile;
        // Formula tags have no table to compare, so for them this test checks just that Little CMS
        // reads them and that they encode as stored.
        if (tag.form == kVcgtTableForm) ExpectVcgtTableEqual(tag, curves, corpus.profile);
        ExpectEncodesAsStored(tag, corpus.bytes, corpus.profile);
    }
}

TEST(VcgtType, LittleCmsWrittenTableAndFormulaFormsReadBack) {
    // A profile holds one tag per signature, so each form needs a profile of its own.
    LcmsWritten table, formula;
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
    // The same curve fills the three slots, so it is freed once below.
    const cmsToneCurve* tables[3] = {gamma, gamma, gamma};
    table.Write(cmsSigVcgtTag, tables);
    // A type 5 curve with zero c, d and f is written in the formula form.
    const cmsFloat64Number params[3][7] = {
        {2.2, 0.9, 0, 0, 0, 0.05, 0}, {1.8, 1.0, 0, 0, 0, 0, 0}, {2.4, 0.8, 0, 0, 0, 0.1, 0}};
    cmsToneCurve* formulas[3];
    for (int c = 0; c < 3; ++c) formulas[c] = cmsBuildParametricToneCurve(nullptr, 5, params[c]);
    formula.Write(cmsSigVcgtTag, formulas);
    cmsFreeToneCurve(gamma);
    for (auto* curve : formulas) cmsFreeToneCurve(curve);
    table.Save();
    formula.Save();

    iccVcgtType fromTable;
    const std::vector<uint8_t> tableBytes = table.Raw(cmsSigVcgtTag);
    Load(fromTable, tableBytes);
    ExpectVcgtTableEqual(
        fromTable, static_cast<const cmsToneCurve* const*>(table.Read(cmsSigVcgtTag)), "table");
    ExpectEncodesAsStored(fromTable, tableBytes, "table");

    iccVcgtType fromFormula;
    const std::vector<uint8_t> formulaBytes = formula.Raw(cmsSigVcgtTag);
    Load(fromFormula, formulaBytes);
    ASSERT_EQ(fromFormula.form, kVcgtFormulaForm);
    const auto* curves = static_cast<const cmsToneCurve* const*>(formula.Read(cmsSigVcgtTag));
    ASSERT_NE(curves, nullptr);
    for (uint32_t c = 0; c < 3; ++c) {
        // Eleven samples put the inputs at tenths, the same i / 10 given to Little CMS. The
        // tolerance leaves room for the 16.16 rounding of the stored parameters.
        const std::vector<double> samples = fromFormula.Sample(c, 11);
        for (uint32_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR(samples[i], cmsEvalToneCurveFloat(curves[c], float(i) / 10.0f), 2e-4)
                << "channel " << c << " sample " << i;
    }
    ExpectEncodesAsStored(fromFormula, formulaBytes, "formula");
}

TEST(VcgtType, BrokenTagsRefused) {
    const std::vector<uint8_t> table =
        VcgtTableTag(3, 4, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    ExpectCutsRefused<iccVcgtType>(table, table.size());
    std::vector<uint8_t> formula = TagStart("vcgt");
    // Form 1 is the formula form. The bytes after it are filler, since the length is what is being
    // tested.
    AppendBE32(formula, 1);
    formula.resize(kVcgtFormulaTagSize, 1);
    ExpectCutsRefused<iccVcgtType>(formula, formula.size());
    // The huge counts ask for 65535 * 65535 * 2 = 8,589,672,450 bytes, more than 32 bits can hold,
    // with no entries behind them. An entry may take one or two bytes, so 3 is refused.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"huge counts", VcgtTableTag(0xFFFF, 0xFFFF, 2, {})},
        {"entry size 3", VcgtTableTag(3, 1, 3, {0, 0, 0, 0, 0})},
        {"unknown form",
         [] {
             auto b = TagStart("vcgt");
             AppendBE32(b, 2);
             // The tag is made longer than either header needs, so that the unknown form, not a
             // short length, is what gets it refused.
             b.resize(64, 0);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        iccVcgtType tag;
        EXPECT_EQ(LoadTagBytes(tag, c.bytes), kStatusInvalidData) << c.what;
    }
}

TEST(VcgtType, OneByteTablesSampleOnTheirOwnScale) {
    const std::vector<uint8_t> bytes = VcgtTableTag(3, 2, 1, {0, 255, 0, 51, 255, 0});
    iccVcgtType tag;
    Load(tag, bytes);
    // Two stored entries sampled at three points: the middle one falls halfway between 0 and 255
    // and must be interpolated to exactly 0.5.
    EXPECT_EQ(tag.Sample(0, 3), (std::vector<double>{0.0, 0.5, 1.0}));
    // One-byte entries are divided by 255, so 51 gives 0.2.
    EXPECT_NEAR(tag.Sample(1, 2)[1], 0.2, 1e-12);
    EXPECT_EQ(tag.Sample(2, 2), (std::vector<double>{1.0, 0.0}));
    // The table has channels 0 to 2; asking for one beyond them gives an empty result, not an
    // error.
    EXPECT_TRUE(tag.Sample(3, 2).empty());
    ExpectEncodesAsStored(tag, bytes, "one-byte");
}

}  // namespace
