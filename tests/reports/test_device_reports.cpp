/*
 * Checks the report builders that turn ICC device tags into plain text, on tags built word by word
 * as well as on tags from corpus profiles or written by Little CMS. Words lays out a tag, TextOf
 * or TextsOf runs a builder on it and checks the status, and the tests then compare the text. Most
 * builders here fill one string, while those for device settings and response curves fill a vector
 * of texts. Valid tags are also cut at each length, and counts and sizes are falsified, to hold
 * the builders to the bytes they are given.
 */
#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>
#include <vector>

#include "reports/device_reports.h"
#include "reports/report_flood.h"
#include "reports/report_format.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"
#include "tests/reports/report_fixtures.h"

namespace {

// Builds a tag from its four type characters, four zero bytes and the words in big-endian order,
// so word i starts at byte 8 + 4 * i. Seven words, as in a measurement tag, make 8 + 28 = 36
// bytes. Counts and sizes among the words are not checked against the data, which lets the tests
// state false ones.
std::vector<uint8_t> Words(const char* type, const std::vector<uint32_t>& words) {
    std::vector<uint8_t> b;
    AppendText(b, type);
    AppendBE32(b, 0);
    for (uint32_t w : words) AppendBE32(b, w);
    return b;
}

// Runs a builder that fills a single string. The status check is a nonfatal EXPECT, so the string
// comes back even when the status differs and the caller's own checks still run. Calls that expect
// a failure drop the returned text.
template <class Builder>
std::string TextOf(Builder build, const std::vector<uint8_t>& bytes, iccStatus expected = 0) {
    std::string text;
    EXPECT_EQ(build(bytes.data(), uint32_t(bytes.size()), text), expected);
    return text;
}

// Counterpart of TextOf for builders that fill a vector. It accepts kStatusOk alone, so tests of
// failing input call the builder directly.
template <class Builder>
std::vector<std::string> TextsOf(Builder build, const std::vector<uint8_t>& bytes) {
    std::vector<std::string> texts;
    EXPECT_EQ(build(bytes.data(), uint32_t(bytes.size()), texts), kStatusOk);
    return texts;
}

// Reads the big-endian word at the given byte offset as a signed 16.16 number. The cast to int32_t
// keeps the sign: 0xFFFF0000 becomes -65536, which stands for -1.0. There is no bounds check, so
// four bytes must exist from that offset on.
double S15(const std::vector<uint8_t>& b, size_t at) {
    return S15Fixed16ToDouble(int32_t(LoadBE32(b.data() + at)));
}

}  // namespace

// The expected numbers come from Little CMS reading the same profile, so a second decoder vouches
// for them. Both sides print with %f and thus have to agree to six decimals.
TEST(MeasurementReport, CorpusTagsShowWhatLittleCmsReads) {
    int checked = 0;
    for (const CorpusTag& tag : CorpusTagsOfType({kTypeMeasurement})) {
        LcmsProfile lcms(ReadFileBytes(tag.profile));
        // cmsReadTag returns memory that belongs to the profile handle: it must not be freed here,
        // and it is valid only while the handle is open.
        const auto* m = static_cast<const cmsICCMeasurementConditions*>(
            cmsReadTag(lcms.handle, cmsSigMeasurementTag));
        ASSERT_NE(m, nullptr) << tag.profile;
        const std::string text = TextOf(MeasurementReport, tag.bytes);
        EXPECT_NE(text.find(FormatText("Measurement Backing: X = %f, Y = %f, Z = %f\n",
                                       m->Backing.X, m->Backing.Y, m->Backing.Z)),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(FormatText("Measurement Flare: %f\n", m->Flare)), std::string::npos)
            << text;
        EXPECT_EQ(m->Observer, 1u);  // the corpus tag: 1931 observer
        EXPECT_NE(text.find("Standard Observer: 1931 2 degree Observer.\n"), std::string::npos);
        ++checked;
    }
    // Without this bound the test would pass on a corpus that has no such tag, since the loop body
    // would not run at all.
    EXPECT_GE(checked, 1);
}

