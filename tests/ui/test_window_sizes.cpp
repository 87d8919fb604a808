// Windows a user can resize: the template's size is the least and the first; lists and plots
// take the new room, the buttons beside or below them keep to their edge, and each kind of
// window opens again at the size it was left at.
#include <QCoreApplication>
#include <QGroupBox>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <string>

using namespace std::string_literals;

#include "lut/mpet_clut_dlg.h"
#include "platform/window_follow.h"
#include "reports/hex_dlg.h"
#include "reports/large_text_dlg.h"
#include "tests/common/mpet_fixtures.h"
#include "tests/common/tag_fixtures.h"
#include "tests/ui/app_fixture.h"
#include "viewers/curve_dlg.h"
#include "viewers/xyz_dlg.h"

namespace {

// Width and height differ, so a check that mixed up the two axes would fail. A list that takes the
// new room has to gain exactly 220 by 130, a plot 220 in width.
constexpr QSize kGrowth(220, 130);

// What one window is expected to do when resized. An id of 0, or an empty plotWidth, switches its
// check off, so one helper serves windows with a list and windows with a plot. plotWidth is called
// before and after the growth, so it has to read the viewer's live member, not a copy taken
// earlier.
struct Sizing {
    std::string name;
    int grower = 0;                  // the list that takes the new room (0: a plot does)
    int farControl = 0;              // keeps its distance to the right and bottom edges (0: none)
    int nearControl = 0;             // keeps its place at the top left (0: none)
    std::function<int()> plotWidth;  // the plot's width, for windows with a plot
};

// Geometry is relative to the parent widget, so a control that keeps to the top left keeps an
// equal rectangle at every window size. A missing control records a failure and yields an empty
// rectangle, which lets the remaining checks run without touching a null pointer.
QRect Place(CWnd& window, int id) {
    CWnd* control = window.GetDlgItem(id);
    EXPECT_NE(control, nullptr) << id;
    return control ? control->GetWidget()->geometry() : QRect();
}

// Grows the window, checks who followed, shrinks it below its least size, and puts it back.
void ExpectFollowsItsSize(CWnd& window, const Sizing& s, const std::string& screenshot) {
    SCOPED_TRACE(s.name);
    QWidget* widget = window.GetWidget();
    // Read before any resize. The minimum size check holds only if the window opened at its least
    // size, so a kind of window left larger earlier in the same test would fail here.
    const QSize base = widget->size();
    EXPECT_EQ(widget->minimumSize(), base) << "the template's size is the least";
    EXPECT_GT(widget->maximumWidth(), base.width()) << "the window can grow";
    // The first places are kept for two comparisons: as the base of the expected shift after
    // growing, and as the exact places wanted again after shrinking.
    const QRect grower = s.grower ? Place(window, s.grower) : QRect();
    const QRect far = s.farControl ? Place(window, s.farControl) : QRect();
    const QRect nearPlace = s.nearControl ? Place(window, s.nearControl) : QRect();
    const int plot = s.plotWidth ? s.plotWidth() : 0;

    widget->resize(base + kGrowth);
    // Pending events are handled before anything is measured, so layout work queued by the resize
    // is done.
    QCoreApplication::processEvents();
    // If the window did not reach the size asked for, every later comparison would be off, so the
    // helper stops. ASSERT leaves only this function; the caller's lambda goes on.
    ASSERT_EQ(widget->size(), base + kGrowth);
    if (s.grower) {
        const QRect grown = Place(window, s.grower);
        EXPECT_EQ(grown.topLeft(), grower.topLeft());
        EXPECT_EQ(grown.size(), grower.size() + kGrowth);
    }
    if (s.plotWidth) {
        EXPECT_EQ(s.plotWidth(), plot + kGrowth.width());
    }
    if (s.farControl) {
        const QRect moved = Place(window, s.farControl);
        EXPECT_EQ(moved.size(), far.size());
        // QRect::right() is left + width - 1, so a control 80 wide at x 10 has its right at 89.
        // The same one-pixel offset is on both sides of the comparison and cancels out. The same
        // goes for bottom().
        EXPECT_EQ(widget->width() - moved.right(), base.width() - far.right());
        EXPECT_EQ(widget->height() - moved.bottom(), base.height() - far.bottom());
    }
    if (s.nearControl) {
        EXPECT_EQ(Place(window, s.nearControl), nearPlace);
    }
    EXPECT_TRUE(GrabWindow(window, screenshot));

    // Asks for 100 pixels less than the minimum each way; Qt holds the widget at its minimum size.
    // Controls must return to their exact first rectangles, so no error may build up over a grow
    // and shrink. The window is also left at its first size for the caller's later checks.
    widget->resize(base - QSize(100, 100));
    QCoreApplication::processEvents();
    EXPECT_EQ(widget->size(), base) << "never smaller than the template";
    if (s.grower) {
        EXPECT_EQ(Place(window, s.grower), grower);
    }
    if (s.farControl) {
        EXPECT_EQ(Place(window, s.farControl), far);
    }
}

}  // namespace

