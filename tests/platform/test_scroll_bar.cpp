// Scroll bars: actions reach the handler with the codes and thumb positions, and the thumb
// moves only where the handler puts it.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "resources/control_ids.h"
#include "tests/platform/platform_test.h"

namespace {

using ScrollBarTest = PlatformTest;

// One call of the scroll handler. The position is the bar's own on entry, before the handler moves
// anything, and the defaulted comparison lets whole sequences be compared at once.
struct Seen {
    UINT code;
    UINT pos;
    int posDuringHandler;
    bool operator==(const Seen&) const = default;
};

// The multi-localized viewer's record bar, with a handler that can leave the thumb alone.
class RecordDialog : public CDialog {
public:
    // With moves false the handler only records, which shows whether anything else moves the
    // thumb.
    explicit RecordDialog(bool moves) : CDialog(IDD_MULTI_LOCALIZED), moves_(moves) {}
    std::vector<Seen> seen;
    // The last position, itself included in the range, so the bar has five places, 0 to 4.
    int last = 4;
    bool OnInitDialog() override {
        // The base class comes first, since the scroll bar must exist before its range is set. The
        // range is set before the position, because a position is held within the current range.
        // The tests' traces all start from 2.
        CDialog::OnInitDialog();
        GetScrollBar(kIdcRecordScroll)->SetScrollRange(0, last);
        GetScrollBar(kIdcRecordScroll)->SetScrollPos(2);
        return true;
    }
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override {
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetDlgCtrlID(), kIdcRecordScroll);
        int p = bar->GetScrollPos();
        // The position argument is recorded only for the two thumb codes and written as 0 for the
        // others, so the expected lists do not depend on what comes with a line or page step.
        seen.push_back({code, code == SB_THUMBTRACK || code == SB_THUMBPOSITION ? pos : 0u, p});
        if (!moves_) return;
        switch (code) {
            case SB_LINELEFT:
                // Steps are cut off at the ends of the range: a page left from 1 gives max(-1, 0)
                // = 0, and a line right from 4 stays at 4.
                p = std::max(p - 1, 0);
                break;
            case SB_LINERIGHT:
                p = std::min(p + 1, last);
                break;
            case SB_PAGELEFT:
                p = std::max(p - 2, 0);
                break;
            case SB_PAGERIGHT:
                p = std::min(p + 2, last);
                break;
            case SB_THUMBPOSITION:
            case SB_THUMBTRACK:
                // Dragging gives the wanted position directly, so the current one is not used.
                p = int(pos);
                break;
            // SB_TOP, SB_BOTTOM and SB_ENDSCROLL land here and leave p alone, which is why Home
            // and End do not move the thumb in the key test.
            default:
                break;
        }
        // The bar does not move by itself; this call is what puts the thumb in its new place.
        bar->SetScrollPos(p);
        CWnd::OnHScroll(code, pos, bar);
    }

private:
    bool moves_;
};

TEST_F(ScrollBarTest, HandlerReceivesCodesAndMovesTheThumb) {
    RecordDialog dialog(true);
    std::vector<int> positions;
    // Reads the bar after each scroll step, so the list holds positions after the handler, while
    // seen holds those before it.
    auto record = [&](CWnd& w) {
        positions.push_back(
            static_cast<CDialog&>(w).GetScrollBar(kIdcRecordScroll)->GetScrollPos());
    };
    driver.AnswerDialog(IDD_MULTI_LOCALIZED)
        .Scroll(kIdcRecordScroll, SB_LINERIGHT)
        .Run(record)
        .Scroll(kIdcRecordScroll, SB_LINERIGHT)
        .Run(record)
        .Scroll(kIdcRecordScroll, SB_LINERIGHT)
        .Run(record)  // at the end already
        .Scroll(kIdcRecordScroll, SB_PAGELEFT)
        .Run(record)
        .Scroll(kIdcRecordScroll, SB_LINELEFT)
        .Run(record)
        .Scroll(kIdcRecordScroll, SB_THUMBTRACK, 3)
        .Run(record)
        .Ok();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // From 2 the steps give 3, then 4, then 4 again at the end of the range; a page left gives 2,
    // a line left 1, and the drag puts it at 3.
    EXPECT_EQ(positions, (std::vector<int>{3, 4, 4, 2, 1, 3}));
    std::vector<Seen> expected = {{SB_LINERIGHT, 0, 2}, {SB_LINERIGHT, 0, 3},
                                  {SB_LINERIGHT, 0, 4}, {SB_PAGELEFT, 0, 4},
                                  {SB_LINELEFT, 0, 2},  {SB_THUMBTRACK, 3, 1}};
    EXPECT_EQ(dialog.seen, expected);
}

