// The report launchers driven through the main window: corpus profiles checked against what
// Little CMS reads, and profiles written by Little CMS for the tags the corpus lacks.
#include <QCoreApplication>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/text_type.h"
#include "reports/large_text_dlg.h"
#include "reports/multi_localized_dlg.h"
#include "tests/common/corpus.h"
#include "tests/common/tag_fixtures.h"
#include "tests/reports/report_fixtures.h"
#include "tests/ui/app_fixture.h"

namespace {

// The tests that name these installed profiles fail when a file or one of the expected tags is
// absent; they do not skip it.
constexpr const char* kArgyllSrgb = "/usr/share/color/argyll/ref/sRGB.icm";
constexpr const char* kArgyllAcesP3 = "/usr/share/color/argyll/ref/ACES_P3.icm";
constexpr const char* kColordAdobeRgb = "/usr/share/color/icc/colord/AdobeRGB1998.icc";

// Formats one number with the given printf format; a result past 127 characters would be cut.
std::string Printf(const char* format, double a) {
    char text[128];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

// The box the main window shows, as "caption|text", when a report hands back a failing status
// without having shown a box of its own.
std::string DispatchError(int status) {
    return "Prisolt|Failed in displaying tag. Errcode: " + std::to_string(status) + ".\n";
}

// Loads the file a second time with the program's own model and returns the tag's position, which
// the tests use directly as the row of the tag list. The list must therefore keep the order of the
// tag table. EXPECT is used because ASSERT cannot stand in a function that returns a value;
// callers check for a negative index where they need to.
int32_t IndexOf(const std::string& path, const char* signature) {
    iccProfileRW probe;
    EXPECT_GE(probe.LoadFromFile(path), 0) << path;
    return probe.FindTag(TextToSignature(signature));
}

// The text Little CMS gives for US English. The tag's data belongs to the open profile, so the
// text is copied out before the handle closes. A tag that cannot be read gives "(no tag)", which
// fails the comparison with a readable message instead of passing a null pointer on.
std::string LcmsAscii(cmsHPROFILE h, cmsTagSignature sig) {
    const auto* mlu = static_cast<const cmsMLU*>(cmsReadTag(h, sig));
    if (!mlu) return "(no tag)";
    char text[4096] = {};
    cmsMLUgetASCII(mlu, "en", "US", text, sizeof text);
    return text;
}

std::string Field(CWnd& w, int id) {
    return w.GetDlgItemText(id);
}

// Copies the rows of a list box in order. If the control is missing, the expectation fails and the
// loop is skipped, so the caller gets an empty list.
std::vector<std::string> ListLines(CWnd& w, int id) {
    std::vector<std::string> lines;
    CListBox* list = static_cast<CDialog&>(w).GetListBox(id);
    EXPECT_NE(list, nullptr);
    for (int i = 0; list && i < list->GetCount(); ++i) lines.push_back(list->GetText(i));
    return lines;
}

}  // namespace

TEST_F(AppTest, CorpusReportsShowWhatLittleCmsReads) {
    struct Case {
        const char* path;
        const char* signature;
        const char* caption;
        // Builds the expected text from the profile opened in Little CMS, so the table holds the
        // report's wording but not the numbers of the files.
        std::function<std::string(cmsHPROFILE)> expected;
    };
    const auto ascii = [](cmsTagSignature sig) {
        // The signature is captured by value because the returned function is called long after
        // this call has ended.
        return [sig](cmsHPROFILE h) { return LcmsAscii(h, sig); };
    };
    const Case cases[] = {
        {kArgyllSrgb, "desc", "Profile Description Tag", ascii(cmsSigProfileDescriptionTag)},
        {kArgyllSrgb, "cprt", "Copyright Tag", ascii(cmsSigCopyrightTag)},
        {kArgyllSrgb, "vued", "Viewing Condition Desc Tag", ascii(cmsSigViewingCondDescTag)},
        {kArgyllAcesP3, "dmnd", "Device Manufacture Tag", ascii(cmsSigDeviceMfgDescTag)},
        {kArgyllAcesP3, "dmdd", "Device Model Description Tag", ascii(cmsSigDeviceModelDescTag)},
        {kArgyllSrgb, "lumi", "Luminance Tag",
         [](cmsHPROFILE h) {
             const auto* y = static_cast<const cmsCIEXYZ*>(cmsReadTag(h, cmsSigLuminanceTag));
             // The tag holds a whole XYZ triple, but the report shows Y alone, the luminance.
             return Printf("%f candelas per square meter", y->Y);
         }},
        {kArgyllSrgb, "meas", "Measurement Tag",
         [](cmsHPROFILE h) {
             const auto* m = static_cast<const cmsICCMeasurementConditions*>(
                 cmsReadTag(h, cmsSigMeasurementTag));
             char text[512];
             // Only the values these profiles need are spelled out: geometry other than 0 or 1 is
             // written as 0/d, and an illuminant other than 1 as D65. A profile with illuminant 7,
             // for example, would need its own name here.
             std::snprintf(text, sizeof text,
                           "Standard Observer: 1931 2 degree Observer.\n"
                           "Measurement Backing: X = %f, Y = %f, Z = %f\n"
                           "Measurement Geometry: %s\nMeasurement Flare: %f\n"
                           "Standard Illuminant: %s\n",
                           m->Backing.X, m->Backing.Y, m->Backing.Z,
                           m->Geometry == 0   ? "unknown."
                           : m->Geometry == 1 ? "0/45 or 45/0."
                                              : "0/d or d/0.",
                           m->Flare, m->IlluminantType == 1 ? "D50." : "D65.");
             // The wording above fits observer 1 only; with another observer the word returned
             // matches no report, so the case fails instead of comparing the wrong text.
             return std::string(m->Observer == 1 ? text : "observer");
         }},
        {kArgyllSrgb, "view", "Viewing Conditions Tag",
         [](cmsHPROFILE h) {
             const auto* v = static_cast<const cmsICCViewingConditions*>(
                 cmsReadTag(h, cmsSigViewingConditionsTag));
             char text[512];
             std::snprintf(text, sizeof text,
                           "Viewing Conditions Information\n\n"
                           "CIE XYZ value for illuminant in cd/m^2:\n\tX = %f\n\tY = %f\n\tZ = %f\n"
                           "\nCIE XYZ value for surround in cd/m^2:\n\tX = %f\n\tY = %f\n\tZ = %f\n"
                           "\nIlluminant Type: %s",
                           v->IlluminantXYZ.X, v->IlluminantXYZ.Y, v->IlluminantXYZ.Z,
                           v->SurroundXYZ.X, v->SurroundXYZ.Y, v->SurroundXYZ.Z,
                           v->IlluminantType == 1 ? "D50\n" : "D65\n");
             return std::string(text);
         }},
        {kArgyllAcesP3, "tech", "Technology Tag",
         [](cmsHPROFILE h) {
             const auto* t =
                 static_cast<const cmsTechnologySignature*>(cmsReadTag(h, cmsSigTechnologyTag));
             // One technology is named; for another one the placeholder makes the comparison fail.
             return std::string("Device Technology: ") +
                    (*t == cmsSigCRTDisplay ? "Cathode Ray Tube Display" : "(another technology)");
         }},
        {kColordAdobeRgb, "chad", "Chromatic Adaptation Tag",
         [](cmsHPROFILE h) {
             const auto* m =
                 static_cast<const cmsFloat64Number*>(cmsReadTag(h, cmsSigChromaticAdaptationTag));
             char text[512];
             // The nine numbers are stored row by row. The first row ends with four spaces before
             // its line break and the other two do not; the comparison is exact, so the spaces
             // matter.
             std::snprintf(text, sizeof text,
                           "%f    %f    %f    \n%f    %f    %f\n%f    %f    %f\n", m[0], m[1], m[2],
                           m[3], m[4], m[5], m[6], m[7], m[8]);
             return std::string(text);
         }},
    };
    for (const Case& c : cases) {
        const int32_t index = IndexOf(c.path, c.signature);
        ASSERT_GE(index, 0) << c.path << " " << c.signature;
        LcmsProfile lcms(c.path);
        ASSERT_NE(lcms.handle, nullptr);
        const std::string expected = c.expected(lcms.handle);
        // The driver's log outlives each window, so it is emptied before each case; otherwise the
        // boxes of earlier cases would be counted in the checks below.
        driver->ClearLog();
        RunMainWindow(c.path, [&](CPrisoltDlg& w) {
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, index));
        });
        ASSERT_EQ(driver->MessageBoxes().size(), 1u) << c.signature;
        const MessageBoxRecord& box = driver->MessageBoxes()[0];
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.text, expected) << c.path << " " << c.signature;
        // Reports of readable tags carry no icon, unlike the error boxes tested further down.
        EXPECT_EQ(box.icon, 0u);
        EXPECT_EQ(box.buttons, MB_OK);
        EXPECT_TRUE(box.hasOwner);
        EXPECT_EQ(driver->Dialogs().size(), 1u);  // the main window only
    }
}

