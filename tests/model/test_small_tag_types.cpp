// The decoders of the smaller newer tag types: profile sequence identifiers, under colour
// removal and black generation, CRD info and signatures against Little CMS; number arrays,
// the private display types and the structural types against bytes built from their layouts.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstring>

#include "model/crd_info_type.h"
#include "model/description_text.h"
#include "model/display_types.h"
#include "model/number_array_types.h"
#include "model/profile_id_type.h"
#include "model/signature_type.h"
#include "model/structure_types.h"
#include "model/ucrbg_type.h"
#include "tests/common/lcms.h"
#include "tests/common/type_fixtures.h"

namespace {

// Writes the tags with Little CMS into an sRGB profile and gives the saved profile's bytes.
std::vector<uint8_t> LcmsProfileWith(
    const std::vector<std::pair<cmsTagSignature, const void*>>& tags) {
    // An sRGB profile is only the carrier here, because Little CMS needs a complete profile before
    // it can save a tag.
    cmsHPROFILE h = cmsCreate_sRGBProfile();
    // This function returns a value, so it cannot use ASSERT_TRUE. A refused write is recorded as
    // a failure, and the profile is still saved and closed.
    for (const auto& [signature, value] : tags) EXPECT_TRUE(cmsWriteTag(h, signature, value));
    // Serializing happens before the handle closes, so callers may free the values they passed as
    // soon as this function returns.
    std::vector<uint8_t> bytes = LcmsSaved(h);
    cmsCloseProfile(h);
    return bytes;
}

// Asks Little CMS for one translation as ASCII. The buffer starts zeroed, so a lookup that writes
// nothing gives an empty string, and the result is cut at 511 characters.
std::string MluAscii(const cmsMLU* mlu, const char* language, const char* country) {
    char text[512] = {};
    cmsMLUgetASCII(mlu, language, country, text, sizeof text);
    return text;
}

// Little CMS writes two entries, then the tag class and cmsReadTag each read the stored bytes, and
// their results are compared entry by entry.
TEST(ProfileSequenceIdType, LittleCmsWrittenEntriesReadBack) {
    cmsSEQ* seq = cmsAllocProfileSequenceDescription(nullptr, 2);
    for (cmsUInt32Number k = 0; k < 2; ++k) {
        // Entry 0 gets the bytes 0 to 15 and entry 1 gets 16 to 31, so swapped or overlapping
        // entries cannot compare equal.
        for (int b = 0; b < 16; ++b) seq->seq[k].ProfileID.ID8[b] = cmsUInt8Number(16 * k + b);
        seq->seq[k].Description = cmsMLUalloc(nullptr, 1);
        cmsMLUsetASCII(seq->seq[k].Description, "en", "US", k ? "Second" : "First profile");
    }
    const std::vector<uint8_t> profile = LcmsProfileWith({{cmsSigProfileSequenceIdTag, seq}});
    // Frees the descriptions inside the sequence as well, so they need no cmsMLUfree of their own.
    cmsFreeProfileSequenceDescription(seq);
    LcmsProfile lcms(profile);
    const std::vector<uint8_t> bytes = LcmsRawTag(lcms.handle, cmsSigProfileSequenceIdTag);
    iccProfileSequenceIdType tag;
    ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk);
    // The returned structure belongs to the profile handle: it is not freed here and stays valid
    // while lcms is alive.
    const auto* read =
        static_cast<const cmsSEQ*>(cmsReadTag(lcms.handle, cmsSigProfileSequenceIdTag));
    ASSERT_NE(read, nullptr);
    // Has to hold before the loop, which indexes both arrays by the tag's own count.
    ASSERT_EQ(tag.count, read->n);
    for (uint32_t k = 0; k < tag.count; ++k) {
        EXPECT_EQ(std::memcmp(tag.entries[k].id.data(), read->seq[k].ProfileID.ID8, 16), 0);
        ASSERT_TRUE(tag.entries[k].description);
        const auto* english = tag.entries[k].description->FindString(kLanguageEnglish);
        ASSERT_NE(english, nullptr);
        EXPECT_EQ(Utf16ToUtf8(*english), MluAscii(read->seq[k].Description, "en", "US"));
    }
    ExpectEncodesAsStored(tag, bytes, "psid");
}

