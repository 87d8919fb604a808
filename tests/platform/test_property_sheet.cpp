// Property sheets: pages built on first activation, OnSetActive on every activation, OK and
// Cancel through the pages, the title and the buttons the header flags ask for.
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include "resources/control_ids.h"
#include "tests/platform/platform_test.h"

namespace {

using PropertySheetTest = PlatformTest;

// A page that counts the calls the sheet makes to it, so that tests can check which pages were
// built, shown, accepted or cancelled. Building and activating go on to the base class, so the
// page works as usual; OK and Cancel are only counted.
class CountingPage : public CPropertyPage {
public:
    explicit CountingPage(int templateId) : CPropertyPage(templateId) {}
    int inits = 0, activations = 0, oks = 0, cancels = 0;
    // When false, the page refuses to be left, which holds back both a change of page and OK.
    bool allowLeave = true;
    std::string text;
    bool OnInitDialog() override {
        ++inits;
        return CPropertyPage::OnInitDialog();
    }
    bool OnSetActive() override {
        ++activations;
        return CPropertyPage::OnSetActive();
    }
    // With allowLeave false the base class is not asked at all, and the false result keeps this
    // page active.
    bool OnKillActive() override { return allowLeave && CPropertyPage::OnKillActive(); }
    void OnOK() override { ++oks; }
    void OnCancel() override { ++cancels; }
};

TEST_F(PropertySheetTest, PagesActivateAndCloseWithOk) {
    // The sheet is given pointers to the pages, so they are declared before it and outlive it.
    CountingPage first(IDD_NAMED_COLOR), second(IDD_MULTI_LOCALIZED), third(IDD_HEX);
    CPropertySheet sheet(IDS_LUT_SHEET);
    // Both flags are changed before DoModal, and the steps below then look for the two buttons on
    // the open sheet.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    EXPECT_EQ(sheet.GetTitle(), "ICC LUT");
    // The title from the string resource is replaced, and the open window must show the new one.
    sheet.SetTitle("AToB0 Tag");
    std::vector<std::string> tabs;
    // They start as true so that the false expected at the end can only come from the step having
    // run.
    bool applyShown = true, helpShown = true;
    driver.AnswerDialog()
        .Run([&](CWnd& w) {
            auto* tabWidget = w.GetWidget()->findChild<QTabWidget*>();
            for (int i = 0; i < tabWidget->count(); ++i) {
                tabs.push_back(tabWidget->tabText(i).toStdString());
            }
            EXPECT_EQ(w.GetWindowText(), "AToB0 Tag");
            applyShown = w.GetDlgItem(ID_APPLY_NOW)->IsWindowVisible();
            helpShown = w.GetDlgItem(IDHELP)->IsWindowVisible();
            // The second page has not been active yet, so its controls do not exist.
            EXPECT_EQ(second.GetDlgItem(kIdcRecordScroll), nullptr) << "built when first shown";
        })
        .SelectPage(1)
        .Run([&](CWnd& w) {
            auto& s = static_cast<CPropertySheet&>(w);
            EXPECT_EQ(s.GetActiveIndex(), 1);
            // Asked for a control, the sheet also looks in its active page, so a caller need not
            // know which page holds it.
            EXPECT_NE(w.GetDlgItem(kIdcRecordScroll), nullptr) << "controls of the active page";
            EXPECT_TRUE(driver.Problems().empty());
            // An id none of the pages' templates has is a fault; one of a page not yet
            // shown is not.
            EXPECT_EQ(w.GetDlgItem(kIdcXyzX), nullptr);
            EXPECT_EQ(driver.Problems().size(), 1u);
            EXPECT_EQ(w.GetDlgItem(kIdcHexList), nullptr);
            EXPECT_EQ(driver.Problems().size(), 1u);
            driver.ClearLog();
        })
        .Run([&](CWnd&) {
            // Built after the sheet is on screen, the page still shows its labels, the
            // unnumbered ones too.
            const auto labels =
                second.GetWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
            // Without this check an empty list would let the loop below pass without looking at
            // anything.
            EXPECT_FALSE(labels.isEmpty());
            for (QLabel* label : labels)
                EXPECT_TRUE(label->isVisible()) << label->text().toStdString();
        })
        .SelectPage(0)
        .SelectPage(1)
        .Ok();
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(tabs, (std::vector<std::string>{"Named Color Tag", "MultiLocalizedUnicodeType",
                                              "Private or UnknownTag"}));
    EXPECT_FALSE(applyShown);
    EXPECT_FALSE(helpShown);
    EXPECT_EQ(first.inits, 1);
    // Pages are active in the order 0, 1, 0, 1: the first on opening, then the three selections.
    // That makes two activations for each of the two pages but only one OnInitDialog, since coming
    // back to a page does not build it again.
    EXPECT_EQ(first.activations, 2);
    EXPECT_EQ(second.inits, 1);
    EXPECT_EQ(second.activations, 2);
    EXPECT_EQ(third.inits, 0);
    // OK reaches both pages that were shown, not just the active one.
    EXPECT_EQ(first.oks, 1);
    EXPECT_EQ(second.oks, 1);
    EXPECT_EQ(third.oks, 0) << "a page never shown is not asked";
    EXPECT_EQ(first.cancels, 0);
    // The page's window is gone once DoModal returns, while the page object and its counters
    // remain.
    EXPECT_FALSE(first.IsWindow());
}

TEST_F(PropertySheetTest, CancelAndAPageThatKeepsTheFocus) {
    CountingPage first(IDD_NAMED_COLOR), second(IDD_MULTI_LOCALIZED);
    // The first page refuses to be left, so SelectPage(1) leaves index 0 active and OK leaves the
    // sheet open. Cancel does not need the page's consent and closes it.
    first.allowLeave = false;
    CPropertySheet sheet("Property Sheet");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    // The value -1 is no page index, so it would show that the step never ran.
    int activeAfterSwitch = -1;
    bool openAfterOk = false;
    driver.AnswerDialog()
        .SelectPage(1)
        .Run([&](CWnd& w) { activeAfterSwitch = static_cast<CPropertySheet&>(w).GetActiveIndex(); })
        .Ok()
        .Run([&](CWnd&) { openAfterOk = true; })
        .Cancel();
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(activeAfterSwitch, 0);
    EXPECT_TRUE(openAfterOk);
    // The refusal comes before the new page is built, so the second page is never initialised.
    EXPECT_EQ(second.inits, 0);
    EXPECT_EQ(first.cancels, 1);
    // The page is asked whether it may be left before its OnOK, so a refused OK does not count as
    // accepted.
    EXPECT_EQ(first.oks, 0);
}

TEST_F(PropertySheetTest, PageHandlersAndApply) {
    class ScrollPage : public CountingPage {
    public:
        ScrollPage() : CountingPage(IDD_MULTI_LOCALIZED) {}
        int scrolls = 0;
        // The scroll bar belongs to the page's template, so its messages must arrive here and not
        // at the sheet.
        void OnHScroll(UINT, UINT, CScrollBar*) override { ++scrolls; }
    } page;
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&page);
    bool applyEnabled = false;
    driver.AnswerDialog()
        .Scroll(kIdcRecordScroll, SB_LINERIGHT)
        .Run([&](CWnd& w) {
            EXPECT_TRUE(w.GetDlgItem(ID_APPLY_NOW)->IsWindowVisible());
            // Without PSH_NOAPPLYNOW the Apply button is shown, but it stays disabled until a page
            // reports a change through SetModified.
            EXPECT_FALSE(w.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
            page.SetModified(true);
            applyEnabled = w.GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled();
        })
        .Click(ID_APPLY_NOW)
        .Ok();
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(page.scrolls, 1);
    EXPECT_TRUE(applyEnabled);
    // Apply runs the page's OnOK and leaves the sheet open, so the later OK runs it a second time.
    EXPECT_EQ(page.oks, 2) << "Apply, then OK";
}

}  // namespace