TEST_F(AppTest, MultiLocalizedViewerBrowsesCorpusRecords) {
    const int32_t index = IndexOf(kColordAdobeRgb, "dmdd");
    ASSERT_GE(index, 0);
    LcmsProfile lcms(kColordAdobeRgb);
    const auto* mlu = static_cast<const cmsMLU*>(cmsReadTag(lcms.handle, cmsSigDeviceModelDescTag));
    ASSERT_NE(mlu, nullptr);
    const int count = int(cmsMLUtranslationsCount(mlu));
    // The scrolling below goes as far as record 3, so at least four records are needed.
    ASSERT_GE(count, 4);
    // The two letters of a code are joined into one 16-bit number, the first letter in the high
    // byte: 'e' (0x65) and 'n' (0x6E) give 0X656E/'en'.
    const auto codes = [&](int record) {
        char language[3] = {}, country[3] = {};
        cmsMLUtranslationsCodes(mlu, cmsUInt32Number(record), language, country);
        char text[64];
        std::snprintf(text, sizeof text, "0X%X/'%s'|0X%X/'%s'",
                      unsigned(uint8_t(language[0]) << 8 | uint8_t(language[1])), language,
                      unsigned(uint8_t(country[0]) << 8 | uint8_t(country[1])), country);
        return std::string(text);
    };
    // Checks that all parts of the viewer agree on one record: the number, the group title, the
    // codes, the scroll position and the dump. It is called after each scroll step, so a control
    // left behind on the old record is caught.
    const auto shows = [&](CWnd& v, int record) {
        EXPECT_EQ(Field(v, kIdcRecordShown), std::to_string(record));
        EXPECT_EQ(Field(v, kIdcRecordGroup), "Name Record #" + std::to_string(record) + ":");
        EXPECT_EQ(Field(v, kIdcLanguage) + "|" + Field(v, kIdcCountry), codes(record));
        EXPECT_EQ(static_cast<CDialog&>(v).GetScrollBar(kIdcRecordScroll)->GetScrollPos(), record);
        // The dump holds the record's length in bytes.
        const std::string length = Field(v, kIdcLength);
        // The field shows the length in hex and then in decimal, as in "0X28/40", and the part
        // after the slash is read.
        const long bytes = std::stol(length.substr(length.find('/') + 1));
        // A dump line holds 16 bytes and a part line counts as a whole one: 40 bytes give (40 +
        // 15) / 16 = 3 lines.
        EXPECT_EQ(long(ListLines(v, kIdcStringList).size()), (bytes + 15) / 16);
    };
    RunMainWindow(kColordAdobeRgb, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_MULTI_LOCALIZED).Run([&](CWnd& v) {
            EXPECT_EQ(v.GetWindowText(), "Device Model Description Tag");
            EXPECT_EQ(Field(v, kIdcRecordCount), std::to_string(count));
            EXPECT_EQ(Field(v, kIdcLastRecord), std::to_string(count - 1));
            EXPECT_EQ(Field(v, kIdcRecordSize), "12");
            // Both start at -1, which is neither expected value, so a call that fills in nothing
            // fails the checks.
            int minPos = -1, maxPos = -1;
            static_cast<CDialog&>(v)
                .GetScrollBar(kIdcRecordScroll)
                ->GetScrollRange(&minPos, &maxPos);
            EXPECT_EQ(minPos, 0);
            EXPECT_EQ(maxPos, count - 1);
            shows(v, 0);
            EXPECT_TRUE(GrabWindow(v, Screenshot("multi_localized_viewer")));
            // A step left from the first record must stay there.
            DriveScroll(v, kIdcRecordScroll, SB_LINELEFT);
            shows(v, 0);
            DriveScroll(v, kIdcRecordScroll, SB_LINERIGHT);
            shows(v, 1);
            // A page is two records: from 1 to 3 here, and back to 1 with the next page left.
            DriveScroll(v, kIdcRecordScroll, SB_PAGERIGHT);
            shows(v, 3);
            DriveScroll(v, kIdcRecordScroll, SB_PAGELEFT);
            shows(v, 1);
            // Two records back from 1 would be -1; the viewer stops at 0.
            DriveScroll(v, kIdcRecordScroll, SB_PAGELEFT);
            shows(v, 0);
            // Dragging gives the position itself, not a step from the current one.
            DriveScroll(v, kIdcRecordScroll, SB_THUMBTRACK, count - 1);
            shows(v, count - 1);
            // At the last record neither a step nor a page to the right may move on.
            DriveScroll(v, kIdcRecordScroll, SB_LINERIGHT);
            shows(v, count - 1);
            DriveScroll(v, kIdcRecordScroll, SB_PAGERIGHT);
            shows(v, count - 1);
            EXPECT_TRUE(GrabWindow(v, Screenshot("multi_localized_viewer_last")));
        });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, index));
    });
    EXPECT_TRUE(driver->MessageBoxes().empty());
    // The viewer stands first in the log and the main window after it, although the main window
    // was opened first.
    ASSERT_EQ(driver->Dialogs().size(), 2u);
    EXPECT_EQ(driver->Dialogs()[0].templateId, IDD_MULTI_LOCALIZED);
}