TEST(MeasurementReport, CodesAndSizes) {
    // The words follow the tag's order: observer, three backing values, geometry, flare,
    // illuminant. The backing is fixed at X = 0xF6D6 / 65536 = 0.964203, Y = 1 and Z = 0xD32D /
    // 65536 = 0.824905.
    const auto meas = [](uint32_t observer, uint32_t geometry, uint32_t flare, uint32_t illum) {
        return Words("meas",
                     {observer, 0x0000F6D6, 0x00010000, 0x0000D32D, geometry, flare, illum});
    };
    EXPECT_EQ(TextOf(MeasurementReport, meas(1, 2, 0x00010000, 7)),
              "Standard Observer: 1931 2 degree Observer.\n"
              "Measurement Backing: X = 0.964203, Y = 1.000000, Z = 0.824905\n"
              "Measurement Geometry: 0/d or d/0.\n"
              "Measurement Flare: 1.000000\n"
              "Standard Illuminant: Equi-Power (E).\n");
    // Each line is searched for on its own, so a case can list just the lines it is about and
    // leave out the backing, which does not vary.
    struct Case {
        uint32_t observer, geometry, flare, illuminant;
        std::vector<std::string> lines;
    };
    // Code 0 reads as unknown, while observer 3, geometry 3 and illuminant 9 lie just past their
    // tables and read as invalid values; neither makes the report fail. Flare is signed:
    // 0x00008000 gives 0.5 and 0xFFFF0000 gives -1.
    const Case cases[] = {
        {0,
         0,
         0,
         0,
         {"Standard Observer: unknown.\n", "Measurement Geometry: unknown.\n",
          "Measurement Flare: 0.000000\n", "Standard Illuminant: unknown.\n"}},
        {2,
         1,
         0x00008000,
         8,
         {"Standard Observer: 1964 10 degree Observer.\n", "Measurement Geometry: 0/45 or 45/0.\n",
          "Measurement Flare: 0.500000\n", "Standard Illuminant: F8.\n"}},
        {3,
         3,
         0xFFFF0000,
         9,
         {"Standard Observer: invalid value.\n", "Measurement Geometry: invalid value.\n",
          "Measurement Flare: -1.000000\n", "Standard Illuminant: invalid value.\n"}},
        {1, 2, 0, 6, {"Standard Illuminant: A.\n"}},
        {1, 2, 0, 1, {"Standard Illuminant: D50.\n"}},
        {1, 2, 0, 4, {"Standard Illuminant: F2.\n"}},
    };
    for (const Case& c : cases) {
        const std::string text =
            TextOf(MeasurementReport, meas(c.observer, c.geometry, c.flare, c.illuminant));
        for (const std::string& line : c.lines)
            EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
    }
    // The whole tag has 36 bytes; one byte less must be refused, because the illuminant word is
    // then incomplete.
    std::vector<uint8_t> short35 = meas(1, 2, 0, 7);
    short35.pop_back();
    TextOf(MeasurementReport, short35, kStatusInvalidData);
    // Seven words give the right size of 36 bytes, so only the type can cause this status.
    TextOf(MeasurementReport, Words("view", std::vector<uint32_t>(7)), kStatusWrongImageType);
}

TEST(ViewingConditionsReport, CorpusTagsShowWhatLittleCmsReads) {
    int checked = 0;
    for (const CorpusTag& tag : CorpusTagsOfType({kTypeViewingConditions})) {
        LcmsProfile lcms(ReadFileBytes(tag.profile));
        const auto* v = static_cast<const cmsICCViewingConditions*>(
            cmsReadTag(lcms.handle, cmsSigViewingConditionsTag));
        ASSERT_NE(v, nullptr);
        // Indexed by the illuminant code, with the same numbering as in the measurement tag. Each
        // name carries its newline because it ends the report.
        const char* types[] = {"unknown\n", "D50\n", "D65\n", "D93\n", "F2\n",
                               "D55\n",     "A\n",   "E\n",   "F8\n"};
        // The report is compared as a whole, so headings, tabs and blank lines count as well. A
        // code of 9 or more adds no name, which keeps the index inside the table of nine.
        const std::string expected =
            "Viewing Conditions Information\n\nCIE XYZ value for illuminant in cd/m^2:\n" +
            FormatText("\tX = %f\n\tY = %f\n\tZ = %f\n", v->IlluminantXYZ.X, v->IlluminantXYZ.Y,
                       v->IlluminantXYZ.Z) +
            "\nCIE XYZ value for surround in cd/m^2:\n" +
            FormatText("\tX = %f\n\tY = %f\n\tZ = %f\n", v->SurroundXYZ.X, v->SurroundXYZ.Y,
                       v->SurroundXYZ.Z) +
            "\nIlluminant Type: " + (v->IlluminantType < 9 ? types[v->IlluminantType] : "");
        EXPECT_EQ(TextOf(ViewingConditionsReport, tag.bytes), expected);
        ++checked;
    }
    EXPECT_GE(checked, 1);
    // The seventh word is the illuminant type, and 10 lies outside the codes 0 to 8. The report
    // still succeeds and puts the words for an invalid value where the name would be.
    const std::vector<uint8_t> view = Words("view", {0, 0, 0, 0, 0, 0, 10});
    EXPECT_NE(TextOf(ViewingConditionsReport, view).find("Illuminant Type: Invalid value\n"),
              std::string::npos);
    TextOf(ViewingConditionsReport, std::vector<uint8_t>(view.begin(), view.end() - 1),
           kStatusInvalidData);
    TextOf(ViewingConditionsReport, Words("meas", std::vector<uint32_t>(7)), kStatusWrongImageType);
}

