// The texts of the newer types' reports, built from tags decoded from hand-built bytes.
#include <gtest/gtest.h>

#include "reports/type_report_table.h"
#include "reports/type_reports.h"
#include "tests/common/mpet_fixtures.h"
#include "tests/common/type_fixtures.h"

namespace {

// What build gives for the tag decoded from bytes.
template <class Tag, class Build>
auto Of(const std::vector<uint8_t>& bytes, Build build) {
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. After a
    // failed decode the failure is recorded and build still runs on the tag.
    Tag tag;
    EXPECT_EQ(LoadTagBytes(tag, bytes), kStatusOk);
    return build(tag);
}

TEST(TypeReports, ChromaticityCicpAndVcgtTexts) {
    // 0.5 and 0.25 are exact in binary, so the six decimals show no rounding.
    EXPECT_EQ(Of<iccChromaticityType>(ChrmTag(9, {{0.5, 0.25}}), ChromaticityReport),
              "Channels: 1\nColorant: 9 (reserved)\nChannel 1: x = 0.500000, y = 0.250000\n");
    // The code 9 is passed for both primaries and matrix and must get a different name in each
    // line.
    EXPECT_EQ(Of<iccCicpType>(CicpTag(9, 16, 9, 0), CicpReport),
              "Colour primaries: 9 (ITU-R BT.2020, BT.2100)\n"
              "Transfer characteristics: 16 (SMPTE ST 2084 (PQ))\n"
              "Matrix coefficients: 9 (ITU-R BT.2020 non-constant luminance)\n"
              "Video full range flag: 0 (narrow range)\n");
    // Form word 1 means formula. Each of the three channels then has gamma, minimum and maximum in
    // 16.16 fixed point: 0x00024000 is 2 + 0x4000 / 0x10000 = 2.25.
    std::vector<uint8_t> formula = TagStart("vcgt");
    AppendBE32(formula, 1);
    for (int c = 0; c < 3; ++c)
        for (uint32_t v : {0x00024000u, 0u, 0x00010000u}) AppendBE32(formula, v);
    EXPECT_EQ(Of<iccVcgtType>(formula, VcgtReport),
              "Form: formula\nRed: gamma = 2.250000, minimum = 0.000000, maximum = 1.000000\n"
              "Green: gamma = 2.250000, minimum = 0.000000, maximum = 1.000000\n"
              "Blue: gamma = 2.250000, minimum = 0.000000, maximum = 1.000000\n");
    // The tag holds its values channel by channel, {0, 255} and then {1, 2}, while the report
    // prints one row per entry. Row 1 therefore joins 255 from the first channel with 2 from the
    // second.
    EXPECT_EQ(Of<iccVcgtType>(VcgtTableTag(2, 2, 1, {0, 255, 1, 2}), VcgtReport),
              "Form: table\nChannels: 2\nEntries per channel: 2\nEntry size: 1 bytes\n0: 0 1\n"
              "1: 255 2\n");
}

TEST(TypeReports, LongListsAreCutWithACountOfTheRest) {
    std::vector<uint8_t> clro = TagStart("clro");
    // The count is 88 above the limit, and one byte follows for each colorant, all of them 7.
    AppendBE32(clro, kMaxReportItems + 88);
    clro.resize(clro.size() + kMaxReportItems + 88, 7);
    const std::string text = Of<iccColorantOrderType>(clro, ColorantOrderReport);
    EXPECT_NE(text.find("\n... 88 more\n"), std::string::npos);
    // Counting the digit 7 counts the items printed. This works only while no heading, index or
    // count in the text contains a 7 of its own.
    EXPECT_EQ(std::count(text.begin(), text.end(), '7'), ptrdiff_t(kMaxReportItems));
}

TEST(TypeReports, DictionaryRowsAndUnknownElementsInHex) {
    // The first entry puts the French record before the English one, so picking simply the first
    // record would show "A". The second entry has an empty value and no display name.
    const std::vector<uint8_t> dict = DictTag(
        {{u"a", u"b", MlucTag({{"fr", "FR", u"A"}, {"en", "US", u"Ay"}})}, {u"c", u"", {}}});
    const std::vector<DictRow> rows = Of<iccDictType>(dict, DictTableRows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].displayName, "Ay");  // the English record first
    EXPECT_EQ(rows[1].name, "c");
    EXPECT_EQ(rows[1].displayName, "");
    // An element of a type the decoder does not know: 8 bytes of header and two 16-bit channel
    // counts make 12 bytes.
    std::vector<uint8_t> element = TagStart("abcd");
    AppendBE16(element, 1);
    AppendBE16(element, 1);
    std::vector<uint8_t> mpet = TagStart("mpet");
    // One input and one output channel, one element, then its offset and size. The offset counts
    // from the start of the tag: 8 header bytes and these four words make 24.
    for (uint32_t v : {0x00010001u, 1u, 24u, 12u}) AppendBE32(mpet, v);
    mpet.insert(mpet.end(), element.begin(), element.end());
    const std::string text = Of<iccMultiProcessElementsType>(mpet, MultiProcessElementsReport);
    // The dump numbers its bytes from the start of the element, so its first line is 00000000
    // although the element lies at offset 24.
    EXPECT_NE(text.find("Element 1: 'abcd' not decoded, 1 -> 1 channels, offset 24, 12 bytes\n"
                        "  00000000    61 62 63 64 00 00 00 00 - 00 01 00 01"),
              std::string::npos)
        << text;
}

