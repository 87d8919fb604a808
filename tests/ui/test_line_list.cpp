// The list boxes as a user meets them: a dump of a million lines answers keys, clicks, the scroll
// bars and Ctrl+C like a short list, shows the whole of its lines sideways and tells screen
// readers its lines; a list of stored lines keeps its sorted order.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/line_model.h"
#include "platform/message_map.h"
#include "platform/test_keys.h"
#include "reports/hex_dlg.h"
#include "reports/hex_line.h"
#include "tests/common/corpus.h"
#include "tests/ui/app_fixture.h"

namespace {

// Sixteen MiB: a dump of 1,048,576 lines.
constexpr int32_t kDumpBytes = int32_t(16) << 20;

QListView* ViewOf(CListBox& list) {
    return qobject_cast<QListView*>(list.GetWidget());
}

// Whether the whole height of the row shows in the list.
bool RowInSight(QListView& view, int row) {
    const QRect rect = view.visualRect(view.model()->index(row, 0));
    return rect.isValid() && rect.top() >= 0 && rect.bottom() < view.viewport()->height();
}

std::string CurrentLine(QListView& view) {
    return view.currentIndex().data().toString().toStdString();
}

class LineListTest : public AppTest {
protected:
    // Opens the dump of bytes and runs steps on its list while it shows.
    void RunDump(std::function<void(CWnd&, CListBox&, QListView&)> steps) {
        CHexDlg dump(bytes.data(), int32_t(bytes.size()));
        driver->AnswerDialog(IDD_HEX).Run([&](CWnd& w) {
            CListBox* list = static_cast<CDialog&>(w).GetListBox(kIdcHexList);
            ASSERT_NE(list, nullptr);
            QListView* view = ViewOf(*list);
            ASSERT_NE(view, nullptr);
            ASSERT_EQ(list->GetCount(), lines);
            steps(w, *list, *view);
        });
        dump.DoModal();
    }
    std::string Line(int index) const {
        return HexDumpLine(bytes.data(), int64_t(bytes.size()), index);
    }

