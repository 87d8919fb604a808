// The check of the profile in memory from the main window: its findings listed, the tag of a
// finding opened by a double-click, edits checked before they are saved.
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>
#include <QTreeWidget>
#include <QWidget>

#include "app/findings_dlg.h"
#include "app/findings_text.h"
#include "app/main_menu.h"
#include "model/validate.h"
#include "platform/test_keys.h"
#include "resources/ids_findings.h"
#include "resources/ids_viewers.h"
#include "tests/common/profile_fixtures.h"
#include "tests/ui/app_fixture.h"

namespace {

// Checks the findings window against the validator whose results it lists, with profiles built in
// memory and one installed on the system. The tests first queue the driver's answer to the dialog
// and then open the window by menu or shortcut, so the queued steps run in order while it is open.
// The steps read the list and the summary from the window's own controls. What concerns the whole
// run, such as the order of the dialogs, is read from the driver's log. Rows and columns count
// from 0.
const ProfileShape kDisplay = {"mntr", "RGB", "XYZ", false};

// A display profile whose red curve rises and falls, and whose header has a reserved byte set.
std::vector<uint8_t> FaultyDisplayProfile() {
    std::vector<TestTag> tags = CleanTags(kDisplay);
    UnshareTags(tags);
    // The samples go 0, 40000, 30000, 65535: the fall from 40000 to 30000 makes the fault, while
    // both ends stay in place. Only the rTRC entry gets new bytes, after UnshareTags has run.
    for (TestTag& t : tags)
        if (t.signature == "rTRC") t.bytes = CurvTag({0, 40000, 30000, 65535});
    // The callback changes the finished bytes. Offset 110 falls in the reserved end of the
    // 128-byte ICC header, bytes 100 to 127, which must be zero.
    return BuildShapedProfile(kDisplay, tags, [](auto& b) { b[110] = 1; });
}

// Gives the first row whose code column matches, or -1 when none does, so a missing finding fails
// the comparison with an expected row.
int RowOf(CListCtrl& list, const std::string& code) {
    for (int i = 0; i < list.GetItemCount(); ++i)
        if (list.GetItemText(i, 1) == code) return i;
    return -1;
}

}  // namespace

TEST_F(AppTest, ValidateListsWhatTheCommandLineFindsAndOpensTheTagOfAFinding) {
    const std::vector<uint8_t> bytes = FaultyDisplayProfile();
    const std::string path = WriteProfile("faulty.icc", bytes);
    // The reference is read from the same bytes as the file, so Validate gives the expected rows
    // in the order the window must show them.
    iccProfileRW reference;
    ASSERT_EQ(reference.LoadFromMemory(bytes.data(), bytes.size()).code(), kStatusOk.code());
    const std::vector<iccFinding> expected = Validate(reference, bytes);
    ASSERT_EQ(expected.size(), 2u);

    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_FINDINGS)
            .Run([&](CWnd& window) {
                auto& findings = static_cast<CFindingsDlg&>(window);
                // A failed ASSERT leaves this lambda, not the test; here it keeps the loop from
                // asking for rows the list does not have.
                ASSERT_EQ(findings.list.GetItemCount(), int(expected.size()));
                for (size_t i = 0; i < expected.size(); ++i) {
                    EXPECT_EQ(findings.list.GetItemText(int(i), 0),
                              SeverityName(expected[i].severity));
                    EXPECT_EQ(findings.list.GetItemText(int(i), 1), expected[i].code);
                    EXPECT_EQ(findings.list.GetItemText(int(i), 3), expected[i].message);
                    EXPECT_EQ(findings.list.GetItemText(int(i), 4), expected[i].clause);
                }
                EXPECT_EQ(
                    window.GetDlgItemText(kIdcFindingsSummary),
                    "0 errors, 2 warnings and 0 notes. Double-click a finding to open its tag.");
                EXPECT_EQ(RowOf(findings.list, "trc-not-monotonic"), 1);
                EXPECT_EQ(findings.list.GetItemText(1, 2), "rTRC");
            })
            .Grab(Screenshot("findings_window"))
            // The header's findings come first, the colour checks last.
            .DoubleClickRow(kIdcFindingsList, 1)
            .Ok();
        // Queued before the menu command, because the double-click in row 1 opens the curve window
        // while the findings window is still up.
        driver->AnswerDialog(IDD_CURVE).Ok();
        ASSERT_TRUE(DriveMenu(w, {"&Tools", kValidateItem}));
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(driver->Problems().empty()) << driver->Problems().front();
        std::vector<int> opened;
        for (const DialogRecord& d : driver->Dialogs()) opened.push_back(d.templateId);
        // Logged as they close: the curve window opened over the findings.
        EXPECT_EQ(opened, (std::vector<int>{IDD_CURVE, IDD_FINDINGS}));
        EXPECT_EQ(driver->Dialogs().front().caption, "RedTRC Tag");
    });
}