// Builds a tag with one entry: the count at byte 8, the entry's offset at 12 and size at 16, then
// the 16-byte identifier at 20 and its text from 36. BrokenTagsRefused patches these positions
// directly, so the two must change together.
std::vector<uint8_t> PsidTag() {
    std::vector<uint8_t> b = TagStart("psid");
    AppendBE32(b, 1);
    const std::vector<uint8_t> mluc = MlucTag({{"en", "US", u"One"}});
    // The offset counts from the start of the tag: 8 bytes of prefix, 4 of count and 8 for the
    // single offset and size pair make 20.
    AppendBE32(b, 20);
    // The entry's size takes in the identifier as well as the text, hence the extra 16.
    AppendBE32(b, uint32_t(16 + mluc.size()));
    for (int k = 0; k < 16; ++k) b.push_back(uint8_t(k));
    b.insert(b.end(), mluc.begin(), mluc.end());
    return b;
}

TEST(ProfileSequenceIdType, BrokenTagsRefused) {
    const std::vector<uint8_t> bytes = PsidTag();
    ExpectCutsRefused<iccProfileSequenceIdType>(bytes, bytes.size());
    // The cases in turn: a count no tag could hold, an offset that points back into the count, an
    // offset that wraps past 32 bits once the size is added (0xFFFFFFF0 + 16 + n gives n), a size
    // far past the end, and a size of 10, too small for the 16-byte identifier.
    for (auto [at, value] : {std::pair<size_t, uint32_t>{8, 0xFFFFFFFF},
                             {12, 8},
                             {12, 0xFFFFFFF0},
                             {16, 0x7FFFFFFF},
                             {16, 10}}) {
        // Starts from the good bytes each time, so a refusal can come only from the one patched
        // field.
        std::vector<uint8_t> broken = bytes;
        PutBE32(broken, at, value);
        iccProfileSequenceIdType tag;
        // Accepts whichever negative status the decoder picks; the test fixes that the tag is
        // refused, not the code.
        EXPECT_LT(LoadTagBytes(tag, broken), 0) << at << " = " << value;
    }
}

// The two curves differ in length, 4 and 3 entries, so a decoder that used one count for both
// would fail the size checks.
TEST(UcrBgType, LittleCmsWrittenCurvesAndDescriptionReadBack) {
    cmsUcrBg ucrbg;
    const cmsUInt16Number ucr[] = {0, 1000, 30000, 65535};
    ucrbg.Ucr = cmsBuildTabulatedToneCurve16(nullptr, 4, ucr);
    const cmsUInt16Number bg[] = {7, 9, 11};
    ucrbg.Bg = cmsBuildTabulatedToneCurve16(nullptr, 3, bg);
    ucrbg.Desc = cmsMLUalloc(nullptr, 1);
    // The description is plain text without a language, so it is stored and looked up under the
    // codes for no language and no country.
    cmsMLUsetASCII(ucrbg.Desc, cmsNoLanguage, cmsNoCountry, "Heavy GCR");
    const std::vector<uint8_t> profile = LcmsProfileWith({{cmsSigUcrBgTag, &ucrbg}});
    cmsFreeToneCurve(ucrbg.Ucr);
    cmsFreeToneCurve(ucrbg.Bg);
    cmsMLUfree(ucrbg.Desc);
    LcmsProfile lcms(profile);
    const std::vector<uint8_t> bytes = LcmsRawTag(lcms.handle, cmsSigUcrBgTag);
    iccUcrBgType tag;
    ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk);
    const auto* read = static_cast<const cmsUcrBg*>(cmsReadTag(lcms.handle, cmsSigUcrBgTag));
    ASSERT_NE(read, nullptr);
    // Pairs each decoded curve with its Little CMS counterpart by pointer, so one loop body checks
    // both without copying the vectors.
    for (const auto& [ours, curve] :
         {std::pair{&tag.ucr, read->Ucr}, std::pair{&tag.bg, read->Bg}}) {
        // Stops the test on a length mismatch, since the loop below reads the Little CMS table by
        // the decoded size.
        ASSERT_EQ(ours->size(), cmsGetToneCurveEstimatedTableEntries(curve));
        const cmsUInt16Number* table = cmsGetToneCurveEstimatedTable(curve);
        for (size_t k = 0; k < ours->size(); ++k) EXPECT_EQ((*ours)[k], table[k]) << k;
    }
    EXPECT_EQ(tag.DescriptionText(), MluAscii(read->Desc, cmsNoLanguage, cmsNoCountry));
    EXPECT_EQ(tag.DescriptionText(), "Heavy GCR");
    ExpectEncodesAsStored(tag, bytes, "bfd");
    // Cut inside the curves: refused; inside the text: the shorter text.
    const size_t curvesEnd = 8 + 4 + 8 + 4 + 6;
    // The curves end at byte 30: 8 of prefix, 4 of count and 4 values of 2 bytes, then 4 of count
    // and 3 values of 2 bytes.
    ExpectCutsRefused<iccUcrBgType>(bytes, curvesEnd);
    // Keeps 35 bytes, so the text is the five letters "Heavy" with no terminating zero, and the
    // decoder has to take the end of the tag as the end of the text.
    ASSERT_EQ(LoadTagBytes(tag, std::vector<uint8_t>(bytes.begin(), bytes.begin() + curvesEnd + 5)),
              kStatusOk);
    EXPECT_EQ(tag.DescriptionText(), "Heavy");
}

