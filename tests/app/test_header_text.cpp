/*
 * Checks the texts that describe an ICC profile header, first formatter by formatter and then as
 * the complete list for the header panel. Formatters that take a single number get tables of
 * values and expected texts, run through ExpectTexts; dates, illuminants, tag numbers and
 * alignment are compared directly. The last test writes fields into the bytes of a built profile,
 * parses them through HeaderOf and compares control ids and texts in order, so it also covers the
 * byte offsets. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/header_text.h"
#include "model/profile.h"
#include "tests/common/corpus.h"

namespace {

struct FieldCase {
    uint32_t value;
    std::string text;
};

// Takes the formatter as a plain function pointer, so it fits only those with this exact
// signature. A failure prints the value in hexadecimal, the form most tables use.
void ExpectTexts(std::string (*format)(uint32_t), const std::vector<FieldCase>& cases) {
    for (const FieldCase& c : cases) EXPECT_EQ(format(c.value), c.text) << std::hex << c.value;
}

// FromFileBytes gets a pointer and no length, so the caller must pass at least the 128 bytes of an
// ICC header.
iccHeader HeaderOf(const std::vector<uint8_t>& bytes) {
    iccHeader h;
    h.FromFileBytes(bytes.data());
    return h;
}

}  // namespace

// A value that is none of the six named classes gives Unknown, and so does zero.
TEST(HeaderText, DeviceClasses) {
    ExpectTexts(DeviceClassText, {{MakeSignature("scnr"), "input"},
                                  {MakeSignature("mntr"), "display"},
                                  {MakeSignature("prtr"), "output"},
                                  {MakeSignature("link"), "link"},
                                  {MakeSignature("abst"), "abstract"},
                                  {MakeSignature("spac"), "colorspace"},
                                  {MakeSignature("nmcl"), "Unknown"},
                                  {0, "Unknown"}});
}

// In the flags, bit 0 means embedded and bit 1 not independently; higher bits are ignored, so
// 0x00010003 reads like 3. The attributes use bits 0 to 3 in the same way: 0x0A sets bits 1 and 3,
// which gives matte and black & white.
TEST(HeaderText, FlagsAndAttributes) {
    ExpectTexts(FlagsText, {{0, "not embedded, independently"},
                            {1, "embedded, independently"},
                            {2, "not embedded, not independently"},
                            {3, "embedded, not independently"},
                            {0x00010003, "embedded, not independently"}});
    ExpectTexts(AttributesText, {{0, "reflective, glossy, positive, color"},
                                 {5, "transparency, glossy, negative color"},
                                 {0x0A, "reflective, matte, positive, black & white"},
                                 {0xF, "transparency, matte, negative black & white"},
                                 {0xFFFFFFF0, "reflective, glossy, positive, color"}});
}

TEST(HeaderText, ModelVersionIntentSize) {
    // The characters follow the number only where the value starts with one: 0x41000000 gives A
    // with its zero bytes dropped, while 0x00414243 starts with a zero byte and stays a bare
    // number without leading zeros.
    ExpectTexts(ModelText, {{0, "0x0"},
                            {0x41424344, "0x41424344 / ABCD"},
                            {0x41000000, "0x41000000 / A"},
                            {0x00414243, "0x414243"}});
    // The major version is the top byte, and the next two digits are one hexadecimal digit each:
    // 0x04300000 gives 4, 3 and 0.
    ExpectTexts(VersionText, {{0x02100000, "2.1.0 (0x02100000)"},
                              {0x04300000, "4.3.0 (0x04300000)"},
                              {0, "0.0.0 (0x00000000)"}});
    ExpectTexts(IntentText, {{0, "Perceptual"},
                             {1, "Relative Colorimetric"},
                             {2, "Saturation"},
                             {3, "Absolute Colorimetric"},
                             {4, "Unknown"},
                             {0xFFFFFFFF, "Unknown"}});
    // The largest value shows that the size is printed as unsigned; as a signed number it would
    // read -1.
    ExpectTexts(SizeText, {{3144, "3144 bytes"}, {0xFFFFFFFF, "4294967295 bytes"}});
}

// Parts are padded with zeros to a fixed width, and a date of zeros is printed as it stands
// instead of being rejected.
TEST(HeaderText, DateAndIlluminant) {
    EXPECT_EQ(DateTimeText({2009, 3, 27, 21, 36, 31}), "2009-03-27 21:36:31");
    EXPECT_EQ(DateTimeText({2027, 1, 4, 14, 47, 1}), "2027-01-04 14:47:01");
    EXPECT_EQ(DateTimeText({0, 0, 0, 0, 0, 0}), "0000-00-00 00:00:00");

    // The numbers are signed with 16 fractional bits, so 0x10000 is 1.0 and -0x10000 is -1.0. The
    // text ends with a line break, which belongs to the expected result.
    struct IlluminantCase {
        int32_t xyz[3];
        const char* text;
    };
    const IlluminantCase cases[] = {
        // D50 as profiles store it: 0xF6D6, 0x10000, 0xD32D.
        {{0xF6D6, 0x10000, 0xD32D}, "X=0.96420, Y=1.00000, Z=0.82491\n"},
        {{0, 0, 0}, "X=0.00000, Y=0.00000, Z=0.00000\n"},
        // 0.5 + 2^-16 = 0.5000152...: the sixth decimal rounds the fifth.
        {{0x8001, 0x8000, -0x10000}, "X=0.50002, Y=0.50000, Z=-1.00000\n"},
    };
    for (const IlluminantCase& c : cases) EXPECT_EQ(IlluminantText(c.xyz), c.text);
}

// Hexadecimal comes in capitals without a prefix or padding: 132 is 8 * 16 + 4 and gives 84.
TEST(HeaderText, TagNumbersInBothFormats) {
    EXPECT_EQ(TagNumberText(132, kNumberFormatDecimal), "132");
    EXPECT_EQ(TagNumberText(132, kNumberFormatHexadecimal), "84");
    EXPECT_EQ(TagNumberText(20, kNumberFormatDecimal), "20");
    EXPECT_EQ(TagNumberText(20, kNumberFormatHexadecimal), "14");
    EXPECT_EQ(TagNumberText(0xABCDEF, kNumberFormatHexadecimal), "ABCDEF");
    EXPECT_EQ(TagNumberText(0, kNumberFormatHexadecimal), "0");
    EXPECT_EQ(TagTableCaption(17), "Tag Table (17 tags):");
}

// An entry is signature, offset and size, and only the offset must be a multiple of 4: 152 passes
// although its size is 14, while 130 and 153 do not. A count of 1 stops before the first bad
// entry, and a count of 0 allows a null table.
TEST(HeaderText, TagAlignment) {
    const iccTagEntry aligned[] = {{1, 132, 20}, {2, 152, 14}};
    const iccTagEntry misaligned[] = {{1, 132, 20}, {2, 130, 14}, {3, 153, 1}};
    EXPECT_EQ(CheckTagAlignment(aligned, 2), kStatusOk);
    EXPECT_EQ(CheckTagAlignment(misaligned, 3), kStatusWarnMisaligned);
    EXPECT_EQ(CheckTagAlignment(misaligned, 1), kStatusOk);
    EXPECT_EQ(CheckTagAlignment(nullptr, 0), kStatusOk);
}

// Every field of a built header, in panel order, with the control ids of the window.
TEST(HeaderText, FieldsOfABuiltHeaderInPanelOrder) {
    // No tags are needed. The size, version, magic and illuminant are not written below, so they
    // come from BuildProfile.
    std::vector<uint8_t> bytes = BuildProfile({}, 0x04200000);
    PutBE32(bytes, 4, MakeSignature("lcms"));
    PutBE32(bytes, 12, MakeSignature("prtr"));
    PutBE32(bytes, 16, MakeSignature("CMYK"));
    PutBE32(bytes, 20, MakeSignature("Lab "));
    // The date is six 16-bit numbers, so each of these three writes packs two of them: year and
    // month, day and hour, minute and second.
    PutBE32(bytes, 24, (2024u << 16) | 2);
    PutBE32(bytes, 28, (29u << 16) | 23);
    PutBE32(bytes, 32, (59u << 16) | 58);
    PutBE32(bytes, 40, MakeSignature("APPL"));
    PutBE32(bytes, 44, 1);
    PutBE32(bytes, 48, MakeSignature("EPSO"));
    PutBE32(bytes, 52, 0x41424344);
    PutBE32(bytes, 56, 0x0A);
    PutBE32(bytes, 64, 3);
    PutBE32(bytes, 80, MakeSignature("Prst"));
    // Sixteen different bytes, so a swapped or skipped one would show in the text, which groups
    // them by four.
    for (int i = 0; i < 16; ++i) bytes[84 + i] = uint8_t(0x10 + i);
    const iccHeader h = HeaderOf(bytes);

    const std::vector<HeaderFieldText> expected = {
        {kIdcSize, std::to_string(bytes.size()) + " bytes"},
        {kIdcCmmType, "lcms"},
        {kIdcVersion, "4.2.0 (0x04200000)"},
        {kIdcDeviceClass, "output"},
        {kIdcColorSpace, "CMYK"},
        {kIdcPcs, "Lab "},
        {kIdcDate, "2024-02-29 23:59:58"},
        {kIdcMagic, "acsp"},
        {kIdcPlatform, "APPL"},
        {kIdcFlags, "embedded, independently"},
        {kIdcManufacturer, "EPSO"},
        {kIdcModel, "0x41424344 / ABCD"},
        {kIdcAttributes, "reflective, matte, positive, black & white"},
        {kIdcIntent, "Absolute Colorimetric"},
        {kIdcIlluminant, "X=0.96420, Y=1.00000, Z=0.82491\n"},
        {kIdcCreator, "Prst"},
        {kIdcProfileId, "10111213-14151617-18191a1b-1c1d1e1f"},
    };
    const std::vector<HeaderFieldText> fields = HeaderFieldTexts(h);
    // Has to stop the test on a mismatch, as the loop indexes both lists with one counter.
    ASSERT_EQ(fields.size(), expected.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(fields[i].controlId, expected[i].controlId) << i;
        EXPECT_EQ(fields[i].text, expected[i].text) << expected[i].controlId;
    }
}