TEST(TechnologyReport, NamesCorpusTechnologiesAsLittleCmsReadsThem) {
    int checked = 0;
    for (const CorpusTag& tag : CorpusTagsOfType({kTypeSignature})) {
        // Other ICC tags can hold signature data too, so the search by type has to be narrowed to
        // the technology tag, the one that is read through Little CMS below.
        if (tag.signature != MakeSignature("tech")) continue;
        LcmsProfile lcms(ReadFileBytes(tag.profile));
        const auto* t = static_cast<const cmsTechnologySignature*>(
            cmsReadTag(lcms.handle, cmsSigTechnologyTag));
        ASSERT_NE(t, nullptr);
        // The name is looked up from the signature that Little CMS read, so this checks that both
        // readers see the same signature. The wording itself is pinned by the literal cases of the
        // next test.
        const char* name = TechnologyName(uint32_t(*t));
        ASSERT_NE(name, nullptr) << tag.profile;
        EXPECT_EQ(TextOf(TechnologyReport, tag.bytes), std::string("Device Technology: ") + name);
        ++checked;
    }
    EXPECT_GE(checked, 5);
}

TEST(TechnologyReport, TableUnknownSignaturesAndSizes) {
    struct Case {
        const char* signature;
        std::string text;
    };
    // Signatures are exactly four characters, padded with a blank where needed, as in 'AMD '.
    // 'mpfz' differs from the listed 'mpfs' in its last letter only and must still come out as
    // unknown, with its code in hex and in quotes.
    const Case cases[] = {
        {"AMD ", "Device Technology: Active Matrix Display"},
        {"twax", "Device Technology: Thermal Wax Printer"},
        {"vidm", "Device Technology: Video Monitor"},
        {"KPCD", "Device Technology: Photo CD"},
        {"mpfs", "Device Technology: Motion Picture Film Scanner"},
        {"dcpj", "Device Technology: Digital Cinema Projector"},
        {"mpfz",
         "Device Technology: unknown technology type\n  Signature code: 0x6d70667a ('mpfz')"},
        {"crt ",
         "Device Technology: unknown technology type\n  Signature code: 0x63727420 ('crt ')"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextOf(TechnologyReport, Words("sig ", {TextToSignature(c.signature)})), c.text);
    // The bytes 00 00 00 12 are not printable characters, so the report gives the hex code without
    // a quoted form.
    EXPECT_EQ(TextOf(TechnologyReport, Words("sig ", {0x12})),
              "Device Technology: unknown technology type\n  Signature code: 0x00000012");
    // With no data word the tag ends after 8 bytes, 4 short of holding a signature.
    TextOf(TechnologyReport, Words("sig ", {}), kStatusInvalidData);
    TextOf(TechnologyReport, Words("text", {1}), kStatusWrongImageType);
}

// Little CMS writes these tags, so the builder is checked against bytes laid out by an independent
// writer and not by the Words helper.
TEST(ScreeningReport, TagsWrittenByLittleCms) {
    struct Case {
        uint32_t flags;
        std::vector<cmsScreeningChannel> channels;
        std::string head;
    };
    // Bit 0 of the flags selects the printer's default screens and bit 1 selects lines per inch
    // over lines per centimetre. So 3 sets both, 2 sets only the unit and 0 sets neither.
    const Case cases[] = {
        {3,
         {{150.0, 45.0, cmsSPOT_ROUND}, {133.5, 75.0, cmsSPOT_CROSS}},
         "Screening data\n\nUse printer default screens\nFrequency units in Lines/Inch\n"
         "Number of channels: 2\n\n"},
        {2,
         {{60.0, 15.0, cmsSPOT_ELLIPSE}},
         "Screening data\n\nDo not use printer default screens\nFrequency units in Lines/Inch\n"
         "Number of channels: 1\n\n"},
        {0,
         {{50.25, 0.0, 0}},
         "Screening data\n\nDo not use printer default screens\nFrequency units in Lines/cm\n"
         "Number of channels: 1\n\n"},
    };
    // The position is the spot shape code that Little CMS uses, for example cmsSPOT_ROUND = 2 and
    // cmsSPOT_CROSS = 7. The order must therefore not change.
    const char* shapes[] = {"unknown", "printer default", "round", "diamond", "ellipse",
                            "line",    "square",          "cross"};
    for (const Case& c : cases) {
        const std::vector<uint8_t> scrn =
            TagOf(LcmsWrittenProfile(2.1,
                                     [&](cmsHPROFILE h) {
                                         cmsScreening s{};
                                         s.Flag = c.flags;
                                         s.nChannels = cmsUInt32Number(c.channels.size());
                                         for (size_t k = 0; k < c.channels.size(); ++k)
                                             s.Channels[k] = c.channels[k];
                                         cmsWriteTag(h, cmsSigScreeningTag, &s);
                                     }),
                  "scrn");
        // The offsets used below assume that the channels are present, so the test has to stop
        // here if the tag could not be obtained.
        ASSERT_FALSE(scrn.empty());
        std::string expected = c.head;
        // Channels start at byte 16, after type, reserved word, flags and count, and take 12 bytes
        // each: frequency, angle, shape. Channel 1 thus has its frequency at 28 and its angle at
        // 32. Both are read back from the tag, so the expected text shows the values as stored in
        // fixed point.
        for (size_t k = 0; k < c.channels.size(); ++k)
            expected += FormatText(
                "Channel #%u:\n\tFrequency: %f\n\tScreen Angle: %f degrees\n"
                "\tSpot Shape: %s\n",
                unsigned(k), S15(scrn, 16 + 12 * k), S15(scrn, 20 + 12 * k),
                shapes[c.channels[k].SpotShape]);
        EXPECT_EQ(TextOf(ScreeningReport, scrn), expected);
    }
}

// The nine words make 44 bytes: 16 up to the first channel, 24 for two channels and 4 left over.
// The last word, 0x00040000, could be taken for the frequency of a third channel, which must not
// appear because its angle and shape are absent.
TEST(ScreeningReport, ChannelsStopAtTheTagsEnd) {
    // Claims 1000 channels, holds two; the second spot shape code is out of the table.
    const std::vector<uint8_t> scrn =
        Words("scrn", {1, 1000, 0x00010000, 0, 6, 0x00020000, 0x00030000, 99, 0x00040000});
    const std::string text = TextOf(ScreeningReport, scrn);
    // The count is shown as the tag states it, even though fewer channels follow.
    EXPECT_NE(text.find("Number of channels: 1000\n"), std::string::npos);
    EXPECT_NE(text.find("\tSpot Shape: square\n"), std::string::npos);
    EXPECT_NE(text.find("Channel #1:\n\tFrequency: 2.000000\n\tScreen Angle: 3.000000 degrees\n"
                        "\tSpot Shape: invalid value\n"),
              std::string::npos);
    EXPECT_EQ(text.find("Channel #2:"), std::string::npos);
    // The first channel ends at byte 16 + 12 = 28, so 27 bytes do not hold even one.
    TextOf(ScreeningReport, std::vector<uint8_t>(scrn.begin(), scrn.begin() + 27),
           kStatusInvalidData);
    // Five words give 28 bytes, enough for one channel, so the status is due to the type and not
    // to the size.
    TextOf(ScreeningReport, Words("sig ", std::vector<uint32_t>(5)), kStatusWrongImageType);
}

TEST(DeviceSettingsReport, PlatformsCombinationsAndSettings) {
    // A count of zero is valid and still yields one text, so a caller has something to show.
    EXPECT_EQ(TextsOf(DeviceSettingsReport, DevsTag({})),
              std::vector<std::string>{"Platform count = 0\n"});
    // Sizes add up from the inside. The 'resl' setting takes 12 bytes of fields and 8 of values,
    // 'mdia' takes 12 and 4. With its own 8 bytes the combination comes to 8 + 20 + 16 = 44, and
    // with 12 more the platform comes to 56. The size printed for a setting covers its values
    // only, hence 8 and 4.
    const std::vector<uint8_t> devs =
        DevsTag({{"MSFT", {{{"resl", {300, 600}}, {"mdia", {2}}}}}, {"QQQQ", {}}});
    const std::vector<std::string> texts = TextsOf(DeviceSettingsReport, devs);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0],
              "PLATFORM #0 OF 2\n\nPlatform: 'MSFT'\nBytes of the structure: 56\n"
              "Setting combinations: 1\n\n"
              "  Platform Setting #0 of 1\n    Number of setting structures: 2\n"
              "    Bytes of the structure: 44\n"
              "\n    Structure Setting #0 of 2\n      Setting signature: 'resl'\n"
              "      Bytes of the structure: 8\n"
              "      Setting #0 of 2\n        Setting Value: 300\n"
              "      Setting #1 of 2\n        Setting Value: 600\n"
              "\n    Structure Setting #1 of 2\n      Setting signature: 'mdia'\n"
              "      Bytes of the structure: 4\n"
              "      Setting #0 of 1\n        Setting Value: 2\n");
    EXPECT_EQ(texts[1],
              "PLATFORM #1 OF 2\n\nPlatform: unknown\nBytes of the structure: 12\n"
              "Setting combinations: 0\n\n");
    for (const char* platform : {"APPL", "SGI ", "SUNW", "TGNT"})
        EXPECT_NE(TextsOf(DeviceSettingsReport, DevsTag({{platform, {}}}))[0].find(
                      std::string("Platform: '") + platform + "'\n"),
                  std::string::npos);
    // The type is wrong here as well, yet the status is the one for bad data: the screening
    // builder looks at the size before the type.
    TextOf(ScreeningReport, DevsTag({}), kStatusInvalidData);
    std::vector<std::string> none;
    const std::vector<uint8_t> text = TextTag("devs");
    EXPECT_EQ(DeviceSettingsReport(text.data(), uint32_t(text.size()), none),
              kStatusWrongImageType);
}