// Each record's string is shown as text beside the dump, which stands in the fixed-pitch font
// and scrolls over its longest line.
TEST_F(AppTest, MultiLocalizedViewerShowsEachStringAsText) {
    // The first string has letters that take two and three bytes in UTF-8. The second has a
    // character outside the 16-bit range, stored as a surrogate pair in the tag and expected as
    // one four-byte character in the field.
    const std::string path = WriteProfile(
        "mluc.icc", BuildProfile({{"dmdd", MlucTag({{"de", "DE", u"Gr\u00FC\u00DFe \u20AC"},
                                                    {"en", "US", u"Model \U0001F600"}})}},
                                 0x04200000));
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_MULTI_LOCALIZED).Run([&](CWnd& v) {
            // The literal is split before the e because a hex escape takes in every hex digit that
            // follows: \x9Fe would be read as one number.
            EXPECT_EQ(Field(v, kIdcRecordText),
                      "Gr\xC3\xBC\xC3\x9F"
                      "e \xE2\x82\xAC");
            CListBox* dump = static_cast<CDialog&>(v).GetListBox(kIdcStringList);
            ASSERT_NE(dump, nullptr);
            EXPECT_TRUE(ShowsFixedPitchFont(*dump));
            ExpectListScrollsOverItsLongestLine(*dump, 0);
            CEdit* text = static_cast<CDialog&>(v).GetEdit(kIdcRecordText);
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(text->IsReadOnly());
            DriveScroll(v, kIdcRecordScroll, SB_LINERIGHT);
            EXPECT_EQ(Field(v, kIdcRecordText), "Model \xF0\x9F\x98\x80");
            ExpectListScrollsOverItsLongestLine(*dump, 1);
            EXPECT_TRUE(GrabWindow(v, Screenshot("multi_localized_text")));
        });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
    });
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

// A record longer than the Text field shows its start, and the field widens with the window.
TEST_F(AppTest, MultiLocalizedTextFieldShowsTheStartAndGrowsWithTheWindow) {
    std::u16string longText = u"Copyright (c) the makers of this profile, ";
    // Six repeats of 36 characters after the first 42 make 258, meant to be wider than the field;
    // the check of the font metrics below confirms it.
    for (int i = 0; i < 6; ++i) longText += u"all rights reserved and more words. ";
    const std::string path = WriteProfile(
        "mluc.icc", BuildProfile({{"cprt", MlucTag({{"en", "US", longText}})}}, 0x04200000));
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_MULTI_LOCALIZED).Run([&](CWnd& v) {
            CEdit* text = static_cast<CDialog&>(v).GetEdit(kIdcRecordText);
            ASSERT_NE(text, nullptr);
            // The Qt widget is needed for the cursor, the font metrics and the geometry that the
            // checks below read.
            auto* line = qobject_cast<QLineEdit*>(text->GetWidget());
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(Field(v, kIdcRecordText).rfind("Copyright (c) the makers", 0), 0u);
            // A precondition for the rest: if the whole text fitted, the cursor check below would
            // say nothing about which end of the text is in view.
            ASSERT_GT(line->fontMetrics().horizontalAdvance(line->text()), line->width());
            // The cursor, and with it the view, stands at the first letter.
            EXPECT_EQ(line->cursorPosition(), 0);
            const QRect before = line->geometry();
            QWidget* window = v.GetWidget();
            window->resize(window->size() + QSize(400, 100));
            // The new layout is applied while events are handled, so the geometry is read after
            // this call.
            QCoreApplication::processEvents();
            EXPECT_EQ(line->geometry().topLeft(), before.topLeft());
            // The field takes all of the 400 pixels added to the width, and its top left corner
            // stays in place.
            EXPECT_EQ(line->width(), before.width() + 400);
            EXPECT_EQ(line->cursorPosition(), 0);
            EXPECT_TRUE(GrabWindow(v, Screenshot("multi_localized_long_text")));
        });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
    });
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

namespace {

// Stores the bytes as they are, without Little CMS encoding or checking their content, which is
// how cut and mistyped tags get into a profile.
void WriteRaw(cmsHPROFILE h, const char* signature, const std::vector<uint8_t>& bytes) {
    cmsWriteRawTag(h, cmsTagSignature(TextToSignature(signature)), bytes.data(),
                   cmsUInt32Number(bytes.size()));
}

// The vector is taken by value, so the caller's copy keeps its length. The length asked for should
// not exceed the present one, since resize would then add zeros at the end.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t n) {
    bytes.resize(n);
    return bytes;
}

// After the signature come the reserved word, observer 1, three zeros for the backing, geometry 2,
// a flare of 0x00010000 (1.0 in 16.16 fixed point) and illuminant 7. That makes 36 bytes, and the
// expected report spells out these same values.
std::vector<uint8_t> MeasTag() {
    std::vector<uint8_t> b;
    AppendText(b, "meas");
    for (uint32_t w : {0u, 1u, 0u, 0u, 0u, 2u, 0x00010000u, 7u}) AppendBE32(b, w);
    return b;
}