TEST(CrdInfoType, LittleCmsWrittenNamesReadBack) {
    cmsMLU* mlu = cmsMLUalloc(nullptr, 5);
    // The fourth name is empty on purpose: a string without characters must keep its place and not
    // shift "Absolute" forward.
    const char* names[] = {"Printer Pro", "Perceptual CRD", "Colorimetric CRD", "", "Absolute"};
    // Little CMS keeps the five strings as translations of language "PS", told apart by country
    // code: "nm" for the product name and "#0" to "#3" for the rendering intents.
    const char* countries[] = {"nm", "#0", "#1", "#2", "#3"};
    for (int k = 0; k < 5; ++k) cmsMLUsetASCII(mlu, "PS", countries[k], names[k]);
    const std::vector<uint8_t> profile = LcmsProfileWith({{cmsSigCrdInfoTag, mlu}});
    cmsMLUfree(mlu);
    LcmsProfile lcms(profile);
    const std::vector<uint8_t> bytes = LcmsRawTag(lcms.handle, cmsSigCrdInfoTag);
    iccCrdInfoType tag;
    ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk);
    const auto* read = static_cast<const cmsMLU*>(cmsReadTag(lcms.handle, cmsSigCrdInfoTag));
    ASSERT_NE(read, nullptr);
    for (uint32_t k = 0; k < kCrdInfoStrings; ++k) {
        EXPECT_EQ(tag.Text(k), MluAscii(read, "PS", countries[k])) << k;
        // Checked against the input too, so a misreading shared by both decoders would still show.
        EXPECT_EQ(tag.Text(k), names[k]);
    }
    ExpectEncodesAsStored(tag, bytes, "crdi");
    ExpectCutsRefused<iccCrdInfoType>(bytes, bytes.size());
    std::vector<uint8_t> broken = bytes;
    // Byte 8 holds the length of the first string; this value claims far more characters than the
    // tag has left.
    PutBE32(broken, 8, 0xFFFFFFF0);
    EXPECT_EQ(LoadTagBytes(tag, broken), kStatusInvalidData);
}