TEST(DeviceSettingsReport, ATagOfManyValuesIsCutShortOfManyTimesItsSize) {
    // 300,000 values of one setting: listed whole, about 14 bytes of text for each byte.
    const uint32_t values = 300000;
    // One platform, one combination and one setting, each with its true size: 4 * values bytes of
    // data, 12 for the setting's fields, 8 for the combination's and 12 for the platform's. The
    // nine words are followed by 300,000 values of 300, which makes the tag 8 + 36 + 1,200,000
    // bytes long.
    std::vector<uint32_t> words = {1,
                                   TextToSignature("MSFT"),
                                   12 + 8 + 12 + 4 * values,
                                   1,
                                   8 + 12 + 4 * values,
                                   1,
                                   TextToSignature("resl"),
                                   4 * values,
                                   values};
    words.resize(words.size() + values, 300);
    const std::vector<std::string> texts = TextsOf(DeviceSettingsReport, Words("devs", words));
    ASSERT_EQ(texts.size(), 1u);
    // The line that tells how many values were left out is part of the text, so the bound allows
    // 100 bytes beyond the limit.
    EXPECT_LE(texts[0].size(), kMostFloodTextBytes + 100);
    EXPECT_NE(texts[0].find(" more values not shown\n"), std::string::npos);
    EXPECT_NE(texts[0].find("      Setting #0 of 300000\n        Setting Value: 300\n"),
              std::string::npos);
}