// The reserved word, six zeros for the two XYZ triples and illuminant 1 follow the signature, 36
// bytes in all. The profile below stores 35 of them, one byte too few.
std::vector<uint8_t> ViewTag() {
    std::vector<uint8_t> b;
    AppendText(b, "view");
    for (uint32_t w : {0u, 0u, 0u, 0u, 0u, 0u, 0u, 1u}) AppendBE32(b, w);
    return b;
}

// A complete signature tag of 12 bytes: type, reserved word and the four letters given, which must
// be exactly four.
std::vector<uint8_t> SigTag(const char* technology) {
    std::vector<uint8_t> b;
    AppendText(b, "sig ");
    AppendBE32(b, 0);
    AppendText(b, technology);
    return b;
}

// A version-2 profile holding every report tag the corpus lacks, and broken ones.
std::vector<uint8_t> VersionTwoReports() {
    return LcmsWrittenProfile(2.1, [](cmsHPROFILE h) {
        LcmsWriteDateTime(h, 2004, 3, 7, 9, 5, 0);
        std::string target;
        for (int i = 0; i < 60; ++i) target += "CGATS line\n";  // 660 characters
        LcmsWriteText(h, cmsSigCharTargetTag, target);
        LcmsWriteText(h, cmsSigCopyrightTag, std::string(499, 'c'));
        LcmsWriteData(h, cmsSigPs2CRD0Tag, 0, "/CRD0 findresource");
        // The flag 1 marks the data as binary, so the report gives its size and not its content.
        LcmsWriteData(h, cmsSigPs2RenderingIntentTag, 1, std::string(100, '\1'));
        WriteRaw(h, "psd1", UndecodedTag("not data"));
        WriteRaw(h, "meas", MeasTag());
        WriteRaw(h, "view", Cut(ViewTag(), 35));
        // The tag is well formed; 'mpfs' must be turned into its full name, Motion Picture Film
        // Scanner.
        WriteRaw(h, "tech", SigTag("mpfs"));
        WriteRaw(h, "scrn", Cut(MeasTag(), 27));
        // Eight values: one short of the matrix.
        std::vector<uint8_t> chad;
        AppendText(chad, "sf32");
        // The first of the nine words is the reserved one, which leaves eight values of 1.0 and a
        // tag of 40 bytes.
        for (int i = 0; i < 9; ++i) AppendBE32(chad, i == 0 ? 0 : 0x00010000);
        WriteRaw(h, "chad", chad);
        WriteRaw(h, "desc", UndecodedTag("", 20));
        // The expected sizes follow from this shape. The empty MSFT platform takes 12 bytes; APPL
        // takes the same 12 plus 24 for its one combination, which makes 36.
        WriteRaw(h, "devs", DevsTag({{"APPL", {{{"resl", {300}}}}}, {"MSFT", {}}}));
        // Three channels and two measurement types. In the first type the middle channel has no
        // points, between two channels with one each, so the report has to say so and still go on
        // to the third.
        WriteRaw(
            h, "resp",
            Rcs2Tag(3, {{"StaA", {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}}, {{{0, 0.5}}, {}, {{255, 1.5}}}},
                        {"StaT", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{}, {}, {}}}}));
        // The signature padded with spaces must be shown with them, and the empty texts of the
        // third description must still give their headings, each followed by a line with a tab
        // alone.
        LcmsWriteSequence(h, {{"ACME", "SCN1", (uint64_t(1) << 32) | 1, cmsSigFilmScanner,
                               "Acme Corp", "Scanner One"},
                              {"HP  ", "DJ", 2, cmsSigInkJetPrinter, "Printer Maker", "DJ 9"},
                              {"abcd", "efgh", 0, TextToSignature("mpfs"), "", ""}});
    });
}

}  // namespace

