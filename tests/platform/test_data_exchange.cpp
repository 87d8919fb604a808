// Data exchange: members into controls and back, the checks and the layer's prompts.
#include "resources/control_ids.h"
#include "tests/platform/platform_test.h"

namespace {

using DataExchangeTest = PlatformTest;

// The header editor's template with a member of each kind.
class ExchangeDialog : public CDialog {
public:
    // The controls are chosen for their kind, not their label: the version field carries an int,
    // the model an unsigned and the manufacturer a double.
    ExchangeDialog() : CDialog(IDD_EDIT_HEADER) {}
    std::string cmm = "ADBE";
    int number = 7;
    unsigned count = 3;
    double value = 0.5;
    int flag = 1;
    int intent = 2;
    // The limits are members so that a test can move them before the dialog opens.
    int minValue = 0, maxValue = 65535;
    // Runs in both directions, filling the controls at the start and reading them on OK or
    // UpdateData(true). Each check directly follows the transfer of its member, because it judges
    // the value just moved.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, kIdcEditCmm, cmm);
        DDV_MaxChars(dx, cmm, 4);
        DDX_Text(dx, kIdcEditVersion, number);
        DDV_MinMaxInt(dx, number, minValue, maxValue);
        DDX_Text(dx, kIdcEditModel, count);
        DDX_Text(dx, kIdcEditManufacturer, value);
        DDX_CBIndex(dx, kIdcComboEmbedded, flag);
        DDX_CBIndex(dx, kIdcComboIntent, intent);
    }
};

TEST_F(DataExchangeTest, InitialisationPutsMembersIntoControls) {
    ExchangeDialog dialog;
    // 0.1 has no exact binary form; the control must still show "0.1" and not a long string of
    // digits.
    dialog.value = 0.1;
    // The answer is queued before DoModal, which blocks until the dialog ends; the steps run while
    // it is open.
    driver.AnswerDialog(IDD_EDIT_HEADER).Run([](CWnd& w) {
        auto& d = static_cast<CDialog&>(w);
        EXPECT_EQ(d.GetDlgItemText(kIdcEditCmm), "ADBE");
        EXPECT_EQ(d.GetDlgItemText(kIdcEditVersion), "7");
        EXPECT_EQ(d.GetDlgItemText(kIdcEditModel), "3");
        EXPECT_EQ(d.GetDlgItemText(kIdcEditManufacturer), "0.1");
        EXPECT_EQ(d.GetComboBox(kIdcComboEmbedded)->GetCurSel(), 1);
        EXPECT_EQ(d.GetDlgItemText(kIdcComboEmbedded), "Embedded in file");
        EXPECT_EQ(d.GetComboBox(kIdcComboIntent)->GetCurSel(), 2);
        // The character check also sets the limit of the edit control when the dialog is filled.
        EXPECT_EQ(d.GetEdit(kIdcEditCmm)->GetLimitText(), 4);
    });
    dialog.DoModal();
}

TEST_F(DataExchangeTest, OkReadsEveryControl) {
    ExchangeDialog dialog;
    // The default minimum of 0 would reject -12. The other texts probe the parsing: blanks around
    // a number, 4000000000, which is too large for an int but fits an unsigned, and an exponent.
    dialog.minValue = -100;
    driver.AnswerDialog(IDD_EDIT_HEADER)
        .SetText(kIdcEditCmm, "LINO")
        .SetText(kIdcEditVersion, " -12 ")
        .SetText(kIdcEditModel, "4000000000")
        .SetText(kIdcEditManufacturer, "1e3")
        .SelectCombo(kIdcComboEmbedded, 0)
        .SelectCombo(kIdcComboIntent, 3)
        .Ok();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.cmm, "LINO");
    EXPECT_EQ(dialog.number, -12);
    EXPECT_EQ(dialog.count, 4000000000u);
    EXPECT_DOUBLE_EQ(dialog.value, 1000.0);
    EXPECT_EQ(dialog.flag, 0);
    EXPECT_EQ(dialog.intent, 3);
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