TEST(DeviceSettingsReport, ATagOfManyPlatformsIsCutShortOfManyTimesItsSize) {
    const uint32_t platforms = 40000;
    std::vector<uint32_t> words = {platforms};
    // Each platform consists of its 12 bytes of fields and no combinations, so the text grows
    // through the number of platforms alone.
    for (uint32_t i = 0; i < platforms; ++i)
        words.insert(words.end(), {TextToSignature("QQQQ"), 12, 0});
    const std::vector<std::string> texts = TextsOf(DeviceSettingsReport, Words("devs", words));
    // The limit has to hold for the sum over the texts, since each platform's own text is short.
    size_t total = 0;
    for (const std::string& text : texts) total += text.size();
    EXPECT_LE(total, kMostFloodTextBytes + 256);
    // Fewer texts than platforms shows that the list really was cut.
    ASSERT_LT(texts.size(), platforms);
    // The last text is the closing note, so texts.size() - 1 platforms were shown. With 5,000
    // texts that would be 4,999 shown and 40,000 - 5,000 + 1 = 35,001 left out.
    EXPECT_EQ(texts.back(), "... " + std::to_string(platforms - texts.size() + 1) +
                                " more platforms not shown\n");
}

TEST(DeviceSettingsReport, BrokenCountsAndSizesEndTheWalk) {
    // A million platforms of size 0, a million combinations of size 0, settings claiming far
    // more values than the tag holds.
    std::vector<uint8_t> devs = Words("devs", {1000000, TextToSignature("APPL"), 0, 1000000, 0,
                                               1000000, TextToSignature("abcd"), 4, 1000000, 7});
    // The tag ends right after the value 7. One platform, one combination and one value are
    // therefore shown, each numbered against the claimed million, and the walk ends for lack of
    // bytes and not by counting.
    const std::vector<std::string> texts = TextsOf(DeviceSettingsReport, devs);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("PLATFORM #0 OF 1000000\n"), std::string::npos);
    EXPECT_NE(texts[0].find("  Platform Setting #0 of 1000000\n"), std::string::npos);
    EXPECT_EQ(texts[0].find("  Platform Setting #1 of"), std::string::npos);
    EXPECT_NE(texts[0].find("      Setting #0 of 1000000\n        Setting Value: 7\n"),
              std::string::npos);
    EXPECT_EQ(texts[0].find("Setting #1 of 1000000"), std::string::npos);
    // Every cut of a valid tag gives a status or texts, never a read past the end.
    const std::vector<uint8_t> whole =
        DevsTag({{"MSFT", {{{"resl", {300, 600}}}, {{"mdia", {2}}}}}, {"APPL", {{}}}});
    // Each cut is copied into a vector of its own size, so a memory checker can catch a read past
    // the end. The whole tag holds two platforms, hence at most two texts.
    for (size_t n = 0; n <= whole.size(); ++n) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + n);
        std::vector<std::string> out;
        const iccStatus status = DeviceSettingsReport(cut.data(), uint32_t(n), out);
        EXPECT_TRUE(status == kStatusOk || status == kStatusInvalidData ||
                    status == kStatusWrongImageType)
            << n;
        EXPECT_LE(out.size(), 2u);
    }
}