TEST_F(AppTest, VersionTwoReportsOfTagsWrittenByLittleCms) {
    const std::string path = WriteProfile("reports_v2.icc", VersionTwoReports());
    const std::string seq0 =
        "Device Manufacturer: ACME\nDevice Model: SCN1\nDevice attributes: transparency, matte\n"
        "Device Technology: Film Scanner\n\nDevice manufacture description:\n\tAcme Corp\n"
        "Device model description:\n\tScanner One\n";
    // One row for each tag: the boxes expected in order, each with caption and text joined by "|".
    // The rows captioned "Prisolt" are the failures, and they also name the error icon.
    struct Case {
        const char* signature;
        std::vector<std::string> boxes;  // "caption|text"
        std::vector<UINT> icons = {};    // of the boxes, when they differ from none
    };
    const Case cases[] = {
        {"calt", {"CalibrationDateTime Tag|Date and time (UTC): 2004-03-07 09:05:00\n"}},
        {"cprt", {"Copyright Tag|" + std::string(499, 'c')}},
        {"psd0", {"PS2 CRD (Perceptual) Tag|/CRD0 findresource"}},
        {"ps2i", {"PS2 Rendering Intent Tag|Binary data\nSize = 100 bytes"}},
        {"psd1", {"Prisolt|Incorrect Tag signature."}, {MB_ICONERROR}},
        {"meas",
         {"Measurement Tag|Standard Observer: 1931 2 degree Observer.\n"
          "Measurement Backing: X = 0.000000, Y = 0.000000, Z = 0.000000\n"
          "Measurement Geometry: 0/d or d/0.\nMeasurement Flare: 1.000000\n"
          "Standard Illuminant: Equi-Power (E).\n"}},
        {"view", {"Prisolt|Tag byes too small. Errcode: -1001.\n"}, {MB_ICONERROR}},
        {"tech", {"Technology Tag|Device Technology: Motion Picture Film Scanner"}},
        {"scrn", {"Prisolt|Tag bytes too small."}, {MB_ICONERROR}},
        {"chad", {DispatchError(kStatusInvalidData)}, {MB_ICONERROR}},
        {"desc", {"Prisolt|Invalid ICC format. Errcode: -1001.\n"}, {MB_ICONERROR}},
        {"devs",
         {"Device Settings Tag|PLATFORM #0 OF 2\n\nPlatform: 'APPL'\nBytes of the structure: 36\n"
          "Setting combinations: 1\n\n  Platform Setting #0 of 1\n"
          "    Number of setting structures: 1\n    Bytes of the structure: 24\n"
          "\n    Structure Setting #0 of 1\n      Setting signature: 'resl'\n"
          "      Bytes of the structure: 4\n      Setting #0 of 1\n        Setting Value: 300\n",
          "Device Settings Tag|PLATFORM #1 OF 2\n\nPlatform: 'MSFT'\n"
          "Bytes of the structure: 12\nSetting combinations: 0\n\n"}},
        {"pseq",
         {"Profile Sequence Desc Tag|Number of profile sequence descriptions: 3\n",
          "Profile Sequence #0|" + seq0,
          "Profile Sequence #1|Device Manufacturer: HP  \nDevice Model: DJ\n"
          "Device attributes: reflective, glossy\nDevice Technology: Ink Jet Printer\n\n"
          "Device manufacture description:\n\tPrinter Maker\nDevice model description:\n\tDJ 9\n",
          "Profile Sequence #2|Device Manufacturer: abcd\nDevice Model: efgh\n"
          "Device attributes: reflective, glossy\nDevice Technology: Motion Picture Film "
          "Scanner\n\n"
          "Device manufacture description:\n\t\nDevice model description:\n\t\n"}},
    };
    for (const Case& c : cases) {
        const int32_t index = IndexOf(path, c.signature);
        ASSERT_GE(index, 0) << c.signature;
        driver->ClearLog();
        RunMainWindow(
            path, [&](CPrisoltDlg& w) { EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, index)); });
        // Whole lists are compared, so a missing, extra or misplaced box fails as well as a wrong
        // text.
        EXPECT_EQ(BoxTexts(), c.boxes) << c.signature;
        for (size_t i = 0; i < driver->MessageBoxes().size(); ++i) {
            // Boxes past the end of the icon list are expected to have none, which lets the rows
            // of successful reports leave the list out.
            const UINT icon = i < c.icons.size() ? c.icons[i] : 0;
            // The mask keeps the icon bits and drops whatever else is set in the same value.
            EXPECT_EQ(driver->MessageBoxes()[i].icon & MB_ICONMASK, icon) << c.signature << i;
        }
        // The main window alone: none of these tags may open a viewer or the large text window.
        EXPECT_EQ(driver->Dialogs().size(), 1u) << c.signature;
    }
}

TEST_F(AppTest, ResponseCurvesShowOneBoxPerMeasurementType) {
    const std::string path = WriteProfile("resp.icc", VersionTwoReports());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, IndexOf(path, "resp")));
    });
    const std::vector<std::string> boxes = BoxTexts();
    // One box for the summary and one for each of the two measurement types; the count is asserted
    // because the boxes are indexed below.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0],
              "Output Response Tag|Number of channels: 3 \nNumber of measurement types: 2 \n");
    // rfind with position 0 finds a match at the very start or nowhere, so this checks how the
    // text begins.
    EXPECT_EQ(boxes[1].rfind("Output Response Tag|INFORMATION FOR MEASUREMENT TYPE #0\n\n", 0), 0u);
    EXPECT_NE(boxes[1].find("Measurement Unit: Status A \n"), std::string::npos);
    // The three channels are searched for as one piece, which also proves their order and that
    // nothing stands between them.
    EXPECT_NE(boxes[1].find("Response data for Channel #0\n    0, 0.500000\n"
                            "Response data for Channel #1\nno data\n"
                            "Response data for Channel #2\n    255, 1.500000\n"),
              std::string::npos);
    EXPECT_NE(boxes[2].find("Measurement Unit: Status T \n"), std::string::npos);
}

TEST_F(AppTest, LongTextsOpenTheLargeTextWindow) {
    const std::string path = WriteProfile("targ.icc", VersionTwoReports());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_LARGE_TEXT).Run([&](CWnd& t) {
            EXPECT_EQ(t.GetWindowText(), "CharTarget Tag");
            const std::string text = t.GetDlgItemText(kIdcLargeText);
            // The tag stores bare line feeds and the edit box holds CR LF, so each line takes 12
            // characters and 24 cover two of them.
            EXPECT_EQ(text.substr(0, 24), "CGATS line\r\nCGATS line\r\n");
            EXPECT_TRUE(GrabWindow(t, Screenshot("large_text_report")));
        });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, IndexOf(path, "targ")));
    });
    EXPECT_TRUE(driver->MessageBoxes().empty());
    // The text window and the main window; no message box may come with them.
    ASSERT_EQ(driver->Dialogs().size(), 2u);
    EXPECT_EQ(driver->Dialogs()[0].templateId, IDD_LARGE_TEXT);
}

namespace {

std::vector<uint8_t> VersionFourReports() {
    return LcmsWrittenProfile(4.3, [](cmsHPROFILE h) {
        WriteRaw(h, "cprt", UndecodedTag("Copyright as text"));
        WriteRaw(h, "desc", MlucTag({}));
        WriteRaw(h, "dmnd", MlucTag({{"en", "US", std::u16string(u"abc") + u'\0'}}));
        WriteRaw(h, "dmdd", MlucTag({{"en", "US", u"0123456789ABCDEFGHIJ"}}));
        LcmsWriteSequence(h, {{"ACME", "SCN1", 0, cmsSigFilmScanner, "Acme Corp", ""}});
    });
}

}  // namespace