// Scripted text is cut like typed text: of "ABCDEFG" only "ABCD" gets into the control, so the
// length check passes and OK closes the dialog.
TEST_F(DataExchangeTest, TypingStopsAtTheCharacterLimit) {
    ExchangeDialog dialog;
    driver.AnswerDialog(IDD_EDIT_HEADER).SetText(kIdcEditCmm, "ABCDEFG").Ok();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.cmm, "ABCD");
}

// Text that is no number and a number out of range get different prompts: 99999999999 doesn't fit
// an int and counts as no integer, while 70000 is read and then fails the range 0 to 65535.
TEST_F(DataExchangeTest, RejectedTextShowsThePromptAndKeepsTheOldValue) {
    struct Case {
        int id;
        const char* text;
        const char* prompt;
    } cases[] = {
        {kIdcEditVersion, "abc", "Please enter an integer."},
        {kIdcEditVersion, "", "Please enter an integer."},
        {kIdcEditVersion, "12abc", "Please enter an integer."},
        {kIdcEditVersion, "99999999999", "Please enter an integer."},
        {kIdcEditVersion, "70000", "Please enter an integer between 0 and 65535."},
        {kIdcEditVersion, "-1", "Please enter an integer between 0 and 65535."},
        {kIdcEditModel, "-3", "Please enter an integer."},
        {kIdcEditManufacturer, "x1", "Please enter a number."},
        {kIdcEditManufacturer, "2.5kg", "Please enter a number."},
    };
    for (const Case& c : cases) {
        // The driver outlives the cases, so its log is emptied to let each one expect exactly one
        // message box.
        driver.ClearLog();
        ExchangeDialog dialog;
        // Starts as true so that the test also fails if the scripted step never runs.
        bool updated = true;
        driver.AnswerDialog(IDD_EDIT_HEADER).SetText(c.id, c.text).Run([&](CWnd& w) {
            updated = static_cast<CDialog&>(w).UpdateData(true);
        });
        dialog.DoModal();
        EXPECT_FALSE(updated) << c.text;
        ASSERT_EQ(driver.MessageBoxes().size(), 1u) << c.text;
        EXPECT_EQ(driver.MessageBoxes()[0].text, c.prompt) << c.text;
        EXPECT_EQ(driver.MessageBoxes()[0].icon, MB_ICONEXCLAMATION);
        // Holds for 70000 and -1 as well: they parse, but a failed range check must still leave
        // the member at 7.
        EXPECT_EQ(dialog.number, 7) << c.text;
        EXPECT_EQ(dialog.count, 3u) << c.text;
        EXPECT_DOUBLE_EQ(dialog.value, 0.5) << c.text;
    }
}

// The first OK brings up the prompt and leaves the dialog running, which the step after it
// records. The corrected text lets the second OK close it, so only one message box appears in all.
TEST_F(DataExchangeTest, OkWithARejectedNumberKeepsTheDialogOpen) {
    ExchangeDialog dialog;
    bool openAfterOk = false;
    driver.AnswerDialog(IDD_EDIT_HEADER)
        .SetText(kIdcEditVersion, "abc")
        .Ok()
        .Run([&](CWnd& w) { openAfterOk = static_cast<CDialog&>(w).IsModalRunning(); })
        .SetText(kIdcEditVersion, "8")
        .Ok();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(dialog.number, 8);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
}

// Index 7 selects nothing and the combo box reports CB_ERR. Reading back then stores -1 in place
// of the 7, and text that matches no item gives -1 as well.
TEST_F(DataExchangeTest, ComboTypedOverOrOutOfRangeHasNoSelection) {
    ExchangeDialog dialog;
    dialog.intent = 7;  // no such item
    int shownIntent = 0;
    driver.AnswerDialog(IDD_EDIT_HEADER)
        .Run([&](CWnd& w) {
            shownIntent = static_cast<CDialog&>(w).GetComboBox(kIdcComboIntent)->GetCurSel();
        })
        .SetText(kIdcComboEmbedded, "Embedded somewhere")
        .Ok();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shownIntent, CB_ERR);
    EXPECT_EQ(dialog.intent, -1);
    EXPECT_EQ(dialog.flag, -1);
}