// How often a line occurs in the texts.
size_t LinesOf(const std::vector<std::string>& texts, const std::string& line) {
    size_t n = 0;
    // The search resumes one character after each hit and does not look for line starts, so a
    // fragment such as "Setting Value: " is enough to count the lines that contain it.
    for (const std::string& text : texts)
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
    return n;
}

// Adds up the texts' lengths, to bound the output of a whole report and not of one text.
size_t TotalSize(const std::vector<std::string>& texts) {
    size_t n = 0;
    for (const std::string& text : texts) n += text.size();
    return n;
}

TEST(DeviceSettingsReport, SizesThatLieShortOfTheChildrenDoNotRereadTheirBytes) {
    // Each tag is 1 KiB. Every structure declares fewer bytes than its children read, so a
    // walk stepping by the declared sizes reads the same values again at every level.
    const auto filled = [](std::vector<uint32_t> head, uint32_t fill) {
        // The head is padded to 253 words, which with the 8 bytes before them makes 1020 bytes.
        // The fill value matters: a walk that goes astray reads it as a count or a size.
        head.resize(253, fill);
        return Words("devs", head);
    };
    // The declared sizes cover just a structure's own fields, or less. A platform of 12 bytes, for
    // example, ends before its first combination, so stepping by that size would read the
    // combination's words again as the next platform. In the last case a setting declares 0 bytes
    // of values but counts 3.
    const uint32_t appl = TextToSignature("APPL"), resl = TextToSignature("resl");
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"every word 64", filled({64}, 64)},
        {"platforms of 12 bytes", filled({64, appl, 12, 64, 8, 64, resl, 0, 64}, 12)},
        {"combinations of 8 bytes", filled({64, appl, 1024, 64, 8, 64, resl, 0, 240}, 8)},
        {"settings of no bytes", filled({1, appl, 1024, 1, 1024, 64, resl, 0, 3}, 0)},
    };
    for (const Case& c : cases) {
        std::vector<std::string> texts;
        ASSERT_EQ(DeviceSettingsReport(c.bytes.data(), uint32_t(c.bytes.size()), texts), kStatusOk)
            << c.name;
        // Every value is a word of its own: no more value lines than words in the tag.
        EXPECT_LE(LinesOf(texts, "Setting Value: "), c.bytes.size() / 4) << c.name;
        // A setting has three fields of four bytes each, so 1020 bytes can hold at most 85
        // settings if none is read twice.
        EXPECT_LE(LinesOf(texts, "Structure Setting #"), c.bytes.size() / 12) << c.name;
        // Bounds the text in proportion to the tag: 24 * 1020 = 24,480 bytes. Rereading at nested
        // levels would multiply the output far beyond that.
        EXPECT_LE(TotalSize(texts), 24 * c.bytes.size()) << c.name;
    }
}

