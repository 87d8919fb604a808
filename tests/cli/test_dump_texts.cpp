// The texts the dump gives each tag: names from the model's tables, text without the bytes of
// its encoding, units, and estimates a colour engineer reads; and no dump of the corpus holds
// a NUL or a byte that is not UTF-8.
#include <gtest/gtest.h>

#include <cmath>

#include "cli/profile_dump.h"
#include "cli/tag_texts.h"
#include "model/curve_type.h"
#include "model/signature_names.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"

namespace {

// The parameter is a reference to an array of five characters, so only a literal of four
// characters and its NUL compiles. A shorter signature needs its spaces, as in "CRT ".
std::vector<uint8_t> SigTag(const char (&value)[5]) {
    std::vector<uint8_t> b;
    AppendText(b, "sig ");
    AppendBE32(b, 0);
    AppendText(b, value);
    return b;
}

// The dump's text of the one tag of a profile built around it.
TagText TextOfOnlyTag(const std::string& signature, const std::vector<uint8_t>& bytes,
                      uint32_t version = 0x04300000) {
    const std::vector<uint8_t> file = BuildProfile({{signature, bytes}}, version);
    iccProfileRW profile;
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // that returns one. The check of the tag count then keeps index 0 from being read when the
    // load gave no tag.
    EXPECT_EQ(profile.LoadFromMemory(file.data(), file.size()), kStatusOk);
    if (profile.tagCount != 1) return {};
    return TagTextOf(profile, 0);
}

// The length of the valid UTF-8 sequence at text[at], 0 when none starts there.
size_t Utf8SequenceLength(const std::string& text, size_t at) {
    // char may be signed, and a byte such as 0xC3 would then be negative and fail the comparisons
    // below, so each byte is read as unsigned.
    const auto byte = [&](size_t i) { return uint8_t(text[i]); };
    const uint8_t lead = byte(at);
    // The leading bits give the length: 110 is 6 after a shift by 5, 1110 is 14 and 11110 is 30.
    // For 0xC3 the shift by 5 gives 6, so two bytes. A byte of the form 10xxxxxx cannot start a
    // sequence and gives 0.
    size_t length = lead < 0x80         ? 1
                    : (lead >> 5) == 6  ? 2
                    : (lead >> 4) == 14 ? 3
                    : (lead >> 3) == 30 ? 4
                                        : 0;
    // A sequence that runs past the end of the text counts as broken, and the loop below may then
    // read every byte it names.
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
    return length;
}

TEST(DumpTexts, SignatureTagsNameTheirMeaningFromTheModelsTables) {
    struct Case {
        const char* tag;
        std::vector<uint8_t> bytes;
        std::string text;
    };
    // The Value line repeats the four signature bytes as one hexadecimal number: 'prmg' is 70 72
    // 6D 67.
    const Case cases[] = {
        {"rig0", SigTag("prmg"),
         "Perceptual rendering intent gamut: 'prmg' (Perceptual reference medium gamut)\n"
         "Value: 0x70726D67\n"},
        {"tech", SigTag("dcpj"),
         "Technology: 'dcpj' (Digital Cinema Projector)\nValue: 0x6463706A\n"},
        {"tech", SigTag("CRT "),
         "Technology: 'CRT ' (Cathode Ray Tube Display)\nValue: 0x43525420\n"},
        {"ciis", SigTag("scoe"),
         "Colorimetric intent image state: 'scoe' (Scene colorimetry estimates)\n"
         "Value: 0x73636F65\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const TagText text = TextOfOnlyTag(c.tag, c.bytes);
        EXPECT_TRUE(text.decoded);
        EXPECT_EQ(text.text, c.text);
        EXPECT_EQ(text.text.find("Signuature"), std::string::npos);
    }
}

TEST(DumpTexts, UnicodePartOfADescriptionHasNoNulNorByteOrderMark) {
    struct Case {
        const char* name;
        std::vector<uint16_t> unicode;
        std::string text;
    };
    // The mark and the NULs are dropped, and a Unicode part with nothing else in it loses its line
    // altogether. In the first case 0xFC becomes C3 BC and 0xDF becomes C3 9F. The literal is
    // split before its last letter because an e right after \x9F would be taken as another
    // hexadecimal digit.
    const Case cases[] = {
        {"mark and NUL",
         {0xFEFF, 'G', 'r', 0xFC, 0xDF, 'e', 0},
         "Name\nUnicode: Gr\xC3\xBC\xC3\x9F"
         "e"},
        {"NULs only at the end", {'a', 'b', 0, 0}, "Name\nUnicode: ab"},
        {"swapped mark", {0xFFFE, 'x', 0}, "Name\nUnicode: x"},
        {"only a mark and NUL", {0xFEFF, 0}, "Name"},
        {"no Unicode part", {}, "Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The description is placed in a version 2.1 profile, whose descriptions have this type
        // with its separate Unicode part.
        const TagText text = TextOfOnlyTag("desc", DescTag({"Name", c.unicode}), 0x02100000);
        EXPECT_TRUE(text.decoded);
        EXPECT_EQ(text.text, c.text);
        EXPECT_EQ(text.text.find('\0'), std::string::npos);
    }
}

TEST(DumpTexts, LuminanceIsInCandelasPerSquareMetre) {
    // The values are rounded to steps of 1 / 65536, about 0.000015, which is too small to show in
    // the four decimals of the expected text.
    const TagText text = TextOfOnlyTag(
        "lumi",
        XyzTag(DoubleToS15Fixed16(76.04), DoubleToS15Fixed16(80.0), DoubleToS15Fixed16(87.12)));
    EXPECT_TRUE(text.decoded);
    EXPECT_EQ(text.text, "Luminance: 80.0000 cd/m\xC2\xB2 (X = 76.0400, Y = 80.0000, Z = 87.1200)");
    // Another XYZ tag keeps its chromaticity.
    EXPECT_NE(TextOfOnlyTag("wtpt", XyzTag(0xF6D6, 0x10000, 0xD32D)).text.find("(x = 0.3457"),
              std::string::npos);
}

TEST(DumpTexts, CalibrationDateIsIso) {
    std::vector<uint8_t> calt;
    AppendText(calt, "dtim");
    AppendBE32(calt, 0);
    // Year, month, day, hour, minute and second, 16 bits each. The one-digit values check the
    // padding: 3 must print as 03 and 9, 5, 0 as 09:05:00.
    for (uint16_t v : {2004, 3, 7, 9, 5, 0}) AppendBE16(calt, v);
    EXPECT_EQ(TextOfOnlyTag("calt", calt).text, "Date and time (UTC): 2004-03-07 09:05:00\n");
}

// Samples the power curve at i / (count - 1), so the first entry is 0 and the last 65535. With
// three entries and gamma 2.2 the middle one is 65535 x 0.5^2.2, rounded to 14263. count must be
// at least 2, or the division is by zero.
std::vector<uint16_t> PowerTable(double gamma, size_t count) {
    std::vector<uint16_t> entries(count);
    for (size_t i = 0; i < count; ++i)
        entries[i] = uint16_t(std::lround(65535.0 * std::pow(double(i) / (count - 1), gamma)));
    return entries;
}

TEST(DumpTexts, TableCurvesShowTheirEstimatedGamma) {
    // Rounding the entries to 16 bits moves them slightly off the exact curve, which is why the
    // expected deviation is small but not zero.
    EXPECT_EQ(TextOfOnlyTag("rTRC", CurvTag(PowerTable(2.2, 1024))).text,
              "1024 entries, first 0, last 65535; estimated gamma 2.2000 (standard deviation "
              "0.0002)");
    // A straight line is gamma 1; two entries still give one.
    EXPECT_NE(TextOfOnlyTag("rTRC", CurvTag({0, 65535})).text.find("estimated gamma 1.0000"),
              std::string::npos);
    // Nothing strictly inside 0..1: no estimate.
    EXPECT_EQ(TextOfOnlyTag("rTRC", CurvTag({0, 0, 0})).text.find("estimated"), std::string::npos);
}

// Little CMS estimates the gamma of each corpus table curve as the model does.
TEST(DumpTexts, EstimatedGammaAgreesWithLittleCms) {
    // Counts the curves that were really compared, since the loop skips tags for several reasons
    // and could otherwise pass without checking one.
    size_t compared = 0;
    for (const CorpusTag& tag : CorpusTagsOfType({kCurveSignature})) {
        iccCurveType curve;
        // A curve without entries is the identity and one with a single entry holds a gamma value,
        // so only two or more entries form a table to estimate from.
        if (LoadTagBytes(curve, tag.bytes) != kStatusOk || curve.entryCount < 2) continue;
        LcmsProfile lcms(ReadFileBytes(tag.profile));
        ASSERT_NE(lcms.handle, nullptr);
        // The curve belongs to the open profile and is not freed here; it stays valid as long as
        // lcms, to the end of this pass.
        const auto* tone = static_cast<const cmsToneCurve*>(
            cmsReadTag(lcms.handle, cmsTagSignature(tag.signature)));
        if (!tone) continue;
        SCOPED_TRACE(BaseName(tag.profile) + " " + SignatureToText(tag.signature));
        // Little CMS returns a negative number when the deviation exceeds the given precision. The
        // huge limit switches that rejection off, so curves far from a pure power are compared as
        // well.
        const double theirs = cmsEstimateGamma(tone, 1e9);
        const GammaEstimate ours = EstimateGamma(curve);
        EXPECT_EQ(ours.valid, theirs > 0);
        if (ours.valid && theirs > 0) {
            EXPECT_NEAR(ours.gamma, theirs, 0.005);
        }
        ++compared;
    }
    EXPECT_GE(compared, 10u);
}

// A lutAToB tag of three inputs and outputs with all five elements, each curve set padded to
// 4 bytes: B curves of three kinds, a matrix with offsets, identity M and A curves and a CLUT
// of 2 x 3 x 4 nodes of 2 bytes.
std::vector<uint8_t> FullAToBTag() {
    std::vector<uint8_t> b;
    AppendText(b, "mAB ");
    AppendBE32(b, 0);
    b.push_back(3);
    b.push_back(3);
    AppendBE16(b, 0);
    // The header is extended to its full 32 bytes before any element is added, so the five offset
    // slots at 12 to 28 exist and the first element starts at 32.
    b.resize(32, 0);
    // Stores the current end of the tag as an element's offset, so it must be called right before
    // that element is appended. The B curves take 16 + 16 + 20 bytes after padding, which puts the
    // matrix at 32 + 52 = 84.
    const auto place = [&](size_t slot) { PutBE32(b, slot, uint32_t(b.size())); };
    const auto append = [&](const std::vector<uint8_t>& element) {
        b.insert(b.end(), element.begin(), element.end());
        PadTo4(b);
    };
    place(12);
    // A single entry is a gamma in 8.8 fixed point, so 0x0100 is 256 / 256 = 1.0.
    append(CurvTag({0x0100}));
    append(ParaTag(0, {2.5}));
    append(CurvTag({0, 16384, 65535}));
    place(16);
    // Nine matrix values by row, then three offsets. Each is exact in 16.16, so the printed digits
    // are exact too; -0.25 is stored as 0xFFFFC000.
    for (double v : {1.0, 0.5, 0.0, 0.0, 1.0, 0.0, -0.25, 0.0, 1.0, 0.125, 0.0, -0.5})
        AppendBE32(b, uint32_t(DoubleToS15Fixed16(v)));
    place(20);
    for (int k = 0; k < 3; ++k) append(CurvTag({}));
    place(24);
    // The CLUT starts with 16 bytes of grid sizes, one for each input and the rest zero, then the
    // bytes per value at 16 and three bytes of padding.
    std::vector<uint8_t> clut(20, 0);
    clut[0] = 2, clut[1] = 3, clut[2] = 4, clut[16] = 2;
    // 24 nodes of 3 outputs give 72 values. From n = 66 the product exceeds 65535 and the cast
    // wraps it, as 71000 to 5464, which does no harm because the test looks only at the table's
    // shape.
    for (int n = 0; n < 2 * 3 * 4 * 3; ++n) AppendBE16(clut, uint16_t(n * 1000));
    append(clut);
    place(28);
    for (int k = 0; k < 3; ++k) append(CurvTag({}));
    return b;
}

TEST(DumpTexts, LutAToBShowsEveryElementInFull) {
    const TagText text = TextOfOnlyTag("A2B0", FullAToBTag());
    ASSERT_TRUE(text.decoded) << text.status.code();
    // The gamma of the third B curve is left open, and the parts are searched for one by one, so
    // their order in the text is not checked.
    for (const char* part :
         {"B curves: 3\n  0: gamma 1.000000\n  1: function type 0: g = 2.500000\n"
          "  2: 3 entries, first 0, last 65535; estimated gamma",
          "\nMatrix:\n  1.000000 0.500000 0.000000\n  0.000000 1.000000 0.000000\n"
          "  -0.250000 0.000000 1.000000\n  offsets 0.125000 0.000000 -0.500000\n",
          "\nM curves: 3\n  0: identity (no entries)\n  1: identity (no entries)\n"
          "  2: identity (no entries)\n",
          "\nCLUT: grid 2 x 3 x 4, 3 outputs, precision 2 bytes, 24 nodes\n",
          "\nA curves: 3\n  0: identity (no entries)\n"}) {
        EXPECT_NE(text.text.find(part), std::string::npos) << part << "\n--- in ---\n" << text.text;
    }
}

TEST(DumpTexts, DisplayTagsHaveNames) {
    for (const char* signature : {"vcgt", "ndin", "mmod", "dscm"}) {
        SCOPED_TRACE(signature);
        const char* name = TagSignatureName(TextToSignature(signature));
        ASSERT_NE(name, nullptr);
        // A name longer than four characters cannot be just the signature given back.
        EXPECT_GT(std::string(name).size(), 4u);
    }
}

// grep and every other text tool read every dump of the corpus as text.
TEST(DumpTexts, NoCorpusDumpHoldsANulOrABrokenCharacter) {
    const std::vector<std::string>& corpus = CorpusProfiles();
    ASSERT_FALSE(corpus.empty());
    for (const std::string& path : corpus) {
        SCOPED_TRACE(path);
        iccProfileRW profile;
        // Corpus files that do not load have no dump to check and are passed over.
        if (profile.LoadFromFile(path) != kStatusOk) continue;
        const std::string text = DumpText(profile, path, ReadFileBytes(path).size());
        EXPECT_EQ(text.find('\0'), std::string::npos);
        // NUL is a valid one-byte sequence, so this loop would accept it and the search above is
        // needed as well. The position moves only by the length found, so a length of 0 has to
        // leave the loop or it would never end.
        for (size_t at = 0; at < text.size();) {
            const size_t length = Utf8SequenceLength(text, at);
            if (length == 0) {
                ADD_FAILURE() << "not UTF-8 at byte " << at;
                break;
            }
            at += length;
        }
    }
}

}  // namespace