class RadioDialog : public CDialog {
public:
    RadioDialog() : CDialog(IDD_PRISOLT_DIALOG) {}
    int format = 1;
    // Only the first button of the group is named; the member is the position counted from it, so
    // decimal is 0 and hexadecimal 1.
    void DoDataExchange(CDataExchange* dx) override { DDX_Radio(dx, kIdcDecimal, format); }
};

TEST_F(DataExchangeTest, RadioGroupIndex) {
    // In the third case the group starts at 0 and a click on hexadecimal makes it 1. The last
    // starts with no button chosen, and -1 has to survive the round trip.
    struct Case {
        int initial;
        int click;  // 0: none
        int expected;
    } cases[] = {{1, 0, 1}, {0, 0, 0}, {0, kIdcHexadecimal, 1}, {1, kIdcDecimal, 0}, {-1, 0, -1}};
    for (const Case& c : cases) {
        RadioDialog dialog;
        dialog.format = c.initial;
        // Steps play in the order they are added, so the optional click has to be queued before
        // the step that reads the controls.
        auto& answer = driver.AnswerDialog(IDD_PRISOLT_DIALOG);
        if (c.click) answer.Click(c.click);
        answer.Run([](CWnd& w) { static_cast<CDialog&>(w).UpdateData(true); });
        dialog.DoModal();
        EXPECT_EQ(dialog.format, c.expected) << c.initial << " " << c.click;
    }
}

TEST_F(DataExchangeTest, ControlMemberSharesTheWidget) {
    class Bound : public CDialog {
    public:
        Bound() : CDialog(IDD_PRISOLT_DIALOG) {}
        CListCtrl list;
        void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kIdcTagList, list); }
        bool OnInitDialog() override {
            // The base class runs the data exchange that ties the member to the list widget, so
            // columns and items can be added only after this call.
            CDialog::OnInitDialog();
            list.InsertColumn(0, "#", LVCFMT_LEFT, 50);
            list.InsertItem(0, "0");
            return true;
        }
    } dialog;
    driver.AnswerDialog(IDD_PRISOLT_DIALOG).Run([](CWnd& w) {
        // The row was added through the member and is counted through the dialog's own lookup,
        // which shows that both reach one widget.
        EXPECT_EQ(static_cast<CDialog&>(w).GetListCtrl(kIdcTagList)->GetItemCount(), 1);
    });
    dialog.DoModal();
    // The member lives as long as the dialog object and so outlasts the window; it must then
    // report no window and no items instead of reaching for the destroyed widget.
    EXPECT_FALSE(dialog.list.IsWindow());
    EXPECT_EQ(dialog.list.GetItemCount(), 0) << "a closed window's control answers nothing";
}

TEST_F(DataExchangeTest, EditChangeOnEverySetTextAndTyping) {
    class Watch : public CDialog {
    public:
        Watch() : CDialog(IDD_NAMED_COLOR) {}
        std::vector<std::string> seen;
        const MessageMap& GetMessageMap() const override {
            // Built on the first call and shared by all objects of the class, which works because
            // it holds a pointer to the member function and no object.
            static const MessageMap map = {MapEditChange(kIdcColourIndex, &Watch::OnIndex)};
            return map;
        }
        // Reads the control during the notification, so the new text must already be in place when
        // the handler is called.
        void OnIndex() { seen.push_back(GetDlgItemText(kIdcColourIndex)); }
    } dialog;
    driver.AnswerDialog(IDD_NAMED_COLOR)
        .Run([](CWnd& w) {
            w.SetDlgItemText(kIdcColourIndex, "3");
            w.SetDlgItemText(kIdcColourIndex, "3");  // the same text is reported again
        })
        .SetText(kIdcColourIndex, "12")
        .Ok();
    dialog.DoModal();
    // Two program calls with the same text give two entries, and the scripted "12" gives one
    // entry, not one per character. Opening the dialog adds none.
    EXPECT_EQ(dialog.seen, (std::vector<std::string>{"3", "3", "12"}));
}

}  // namespace