// Opens the window twice from one main window: the first pass shows that the profile starts
// without findings, the second must see a change that exists in memory and not in the file.
TEST_F(AppTest, ValidateChecksEditsBeforeTheyAreSaved) {
    const std::string path =
        WriteProfile("clean.icc", BuildShapedProfile(kDisplay, CleanTags(kDisplay)));
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_FINDINGS).Run([&](CWnd& window) {
            EXPECT_EQ(static_cast<CFindingsDlg&>(window).list.GetItemCount(), 0);
            EXPECT_EQ(window.GetDlgItemText(kIdcFindingsSummary),
                      "No findings: the profile passes every check.");
        });
        ASSERT_TRUE(DriveKeys(w, "Ctrl+K"));

        // An edit in memory: a colorant far from the white.
        const std::vector<uint8_t> red = XyzTag(0x9FA2, 0x38F5, 0x0390);
        // Read as the s15Fixed16 numbers of an XYZ tag, X is 40866 / 65536, about 0.624, Y about
        // 0.222 and Z about 0.014. Red changes alone, so the three colorants no longer add up to
        // the white.
        ASSERT_EQ(w.profile.SetTag(MakeSignature("rXYZ"), red.data(), int32_t(red.size())).code(),
                  kStatusOk.code());
        driver->AnswerDialog(IDD_FINDINGS)
            .Run([&](CWnd& window) {
                auto& findings = static_cast<CFindingsDlg&>(window);
                ASSERT_EQ(findings.list.GetItemCount(), 1);
                EXPECT_EQ(findings.list.GetItemText(0, 1), "colorants-sum-not-white");
                EXPECT_NE(window.GetDlgItemText(kIdcFindingsSummary).find("unsaved changes"),
                          std::string::npos);
            })
            .Grab(Screenshot("findings_window_edited"));
        ASSERT_TRUE(DriveMenu(w, {"&Tools", kValidateItem}));
    });
}

TEST_F(AppTest, ValidateWaitsForAProfile) {
    // An empty path starts the main window without a profile. The same menu path works in the
    // other tests, so false here means the command could not be chosen.
    RunMainWindow("", [&](CPrisoltDlg& w) {
        EXPECT_FALSE(DriveMenu(w, {"&Tools", kValidateItem}));
        driver->ClearLog();
        EXPECT_TRUE(driver->Dialogs().empty());
    });
}

// The findings list takes the room a user gives the window; the buttons keep to their edge.
TEST_F(AppTest, FindingsWindowGrowsWithItsList) {
    const std::string path = WriteProfile("faulty.icc", FaultyDisplayProfile());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_FINDINGS)
            .Run([&](CWnd& window) {
                QWidget* widget = window.GetWidget();
                const QSize base = widget->size();
                EXPECT_EQ(widget->minimumSize(), base);
                const QRect list = window.GetDlgItem(kIdcFindingsList)->GetWidget()->geometry();
                const QRect close = window.GetDlgItem(IDOK)->GetWidget()->geometry();
                widget->resize(base + QSize(240, 120));
                // Pending events are handled before the new geometry is read, so that a layout
                // posted by the resize has taken place.
                QCoreApplication::processEvents();
                const QRect grown = window.GetDlgItem(kIdcFindingsList)->GetWidget()->geometry();
                EXPECT_EQ(grown.topLeft(), list.topLeft());
                // The list takes all of the 240 by 120 pixels; the button moves by the same amount
                // and so keeps its distance from the lower right corner.
                EXPECT_EQ(grown.size(), list.size() + QSize(240, 120));
                EXPECT_EQ(window.GetDlgItem(IDOK)->GetWidget()->geometry().topLeft(),
                          close.topLeft() + QPoint(240, 120));
                GrabWindow(window, Screenshot("findings_window_grown"));
            })
            .Ok();
        ASSERT_TRUE(DriveMenu(w, {"&Tools", kValidateItem}));
    });
}