TEST_F(AppTest, EveryWindowGrowsAndShrinksWithItsListOrPlot) {
    // One tag for each viewer under test: XYZ, curve, multi-localized text, and 300 plain bytes
    // under "zzzz" for the hex dump.
    const std::string path = WriteProfile(
        "sizes.icc", BuildProfile({{"wtpt", XyzTagBytes(0.9642, 1, 0.8249)},
                                   {"rTRC", CurvTag({0, 1000, 30000, 65535})},
                                   {"dmdd", MlucTag({{"en", "US", u"A model of a scanner"}})},
                                   {"zzzz", std::vector<uint8_t>(300, 'a')}},
                                  0x04200000));
    // The answers are prepared first and the rows double-clicked last, because a viewer is driven
    // while the double click that opened it is still being handled.
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        ExpectFollowsItsSize(w, {"main window", kIdcTagList, ID_HELP, kIdcBrowse, nullptr},
                             Screenshot("resized_main_window"));
        driver->AnswerDialog(IDD_CIE_XYZ).Run([&](CWnd& v) {
            // The downcast is unchecked: it relies on this template id belonging to this dialog
            // class.
            auto& xyz = static_cast<CcieXYZDlg&>(v);
            ExpectFollowsItsSize(v, {"XYZ viewer", 0, IDOK, 0, [&] { return int(xyz.plotWidth); }},
                                 Screenshot("resized_xyz_viewer"));
        });
        driver->AnswerDialog(IDD_CURVE).Run([&](CWnd& v) {
            auto& curve = static_cast<CicCurveDlg&>(v);
            ExpectFollowsItsSize(v, {"curve viewer", 0, IDOK, 0, [&] { return curve.plot.width; }},
                                 Screenshot("resized_curve_viewer"));
            // Mapped from the curve's values at every size: its end lies at the plot's right.
            ASSERT_FALSE(curve.plot.xs.empty());
            // back() on an empty vector is undefined, hence both emptiness checks before the last
            // point is read.
            ASSERT_FALSE(curve.plot.xs[0].empty());
            // The helper has already put the window back to its first size, so this checks the
            // mapping after the shrink.
            EXPECT_EQ(curve.plot.xs[0].back(), curve.plot.left + curve.plot.width);
        });
        driver->AnswerDialog(IDD_MULTI_LOCALIZED).Run([&](CWnd& v) {
            ExpectFollowsItsSize(
                v, {"multi-localized viewer", kIdcStringList, 0, kIdcRecordCount, nullptr},
                Screenshot("resized_multi_localized_viewer"));
        });
        driver->AnswerDialog(IDD_HEX).Run([&](CWnd& v) {
            ExpectFollowsItsSize(v, {"hex dump", kIdcHexList, IDOK, 0, nullptr},
                                 Screenshot("resized_hex_dump"));
        });
        for (int row = 0; row < 4; ++row) EXPECT_TRUE(DriveDoubleClickRow(w, kIdcTagList, row));
    });
    CLargeTextDlg text(std::string(4000, 'x'), "Report");
    driver->AnswerDialog(IDD_LARGE_TEXT).Run([&](CWnd& v) {
        ExpectFollowsItsSize(v, {"large text window", kIdcLargeText, IDOK, 0, nullptr},
                             Screenshot("resized_large_text"));
    });
    text.DoModal();
    iccMultiProcessElementsType mpet;
    // Two inputs with 2 grid points each give 4 nodes; with 3 outputs per node that makes the 12
    // floats.
    ASSERT_EQ(LoadTagBytes(mpet, MpetTag(2, 3, {ClutElement({2, 2}, 3, std::vector<float>(12))})),
              kStatusOk);
    CMpetClutDlg browser(mpet, "CLUT");
    driver->AnswerDialog(IDD_MPET_CLUT).Run([&](CWnd& v) {
        ExpectFollowsItsSize(
            v, {"CLUT node browser", kIdcMpetClutValues, IDOK, kIdcMpetClutElement, nullptr},
            Screenshot("resized_mpet_clut_nodes"));
        // Looked at after the window is back at its first size: the bar at index 15 must be as
        // large as the one at index 0.
        EXPECT_EQ(Place(v, kMpetClutScrollBars[15]).size(),
                  Place(v, kMpetClutScrollBars[0]).size());
    });
    browser.DoModal();
    EXPECT_TRUE(driver->MessageBoxes().empty()) << ::testing::PrintToString(BoxTexts());
}

