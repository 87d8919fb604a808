// Tags of the newer types opened from the main window: each shows its report in the text
// window, captioned with its signature, with its bytes one click away; a private signature
// holding a known type and a known signature holding another type open that type's viewer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/colorant_types.h"
#include "reports/dict_dlg.h"
#include "reports/hex_dlg.h"
#include "reports/large_text_dlg.h"
#include "resources/control_ids.h"
#include "tests/common/type_fixtures.h"
#include "tests/ui/app_fixture.h"
#include "viewers/curve_set_dlg.h"
#include "viewers/xyz_dlg.h"

namespace {

// Builds the raw bytes of a range of tag types by hand, writes them as tags of one profile, and
// opens them by double-clicking rows of the main window's tag list. Answers to the windows are
// registered on the driver before the double-click that opens them; their callbacks copy captions,
// texts and dump lines into locals, which are compared once the main window has closed. The table
// of cases ties everything together: its order gives the order of the tags written and so the row
// to click.
std::vector<uint8_t> Counted(const char (&type)[5], const std::vector<uint8_t>& items,
                             uint32_t count) {
    std::vector<uint8_t> b = TagStart(type);
    AppendBE32(b, count);
    b.insert(b.end(), items.begin(), items.end());
    return b;
}

// One colorant: a name field of fixed size, zero-filled past "Cyan", followed by three 16-bit PCS
// values. The name is copied into the already sized vector, so the values land right after the
// full field and not after the four letters.
std::vector<uint8_t> ClrtTag() {
    std::vector<uint8_t> entry(kColorantNameSize, 0);
    const std::string name = "Cyan";
    std::copy(name.begin(), name.end(), entry.begin());
    for (uint16_t v : {0x8000, 0x4000, 0x2000}) AppendBE16(entry, v);
    return Counted("clrt", entry, 1);
}

// A matrix element with two inputs and one output. Its floats are the two coefficients and then
// the one offset, so the output is 0.5 a + 0.25 b + 0.125.
std::vector<uint8_t> MatrixMpet() {
    std::vector<uint8_t> element = TagStart("matf");
    AppendBE16(element, 2);
    AppendBE16(element, 1);
    for (float v : {0.5f, 0.25f, 0.125f}) AppendFloat(element, v);
    std::vector<uint8_t> b = TagStart("mpet");
    AppendBE16(b, 2);
    AppendBE16(b, 1);
    AppendBE32(b, 1);
    // The element's position is counted from the start of the tag: 8 bytes of type start, 2 + 2
    // for the channel counts, 4 for the element count and 8 for this one position entry make 24. A
    // second element would need another entry and move the data by 8.
    AppendBE32(b, 24);
    AppendBE32(b, uint32_t(element.size()));
    b.insert(b.end(), element.begin(), element.end());
    return b;
}

// The reference to an array of five characters makes the compiler reject a value that is not four
// letters and a NUL.
std::vector<uint8_t> SigTag(const char (&value)[5]) {
    std::vector<uint8_t> b = TagStart("sig ");
    AppendText(b, value);
    return b;
}

std::vector<uint8_t> PsidTag() {
    const std::vector<uint8_t> mluc = MlucTag({{"en", "US", u"Source"}});
    std::vector<uint8_t> b = TagStart("psid");
    AppendBE32(b, 1);
    // Position 20 is the 8-byte type start, the 4-byte count and one 8-byte position entry. The
    // size that follows covers the 16-byte profile ID and the localized text behind it.
    AppendBE32(b, 20);
    AppendBE32(b, uint32_t(16 + mluc.size()));
    b.resize(b.size() + 16, 0xAB);
    b.insert(b.end(), mluc.begin(), mluc.end());
    return b;
}

// An under colour removal count of 1 marks its value as a percentage, not a curve, hence the "40
// %" in the expected report. The black generation curve has two points, and the method's name
// closes the tag with its NUL.
std::vector<uint8_t> UcrBgTag() {
    std::vector<uint8_t> b = TagStart("bfd ");
    AppendBE32(b, 1);
    AppendBE16(b, 40);
    AppendBE32(b, 2);
    AppendBE16(b, 0);
    AppendBE16(b, 65535);
    for (char c : std::string("GCR")) b.push_back(uint8_t(c));
    b.push_back(0);
    return b;
}

std::vector<uint8_t> CrdiTag() {
    std::vector<uint8_t> b = TagStart("crdi");
    for (const std::string s : {"Printer", "P", "R", "S", "A"}) {
        // The count of each string includes its NUL, so "Printer" is written with 8. The first
        // string is the product name, the other four the names for the rendering intents.
        AppendBE32(b, uint32_t(s.size() + 1));
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
    }
    return b;
}

std::vector<uint8_t> Fields(const char (&type)[5], const std::vector<uint32_t>& words) {
    std::vector<uint8_t> b = TagStart(type);
    for (uint32_t w : words) AppendBE32(b, w);
    return b;
}

// The tag to write and what its windows must show. The caption also serves for the first window,
// and a firstWindow of 0 means that the double-click leads straight to the report.
struct WindowCase {
    const char* signature;
    std::vector<uint8_t> bytes;
    const char* caption;
    const char* firstLine;
    // Curves open in the curve set window first and dictionaries in their table, the report
    // from that window's Values button.
    int firstWindow = 0;
    int valuesButton = 0;
};

// A multi-process tag of one curve set whose one curve is the identity, a formula segment.
std::vector<uint8_t> CurveSetMpet() {
    std::vector<uint8_t> curve = TagStart("curf");
    // One segment has no break points, so the segment's bytes follow the count and the reserved
    // field directly.
    AppendBE16(curve, 1);
    AppendBE16(curve, 0);
    std::vector<uint8_t> segment = TagStart("parf");
    AppendBE16(segment, 0);
    AppendBE16(segment, 0);
    // The parameters of function type 0 in the order gamma, a, b, c: (1 * X + 0) ^ 1 + 0 gives X
    // back.
    for (float v : {1.0f, 1.0f, 0.0f, 0.0f}) AppendFloat(segment, v);
    curve.insert(curve.end(), segment.begin(), segment.end());
    std::vector<uint8_t> element = TagStart("cvst");
    AppendBE16(element, 1);
    AppendBE16(element, 1);
    // Counted from the start of the curve set element, not of the tag: 8 + 2 + 2 and one 8-byte
    // position entry make 20. The 24 further down is counted from the start of the tag.
    AppendBE32(element, 20);
    AppendBE32(element, uint32_t(curve.size()));
    element.insert(element.end(), curve.begin(), curve.end());
    std::vector<uint8_t> b = TagStart("mpet");
    AppendBE16(b, 1);
    AppendBE16(b, 1);
    AppendBE32(b, 1);
    AppendBE32(b, 24);
    AppendBE32(b, uint32_t(element.size()));
    b.insert(b.end(), element.begin(), element.end());
    return b;
}

std::vector<WindowCase> NewerTypeCases() {
    // The leading 62 is the size of the whole tag: the 8-byte type start, twelve 4-byte words and
    // the three 16-bit zeros appended below. Adding a word or a curve entry means changing it.
    std::vector<uint8_t> ndin = Fields("ndin", {62, 0xA3D7, 0x547A, 0x4CCD, 0x9999, 0x2666, 0x0F5C,
                                                0x500D, 0x5439, 0x23333, 0x23333, 0x23333});
    for (int k = 0; k < 3; ++k) AppendBE16(ndin, 0);
    std::vector<uint8_t> svcn = Fields("svcn", {MakeSignature("1931"), 0x5DF06218, 0x00010000});
    svcn.resize(svcn.size() + 12, 0);
    for (uint32_t w : {MakeSignature("D65 "), BitsOfFloat(6504.0f), 0x5DF06218u, 0u})
        AppendBE32(svcn, w);
    std::vector<uint8_t> gbd = TagStart("gbd ");
    AppendBE16(gbd, 3);
    AppendBE16(gbd, 0);
    AppendBE32(gbd, 3);
    AppendBE32(gbd, 1);
    // The 12 bytes are the three 4-byte vertex numbers of the one face, the 36 are three vertices
    // of three 4-byte PCS coordinates. With zero device channels no device coordinates follow.
    gbd.resize(gbd.size() + 12 + 36, 0);
    std::vector<uint8_t> array = TagStart("ui08");
    array.insert(array.end(), {1, 2, 3});
    // Signatures keep their trailing space in the caption, so 'bfd ' gives two spaces before
    // "Tag", while 'crdi' has a caption of its own. The 'DevA' and 'rig0' rows are told by the
    // type they hold.
    return {
        {"chrm", ChrmTag(1, {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}), "chrm Tag", "Channels: 3"},
        {"clro", Counted("clro", {2, 0, 1}, 3), "clro Tag", "Colorants: 3"},
        {"clrt", ClrtTag(), "clrt Tag", "Colorants: 1 (PCS XYZ)"},
        {"meta", DictTag({{u"model", u"X1", MlucTag({{"en", "US", u"Model"}})}}), "meta Tag",
         "Entries: 1", IDD_DICT, kIdcDictValues},
        {"cicp", CicpTag(1, 13, 0, 1), "cicp Tag", "Colour primaries: 1 (ITU-R BT.709 (sRGB))"},
        {"D2B0", MatrixMpet(), "D2B0 Tag", "Input channels: 2"},
        {"vcgt", VcgtTableTag(3, 2, 2, {0, 65535, 0, 65535, 0, 65535}), "vcgt Tag", "Form: table",
         IDD_CURVE_SET, kIdcCurveSetValues},
        {"D2B1", CurveSetMpet(), "D2B1 Tag", "Input channels: 1", IDD_CURVE_SET,
         kIdcCurveSetValues},
        {"DevA", array, "DevA Tag", "Type: 'ui08'"},
        {"rig0", SigTag("prmg"), "rig0 Tag",
         "Perceptual rendering intent gamut: 'prmg' (Perceptual reference medium gamut)"},
        {"psid", PsidTag(), "psid Tag", "Profiles: 1"},
        {"bfd ", UcrBgTag(), "bfd  Tag", "Under colour removal: 40 %"},
        {"crdi", CrdiTag(), "CrdInfo Tag", "PostScript product name: \"Printer\""},
        {"mmod", Fields("mmod", {0x1E6D, 0x5B08, 7, 0, 0, 0, 0, 0}), "mmod Tag",
         "Manufacturer: 0x00001E6D (EDID GSM)"},
        {"ndin", ndin, "ndin Tag", "Data size: 62"},
        {"svcn", svcn, "svcn Tag", "Observer: '1931'"},
        {"gbd ", gbd, "gbd  Tag", "PCS channels: 3"},
    };
}

// Without a line break find_first_of returns npos, and the whole text comes back.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

TEST_F(AppTest, EveryNewerTypeOpensItsReportWithItsBytesOneClickAway) {
    const std::vector<WindowCase> cases = NewerTypeCases();
    std::vector<TestTag> tags;
    // The tags go in as the cases stand, because the row double-clicked below is the index of the
    // case.
    for (const WindowCase& c : cases) tags.push_back({c.signature, c.bytes});
    const std::string path = WriteProfile("newer.icc", BuildProfile(tags, 0x04400000));
    for (size_t row = 0; row < cases.size(); ++row) {
        const WindowCase& c = cases[row];
        SCOPED_TRACE(c.signature);
        // Dialogs and boxes of the previous case must not count for this one.
        driver->ClearLog();
        // Declared outside the callbacks so that they outlive the windows. A window that never
        // opens leaves its string empty, and the comparison below fails.
        std::string caption, text, firstCaption;
        std::vector<std::string> dump, firstRow;
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            if (c.firstWindow) {
                driver->AnswerDialog(c.firstWindow)
                    .Run([&](CWnd& window) {
                        firstCaption = window.GetWindowText();
                        EXPECT_TRUE(GrabWindow(
                            window, Screenshot(std::string("first_window_") + c.signature)));
                        // Leaves the callback only; the click on the Values button still follows.
                        // The cast below holds for the dictionary window alone.
                        if (c.firstWindow != IDD_DICT) return;
                        CListCtrl& list = static_cast<CDictDlg&>(window).list;
                        ASSERT_EQ(list.GetItemCount(), 1);
                        // The fourth column is expected empty, as the entry was built with a name,
                        // a value and one display text.
                        for (int column = 0; column < 4; ++column)
                            firstRow.push_back(list.GetItemText(0, column));
                    })
                    .Click(c.valuesButton);
            }
            driver->AnswerDialog(IDD_LARGE_TEXT)
                .Run([&](CWnd& window) {
                    caption = window.GetWindowText();
                    text = window.GetDlgItemText(kIdcLargeText);
                    // The assertion ends this callback on a null button, before the pointer is
                    // used.
                    CWnd* bytes = window.GetDlgItem(kIdcLargeTextBytes);
                    ASSERT_NE(bytes, nullptr);
                    EXPECT_TRUE(bytes->IsWindowVisible());
                    if (row == 0) {
                        EXPECT_TRUE(GrabWindow(window, Screenshot("newer_type_report")));
                    }
                })
                .Click(kIdcLargeTextBytes);
            driver->AnswerDialog(IDD_HEX).Run([&](CWnd& window) {
                CListBox* list = static_cast<CDialog&>(window).GetListBox(kIdcHexList);
                ASSERT_NE(list, nullptr);
                // Lines are copied while the window is open. The 'mmod' tag, for example, has 8 +
                // 8 * 4 = 40 bytes and must give (40 + 15) / 16 = 3 lines.
                for (int i = 0; i < list->GetCount(); ++i) dump.push_back(list->GetText(i));
            });
            // Starts the chain of windows, so it comes after the answers to them.
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, int(row)));
        });
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(firstCaption, c.firstWindow ? c.caption : "");
        if (c.firstWindow == IDD_DICT) {
            EXPECT_EQ(firstRow, (std::vector<std::string>{"model", "X1", "Model", ""}));
        }
        EXPECT_EQ(FirstLine(text), c.firstLine) << text;
        // The dump holds the tag's bytes: one line per 16 bytes.
        EXPECT_EQ(dump.size(), (c.bytes.size() + 15) / 16);
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    }
}