    std::vector<uint8_t> bytes = PatternBytes(size_t(kDumpBytes));
    int lines = int(HexLineCount(kDumpBytes));
};

TEST_F(LineListTest, KeysMoveTheChosenLineAndKeepItInSight) {
    RunDump([&](CWnd& w, CListBox& list, QListView& view) {
        ASSERT_TRUE(DriveFocus(w, kIdcHexList));
        ASSERT_EQ(list.SetCurSel(0), 0);
        const int last = lines - 1;
        struct Step {
            const char* keys;
            int row;
        } steps[] = {
            {"Down", 1},      {"Down", 2},    {"Up", 1},          {"End", last},
            {"Up", last - 1}, {"Down", last}, {"Down", last},     {"Home", 0},
            {"Up", 0},        {"PgUp", 0},    {"Ctrl+End", last}, {"Ctrl+Home", 0},
        };
        for (const Step& step : steps) {
            ASSERT_TRUE(DriveKeys(w, step.keys));
            EXPECT_EQ(list.GetCurSel(), step.row) << step.keys;
            EXPECT_EQ(view.currentIndex().row(), step.row) << step.keys;
            EXPECT_TRUE(RowInSight(view, step.row)) << step.keys << " to " << step.row;
        }
    });
}

// A page down leaves the line it started from at the top, in sight, and puts the new line at
// the bottom; a page up goes back the same way.
TEST_F(LineListTest, PageKeysMoveByWhatShows) {
    RunDump([&](CWnd& w, CListBox& list, QListView& view) {
        ASSERT_TRUE(DriveFocus(w, kIdcHexList));
        ASSERT_EQ(list.SetCurSel(0), 0);
        ASSERT_TRUE(DriveKeys(w, "PgDown"));
        const int page = list.GetCurSel();
        EXPECT_GT(page, 5) << "the list shows more than a few lines";
        EXPECT_TRUE(RowInSight(view, 0));
        EXPECT_TRUE(RowInSight(view, page));
        EXPECT_FALSE(RowInSight(view, page + 1)) << "the page ends at the last line in sight";
        ASSERT_TRUE(DriveKeys(w, "PgDown"));
        EXPECT_EQ(list.GetCurSel(), 2 * page);
        EXPECT_TRUE(RowInSight(view, page));
        EXPECT_TRUE(RowInSight(view, 2 * page));
        EXPECT_FALSE(RowInSight(view, page - 1));
        ASSERT_TRUE(DriveKeys(w, "PgUp"));
        EXPECT_EQ(list.GetCurSel(), page);
        EXPECT_TRUE(RowInSight(view, page));
        ASSERT_TRUE(DriveKeys(w, "End"));
        ASSERT_TRUE(DriveKeys(w, "PgDown"));
        EXPECT_EQ(list.GetCurSel(), lines - 1) << "no page past the end";
    });
}

// End, then the current line is the dump's last, with its offset, and shows at the bottom.
TEST_F(LineListTest, TheLastLineIsReachable) {
    RunDump([&](CWnd& w, CListBox& list, QListView& view) {
        ASSERT_TRUE(DriveFocus(w, kIdcHexList));
        ASSERT_TRUE(DriveKeys(w, "End"));
        ASSERT_EQ(list.GetCurSel(), lines - 1);
        EXPECT_EQ(CurrentLine(view), Line(lines - 1));
        EXPECT_EQ(CurrentLine(view).substr(0, 8), "00FFFFF0");
        EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
        const QRect lastRect = view.visualRect(view.currentIndex());
        EXPECT_EQ(view.indexAt(QPoint(2, lastRect.center().y())).row(), lines - 1);
        EXPECT_FALSE(view.indexAt(QPoint(2, lastRect.bottom() + 2)).isValid())
            << "nothing below the last line";
        QCoreApplication::processEvents();
        EXPECT_TRUE(GrabWindow(w, Screenshot("hex_dump_last_line")));
    });
}

// The scroll bar's thumb and a click reach any line; the click chooses the line under it.
TEST_F(LineListTest, ScrollBarAndClicksReachAnyLine) {
    RunDump([&](CWnd& w, CListBox& list, QListView& view) {
        QScrollBar* bar = view.verticalScrollBar();
        EXPECT_GT(bar->maximum(), lines - 100) << "the thumb ranges over the whole dump";
        bar->setValue(500'000);
        EXPECT_EQ(view.indexAt(QPoint(2, 1)).row(), 500'000) << "the top line follows the thumb";
        // One notch of the wheel towards the user scrolls down a few lines; back, up again.
        const QPoint middle = view.viewport()->rect().center();
        QWheelEvent down(middle, view.viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120),
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.viewport(), &down);
        const int scrolled = bar->value() - 500'000;
        EXPECT_GE(scrolled, 1);
        EXPECT_LE(scrolled, 10);
        EXPECT_EQ(view.indexAt(QPoint(2, 1)).row(), 500'000 + scrolled);
        QWheelEvent up(middle, view.viewport()->mapToGlobal(middle), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.viewport(), &up);
        EXPECT_EQ(bar->value(), 500'000);
        EXPECT_TRUE(RowInSight(view, 500'003));
        ASSERT_TRUE(DriveSelectRow(w, kIdcHexList, 500'003));
        EXPECT_EQ(list.GetCurSel(), 500'003);
        EXPECT_EQ(bar->value(), 500'000) << "a click on a line in sight does not scroll";
        ASSERT_TRUE(DriveSelectRow(w, kIdcHexList, 7));
        EXPECT_EQ(list.GetCurSel(), 7);
        EXPECT_TRUE(RowInSight(view, 7));
        ASSERT_TRUE(DriveSelectRow(w, kIdcHexList, lines - 1));
        EXPECT_EQ(list.GetText(list.GetCurSel()), Line(lines - 1));
        // A click below the lines in sight chooses the line there, not the one clicked before.
        const int height = view.visualRect(view.model()->index(lines - 1, 0)).height();
        bar->setValue(1000);
        QPoint at(4, 2 * height + height / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view.viewport()->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &press);
        QCoreApplication::sendEvent(view.viewport(), &release);
        EXPECT_EQ(list.GetCurSel(), 1002);
    });
}

// Scrolled right, the list shows the whole of its lines at any window size, and keeps that
// place while the keys move down the lines.
TEST_F(LineListTest, ScrollsSidewaysOverTheWholeLine) {
    RunDump([&](CWnd& w, CListBox& list, QListView& view) {
        // The list measures one line of each length: in its font those are as wide.
        const QFontMetrics metrics(view.font());
        const int width = metrics.horizontalAdvance(QString::fromStdString(Line(0)));
        for (int i = 1; i < 64; ++i)
            ASSERT_EQ(metrics.horizontalAdvance(QString::fromStdString(Line(i))), width) << i;
        ExpectListScrollsOverItsLongestLine(list, bytes.size());
        QWidget* window = w.GetWidget();
        window->resize(window->minimumSize() + QSize(300, 200));
        ExpectListScrollsOverItsLongestLine(list, bytes.size());
        window->resize(window->minimumSize());
        ExpectListScrollsOverItsLongestLine(list, bytes.size());
        QScrollBar* sideways = view.horizontalScrollBar();
        ASSERT_GT(sideways->maximum(), 0) << "the lines are wider than the template's list";
        ASSERT_TRUE(DriveFocus(w, kIdcHexList));
        ASSERT_EQ(list.SetCurSel(10), 10);
        ASSERT_TRUE(DriveKeys(w, "Down"));
        ASSERT_TRUE(DriveKeys(w, "PgDown"));
        EXPECT_EQ(sideways->value(), sideways->maximum());
        QCoreApplication::processEvents();
        EXPECT_TRUE(GrabWindow(w, Screenshot("hex_dump_scrolled_right")));
    });
}

// Typing goes to the next line that starts with the key, but a key looks through a bounded
// number of lines: one that matches nothing in a million answers without formatting them all.
TEST_F(LineListTest, TypingFindsTheNextLineWithinReach) {
    constexpr int kNear = 1000;
    constexpr int kFar = 900'000;
    struct Case {
        int from;
        const char* key;
        int chosen;
    } cases[] = {
        {0, "N", kNear},
        {lines - 100, "N", kNear},  // round past the end to the first lines
        {kNear, "N", kNear},        // the next is itself, a whole round away: out of reach
        {0, "F", 0},                // beyond reach: the chosen line stays
        {kFar - 100, "F", kFar},
        {kFar + 1, "N", kFar + 1},  // round past the end, but too far again
        {0, "Q", 0},
    };
    for (const Case& c : cases) {
        RunDump([&](CWnd& w, CListBox& list, QListView& view) {
            int64_t formatted = 0;
            list.SetLineSource(lines, [&](int64_t i) {
                ++formatted;
                const char* word = i == kNear ? "near " : i == kFar ? "far " : "line ";
                return word + std::to_string(i);
            });
            ASSERT_TRUE(DriveFocus(w, kIdcHexList));
            ASSERT_EQ(list.SetCurSel(c.from), c.from);
            QCoreApplication::processEvents();
            formatted = 0;
            ASSERT_TRUE(DriveKeys(w, c.key));
            EXPECT_EQ(list.GetCurSel(), c.chosen) << c.key << " from " << c.from;
            EXPECT_TRUE(RowInSight(view, c.chosen));
            EXPECT_LE(formatted, kLinesSearchedPerKey + 1000) << c.key << " from " << c.from;
        });
    }
}

TEST_F(LineListTest, CtrlCCopiesTheChosenLine) {
    RunDump([&](CWnd& w, CListBox& list, QListView&) {
        ASSERT_TRUE(DriveFocus(w, kIdcHexList));
        ASSERT_EQ(list.SetCurSel(lines - 2), lines - 2);
        QApplication::clipboard()->clear();
        ASSERT_TRUE(DriveKeys(w, "Ctrl+C"));
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), Line(lines - 2));
    });
}

TEST_F(LineListTest, ScreenReadersGetTheLines) {
    RunDump([&](CWnd& w, CListBox& list, QListView& view) {
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&view);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->role(), QAccessible::List);
        EXPECT_EQ(reader->childCount(), lines);
        for (int row : {0, 123'456, lines - 1}) {
            QAccessibleInterface* line = reader->child(row);
            ASSERT_NE(line, nullptr) << row;
            EXPECT_EQ(line->text(QAccessible::Name).toStdString(), Line(row)) << row;
        }
        ASSERT_TRUE(DriveFocus(w, kIdcHexList));
        ASSERT_EQ(list.SetCurSel(lines - 1), lines - 1);
        QAccessibleInterface* chosen = reader->child(lines - 1);
        ASSERT_NE(chosen, nullptr);
        EXPECT_TRUE(chosen->state().selected);
    });
}

// A window over the dump's template that notes the notifications of its list.
class NotedDump : public CDialog {
public:
    explicit NotedDump(int lines) : CDialog(IDD_HEX), lines_(lines) {}
    const MessageMap& GetMessageMap() const override {
        static const MessageMap map = {
            MapSelChange(kIdcHexList, &NotedDump::OnChosen),
            MapDoubleClick(kIdcHexList, &NotedDump::OnDoubleClick),
        };
        return map;
    }
    bool OnInitDialog() override {
        GetListBox(kIdcHexList)->SetLineSource(lines_, [](int64_t i) {
            return "line " + std::to_string(i);
        });
        return CDialog::OnInitDialog();
    }
    void OnChosen() { Note("chosen"); }
    void OnDoubleClick() { Note("double"); }
    std::vector<std::string> notes;

private:
    void Note(const std::string& what) {
        notes.push_back(what + " " + std::to_string(GetListBox(kIdcHexList)->GetCurSel()));
    }
    int lines_;
};

// Clicks anywhere in a million lines reach the window with the line they chose.
TEST_F(AppTest, ClicksOnFarLinesReachTheWindow) {
    constexpr int kLines = 1 << 20;
    NotedDump dump(kLines);
    driver->AnswerDialog(IDD_HEX)
        .SelectRow(kIdcHexList, 700'000)
        .DoubleClickRow(kIdcHexList, kLines - 1)
        .SelectRow(kIdcHexList, 3);
    dump.DoModal();
    const std::vector<std::string> expected = {"chosen 700000", "chosen 1048575", "double 1048575",
                                               "chosen 3"};
    EXPECT_EQ(dump.notes, expected);
}

// A sorted list of stored lines: lines added out of order stand in order, top to bottom, and
// clicks and keys choose them; its widest line sets how far it scrolls sideways.
TEST_F(AppTest, StoredSortedLinesStandInOrderAndAnswerClicksAndKeys) {
    CDialog dialog(IDD_MULTI_LOCALIZED);
    driver->AnswerDialog(IDD_MULTI_LOCALIZED).Run([&](CWnd& w) {
        CListBox* list = static_cast<CDialog&>(w).GetListBox(kIdcStringList);
        ASSERT_NE(list, nullptr);
        list->ResetContent();
        std::vector<std::string> sorted;
        for (int i = 0; i < 200; ++i) {
            char text[40];
            std::snprintf(text, sizeof text, "line %03d", (i * 37) % 200);
            list->AddString(text);
        }
        const std::string wide = "line 010 " + std::string(150, 'w');
        list->AddString(wide);
        ASSERT_EQ(list->GetCount(), 201);
        QListView* view = ViewOf(*list);
        ASSERT_NE(view, nullptr);
        QCoreApplication::processEvents();
        int previousTop = -1;
        for (int i = 0; i < list->GetCount(); ++i) {
            const std::string text = list->GetText(i);
            if (i > 0) {
                EXPECT_LE(list->GetText(i - 1), text) << i;
            }
            EXPECT_EQ(view->model()->index(i, 0).data().toString().toStdString(), text);
            const int top = view->visualRect(view->model()->index(i, 0)).top();
            EXPECT_GT(top, previousTop) << "line " << i << " stands below the one before";
            previousTop = top;
        }
        EXPECT_EQ(list->GetText(11), wide);
        ExpectListScrollsOverItsLongestLine(*list, 0);
        ASSERT_TRUE(DriveSelectRow(w, kIdcStringList, 150));
        EXPECT_EQ(list->GetCurSel(), 150);
        ASSERT_TRUE(DriveFocus(w, kIdcStringList));
        ASSERT_TRUE(DriveKeys(w, "Down"));
        EXPECT_EQ(list->GetCurSel(), 151);
        ASSERT_TRUE(DriveKeys(w, "End"));
        EXPECT_EQ(list->GetText(list->GetCurSel()), "line 199");
        EXPECT_TRUE(RowInSight(*view, 200));
        view->horizontalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        EXPECT_TRUE(GrabWindow(w, Screenshot("sorted_stored_lines")));
    });
    dialog.DoModal();
}

}  // namespace