// The file path field above the tag list widens with the main window; Browse keeps its place
// left of it and Save As keeps to the right edge.
TEST_F(AppTest, MainWindowPathFieldWidensWithTheWindow) {
    const std::string path = WriteProfile(
        "path.icc", BuildProfile({{"wtpt", XyzTagBytes(0.9642, 1, 0.8249)}}, 0x04200000));
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        QWidget* widget = w.GetWidget();
        const QSize base = widget->size();
        const QRect field = Place(w, kIdcFilePath);
        const QRect saveAs = Place(w, kIdcSaveAs);
        const QRect browse = Place(w, kIdcBrowse);
        // Each growth is added to the first size, not to the previous one, so the last step
        // shrinks the window from 600 extra pixels to 1. The sizes cover both axes, width alone,
        // and a single pixel, where rounding would show.
        for (const QSize growth : {kGrowth, QSize(600, 0), QSize(1, 1)}) {
            SCOPED_TRACE(growth.width());
            widget->resize(base + growth);
            QCoreApplication::processEvents();
            const QRect wideField = Place(w, kIdcFilePath);
            EXPECT_EQ(wideField.topLeft(), field.topLeft());
            // Only the width follows the window; the growth in height is left out on purpose.
            EXPECT_EQ(wideField.size(), field.size() + QSize(growth.width(), 0));
            const QRect movedSaveAs = Place(w, kIdcSaveAs);
            EXPECT_EQ(movedSaveAs.size(), saveAs.size());
            EXPECT_EQ(movedSaveAs.top(), saveAs.top());
            EXPECT_EQ(widget->width() - movedSaveAs.right(), base.width() - saveAs.right());
            // right() is the field's last column, so a strictly greater left means the two share
            // no pixel.
            EXPECT_GT(movedSaveAs.left(), wideField.right());
            EXPECT_EQ(Place(w, kIdcBrowse), browse);
        }
        EXPECT_TRUE(GrabWindow(w, Screenshot("resized_main_window_path")));
        widget->resize(base);
        QCoreApplication::processEvents();
        EXPECT_EQ(Place(w, kIdcFilePath), field);
        EXPECT_EQ(Place(w, kIdcSaveAs), saveAs);
    });
}

// Each kind of window opens at the size it was left at; another kind keeps its own.
TEST_F(AppTest, WindowSizesAreRememberedPerKind) {
    const std::vector<uint8_t> bytes(100, 'b');
    // Filled inside the first dialog's callback and read in the second's, so both have to outlive
    // the inner block.
    QSize base, left;
    {
        // The inner block destroys this dialog before the next is built, so the size has to be
        // kept somewhere other than in the dialog object.
        CHexDlg dump(bytes.data(), int32_t(bytes.size()));
        driver->AnswerDialog(IDD_HEX).Run([&](CWnd& v) {
            base = v.GetWidget()->size();
            v.GetWidget()->resize(base + kGrowth);
            // Read back from the widget rather than computed, so the later comparison uses the
            // size really reached.
            left = v.GetWidget()->size();
        });
        dump.DoModal();
    }
    CHexDlg again(bytes.data(), int32_t(bytes.size()));
    driver->AnswerDialog(IDD_HEX).Run([&](CWnd& v) {
        EXPECT_EQ(v.GetWidget()->size(), left);
        CListBox* list = static_cast<CDialog&>(v).GetListBox(kIdcHexList);
        ASSERT_NE(list, nullptr);
        // At the remembered size the list must still scroll far enough for its longest line.
        ExpectListScrollsOverItsLongestLine(*list, bytes.size());
    });
    again.DoModal();
    CLargeTextDlg text("short", "Report");
    driver->AnswerDialog(IDD_LARGE_TEXT).Run([&](CWnd& v) {
        // A hex dump was left larger just before, yet this window opens at its minimum size: sizes
        // do not pass from one kind to another.
        EXPECT_EQ(v.GetWidget()->size(), v.GetWidget()->minimumSize());
    });
    text.DoModal();
}

