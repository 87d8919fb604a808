// List boxes: stored lines, sorted insertion, and lines formatted on demand for big dumps.
#include <QListView>
#include <cstdio>

#include "resources/control_ids.h"
#include "tests/common/corpus.h"
#include "tests/platform/platform_test.h"

namespace {

using ListBoxTest = PlatformTest;

// A dump line of 16 bytes, the way the hex viewer shows them.
std::string DumpLine(const std::vector<uint8_t>& bytes, int64_t line) {
    // A full line takes 8 digits, 3 spaces and 16 times 3 characters, 59 in all with a null after
    // them, so 80 is enough.
    char text[80];
    int n = std::snprintf(text, sizeof text, "%08X   ", unsigned(line * 16));
    for (int64_t i = line * 16; i < std::min<int64_t>(line * 16 + 16, bytes.size()); ++i) {
        n += std::snprintf(text + n, sizeof text - size_t(n), " %02X", bytes[size_t(i)]);
    }
    return text;
}

// The same lines go through the list box twice, first added as strings, then from a callback, and
// both ways must give the same rows. The vectors live outside the handler so that they can be
// compared after DoModal.
TEST_F(ListBoxTest, LinesFromASourceEqualTheStoredLines) {
    std::vector<uint8_t> bytes = PatternBytes(16 * 300 + 5);
    // Rounds up, so the 5 bytes left over get a line of their own: (4805 + 15) / 16 is 301.
    int64_t count = int64_t((bytes.size() + 15) / 16);
    std::vector<std::string> stored, onDemand;
    CDialog dialog(130);
    driver.AnswerDialog(IDD_HEX).Run([&](CWnd& w) {
        CListBox* list = static_cast<CDialog&>(w).GetListBox(kIdcHexList);
        for (int64_t i = 0; i < count; ++i) EXPECT_EQ(list->AddString(DumpLine(bytes, i)), i);
        for (int i = 0; i < list->GetCount(); ++i) stored.push_back(list->GetText(i));
        // The source has to replace the stored lines, not follow them: 602 rows would make
        // onDemand differ from stored.
        list->SetLineSource(count, [&](int64_t i) { return DumpLine(bytes, i); });
        auto* view = static_cast<QListView*>(list->GetWidget());
        for (int i = 0; i < view->model()->rowCount(); ++i) {
            onDemand.push_back(view->model()->index(i, 0).data().toString().toStdString());
        }
        // With uniform sizes Qt may take the first row's size for the others instead of asking for
        // each.
        EXPECT_TRUE(view->uniformItemSizes());
    });
    dialog.DoModal();
    // An assertion, since stored.back() below needs at least one line.
    ASSERT_EQ(stored.size(), size_t(count));
    EXPECT_EQ(onDemand, stored);
    EXPECT_EQ(stored.back(), DumpLine(bytes, count - 1));
}

// Every line, stored or formatted, shows whole in its tooltip, however narrow the list.
TEST_F(ListBoxTest, EachLineIsItsOwnTooltip) {
    const std::vector<uint8_t> bytes = PatternBytes(16 * 3);
    CDialog dialog(130);
    driver.AnswerDialog(IDD_HEX).Run([&](CWnd& w) {
        CListBox* list = static_cast<CDialog&>(w).GetListBox(kIdcHexList);
        auto* view = static_cast<QListView*>(list->GetWidget());
        const std::string wide = "Rec. 2020: " + std::string(400, 'x') + " covers 44.9% of it";
        list->AddString(wide);
        EXPECT_EQ(view->model()->index(0, 0).data(Qt::ToolTipRole).toString().toStdString(), wide);
        list->SetLineSource(3, [&](int64_t i) { return DumpLine(bytes, i); });
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(view->model()->index(i, 0).data(Qt::ToolTipRole).toString().toStdString(),
                      DumpLine(bytes, i));
    });
    dialog.DoModal();
}

TEST_F(ListBoxTest, ManyMegabytesOpenWithoutFormattingEveryLine) {
    std::vector<uint8_t> bytes = PatternBytes(8 << 20);
    // 8388608 bytes make 524288 lines, so a walk over the whole list would push the counter far
    // beyond the limit of 5000 below.
    int64_t count = int64_t(bytes.size() / 16);
    int64_t formatted = 0;
    CDialog dialog(130);
    driver.AnswerDialog(IDD_HEX).Run([&](CWnd& w) {
        CListBox* list = static_cast<CDialog&>(w).GetListBox(kIdcHexList);
        list->SetLineSource(count, [&](int64_t i) {
            ++formatted;
            return DumpLine(bytes, i);
        });
        EXPECT_EQ(list->GetCount(), count);
        EXPECT_EQ(list->SetCurSel(int(count - 1)), int(count - 1));
        EXPECT_EQ(list->GetCurSel(), int(count - 1));
        EXPECT_EQ(list->GetText(int(count - 1)), DumpLine(bytes, count - 1));
        w.GetWidget()->grab();  // paints the visible rows
    });
    dialog.DoModal();
    EXPECT_LT(formatted, 5000) << "only the rows shown are formatted";
    // A count of zero would mean that the source was never asked, and the limit above would prove
    // nothing.
    EXPECT_GT(formatted, 0);
}

TEST_F(ListBoxTest, SortedListInsertsInOrderAndResets) {
    CDialog dialog(133);
    driver.AnswerDialog(IDD_MULTI_LOCALIZED).Run([](CWnd& w) {
        CListBox* list = static_cast<CDialog&>(w).GetListBox(kIdcStringList);
        EXPECT_EQ(list->AddString("00000010    b"), 0);
        // The sorted place comes back, not the order of adding: this line goes before the first
        // one, which moves to index 1.
        EXPECT_EQ(list->AddString("00000000    a"), 0);
        EXPECT_EQ(list->AddString("00000020    c"), 2);
        EXPECT_EQ(list->GetText(1), "00000010    b");
        list->ResetContent();
        EXPECT_EQ(list->GetCount(), 0);
        EXPECT_EQ(list->GetCurSel(), LB_ERR);
    });
    dialog.DoModal();
}

}  // namespace