TEST_F(AppTest, VersionFourTextsAndTheirFailures) {
    const std::string path = WriteProfile("reports_v4.icc", VersionFourReports());
    struct Case {
        const char* signature;
        std::vector<std::string> boxes;
    };
    // Neither tag may open the viewer: the first cannot be read as localized text, and the second
    // can but has nothing to browse.
    const Case cases[] = {
        {"cprt", {"Prisolt|Error in tag data. Errcode: -1001.\n"}},
        {"desc", {"Profile Description Tag|No strings exist in the tag."}},
    };
    for (const Case& c : cases) {
        driver->ClearLog();
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, IndexOf(path, c.signature)));
        });
        EXPECT_EQ(BoxTexts(), c.boxes) << c.signature;
        EXPECT_EQ(driver->Dialogs().size(), 1u);
    }

    driver->ClearLog();
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // Two answers for the same dialog are queued in this window and used in order, so this one
        // must match the double click on 'dmnd' and the next one that on 'dmdd'.
        driver->AnswerDialog(IDD_MULTI_LOCALIZED).Run([&](CWnd& v) {
            EXPECT_EQ(v.GetWindowText(), "Device Manufacture Tag");
            EXPECT_EQ(Field(v, kIdcRecordCount), "1");
            EXPECT_EQ(Field(v, kIdcLastRecord), "0");
            EXPECT_EQ(Field(v, kIdcLanguage), "0X656E/'en'");
            EXPECT_EQ(Field(v, kIdcCountry), "0X5553/'US'");
            // Three letters and the stored NUL at two bytes each make 8.
            EXPECT_EQ(Field(v, kIdcLength), "0X8/8");
            // The string follows 16 bytes of tag header and one record of 12 bytes, so it starts
            // at byte 28.
            EXPECT_EQ(Field(v, kIdcOffset), "0X1C/28");
            // The dump shows the stored bytes, the closing NUL included; the Text field checked
            // below leaves it out.
            EXPECT_EQ(ListLines(v, kIdcStringList),
                      std::vector<std::string>{"00000000    00 61 00 62 00 63 00 00 -            "
                                               "                .a.b.c.."});
            // With a single record there is nowhere to go, so record 0 stays.
            DriveScroll(v, kIdcRecordScroll, SB_LINERIGHT);
            EXPECT_EQ(Field(v, kIdcRecordShown), "0");
            EXPECT_EQ(Field(v, kIdcRecordText), "abc");
            EXPECT_TRUE(GrabWindow(v, Screenshot("multi_localized_one_record")));
        });
        driver->AnswerDialog(IDD_MULTI_LOCALIZED).Run([&](CWnd& v) {
            EXPECT_EQ(v.GetWindowText(), "Device Model Description Tag");
            EXPECT_EQ(Field(v, kIdcLength), "0X28/40");
            const std::vector<std::string> lines = ListLines(v, kIdcStringList);
            // Twenty characters are 40 bytes, which fill two lines of 16 and half of a third. The
            // last line starts at offset 0x20 with the 17th character, G.
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(lines[2],
                      "00000020    00 47 00 48 00 49 00 4A -                            "
                      ".G.H.I.J");
        });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, IndexOf(path, "dmnd")));
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, IndexOf(path, "dmdd")));
    });
    EXPECT_TRUE(driver->MessageBoxes().empty());

    // The version-4 sequence: the count, the description, the viewer of the manufacturer's
    // text, then the message that the model text has no record.
    driver->ClearLog();
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_MULTI_LOCALIZED).Run([&](CWnd& v) {
            // The viewer has no tag caption to show when it is opened from a sequence, so it
            // carries the name of the type.
            EXPECT_EQ(v.GetWindowText(), "MultiLocalizedUnicodeType");
            EXPECT_EQ(Field(v, kIdcRecordCount), "1");
        });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, IndexOf(path, "pseq")));
    });
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  "Profile Sequence Desc Tag|Number of profile sequence descriptions: 1\n",
                  "Profile Sequence #0|Device Manufacturer: ACME\nDevice Model: SCN1\n"
                  "Device attributes: reflective, glossy\nDevice Technology: Film Scanner\n",
                  "Profile Sequence #0|No Name Record found on Device Model Description.\n"}));
    // One viewer for the manufacturer and the main window; the empty model text gives a box
    // instead of a second viewer.
    ASSERT_EQ(driver->Dialogs().size(), 2u);
    EXPECT_EQ(driver->Dialogs()[0].templateId, IDD_MULTI_LOCALIZED);
}

TEST_F(AppTest, ReportsWithoutACaptionUseTheirDefaultTitles) {
    // Calls the report methods through member pointers with a null caption, past the tag list that
    // would otherwise supply one. The second half calls them on tags of another type to see which
    // status comes back.
    const std::string path = WriteProfile("defaults.icc", VersionTwoReports());
    using Launcher = iccStatus (CPrisoltDlg::*)(int32_t, const char*);
    struct Case {
        const char* signature;
        Launcher launcher;
        const char* title;
    };
    const Case cases[] = {
        {"calt", &CPrisoltDlg::ShowDateTimeTag, "DateTimeType Tag"},
        {"cprt", &CPrisoltDlg::ShowTextTag, "TextType Tag"},
        {"psd0", &CPrisoltDlg::ShowDataTag, "DataType Tag"},
        {"meas", &CPrisoltDlg::ShowMeasurementTag, "Measurement Tag"},
        {"tech", &CPrisoltDlg::ShowTechnologyTag, "Technology Tag"},
        {"devs", &CPrisoltDlg::ShowDeviceSettingsTag, "Device Settings Tag"},
        {"resp", &CPrisoltDlg::ShowResponseCurveTag, "ResponseCurveSet16 Tag"},
    };
    for (const Case& c : cases) {
        driver->ClearLog();
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            EXPECT_EQ((w.*c.launcher)(IndexOf(path, c.signature), nullptr), kStatusOk);
        });
        ASSERT_FALSE(driver->MessageBoxes().empty()) << c.signature;
        // 'devs' and 'resp' show several boxes, and each of them must carry the default title.
        for (const MessageBoxRecord& box : driver->MessageBoxes())
            EXPECT_EQ(box.caption, c.title) << c.signature;
    }
    // Reports called on the wrong kind of tag return the status without a box of their own.
    driver->ClearLog();
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        EXPECT_EQ(w.ShowDateTimeTag(IndexOf(path, "meas"), nullptr), kStatusWrongImageType);
        // The 'tech' tag is 12 bytes long, too short for a measurement, so the size is refused and
        // this call shows a box before it returns.
        EXPECT_EQ(w.ShowMeasurementTag(IndexOf(path, "tech"), nullptr), kStatusInvalidData);
        EXPECT_EQ(w.ShowTechnologyTag(IndexOf(path, "calt"), nullptr), kStatusWrongImageType);
        EXPECT_EQ(w.ShowDeviceSettingsTag(IndexOf(path, "resp"), nullptr), kStatusWrongImageType);
        EXPECT_EQ(w.ShowResponseCurveTag(IndexOf(path, "devs"), nullptr), kStatusWrongImageType);
        EXPECT_EQ(w.ShowLuminanceTag(IndexOf(path, "calt"), nullptr), kStatusInvalidData);
        EXPECT_EQ(w.ShowTextTag(IndexOf(path, "calt"), nullptr), kStatusInvalidData);
    });
    // Only the measurement report's own box for its 12-byte tag.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Prisolt|Tag bytes too small."});
}