namespace {

TEST_F(PropertySheetTest, PagesPaintOnTheirClientArea) {
    class PlotPage : public CPropertyPage {
    public:
        PlotPage() : CPropertyPage(IDD_LUT_INPUT_PAGE) {}
        CRect client;
        void OnPaint() override {
            // The size is kept in a member, because it is compared with the image after the sheet
            // has closed.
            GetClientRect(&client);
            CPaintDC dc(this);
            dc.FillSolidRect(CRect(10, 10, 50, 50), RGB(0, 160, 0));
        }
    } page;
    CPropertySheet sheet("Input");
    sheet.AddPage(&page);
    QTemporaryDir dir;
    std::string png = dir.filePath("page.png").toStdString();
    bool grabbed = false;
    // The picture is taken while the sheet is open, as the page has a window only then.
    driver.AnswerDialog().Run([&](CWnd&) { grabbed = GrabWindow(page, png); }).Ok();
    EXPECT_EQ(sheet.DoModal(), IDOK);
    ASSERT_TRUE(grabbed);
    QImage image(QString::fromStdString(png));
    // The filled square covers pixels 10 to 49 each way, so (30, 30) lies inside it and (60, 60)
    // outside.
    EXPECT_EQ(image.pixelColor(30, 30), QColor(0, 160, 0));
    EXPECT_NE(image.pixelColor(60, 60), QColor(0, 160, 0));
    const DialogTemplate* t = FindDialogTemplate(IDD_LUT_INPUT_PAGE);
    EXPECT_GT(page.client.Width(), t->cx);  // pixels, more than one per dialog unit
    // Equal widths show that the image covers exactly the client area, so the pixel positions
    // above are client coordinates.
    EXPECT_EQ(page.client.Width(), image.width());
}

}  // namespace