TEST(SignatureType, CorpusAndLittleCmsSignaturesReadBack) {
    const auto tags = CorpusTagsOfType({kTypeSignature});
    // Without this, an empty corpus would let the loop below pass while checking nothing.
    ASSERT_FALSE(tags.empty());
    for (const CorpusTag& corpus : tags) {
        iccSignatureType tag;
        ASSERT_EQ(LoadTagBytes(tag, corpus.bytes), kStatusOk);
        // Little CMS reads a tag only through its profile, so the profile the corpus bytes came
        // from is opened again.
        LcmsProfile lcms(ReadFileBytes(corpus.profile));
        const auto* read = static_cast<const cmsSignature*>(
            cmsReadTag(lcms.handle, cmsTagSignature(corpus.signature)));
        ASSERT_NE(read, nullptr) << corpus.profile;
        EXPECT_EQ(tag.signature, *read);
        ExpectEncodesAsStored(tag, corpus.bytes, corpus.profile);
    }
    // The second half writes a known signature, so the expected value and its meaning do not
    // depend on what the corpus contains.
    const cmsSignature state = cmsSigSceneColorimetryEstimates;
    const std::vector<uint8_t> profile =
        LcmsProfileWith({{cmsSigColorimetricIntentImageStateTag, &state}});
    LcmsProfile lcms(profile);
    iccSignatureType tag;
    ASSERT_EQ(LoadTagBytes(tag, LcmsRawTag(lcms.handle, cmsSigColorimetricIntentImageStateTag)),
              kStatusOk);
    EXPECT_EQ(tag.signature, uint32_t(state));
    EXPECT_STREQ(SignatureMeaning(MakeSignature("ciis"), tag.signature),
                 "Scene colorimetry estimates");
    EXPECT_STREQ(SignatureMeaning(MakeSignature("tech"), MakeSignature("AMD ")),
                 "Active Matrix Display");
    // The meaning depends on the tag as well as the value: the same signature that has a text
    // under 'ciis' has none under an unknown tag.
    EXPECT_EQ(SignatureMeaning(MakeSignature("zzzz"), tag.signature), nullptr);
    std::vector<uint8_t> whole = TagStart("sig ");
    AppendText(whole, "scoe");
    ExpectCutsRefused<iccSignatureType>(whole, kSignatureTagSize);
}

TEST(NumberArrayType, EveryWidthReadsBigEndianNumbers) {
    // Values are compared as 64-bit integers whatever the stored width. The 'uf32' numbers stay
    // raw fixed-point bits: 00 01 80 00 gives 0x18000, which is 1.5 in 16.16, and the ninth byte
    // 0xFF begins a number that never completes.
    struct Case {
        const char type[5];
        std::vector<uint8_t> numbers;
        std::vector<uint64_t> values;
    } cases[] = {
        {"ui08", {1, 255, 7}, {1, 255, 7}},
        {"ui16", {0x12, 0x34, 0xFF, 0xFE}, {0x1234, 0xFFFE}},
        {"ui32", {0, 0, 1, 0, 0xDE, 0xAD, 0xBE, 0xEF}, {256, 0xDEADBEEF}},
        {"ui64", {1, 2, 3, 4, 5, 6, 7, 8}, {0x0102030405060708}},
        {"uf32", {0, 1, 0x80, 0, 0, 0, 0, 1, 0xFF}, {0x18000, 1}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = TagStart(c.type);
        bytes.insert(bytes.end(), c.numbers.begin(), c.numbers.end());
        iccNumberArrayType tag;
        ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk) << c.type;
        // A partial last number is not one of the values, but stays in the encoding.
        EXPECT_EQ(tag.values, c.values) << c.type;
        EXPECT_EQ(RawOf(tag), bytes) << c.type;
    }
    iccNumberArrayType tag;
    EXPECT_EQ(LoadTagBytes(tag, TagStart("ui99")), kStatusWrongImageType);
    // The tag has no numbers, so only cuts inside the prefix are tried.
    ExpectCutsRefused<iccNumberArrayType>(TagStart("ui08"), kTagPrefixSize);
}

// Four 32-bit fields take bytes 8 to 23, and zeros fill the tag up to 40 bytes.
std::vector<uint8_t> MmodTag() {
    std::vector<uint8_t> b = TagStart("mmod");
    for (uint32_t v : {0x1E6Du, 0x5B08u, 0x0001E240u, 0x07E30Cu}) AppendBE32(b, v);
    b.resize(40, 0);
    return b;
}