// Every message stands whole in its column, however long it is; a column made narrower shows a
// cut message whole in its tooltip, and a message that stands whole has none.
TEST_F(AppTest, FindingsMessagesShowWholeOrInTheirTooltips) {
    // Ghostscript's version 4 CMYK profile lacks five tags: the message that names them is
    // longer than the column's first width.
    const std::string path = "/usr/share/color/icc/ghostscript/ps_cmyk.icc";
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_FINDINGS)
            .Run([&](CWnd& window) {
                auto& findings = static_cast<CFindingsDlg&>(window);
                CListCtrl& list = findings.list;
                auto* tree = qobject_cast<QTreeWidget*>(list.GetWidget());
                ASSERT_NE(tree, nullptr);
                ASSERT_GT(list.GetItemCount(), 0);
                const QFontMetrics metrics(tree->font());
                // Qt's item delegate pads cell text by the focus frame margin plus one pixel on
                // each side; a margin of 2 makes 2 * (2 + 1) = 6 pixels.
                const int margin =
                    2 *
                    (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
                int longest = 0;
                for (int i = 0; i < list.GetItemCount(); ++i) {
                    const std::string message = list.GetItemText(i, kFindingsMessageColumn);
                    longest = std::max(longest,
                                       metrics.horizontalAdvance(QString::fromStdString(message)));
                    EXPECT_EQ(list.GetItemToolTip(i, kFindingsMessageColumn), "") << message;
                }
                // Some message must be wider than the column's starting width, or the widening
                // checked next would prove nothing.
                ASSERT_GT(longest, kFindingsColumns[kFindingsMessageColumn].width);
                EXPECT_GE(list.GetColumnWidth(kFindingsMessageColumn), longest + margin);
                EXPECT_GE(list.GetColumnWidth(kFindingsMessageColumn),
                          kFindingsColumns[kFindingsMessageColumn].width);
                // Wide enough, the window shows every column whole.
                window.GetWidget()->resize(1800, window.GetWidget()->height());
                QCoreApplication::processEvents();
                int columns = 0;
                for (int c = 0; c < list.GetColumnCount(); ++c) columns += list.GetColumnWidth(c);
                // A sum no greater than the viewport means the list needs no sideways scrolling.
                EXPECT_LE(columns, tree->viewport()->width());
                GrabWindow(window, Screenshot("findings_window_1800"));

                // A width set by hand must cut the message in row 0, and the tooltip has to follow
                // the new width.
                list.SetColumnWidth(kFindingsMessageColumn, 60);
                QCoreApplication::processEvents();
                const std::string first = list.GetItemText(0, kFindingsMessageColumn);
                EXPECT_EQ(list.GetItemToolTip(0, kFindingsMessageColumn), first);
                // Hovering the cut cell shows that tooltip.
                const QRect cell =
                    tree->visualRect(tree->model()->index(0, kFindingsMessageColumn));
                // The event goes to the viewport, which receives an item view's tooltip events,
                // with the cell's centre given in viewport and in screen coordinates.
                QHelpEvent help(QEvent::ToolTip, cell.center(),
                                tree->viewport()->mapToGlobal(cell.center()));
                QCoreApplication::sendEvent(tree->viewport(), &help);
                EXPECT_EQ(QToolTip::text().toStdString(), first);
                // The severity stands whole: no tooltip.
                EXPECT_EQ(list.GetItemToolTip(0, 0), "");
                GrabWindow(window, Screenshot("findings_window_cut_message"));
            })
            .Ok();
        ASSERT_TRUE(DriveMenu(w, {"&Tools", kValidateItem}));
    });
}
