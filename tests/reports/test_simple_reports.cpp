/*
 * Checks the reports that turn one small tag into a short text, and the length at which a text
 * moves to the large window. Input comes from three places: tags written by Little CMS, tags built
 * by hand for odd or short content, and corpus profiles, where the values Little CMS reads serve
 * as the reference. The date and data reports take raw bytes and check the type themselves, while
 * the luminance and adaptation reports take a tag that has already been loaded. Refused input must
 * give the right status and leave the text empty.
 */
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/xyz_type.h"
#include "reports/report_format.h"
#include "reports/simple_reports.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"
#include "tests/reports/report_fixtures.h"

namespace {

// Puts the type signature and four reserved zero bytes before body, so body starts at byte 8 of
// the tag.
std::vector<uint8_t> TagOfType(const char* type, std::vector<uint8_t> body) {
    std::vector<uint8_t> b;
    AppendText(b, type);
    AppendBE32(b, 0);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

}  // namespace

TEST(DateTimeReport, ShowsAnIsoDateAndRefusesOtherTags) {
    const std::vector<uint8_t> calt = TagOf(
        LcmsWrittenProfile(2.1, [](cmsHPROFILE h) { LcmsWriteDateTime(h, 2004, 3, 7, 9, 5, 0); }),
        "calt");
    // The loop below writes up to byte 19 and a later case drops the last byte to get 19, so both
    // need a tag of 20 bytes.
    ASSERT_EQ(calt.size(), kDateTimeTagSize);
    std::vector<uint8_t> late = calt;
    // The six fields are big-endian 16-bit numbers from byte 8 on, and (i - 8) / 2 picks the
    // field. At i = 8 the year 2026, 0x07EA, is stored as 07 EA; at i = 18 the seconds are stored
    // as 00 3A.
    for (size_t i = 8; i < 20; i += 2) {  // 2026-12-31 23:59:58
        const uint16_t values[] = {2026, 12, 31, 23, 59, 58};
        late[i] = uint8_t(values[(i - 8) / 2] >> 8);
        late[i + 1] = uint8_t(values[(i - 8) / 2]);
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        iccStatus status;
        std::string text;
    };
    // The type is judged before the length. Four bytes hold the right signature, so the fault is
    // the missing data; three bytes cannot hold a signature and count as the wrong type.
    const Case cases[] = {
        {"written by Little CMS", calt, kStatusOk, "Date and time (UTC): 2004-03-07 09:05:00\n"},
        {"two-digit fields", late, kStatusOk, "Date and time (UTC): 2026-12-31 23:59:58\n"},
        {"text type", TextTag("2004"), kStatusWrongImageType, ""},
        {"19 bytes", std::vector<uint8_t>(calt.begin(), calt.end() - 1), kStatusInvalidData, ""},
        {"only a signature", std::vector<uint8_t>(calt.begin(), calt.begin() + 4),
         kStatusInvalidData, ""},
        {"3 bytes", std::vector<uint8_t>(calt.begin(), calt.begin() + 3), kStatusWrongImageType,
         ""},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(DateTimeReport(c.bytes.data(), uint32_t(c.bytes.size()), text), c.status)
            << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

TEST(LuminanceReport, ShowsTheYValueLittleCmsReads) {
    int checked = 0;
    for (const CorpusTag& tag : CorpusTagsOfType({kTypeXYZ})) {
        // Other tags, such as colorants and white points, share the XYZ type, so the signature has
        // to select the luminance.
        if (tag.signature != MakeSignature("lumi")) continue;
        LcmsProfile lcms(ReadFileBytes(tag.profile));
        ASSERT_NE(lcms.handle, nullptr);
        // The returned pointer belongs to the open profile: it is not freed here and is valid only
        // while lcms lives.
        const auto* y = static_cast<const cmsCIEXYZ*>(cmsReadTag(lcms.handle, cmsSigLuminanceTag));
        ASSERT_NE(y, nullptr);
        iccXYZType luminance;
        ASSERT_EQ(LoadTagBytes(luminance, tag.bytes), kStatusOk);
        EXPECT_EQ(LuminanceReport(luminance), FormatText("%f candelas per square meter", y->Y))
            << tag.profile;
        ++checked;
    }
    // Without this the test would pass on a corpus that has no luminance tag, having compared
    // nothing.
    EXPECT_GE(checked, 1);
}

TEST(ChromaticAdaptationReport, ShowsTheNineValuesLittleCmsReads) {
    int checked = 0;
    for (const CorpusTag& tag : CorpusTagsOfType({kTypeS15Fixed16Array})) {
        if (tag.signature != MakeSignature("chad")) continue;
        LcmsProfile lcms(ReadFileBytes(tag.profile));
        ASSERT_NE(lcms.handle, nullptr);
        const auto* m = static_cast<const cmsFloat64Number*>(
            cmsReadTag(lcms.handle, cmsSigChromaticAdaptationTag));
        ASSERT_NE(m, nullptr);
        iccS15Fixed16ArrayType matrix;
        ASSERT_EQ(LoadTagBytes(matrix, tag.bytes), kStatusOk);
        std::string text;
        ASSERT_EQ(ChromaticAdaptationReport(matrix, text), kStatusOk);
        // The first row ends in four spaces and the other two do not; the comparison is exact, so
        // that spacing is part of the expected output.
        EXPECT_EQ(text, FormatText("%f    %f    %f    \n%f    %f    %f\n%f    %f    %f\n", m[0],
                                   m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]))
            << tag.profile;
        ++checked;
    }
    EXPECT_GE(checked, 20);
}

TEST(ChromaticAdaptationReport, NeedsNineValuesAndIgnoresMore) {
    struct Case {
        int values;
        iccStatus status;
        int lines;
    };
    // The first element names its type because the compiler cannot deduce the element type of the
    // list from bare braces.
    for (const Case c : {Case{8, kStatusInvalidData, 0}, {9, kStatusOk, 3}, {10, kStatusOk, 3}}) {
        std::vector<uint8_t> body;
        // In s15Fixed16 1.0 is 1 << 16, so (i + 1) << 15 is half of i + 1: 0x8000 is 0.5 and the
        // ninth value, 0x48000, is 4.5.
        for (int i = 0; i < c.values; ++i) AppendBE32(body, uint32_t((i + 1) << 15));  // i/2+0.5
        iccS15Fixed16ArrayType matrix;
        // Loading accepts eight values too; it is the report that refuses them.
        ASSERT_EQ(LoadTagBytes(matrix, TagOfType("sf32", body)), kStatusOk) << c.values;
        std::string text;
        EXPECT_EQ(ChromaticAdaptationReport(matrix, text), c.status) << c.values;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.lines) << c.values;
        // Nine and ten values give the same text, so the tenth, 5.0, must not show up in it.
        if (c.status == kStatusOk) {
            EXPECT_EQ(text,
                      "0.500000    1.000000    1.500000    \n2.000000    2.500000    3.000000\n"
                      "3.500000    4.000000    4.500000\n");
        }
    }
}

TEST(DataReport, AsciiTextBinarySizeAndRefusals) {
    const auto written = [](uint32_t flag, const std::string& data) {
        return TagOf(
            LcmsWrittenProfile(
                2.1, [&](cmsHPROFILE h) { LcmsWriteData(h, cmsSigPs2CRD0Tag, flag, data); }),
            "psd0");
    };
    // Has no zero byte after abc, so the report must stop at the size it is given.
    std::vector<uint8_t> noNul = TagOfType("data", {0, 0, 0, 0, 'a', 'b', 'c'});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        iccStatus status;
        std::string text;
    };
    // The explicit length 29 keeps the zero byte and junk in the first string: 24 characters, the
    // zero and 4 more, of which the report shows the first 24. The binary tag has 8 bytes of type
    // and reserved word, 4 of flag and 100 of data, and the size shown counts the data alone.
    const Case cases[] = {
        {"ASCII", written(0, std::string("/Perceptual findresource\0junk", 29)), kStatusOk,
         "/Perceptual findresource"},
        {"binary of 112 bytes", written(1, std::string(100, '\x7f')), kStatusOk,
         "Binary data\nSize = 100 bytes"},
        {"ASCII up to the tag's end", noNul, kStatusOk, "abc"},
        {"empty ASCII", TagOfType("data", {0, 0, 0, 0}), kStatusOk, ""},
        {"text type", TextTag("abc"), kStatusWrongImageType, ""},
        {"no flag word", TagOfType("data", {0, 0}), kStatusInvalidData, ""},
        {"two bytes", {'d', 'a'}, kStatusWrongImageType, ""},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(DataReport(c.bytes.data(), uint32_t(c.bytes.size()), text), c.status) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

TEST(TextWindowChoice, FiveHundredCharactersGoToTheLargeWindow) {
    // The limit is inclusive: 499 characters stay in the small window and 500 do not.
    EXPECT_FALSE(NeedsLargeTextWindow(std::string(499, 'x')));
    EXPECT_TRUE(NeedsLargeTextWindow(std::string(500, 'x')));
    EXPECT_FALSE(NeedsLargeTextWindow(""));
}