TEST(TypeReports, FormulaSegmentsNameTheirFunctionAndParameters) {
    // One break point, 0.5, separates two formula segments. Both carry five parameters, but type 3
    // names them from g and type 2 from a, so the report must choose the names by type.
    const std::vector<uint8_t> mpet =
        MpetTag(1, 1,
                {CurveSet({SegmentedCurve({0.5f}, {FormulaSegment(3, {2.5f, 1, 0.5f, 0.25f, -1}),
                                                   FormulaSegment(2, {1, 2, 3, 4, 5})})})});
    const std::string text = Of<iccMultiProcessElementsType>(mpet, MultiProcessElementsReport);
    EXPECT_NE(text.find("    Segment 1: formula type 3 (Y = a*(b*X + c)^g + d): g = 2.5 a = 1 "
                        "b = 0.5 c = 0.25 d = -1\n"
                        "    Segment 2: formula type 2 (Y = a*b^(c*X + d) + e): a = 1 b = 2 c = 3 "
                        "d = 4 e = 5\n"),
              std::string::npos)
        << text;
}

TEST(TypeReports, TheTableRefusesWhatItsDecodersRefuse) {
    std::string text;
    // The tag itself is whole. The first call makes it short by passing a size one byte too small,
    // and the second passes the full size, so that its refusal comes from the type and not from
    // missing data.
    const std::vector<uint8_t> cut = ChrmTag(1, {{0.5, 0.5}, {0.2, 0.2}});
    EXPECT_EQ(BuildTypeReport(kTypeChromaticity, {}, cut.data(), uint32_t(cut.size() - 1), text),
              kStatusInvalidData);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(BuildTypeReport(MakeSignature("XYZ "), {}, cut.data(), uint32_t(cut.size()), text),
              kStatusNotSupported);
    const std::vector<uint8_t> sig = [] {
        auto b = TagStart("sig ");
        AppendText(b, "scoe");
        return b;
    }();
    // The signature of the tag, ciis, is passed along with the type because it decides how the
    // value is explained. The value line repeats scoe as its character codes 73 63 6F 65.
    ASSERT_EQ(BuildTypeReport(kTypeSignature, {MakeSignature("ciis"), 0}, sig.data(),
                              uint32_t(sig.size()), text),
              kStatusOk);
    EXPECT_EQ(text,
              "Colorimetric intent image state: 'scoe' (Scene colorimetry estimates)\n"
              "Value: 0x73636F65\n");
}

}  // namespace