// Every text tag of every corpus profile opens in its report or viewer: the version-2 texts
// say what Little CMS reads, the version-4 viewers count the records Little CMS counts.
TEST_F(AppTest, EveryCorpusTextTagOpensWithWhatLittleCmsReads) {
    const char* textTags[] = {"desc", "cprt", "dmnd", "dmdd", "vued", "scrd", "targ"};
    int texts = 0, viewers = 0, refused = 0;
    for (const std::string& path : CorpusProfiles()) {
        iccProfileRW probe;
        if (probe.LoadFromFile(path) < 0) continue;
        // 0x03FFFFFF is the highest value with major version 3, so anything above it is version 4
        // or later.
        const bool version4 = probe.header.version > 0x3FFFFFF;
        LcmsProfile lcms(path);
        // A profile that either reader cannot open is passed over, as is a tag Little CMS cannot
        // read. The minimum counts at the end keep the test from passing when too much is skipped.
        if (!lcms.handle) continue;
        for (const char* signature : textTags) {
            const int32_t index = probe.FindTag(TextToSignature(signature));
            if (index < 0) continue;
            const cmsTagSignature sig = cmsTagSignature(TextToSignature(signature));
            const auto* mlu = static_cast<const cmsMLU*>(cmsReadTag(lcms.handle, sig));
            if (!mlu) continue;
            driver->ClearLog();
            // The characterization target remains plain text in version 4, so it is compared like
            // the version 2 texts.
            const bool viewer = version4 && std::string(signature) != "targ";
            // Filled in by the viewer's body. If the viewer never opens it stays empty and cannot
            // equal a count.
            std::string recordCount;
            RunMainWindow(path, [&](CPrisoltDlg& w) {
                driver->ClearLog();  // the warnings of opening the file
                if (viewer)
                    driver->AnswerDialog(IDD_MULTI_LOCALIZED).Run([&](CWnd& v) {
                        recordCount = v.GetDlgItemText(kIdcRecordCount);
                    });
                EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, index));
            });
            if (viewer) {
                EXPECT_EQ(recordCount, std::to_string(cmsMLUtranslationsCount(mlu)))
                    << path << " " << signature;
                EXPECT_TRUE(driver->MessageBoxes().empty()) << path << " " << signature;
                ++viewers;
                continue;
            }
            iccTextDescriptionType description;
            // Only a tag of the version 2 description type is loaded here; for other types the
            // test stops at the first condition and goes on to compare the text.
            if (probe.GetTagTypeSignature(index) == kTypeTextDescription &&
                description.LoadFromProfile(index, probe) < 0) {
                // The model refuses a description shorter than its parts (a ScriptCode block
                // cut short), which Little CMS reads leniently.
                EXPECT_EQ(
                    BoxTexts(),
                    (std::vector<std::string>{"Prisolt|Invalid ICC format. Errcode: -1001.\n"}))
                    << path;
                ++refused;
                continue;
            }
            // The first box is read next, so a wrong number of boxes ends the whole test here.
            ASSERT_EQ(driver->MessageBoxes().size(), 1u)
                << path << " " << signature << ::testing::PrintToString(BoxTexts());
            const std::string shown = driver->MessageBoxes()[0].text;
            char ascii[8192] = {};
            cmsMLUgetASCII(mlu, "en", "US", ascii, sizeof ascii);
            // Texts are compared only when the report shows pure ASCII, because the Little CMS
            // text was fetched through its ASCII call and may differ for other characters.
            const bool plain =
                std::all_of(shown.begin(), shown.end(), [](char c) { return uint8_t(c) < 0x80; });
            // A text that would fill the buffer is left out, since the Little CMS copy would be
            // cut at its end and the comparison would fail for that reason alone.
            if (plain && shown.size() < sizeof ascii - 1) {
                EXPECT_EQ(shown, ascii) << path << " " << signature;
                ++texts;
            }
        }
    }
    // The floors show that the loop really compared texts and opened viewers; the ceiling keeps
    // refusals an exception, so a model that began to refuse more descriptions would fail here.
    EXPECT_GE(texts, 60);
    EXPECT_GE(viewers, 60);
    EXPECT_LE(refused, 3);
}

namespace {

// A report of n structures: devs platforms, resp measurement types or pseq descriptions.
std::vector<uint8_t> ReportOf(const char* signature, size_t n, double version) {
    // The structures are n equal copies, so only their number decides between boxes and the
    // window. Any signature other than 'devs' and 'resp' gives a sequence, and the version decides
    // whether its texts are version 2 or version 4 ones.
    return LcmsWrittenProfile(version, [&](cmsHPROFILE h) {
        if (std::string(signature) == "devs") {
            WriteRaw(h, "devs",
                     DevsTag(std::vector<DevicePlatform>(n, {"MSFT", {{{"resl", {7}}}}})));
        } else if (std::string(signature) == "resp") {
            WriteRaw(
                h, "resp",
                Rcs2Tag(1, std::vector<MeasurementType>(n, {"StaA", {{1, 1, 1}}, {{{3, 0.5}}}})));
        } else {
            LcmsWriteSequence(h, std::vector<SequenceDescription>(
                                     n, {"ACME", "SCN1", 0, cmsSigFilmScanner, "Acme", "One"}));
        }
    });
}

}  // namespace