TEST(DeviceSettingsReport, StatusWhenNothingCanBeShown) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        iccStatus status;
        size_t texts;
    };
    const std::vector<uint8_t> one = DevsTag({{"MSFT", {}}});
    // A nonzero count needs at least one complete platform, otherwise the status is invalid data
    // with no text. One platform out of three claimed is enough for success. Three bytes cannot
    // hold a type, so they count as the wrong type and not as bad data.
    const Case cases[] = {
        {"no platform count", Words("devs", {}), kStatusInvalidData, 0},
        {"one platform claimed, none held", Words("devs", {1}), kStatusInvalidData, 0},
        {"platform cut inside its fields", std::vector<uint8_t>(one.begin(), one.end() - 1),
         kStatusInvalidData, 0},
        {"three platforms claimed, one held", Words("devs", {3, TextToSignature("MSFT"), 12, 0}),
         kStatusOk, 1},
        {"zero platforms", Words("devs", {0}), kStatusOk, 1},
        {"three bytes", {'d', 'e', 'v'}, kStatusWrongImageType, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> texts;
        EXPECT_EQ(DeviceSettingsReport(c.bytes.data(), uint32_t(c.bytes.size()), texts), c.status)
            << c.name;
        EXPECT_EQ(texts.size(), c.texts) << c.name;
    }
}

TEST(ResponseCurveReport, CountsThenOneTextPerMeasurementType) {
    // The fields are the unit, one XYZ triple per channel and one list of code and value pairs per
    // channel. The lists have 2, 0 and 1 entries, which gives the measurement count of 3, and the
    // empty one must read "no data".
    const MeasurementType first{"StaA",
                                {{0.5, 0.25, 0.125}, {1, 1, 1}, {0, 0, 0}},
                                {{{0, 0.0}, {65535, 2.5}}, {}, {{128, 1.0}}}};
    const MeasurementType second{"DNNP", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{}, {}, {}}};
    const std::vector<uint8_t> resp = Rcs2Tag(3, {first, second});
    const std::vector<std::string> texts = TextsOf(ResponseCurveReport, resp);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Number of channels: 3 \nNumber of measurement types: 2 \n");
    // The type, the reserved word and the two 16-bit counts take 12 bytes, and each of the two
    // measurement types has a 4-byte offset after them. The first type thus starts at 20.
    const uint32_t firstOffset = 12 + 8;
    EXPECT_EQ(texts[1],
              FormatText("INFORMATION FOR MEASUREMENT TYPE #0\n\nByte offset: %u (0x%x)\n",
                         firstOffset, firstOffset) +
                  "Measurement Unit: Status A \n"
                  "CIE XYZ value for Channel #0\n    0.500000, 0.250000, 0.125000\n"
                  "CIE XYZ value for Channel #1\n    1.000000, 1.000000, 1.000000\n"
                  "CIE XYZ value for Channel #2\n    0.000000, 0.000000, 0.000000\n"
                  "Measurement Counts: 3\n"
                  "Response data for Channel #0\n    0, 0.000000\n    65535, 2.500000\n"
                  "Response data for Channel #1\nno data\n"
                  "Response data for Channel #2\n    128, 1.000000\n");
    // The first type takes 4 bytes for its unit, 3 * 4 for the counts per channel, 3 * 12 for the
    // XYZ values and 3 * 8 for its entries, 76 in all. The second starts at 20 + 76 = 96, which
    // must match the offset stored at byte 16.
    const uint32_t secondOffset = firstOffset + 4 + 3 * 4 + 3 * 12 + 3 * 8;
    EXPECT_EQ(LoadBE32(resp.data() + 16), secondOffset);
    // Only the part before the first XYZ heading is compared here: title, offset and unit.
    EXPECT_EQ(texts[2].substr(0, texts[2].find("CIE")),
              FormatText("INFORMATION FOR MEASUREMENT TYPE #1\n\nByte offset: %u (0x%x)\n",
                         secondOffset, secondOffset) +
                  "Measurement Unit: Narrow Band DIN with Polarising Filter\n");
    EXPECT_NE(texts[2].find("Measurement Counts: 0\n"), std::string::npos);
    EXPECT_NE(texts[2].find("Response data for Channel #2\nno data\n"), std::string::npos);
}

