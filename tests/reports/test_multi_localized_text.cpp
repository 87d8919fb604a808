/*
 * Checks how the records of a multi-localized Unicode tag are shown: their codes and numbers, the
 * string as a hex dump and as UTF-8, and the record a scroll bar action leads to. Tags built by
 * MlucTag are loaded into an iccMultiLocalizedUnicodeType, which the record functions then read by
 * index. The corpus test compares the same output with what Little CMS reads from the profiles.
 */
#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>
#include <vector>

using namespace std::string_literals;

#include "platform/win_types.h"
#include "reports/multi_localized_text.h"
#include "reports/report_format.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"

// Where the characters of a dump line begin: offset, four blanks, sixteen values with the
// hyphen, four blanks.
constexpr size_t kDumpCharactersColumn = 8 + 4 + 16 * 3 + 2 - 1 + 4;

TEST(MultiLocalizedText, RecordFields) {
    struct Case {
        uint16_t code;
        std::string text;
    };
    // The two bytes of a code are shown as characters up to the first zero byte, so 0x6400 gives
    // just 'd'. The hex form has no leading zeros, which makes a code of zero 0X0.
    for (const Case& c : {Case{0x656E, "0X656E/'en'"},
                          {0x5553, "0X5553/'US'"},
                          {0x6400, "0X6400/'d'"},
                          {0, "0X0/''"}})
        EXPECT_EQ(CodeText(c.code), c.text);
    EXPECT_EQ(NumberPairText(8), "0X8/8");
    EXPECT_EQ(NumberPairText(40), "0X28/40");
    EXPECT_EQ(NumberPairText(0xFFFFFFFF), "0XFFFFFFFF/4294967295");
    EXPECT_EQ(RecordTitle(3), "Name Record #3:");
}

TEST(MultiLocalizedText, StringDumpLines) {
    iccMultiLocalizedUnicodeType mluc;
    ASSERT_EQ(LoadTagBytes(
                  mluc, MlucTag({{"en", "US", u"abc\0"s}, {"de", "DE", u"0123456789ABCDEFGHIJ"}})),
              kStatusOk);
    // The string's own closing zero unit belongs to the record's length, so four units give eight
    // bytes and the dump ends in 00 00.
    EXPECT_EQ(RecordStringLines(mluc, 0),
              std::vector<std::string>{
                  "00000000    00 61 00 62 00 63 00 00 -                            .a.b.c.."});
    const std::vector<std::string> lines = RecordStringLines(mluc, 1);
    ASSERT_EQ(lines.size(), 3u);  // 40 bytes
    EXPECT_EQ(lines[0].substr(0, 8), "00000000");
    EXPECT_EQ(lines[1].substr(0, 8), "00000010");
    EXPECT_EQ(lines[2],
              "00000020    00 47 00 48 00 49 00 4A -                            .G.H.I.J");
    // The tag has two records, so index 2 is out of range and gives no lines.
    EXPECT_TRUE(RecordStringLines(mluc, 2).empty());
}