// Up to ten message boxes a report shows one by one; past them its texts go to one large
// text window, headed by their count.
TEST_F(AppTest, ReportsOfManyStructuresShowOneWindowInsteadOfABoxEach) {
    struct Case {
        const char* signature;
        double version;
        size_t structures;
        size_t boxes;      // and viewers, when no window is shown instead
        std::string head;  // of the window's text; empty when boxes are shown
        std::string last;  // the last structure's text, found in the window
    };
    // The cases lie on both sides of ten boxes. 'devs' shows one box per platform, so 10 fit and
    // 11 do not. 'resp' and version 2 'pseq' add a summary box, so 9 structures make 10 boxes and
    // 10 make 11. In version 4 each description counts three: 1 + 3 * 3 = 10 still fits, 1 + 4 * 3
    // = 13 does not.
    const Case cases[] = {
        {"devs", 2.1, 10, 10, "", ""},
        {"devs", 2.1, 11, 0,
         "11 platforms shown in one window.\n\nPLATFORM #0 OF 11\n\nPlatform: 'MSFT'\n",
         "\nPLATFORM #10 OF 11\n"},
        {"devs", 2.1, 3000, 0, "3000 platforms shown in one window.\n\n",
         "\nPLATFORM #2999 OF 3000\n"},
        {"resp", 2.1, 9, 10, "", ""},
        {"resp", 2.1, 10, 0,
         "10 measurement types shown in one window.\n\nNumber of channels: 1 \n"
         "Number of measurement types: 10 \n\nINFORMATION FOR MEASUREMENT TYPE #0\n",
         "\nINFORMATION FOR MEASUREMENT TYPE #9\n"},
        {"pseq", 2.1, 9, 10, "", ""},
        {"pseq", 2.1, 10, 0,
         "10 profile sequence descriptions shown in one window.\n\n"
         "Number of profile sequence descriptions: 10\n\nProfile Sequence #0\n"
         "Device Manufacturer: ACME\n",
         "\nProfile Sequence #9\nDevice Manufacturer: ACME\nDevice Model: SCN1\n"
         "Device attributes: reflective, glossy\nDevice Technology: Film Scanner\n\n"
         "Device manufacture description:\n\tAcme\nDevice model description:\n\tOne\n"},
        // Version 4: a box and two viewers for each description.
        {"pseq", 4.3, 3, 10, "", ""},
        {"pseq", 4.3, 4, 0,
         "4 profile sequence descriptions shown in one window.\n\n"
         "Number of profile sequence descriptions: 4\n\nProfile Sequence #0\n",
         "\nProfile Sequence #3\nDevice Manufacturer: ACME\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.signature) + " " + std::to_string(c.structures));
        // The name depends on the signature alone, so a later case writes over the file of an
        // earlier one, whose window has closed by then.
        const std::string path = WriteProfile("flood_" + std::string(c.signature) + ".icc",
                                              ReportOf(c.signature, c.structures, c.version));
        driver->ClearLog();
        std::string shown;
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            // The large text window gets an answer only in the cases that expect it.
            if (!c.head.empty()) {
                driver->AnswerDialog(IDD_LARGE_TEXT).Run([&](CWnd& t) {
                    // The text is copied out while the window is open, since the checks are made
                    // after it has closed.
                    shown = t.GetDlgItemText(kIdcLargeText);
                    if (c.structures == 3000) {
                        EXPECT_TRUE(GrabWindow(t, Screenshot("report_flood_devs")));
                    }
                });
            }
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, IndexOf(path, c.signature)));
        });
        // The main window and what the report opened.
        const size_t viewers = driver->Dialogs().size() - 1;
        if (c.head.empty()) {
            // Viewers count like boxes: three version 4 descriptions give 4 boxes and 6 viewers.
            EXPECT_EQ(driver->MessageBoxes().size() + viewers, c.boxes);
            continue;
        }
        EXPECT_TRUE(driver->MessageBoxes().empty()) << ::testing::PrintToString(BoxTexts());
        ASSERT_EQ(viewers, 1u);
        EXPECT_EQ(driver->Dialogs()[0].templateId, IDD_LARGE_TEXT);
        EXPECT_EQ(driver->Dialogs()[0].caption,
                  std::string(c.signature) == "devs"   ? "Device Settings Tag"
                  : std::string(c.signature) == "resp" ? "Output Response Tag"
                                                       : "Profile Sequence Desc Tag");
        // The edit box shows each line ending as a new line.
        std::string text = shown;
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        // The head holds the line with the count and the start of the first structure, so it fixes
        // their order too.
        EXPECT_EQ(text.substr(0, c.head.size()), c.head);
        // Finding the last structure shows that the text was not cut on its way to the window,
        // even with 3000 platforms.
        EXPECT_NE(text.find(c.last), std::string::npos);
    }
}

// What real profiles hold and a strict reading refused: a 'desc' cut inside its ScriptCode
// part and a 'text' without its NUL show their texts; a ScriptCode count past 67 is corrupt
// data, told as such and not as a lack of memory.
TEST_F(AppTest, CutShortTextsShowWhatTheyHoldAndCorruptCountsAreNamed) {
    const std::vector<uint8_t> desc = DescTag({"Printer", {'P', 'r'}, 0});
    std::vector<uint8_t> badCount = DescTag({"abc", {}, 0});
    // The offset is the sum of the parts before the ScriptCode count: 12 bytes of type, reserved
    // word and ASCII count, 4 for "abc" with its NUL, 8 for the Unicode language and count, and 2
    // for the ScriptCode code. The value 68 is the first one past the limit.
    badCount[12 + 4 + 8 + 2] = 68;
    const std::string path =
        WriteProfile("cut_texts.icc", LcmsWrittenProfile(2.1, [&](cmsHPROFILE h) {
                         // The ScriptCode part is the last 70 bytes of the tag (code, count and 67
                         // characters), so taking off 40 cuts inside it and leaves the ASCII text
                         // whole.
                         WriteRaw(h, "desc", Cut(desc, desc.size() - 40));
                         WriteRaw(h, "targ", TextTag("CGATS without NUL", false));
                         WriteRaw(h, "dmnd", badCount);
                     }));
    struct Case {
        const char* signature;
        std::vector<std::string> boxes;
        // The box's text gives just the general status; the reason is looked for in its separate
        // detail, which stays empty for the texts that are shown.
        std::string detail;  // of the first box
    };
    const Case cases[] = {
        {"desc", {"Profile Description Tag|Printer"}, ""},
        {"targ", {"CharTarget Tag|CGATS without NUL"}, ""},
        {"dmnd",
         {"Prisolt|Invalid ICC format. Errcode: -1001.\n"},
         "textDescription: ScriptCode count above 67"},
    };
    for (const Case& c : cases) {
        driver->ClearLog();
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, IndexOf(path, c.signature)));
        });
        EXPECT_EQ(BoxTexts(), c.boxes) << c.signature;
        // Needed before the first box is read on the next line, since the comparison above does
        // not stop the test when it fails.
        ASSERT_FALSE(driver->MessageBoxes().empty());
        EXPECT_EQ(driver->MessageBoxes()[0].detail, c.detail) << c.signature;
    }
}