TEST(DisplayTypes, MakeAndModelFieldsAndEdidCode) {
    const std::vector<uint8_t> bytes = MmodTag();
    iccMakeAndModelType tag;
    ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk);
    EXPECT_EQ(tag.manufacturer, 0x1E6Du);
    EXPECT_EQ(tag.model, 0x5B08u);
    EXPECT_EQ(tag.serialNumber, 123456u);
    EXPECT_EQ(tag.manufactureDate, 0x07E30Cu);
    // The code packs three letters of 5 bits with A as 1: 0x1E6D splits into 7, 19 and 13, which
    // are G, S and M.
    EXPECT_EQ(EdidManufacturerText(tag.manufacturer), "GSM");
    // Here and in the next line all three letter fields are 0, which is no letter, so the text is
    // empty even with the top bit set.
    EXPECT_EQ(EdidManufacturerText(0x8000), "");
    EXPECT_EQ(EdidManufacturerText(0), "");
    ExpectEncodesAsStored(tag, bytes, "mmod");
    ExpectCutsRefused<iccMakeAndModelType>(bytes, kMakeAndModelFieldsSize);
}

// Eleven fixed-point numbers follow the size field at byte 8, putting the channel count at byte
// 56, the entry count at 58, the width at 60 and the table at 62. With 3 channels of 4 two-byte
// entries the tag has 86 bytes.
std::vector<uint8_t> NdinTag(uint16_t channels, uint16_t count, uint16_t width) {
    std::vector<uint8_t> b = TagStart("ndin");
    // Holds the place of the total size, which is known only once the table is written and is
    // filled in at the end.
    AppendBE32(b, 0);
    for (double v : {0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290, 2.2, 2.1, 2.4})
        AppendBE32(b, uint32_t(DoubleToS15Fixed16(v)));
    AppendBE16(b, channels);
    AppendBE16(b, count);
    AppendBE16(b, width);
    // The product is taken in 32 bits, because two large 16-bit counts would overflow a signed
    // int. Entries grow with k, so an entry's value shows its position.
    for (uint32_t k = 0; k < uint32_t(channels) * count; ++k) {
        if (width == 1)
            b.push_back(uint8_t(k));
        else
            AppendBE16(b, uint16_t(1000 * k));
    }
    PutBE32(b, 8, uint32_t(b.size()));
    return b;
}

TEST(DisplayTypes, NativeDisplayInfoFieldsAndTable) {
    const std::vector<uint8_t> bytes = NdinTag(3, 4, 2);
    iccNativeDisplayInfoType tag;
    ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk);
    EXPECT_EQ(tag.dataSize, bytes.size());
    // The last of four x and y pairs, so its y is the eighth number written. One step of the
    // fixed-point format is 1/65536, well inside the tolerance.
    EXPECT_NEAR(S15Fixed16ToDouble(tag.points[3].y), 0.3290, 1e-4);
    EXPECT_NEAR(S15Fixed16ToDouble(tag.gammas[2]), 2.4, 1e-4);
    ASSERT_EQ(tag.gammaTable.size(), 12u);
    EXPECT_EQ(tag.gammaTable[11], 11000);
    ExpectEncodesAsStored(tag, bytes, "ndin");
    ExpectCutsRefused<iccNativeDisplayInfoType>(bytes, bytes.size());
    // Counts that claim a table far larger than the tag.
    std::vector<uint8_t> claimed = bytes;
    // These four bytes are the channel and entry counts. Both become 65535, which with 2-byte
    // entries claims 8,589,672,450 bytes, more than 32 bits can express.
    for (size_t at : {56, 57, 58, 59}) claimed[at] = 0xFF;
    iccNativeDisplayInfoType wide;
    EXPECT_EQ(LoadTagBytes(wide, claimed), kStatusInvalidData);
}