// The string as text: UTF-16 (with surrogate pairs) as UTF-8, as many units as the record's
// length, up to the first zero unit.
TEST(MultiLocalizedText, RecordStringAsText) {
    iccMultiLocalizedUnicodeType mluc;
    ASSERT_EQ(LoadTagBytes(mluc, MlucTag({{"en", "US", u"abc\0"s},
                                          {"de", "DE", u"Gr\u00FC\u00DFe \u20AC"},
                                          {"ja", "JP", u"\U0001F600 \u65E5"},
                                          {"fr", "FR", u""}})),
              kStatusOk);
    EXPECT_EQ(RecordStringText(mluc, 0), "abc");
    // The literal is split before the "e" because that letter is a hex digit and would otherwise
    // be read as part of the escape \x9F.
    EXPECT_EQ(RecordStringText(mluc, 1),
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x82\xAC");
    EXPECT_EQ(RecordStringText(mluc, 2), "\xF0\x9F\x98\x80 \xE6\x97\xA5");
    EXPECT_EQ(RecordStringText(mluc, 3), "");
    EXPECT_EQ(RecordStringText(mluc, 4), "") << "no such record";
}

TEST(MultiLocalizedText, ScrollActions) {
    struct Case {
        UINT code;
        int thumb, current, last, record;
    };
    // A line step moves by one record and a page step by two, both held within 0 and the last
    // record: a page right from 4 stops at 5. Only the thumb codes use the thumb position, and
    // codes such as SB_ENDSCROLL and SB_LEFT keep the current record.
    const Case cases[] = {
        {SB_LINELEFT, 0, 0, 5, 0},   {SB_LINELEFT, 0, 3, 5, 2},  {SB_LINERIGHT, 0, 5, 5, 5},
        {SB_LINERIGHT, 0, 2, 5, 3},  {SB_PAGERIGHT, 0, 4, 5, 5}, {SB_PAGERIGHT, 0, 1, 5, 3},
        {SB_PAGELEFT, 0, 1, 5, 0},   {SB_PAGELEFT, 0, 4, 5, 2},  {SB_THUMBPOSITION, 4, 0, 5, 4},
        {SB_THUMBTRACK, 2, 5, 5, 2}, {SB_ENDSCROLL, 3, 1, 5, 1}, {SB_LEFT, 3, 4, 5, 4},
        {SB_LINERIGHT, 0, 0, 0, 0},  {SB_PAGERIGHT, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrolledRecord(c.code, c.thumb, c.current, c.last), c.record)
            << c.code << " from " << c.current;
}

TEST(MultiLocalizedText, CorpusRecordsCarryTheCodesLittleCmsReads) {
    int checked = 0, compared = 0;
    for (const CorpusTag& tag : CorpusTagsOfType({kTypeMultiLocalizedUnicode})) {
        iccMultiLocalizedUnicodeType mluc;
        ASSERT_EQ(LoadTagBytes(mluc, tag.bytes), kStatusOk) << tag.profile;
        LcmsProfile lcms(ReadFileBytes(tag.profile));
        const auto* mlu =
            static_cast<const cmsMLU*>(cmsReadTag(lcms.handle, cmsTagSignature(tag.signature)));
        ASSERT_NE(mlu, nullptr);
        // The loop below asks both readers for record i, so the counts have to agree first.
        ASSERT_EQ(cmsMLUtranslationsCount(mlu), mluc.recordCount) << tag.profile;
        for (uint32_t i = 0; i < mluc.recordCount; ++i) {
            char language[3] = {}, country[3] = {};
            ASSERT_TRUE(cmsMLUtranslationsCodes(mlu, i, language, country));
            // The casts to uint8_t keep a character of 0x80 or above from being sign-extended into
            // the upper bits of the code.
            EXPECT_EQ(
                CodeText(mluc.records[i].language),
                FormatText("0X%X/'%s'", unsigned(uint8_t(language[0]) << 8 | uint8_t(language[1])),
                           language));
            const std::string countryText = CodeText(mluc.records[i].country);
            EXPECT_EQ(countryText.substr(countryText.find('/') + 1), FormatText("'%s'", country));
            const std::vector<std::string> lines = RecordStringLines(mluc, i);
            // Sixteen bytes go on a line, rounded up: a record of 40 bytes gives 55 / 16 = 3
            // lines.
            EXPECT_EQ(int64_t(lines.size()), (int64_t(mluc.records[i].length) + 15) / 16);
        }
        // The English text Little CMS reads is the characters of record 0's dump.
        wchar_t wide[512] = {};
        // Little CMS falls back to another translation if it finds no match, so record 0 must
        // itself be English for the two texts to be comparable.
        if (mluc.records[0].length < 64 &&
            cmsMLUgetWide(mlu, "en", "US", wide, sizeof wide / sizeof wide[0]) > 0 &&
            mluc.records[0].language == kLanguageEnglish) {
            std::string dotted;
            // The dump shows both bytes of each unit. The high byte of plain English text is zero
            // and appears as a dot, so "A b" becomes ".A...b".
            for (size_t k = 0; wide[k]; ++k)
                dotted += std::string(".") + (std::isalnum(int(wide[k])) ? char(wide[k]) : '.');
            const std::vector<std::string> lines = RecordStringLines(mluc, 0);
            std::string chars;
            // Dropping the offset and hex columns joins the character parts of the lines into one
            // string.
            for (const std::string& line : lines) chars += line.substr(kDumpCharactersColumn);
            EXPECT_EQ(chars.substr(0, dotted.size()), dotted) << tag.profile;
            ++compared;
        }
        ++checked;
    }
    EXPECT_GE(checked, 50);
    // The text comparison is skipped for many possible records, so it has a lower bound of its
    // own.
    EXPECT_GE(compared, 10);
}
