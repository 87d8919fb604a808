// The bytes key typed in each kind of tag viewer opened from the main window: the dump of the
// tag's own bytes opens over the viewer, and the viewer is still there when it closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bytes_key.h"
#include "platform/test_keys.h"
#include "reports/hex_line.h"
#include "tests/common/corpus.h"
#include "tests/common/profile_fixtures.h"
#include "tests/ui/app_fixture.h"

namespace {

struct ViewerCase {
    const char* what;
    const char* signature;
    std::vector<uint8_t> bytes;
    int viewer;  // 0: a property sheet
    uint32_t version;
    int close;          // the button that closes the viewer unchanged
    const char* title;  // of the dump
};

std::string ManyLines() {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "Line " + std::to_string(i) + " of a long copyright\n";
    return text;
}

std::vector<ViewerCase> ViewerCases() {
    return {
        {"curve", "rTRC", CurvTag({0, 0x4000, 0x8000, 0xFFFF}), IDD_CURVE, 0x02100000, IDCANCEL,
         "Bytes of rTRC (red TRC)"},
        {"xyz", "rXYZ", XyzTagBytes(0.4361, 0.2225, 0.0139), IDD_CIE_XYZ, 0x02100000, IDCANCEL,
         "Bytes of rXYZ (red matrix column)"},
        {"text", "cprt", TextTag(ManyLines()), IDD_LARGE_TEXT, 0x02100000, IDOK,
         "Bytes of cprt (copyright)"},
        {"mluc", "desc", MlucTag({{"en", "US", u"Display"}, {"de", "DE", u"Anzeige"}}),
         IDD_MULTI_LOCALIZED, 0x04400000, IDOK, "Bytes of desc (profile description)"},
        {"lut16", "A2B0", Lut16Tag(3, 3), 0, 0x02100000, IDCANCEL, "Bytes of A2B0 (AToB0)"},
    };
}

}  // namespace

TEST_F(AppTest, TheBytesKeyOpensTheDumpOfTheTagFromEveryViewer) {
    for (const ViewerCase& c : ViewerCases()) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteProfile(std::string(c.what) + ".icc",
                                              BuildProfile({{c.signature, c.bytes}}, c.version));
        driver->ClearLog();
        std::vector<std::string> dump;
        bool viewerAfterDump = false;
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            driver->AnswerDialog(c.viewer)
                .Run([&](CWnd& viewer) {
                    EXPECT_TRUE(DriveKeys(viewer, kBytesKey));
                    viewerAfterDump = viewer.IsWindowVisible();
                })
                .Click(c.close);
            driver->AnswerDialog(IDD_HEX).Run([&](CWnd& window) {
                CListBox* list = static_cast<CDialog&>(window).GetListBox(kIdcHexList);
                ASSERT_NE(list, nullptr);
                for (int i = 0; i < list->GetCount(); ++i) dump.push_back(list->GetText(i));
                EXPECT_EQ(window.GetWindowText(), c.title);
                EXPECT_TRUE(GrabWindow(window, Screenshot(std::string("bytes_key_") + c.what)));
                // The dump is a window of the viewer's: the key typed in it opens no second one.
                EXPECT_TRUE(DriveKeys(window, kBytesKey));
            });
            EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
        });
        std::vector<std::string> expected;
        const int64_t size = int64_t(c.bytes.size());
        for (int64_t i = 0; i < HexLineCount(size); ++i)
            expected.push_back(HexDumpLine(c.bytes.data(), size, i));
        EXPECT_EQ(dump, expected);
        EXPECT_TRUE(viewerAfterDump);
        EXPECT_EQ(driver->PendingAnswers(), 0u);
        EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
        EXPECT_TRUE(BoxTexts().empty()) << BoxTexts().front();
    }
}

// The dump opened for a tag without a viewer answers no key of its own.
TEST_F(AppTest, TheBytesKeyInTheDumpOfAnUndecodedTagOpensNothing) {
    const std::string path =
        WriteProfile("raw.icc", BuildProfile({{"zzzz", UndecodedTag("bytes", 20)}}));
    driver->ClearLog();
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_HEX).Run(
            [&](CWnd& window) { EXPECT_TRUE(DriveKeys(window, kBytesKey)); });
        EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, 0));
    });
    // The main window and one dump.
    EXPECT_EQ(driver->Dialogs().size(), 2u);
    EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
}