std::vector<uint8_t> GbdTag(uint16_t pcs, uint16_t device, uint32_t vertices, uint32_t triangles) {
    std::vector<uint8_t> b = TagStart("gbd ");
    AppendBE16(b, pcs);
    AppendBE16(b, device);
    AppendBE32(b, vertices);
    AppendBE32(b, triangles);
    // Each triangle takes 12 bytes and each vertex 4 bytes per PCS and device channel. The size_t
    // casts keep the products from wrapping at 32 bits.
    b.resize(b.size() + 12 * size_t(triangles) + 4 * size_t(vertices) * (pcs + device), 0);
    return b;
}

TEST(StructureTypes, GamutBoundaryCountsAndSizes) {
    // With 5 vertices and 6 triangles the parts are 6 * 12 = 72, 5 * 3 * 4 = 60 and 5 * 4 * 4 = 80
    // bytes, which fill the tag exactly and leave nothing trailing.
    const std::vector<uint8_t> bytes = GbdTag(3, 4, 5, 6);
    iccGamutBoundaryType tag;
    ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk);
    EXPECT_EQ(tag.vertexCount, 5u);
    EXPECT_EQ(tag.triangleBytes, 72u);
    EXPECT_EQ(tag.pcsBytes, 60u);
    EXPECT_EQ(tag.deviceBytes, 80u);
    EXPECT_EQ(tag.trailingBytes, 0u);
    ExpectEncodesAsStored(tag, bytes, "gbd");
    ExpectCutsRefused<iccGamutBoundaryType>(bytes, bytes.size());
    std::vector<uint8_t> huge = bytes;
    // Byte 12 holds the vertex count; at 28 bytes per vertex the claimed size no longer fits in 32
    // bits.
    PutBE32(huge, 12, 0xFFFFFFFF);
    EXPECT_EQ(LoadTagBytes(tag, huge), kStatusInvalidData);
}

// The observer part comes first and the illuminant part starts right behind its table, so the
// place of everything after the observer depends on observerSteps.
std::vector<uint8_t> SvcnTag(uint16_t observerSteps, uint16_t illuminantSteps) {
    std::vector<uint8_t> b = TagStart("svcn");
    AppendText(b, "1931");
    // The range ends are half floats: 0x5DF0 is 256 * (1 + 496/1024) = 380, and 0x6218 is 512 * (1
    // + 536/1024) = 780.
    for (uint16_t v : {uint16_t(0x5DF0), uint16_t(0x6218), observerSteps, uint16_t(0)})
        AppendBE16(b, v);  // 380 to 780 nm
    // Three 4-byte values for each observer step; the illuminant table further down has one per
    // step.
    b.resize(b.size() + 12 * size_t(observerSteps), 0);
    AppendText(b, "D65 ");
    AppendFloat(b, 6504.0f);
    for (uint16_t v : {uint16_t(0x5DF0), uint16_t(0x6218), illuminantSteps, uint16_t(0)})
        AppendBE16(b, v);
    b.resize(b.size() + 4 * size_t(illuminantSteps) + 24, 0);
    return b;
}

TEST(StructureTypes, SpectralViewingConditionsParts) {
    const std::vector<uint8_t> bytes = SvcnTag(81, 41);
    iccSpectralViewingConditionsType tag;
    ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk);
    EXPECT_EQ(tag.observer, MakeSignature("1931"));
    // Exact comparison works because half floats represent 380 and 780 without rounding.
    EXPECT_EQ(HalfToDouble(tag.observerRange.start), 380.0);
    EXPECT_EQ(HalfToDouble(tag.observerRange.end), 780.0);
    EXPECT_EQ(tag.observerBytes, 3u * 81 * 4);
    EXPECT_EQ(tag.illuminantBytes, 41u * 4);
    EXPECT_EQ(FloatOfBits(tag.temperatureBits), 6504.0f);
    EXPECT_EQ(tag.trailingBytes, 24u);
    ExpectEncodesAsStored(tag, bytes, "svcn");
    // The last 24 bytes are what the decoder counts as trailing, so cuts are tried only in the
    // part before them.
    ExpectCutsRefused<iccSpectralViewingConditionsType>(bytes, bytes.size() - 24);
}

}  // namespace