// Three tags whose type, not signature, settles the outcome: text under a private signature gives
// a message box, an XYZ value under 'A2B0' gives the XYZ viewer, and an undecoded type gives the
// hex window.
TEST_F(AppTest, TheTypeHeldDecidesWhereTheSignatureDoesNot) {
    const std::string path =
        WriteProfile("by_type.icc", BuildProfile({{"DevD", TextTag("Display calibrated")},
                                                  {"A2B0", XyzTagBytes(0.25, 0.5, 0.125)},
                                                  {"zzzz", UndecodedTag("bytes", 20)}},
                                                 0x04400000));
    driver->ClearLog();
    std::string xyzCaption;
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
        driver->AnswerDialog(IDD_CIE_XYZ).Run([&](CWnd& v) { xyzCaption = v.GetWindowText(); });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 1));
        // No callback is needed here; the log checked at the end shows which window was opened.
        driver->AnswerDialog(IDD_HEX);
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 2));
    });
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"DevD Tag|Display calibrated"});
    // The viewer is chosen by the type, but the caption still comes from the signature.
    EXPECT_EQ(xyzCaption, "AToB0 Tag");
    // The two viewers and the main window. Stopping here on another count protects the indexing
    // below.
    ASSERT_EQ(driver->Dialogs().size(), 3u);
    // Dialogs are logged as they close; the main window closes last.
    EXPECT_EQ(driver->Dialogs()[0].templateId, IDD_CIE_XYZ);
    EXPECT_EQ(driver->Dialogs()[1].templateId, IDD_HEX);
}