// Keys typed at a horizontal bar: Right steps on and Left back, the way their arrows point
// (Qt's own bars step back on Right); Home and End reach the ends.
TEST_F(ScrollBarTest, ArrowKeysStepTheWayTheyPoint) {
    RecordDialog dialog(true);
    std::vector<int> positions;
    driver.AnswerDialog(IDD_MULTI_LOCALIZED)
        .Run([&](CWnd& w) {
            CScrollBar* bar = static_cast<CDialog&>(w).GetScrollBar(kIdcRecordScroll);
            ASSERT_NE(bar, nullptr);
            for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_End,
                                Qt::Key_Home, Qt::Key_PageDown}) {
                // sendEvent delivers the key before it returns and does not take ownership, so the
                // event can live on the stack and the position can be read on the next line.
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QCoreApplication::sendEvent(bar->GetWidget(), &press);
                positions.push_back(bar->GetScrollPos());
            }
        })
        .Ok();
    dialog.DoModal();
    // Right, Right and Left go from 2 to 3, 4 and 3. End and Home reach the handler as SB_BOTTOM
    // and SB_TOP, which it does not act on, so 3 stays twice; Page Down then gives min(3 + 2, 4) =
    // 4.
    EXPECT_EQ(positions, (std::vector<int>{3, 4, 3, 3, 3, 4}));
    std::vector<Seen> expected = {{SB_LINERIGHT, 0, 2}, {SB_LINERIGHT, 0, 3}, {SB_LINELEFT, 0, 4},
                                  {SB_BOTTOM, 0, 3},    {SB_TOP, 0, 3},       {SB_PAGERIGHT, 0, 3}};
    EXPECT_EQ(dialog.seen, expected);
}

TEST_F(ScrollBarTest, ThumbStaysWhereTheHandlerLeavesIt) {
    // This handler never sets a position, so the thumb must still be at 2 after a line step, a
    // page step and a drag to 4.
    RecordDialog dialog(false);
    int after = -1;
    driver.AnswerDialog(IDD_MULTI_LOCALIZED)
        .Scroll(kIdcRecordScroll, SB_LINERIGHT)
        .Scroll(kIdcRecordScroll, SB_PAGERIGHT)
        .Scroll(kIdcRecordScroll, SB_THUMBPOSITION, 4)
        .Run([&](CWnd& w) {
            after = static_cast<CDialog&>(w).GetScrollBar(kIdcRecordScroll)->GetScrollPos();
        })
        .Ok();
    dialog.DoModal();
    EXPECT_EQ(after, 2);
    // Letting go of the thumb reports the track, the final position, and the end.
    std::vector<Seen> expected = {{SB_LINERIGHT, 0, 2},
                                  {SB_PAGERIGHT, 0, 2},
                                  {SB_THUMBTRACK, 4, 2},
                                  {SB_THUMBPOSITION, 4, 2},
                                  {SB_ENDSCROLL, 0, 2}};
    // The scripted SB_THUMBPOSITION alone produces the last three entries, each with the bar still
    // at 2, though the first two carry the dragged position 4.
    EXPECT_EQ(dialog.seen, expected);
}

TEST_F(ScrollBarTest, RangeAndPositionAreKeptInside) {
    CDialog dialog(133);
    driver.AnswerDialog(IDD_MULTI_LOCALIZED).Run([](CWnd& w) {
        CScrollBar* bar = static_cast<CDialog&>(w).GetScrollBar(kIdcRecordScroll);
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->IsVertical());
        // A range of one place leaves no position but 0, so the 5 set below is held to 0.
        bar->SetScrollRange(0, 0);
        int lo = -1, hi = -1;
        bar->GetScrollRange(&lo, &hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 0);
        // SetScrollPos returns the position before the call, not the new one.
        EXPECT_EQ(bar->SetScrollPos(5), 0);
        EXPECT_EQ(bar->GetScrollPos(), 0);
        bar->SetScrollRange(0, 16);
        EXPECT_EQ(bar->SetScrollPos(9), 0);
        // The return value 9 is the earlier position; the 30 is then held to the end of the range,
        // which is 16.
        EXPECT_EQ(bar->SetScrollPos(30), 9);
        EXPECT_EQ(bar->GetScrollPos(), 16);
    });
    dialog.DoModal();
}

// A message map entry for a given bar is looked up before the general OnHScroll. Both scrolls must
// go to the mapped method and neither to the override, so a dialog that has both does not handle
// one scroll twice.
TEST_F(ScrollBarTest, MapEntryForOneBarTakesPrecedence) {
    class Mapped : public CDialog {
    public:
        Mapped() : CDialog(IDD_NAMED_COLOR) {}
        int mapped = 0, fallback = 0;
        const MessageMap& GetMessageMap() const override {
            // The map is static because the method returns a reference to it, which must stay
            // valid after the call; it is built once, on first use.
            static const MessageMap map = {MapHScroll(&Mapped::OnColour, kIdcColourScroll)};
            return map;
        }
        void OnColour(UINT, UINT, CScrollBar*) { ++mapped; }
        void OnHScroll(UINT, UINT, CScrollBar*) override { ++fallback; }
    } dialog;
    driver.AnswerDialog(IDD_NAMED_COLOR)
        .Scroll(kIdcColourScroll, SB_LINERIGHT)
        .Scroll(kIdcColourScroll, SB_PAGERIGHT)
        .Ok();
    dialog.DoModal();
    EXPECT_EQ(dialog.mapped, 2);
    EXPECT_EQ(dialog.fallback, 0);
}

}  // namespace