// A size remembered on a larger screen, or at a smaller scale, opens within the screen the
// window opens on: Close stays on the screen.
TEST_F(AppTest, RememberedSizesOpenWithinTheScreen) {
    const std::vector<uint8_t> bytes(100, 'b');
    const std::string kind = std::to_string(IDD_HEX);
    app.WriteProfileInts(kWindowSizeSection, {{kind + ".width", 4000}, {kind + ".height", 3000}});
    CHexDlg dump(bytes.data(), int32_t(bytes.size()));
    driver->AnswerDialog(IDD_HEX).Run([&](CWnd& v) {
        QWidget* window = v.GetWidget();
        const QRect screen = window->screen()->availableGeometry();
        // Never below the least size its controls need, even on a screen smaller than that.
        EXPECT_EQ(window->width(),
                  std::max(screen.width() - kFrameRoomWidth, window->minimumWidth()));
        EXPECT_EQ(window->height(),
                  std::max(screen.height() - kFrameRoomHeight, window->minimumHeight()));
        const QWidget* close = v.GetDlgItem(IDOK)->GetWidget();
        EXPECT_TRUE(window->rect().contains(close->geometry())) << close->geometry().x();
    });
    dump.DoModal();
}

TEST(SizeOnScreen, KeepsWithinTheScreenAndAboveTheLeastSize) {
    const struct {
        QSize wanted, least, available, result;
    } cases[] = {
        {{600, 400}, {300, 200}, {1920, 1080}, {600, 400}},
        {{1800, 1000}, {300, 200}, {960, 540}, {960 - kFrameRoomWidth, 540 - kFrameRoomHeight}},
        {{1800, 300}, {300, 200}, {960, 540}, {960 - kFrameRoomWidth, 300}},
        // A window whose controls need more than the screen keeps its least size.
        {{1800, 1000}, {1000, 600}, {960, 540}, {1000, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeOnScreen(c.wanted, c.least, c.available), c.result) << c.wanted.width();
}

// Grown (maximised), the main window's header panel keeps one bottom edge with the tag table's
// panel, and Modify keeps to the foot of the header panel instead of floating below it; the
// header's rows keep their places.
TEST_F(AppTest, MainWindowHeaderPanelFollowsTheWindow) {
    RunMainWindow("/usr/share/color/icc/colord/sRGB.icc", [&](CPrisoltDlg& w) {
        QWidget* window = w.GetWidget();
        QGroupBox* header = nullptr;
        for (QGroupBox* group : window->findChildren<QGroupBox*>())
            if (group->title() == "Header Info:") header = group;
        ASSERT_NE(header, nullptr);
        QWidget* table = w.GetDlgItem(kIdcTagTableGroup)->GetWidget();
        QWidget* modify = w.GetDlgItem(kIdcModify)->GetWidget();
        QWidget* version = w.GetDlgItem(kIdcVersion)->GetWidget();
        const QRect headerBefore = header->geometry(), modifyBefore = modify->geometry();
        const QRect versionBefore = version->geometry();
        ASSERT_EQ(header->geometry().bottom(), table->geometry().bottom());
        window->resize(window->size() + QSize(300, 200));
        QCoreApplication::processEvents();
        EXPECT_EQ(header->geometry().top(), headerBefore.top());
        EXPECT_EQ(header->height(), headerBefore.height() + 200);
        EXPECT_EQ(header->geometry().bottom(), table->geometry().bottom());
        EXPECT_EQ(header->geometry().bottom() - modify->geometry().bottom(),
                  headerBefore.bottom() - modifyBefore.bottom());
        EXPECT_TRUE(header->geometry().contains(modify->geometry()));
        EXPECT_EQ(version->geometry(), versionBefore);
        EXPECT_TRUE(GrabWindow(w, Screenshot("main_window_grown_header")));
    });
}