TEST(ResponseCurveReport, UnitsAndCutTags) {
    struct Case {
        const char* unit;
        std::string text;
    };
    // The blanks around the names are part of the compared text: most end in one before the
    // newline, 'StaI' begins with one and the unknown unit has none.
    const Case units[] = {{"StaE", "Status E \n"},
                          {"StaI", " Status I\n"},
                          {"StaT", "Status T \n"},
                          {"StaM", "Status M \n"},
                          {"DN  ", "DIN \n"},
                          {"DN P", "DIN with Polarising Filter \n"},
                          {"DNN ", "Narrow Band DIN \n"},
                          {"xyzw", "Unknown\n"}};
    for (const Case& c : units) {
        const std::vector<std::string> texts =
            TextsOf(ResponseCurveReport, Rcs2Tag(1, {{c.unit, {{1, 1, 1}}, {{}}}}));
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NE(texts[1].find("Measurement Unit: " + c.text), std::string::npos) << c.unit;
    }
    const std::vector<uint8_t> whole =
        Rcs2Tag(2, {{"StaA", {{1, 1, 1}, {0, 0, 0}}, {{{1, 0.5}}, {{2, 0.25}, {3, 0.75}}}},
                    {"StaE", {{1, 1, 1}, {0, 0, 0}}, {{}, {{9, 1}}}}});
    // The first text holds the counts and each of the two measurement types adds one, so no cut
    // may give more than three.
    for (size_t n = 0; n <= whole.size(); ++n) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + n);
        std::vector<std::string> out;
        const iccStatus status = ResponseCurveReport(cut.data(), uint32_t(n), out);
        EXPECT_TRUE(status == kStatusOk || status == kStatusInvalidData ||
                    status == kStatusWrongImageType)
            << n;
        EXPECT_LE(out.size(), 3u);
        if (n == whole.size() - 1) {
            // The last entry lacks its final byte: it is not shown.
            EXPECT_EQ(out.back().find("    9, 1.000000\n"), std::string::npos);
        }
    }
    // 65535 measurement types claimed in a tag that holds none of them.
    std::vector<uint8_t> claims = Words("rcs2", {0x0001FFFF});
    // The word 0x0001FFFF holds two 16-bit counts, 1 channel and 65535 measurement types. The
    // counts alone are enough for success, and no text is added for a type without data.
    std::vector<std::string> out;
    EXPECT_EQ(ResponseCurveReport(claims.data(), uint32_t(claims.size()), out), kStatusOk);
    EXPECT_EQ(out, std::vector<std::string>{
                       "Number of channels: 1 \nNumber of measurement types: 65535 \n"});
}

// Covers the builders that fill one string; they share a signature, so a plain function pointer
// can hold each of them. From the minimum size on a cut tag must succeed, and below it the builder
// must fail and leave the text empty.
TEST(OneBoxReports, EveryCutOfAValidTagGivesAStatusOrAText) {
    using Builder = iccStatus (*)(const uint8_t*, uint32_t, std::string&);
    struct Case {
        const char* name;
        Builder build;
        std::vector<uint8_t> whole;
        uint32_t minimum;
    };
    // Only the screening tag is longer than it has to be: its 40 bytes hold two channels, so a cut
    // inside the second one still has to give a text.
    const Case cases[] = {
        {"meas", MeasurementReport, Words("meas", {1, 0, 0, 0, 2, 0, 7}), kMeasurementTagSize},
        {"view", ViewingConditionsReport, Words("view", {0, 0, 0, 0, 0, 0, 1}),
         kViewingConditionsTagSize},
        {"tech", TechnologyReport, Words("sig ", {TextToSignature("CRT ")}), kTechnologyTagSize},
        {"scrn", ScreeningReport, Words("scrn", {3, 2, 1, 2, 3, 4, 5, 6}), kScreeningMinimumSize},
    };
    for (const Case& c : cases) {
        for (uint32_t n = 0; n <= c.whole.size(); ++n) {
            // A buffer of exactly n bytes, so a read past it is a read past the heap block.
            std::vector<uint8_t> cut(c.whole.begin(), c.whole.begin() + n);
            std::string text;
            const iccStatus status = c.build(cut.data(), n, text);
            EXPECT_EQ(status, n < c.minimum ? kStatusInvalidData : kStatusOk) << c.name << n;
            EXPECT_EQ(text.empty(), n < c.minimum) << c.name << n;
        }
    }
}
