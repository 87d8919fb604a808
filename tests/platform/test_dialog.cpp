// Dialogs built from templates: controls with their ids, kinds and places, routing of
// notifications to handlers, painting, modal results and the memory exception.
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWidget>

#include "platform/window_follow.h"
#include "resources/control_ids.h"
#include "tests/platform/platform_test.h"

namespace {

using DialogTest = PlatformTest;

// Pixel rectangle a template control should get.
QRect ExpectedRect(const ControlTemplate& c, DialogBaseUnits base) {
    // Each edge is converted on its own and the size comes from their difference, so two controls
    // that share an edge in units share it in pixels. With a base height of 13, y = 1 and cy = 1
    // give edges at 2 (1.625) and 3 (3.25), a height of 1, while converting cy alone would give 2.
    int left = DialogUnitsToPixelsX(c.x, base), top = DialogUnitsToPixelsY(c.y, base);
    int right = DialogUnitsToPixelsX(c.x + c.cx, base);
    int bottom = DialogUnitsToPixelsY(c.y + c.cy, base);
    return QRect(left, top, right - left, bottom - top);
}

// The test compares this with the exact name from the widget's meta-object, so a subclass with its
// own Q_OBJECT macro would not match. Only the edit depends on its style as well as its kind.
const char* QtClassOf(ControlKind kind, uint32_t style) {
    switch (kind) {
        case ControlKind::Static:
        case ControlKind::Icon:
            return "QLabel";
        case ControlKind::Edit:
            return (style & kCtlMultiLine) ? "QPlainTextEdit" : "QLineEdit";
        case ControlKind::PushButton:
            return "QPushButton";
        case ControlKind::CheckBox:
            return "QCheckBox";
        case ControlKind::RadioButton:
            return "QRadioButton";
        case ControlKind::GroupBox:
            return "QGroupBox";
        case ControlKind::ComboBox:
            return "QComboBox";
        case ControlKind::ListBox:
            return "QListView";
        case ControlKind::ListView:
            return "QTreeWidget";
        case ControlKind::ScrollBar:
            return "QScrollBar";
    }
    return "";
}

// In a window where nothing grows, the buttons keep their corner, but a button in a group box
// stays in the box, which keeps its place like the other controls.
// A plot with a list to its right: the plot takes the new width, the list (and its group box)
// keeps its width beside it, and both take the new height.
TEST(WindowFollow, GrowersSideBySideDoNotOverlap) {
    // The plot covers x 0 to 299 of a window 500 wide, and the three items stand to the right of
    // it.
    const QSize base(500, 300);
    const QRect plot(0, 0, 300, 280);
    // Of the flags after each rectangle, the first is set for the list and the second for its
    // group box. The last item, a label, has none set.
    std::vector<FollowItem> items = {{QRect(320, 40, 170, 200), true, false, false, false},
                                     {QRect(315, 30, 180, 215), false, true, false, false},
                                     {QRect(320, 10, 100, 12), false, false, false, false}};
    const std::vector<WindowFollow> follows = LayOutFollowers(items, plot, base);
    ASSERT_EQ(follows.size(), items.size());
    const int dx = 200, dy = 100;
    // The grown plot reaches x = 499. The list starts at 320 + 200 = 520 and its box at 315 + 200
    // = 515, so neither overlaps the plot once they have moved.
    const QRect grownPlot(plot.topLeft(), plot.size() + QSize(dx, dy));
    // Only the list and its box grow in height. The label is checked apart, for its sideways move
    // alone.
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(follows[i].growX);
        EXPECT_TRUE(follows[i].moveX);
        EXPECT_TRUE(follows[i].growY);
        const QRect place = FollowedPlace(items[i].place, follows[i], dx, dy);
        EXPECT_EQ(place.width(), items[i].place.width());
        EXPECT_EQ(place.height(), items[i].place.height() + dy);
        EXPECT_FALSE(place.intersects(grownPlot));
        // The gap to the window's right edge is kept: the list ends at 489 of 500 before and at
        // 689 of 700 after, 11 pixels both times.
        EXPECT_EQ(place.right(), items[i].place.right() + dx);
    }
    // The label above the list goes along with it.
    EXPECT_TRUE(follows[2].moveX);
}

TEST(WindowFollow, ButtonsInAGroupBoxStayInItWhereNothingGrows) {
    // The group box covers x 200 to 389 and y 10 to 289, and the cases are placed around that. The
    // button below it starts at y = 292, just outside, and so follows the window's corner, while
    // the one at y = 250 is held by the box.
    const QSize base(400, 300);
    struct Case {
        const char* what;
        FollowItem item;
        bool moveX, moveY;
    };
    // The third flag marks a button and the fourth a field. Outside the box a button follows the
    // edges it is near: at the bottom left it moves down only, at the top left not at all.
    const Case cases[] = {
        {"group box", {QRect(200, 10, 190, 280), false, true, false, false}, false, false},
        {"button in the box", {QRect(300, 250, 80, 20), false, false, true, false}, false, false},
        {"button below the box", {QRect(300, 292, 80, 6), false, false, true, false}, true, true},
        {"button at the top left",
         {QRect(10, 10, 80, 20), false, false, true, false},
         false,
         false},
        {"button at the bottom left",
         {QRect(10, 250, 80, 20), false, false, true, false},
         false,
         true},
        {"field in the box", {QRect(210, 30, 100, 12), false, false, false, true}, false, false},
        {"label beside the box",
         {QRect(10, 100, 60, 12), false, false, false, false},
         false,
         false},
    };
    std::vector<FollowItem> items;
    for (const Case& c : cases) items.push_back(c.item);
    // The empty rectangle means there is no plot, and no item has the first flag set, so nothing
    // takes up the new space.
    const std::vector<WindowFollow> follows = LayOutFollowers(items, QRect(), base);
    ASSERT_EQ(follows.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(follows[i].moveX, cases[i].moveX);
        EXPECT_EQ(follows[i].moveY, cases[i].moveY);
        EXPECT_FALSE(follows[i].growX);
        EXPECT_FALSE(follows[i].growY);
        const QRect place = FollowedPlace(items[i].place, follows[i], 120, 80);
        // Moving must not change the size, whichever way the item goes.
        EXPECT_EQ(place.size(), items[i].place.size());
        // Only an item that moves both ways keeps its distance from the right edge. For the button
        // below the box that is 400 - 379 = 21 before and 520 - 499 = 21 after.
        if (cases[i].moveX && cases[i].moveY) {
            EXPECT_EQ(base.width() + 120 - place.right(), base.width() - items[i].place.right());
        }
    }
}

TEST(DialogUnits, ConvertWithRounding) {
    // Four horizontal units make one base width and eight vertical units one base height, so 442
    // units across are 442 * 6 / 4 = 663 pixels.
    DialogBaseUnits base{6, 13};
    EXPECT_EQ(DialogUnitsToPixelsX(4, base), 6);
    EXPECT_EQ(DialogUnitsToPixelsX(442, base), 663);
    EXPECT_EQ(DialogUnitsToPixelsY(8, base), 13);
    EXPECT_EQ(DialogUnitsToPixelsY(275, base), 447);  // 446.875 rounds up
    EXPECT_EQ(DialogUnitsToPixelsX(0, base), 0);
}

TEST_F(DialogTest, EveryTemplateBuildsWithItsControlsInPlace) {
    for (int id : DialogTemplateIds()) {
        const DialogTemplate* t = FindDialogTemplate(id);
        CDialog dialog(id);
        // A failed ASSERT in the lambda leaves only the lambda, not the test. This count, compared
        // after DoModal, shows whether the script ran and got through the whole list of controls.
        int checked = 0;
        driver.AnswerDialog(id).Run([&](CWnd& w) {
            auto& d = static_cast<CDialog&>(w);
            DialogBaseUnits base = d.GetBaseUnits();
            // The expected places are worked out from the same base units, so units that are far
            // too small would pass the comparisons below. These two limits catch that.
            ASSERT_GT(base.cx, 2);
            ASSERT_GT(base.cy, 6);
            CRect client;
            d.GetClientRect(&client);
            EXPECT_EQ(client.Width(), DialogUnitsToPixelsX(t->cx, base)) << id;
            EXPECT_EQ(client.Height(), DialogUnitsToPixelsY(t->cy, base)) << id;
            EXPECT_EQ(d.GetWindowText(), t->caption);
            for (const ControlTemplate& c : t->controls) {
                // Controls with kIdStatic are left out here and in the count of addressed controls
                // further down, so that the two totals can agree.
                if (c.id == kIdStatic) continue;
                CWnd* item = d.GetDlgItem(c.id);
                ASSERT_NE(item, nullptr) << id << "/" << c.id;
                EXPECT_EQ(item->GetDlgCtrlID(), c.id);
                QWidget* widget = item->GetWidget();
                EXPECT_STREQ(widget->metaObject()->className(), QtClassOf(c.kind, c.style))
                    << id << "/" << c.id;
                QRect expected = ExpectedRect(c, base);
                // A combo box's height in a template includes its drop-down list, so the closed
                // widget may be lower than the rectangle. Its corner and width must still match
                // exactly.
                if (c.kind == ControlKind::ComboBox) {
                    EXPECT_EQ(widget->geometry().topLeft(), expected.topLeft()) << c.id;
                    EXPECT_EQ(widget->width(), expected.width()) << c.id;
                    EXPECT_LE(widget->height(), expected.height()) << c.id;
                } else {
                    EXPECT_EQ(widget->geometry(), expected) << id << "/" << c.id;
                }
                // Visibility can be checked only while the dialog is on screen, which is why these
                // checks run inside the script and not after DoModal.
                EXPECT_EQ(item->IsWindowVisible(), !(c.style & kCtlHidden)) << c.id;
                EXPECT_EQ(item->IsWindowEnabled(), !(c.style & kCtlDisabled)) << c.id;
                // Edits are left out of the text check, and so are controls for which the template
                // gives no text.
                if (!c.text.empty() && c.kind != ControlKind::Edit) {
                    EXPECT_EQ(item->GetWindowText(), c.text) << c.id;
                }
                ++checked;
            }
        });
        // The script has no step that closes the dialog. The driver then ends it as cancelled, and
        // many tests below rely on that.
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << id;
        int addressed = 0;
        // The comparison adds 1 for each control with an id of its own and 0 for the others.
        for (const ControlTemplate& c : t->controls) addressed += c.id != kIdStatic;
        EXPECT_EQ(checked, addressed) << id;
        EXPECT_EQ(dialog.GetDlgItem(1), nullptr) << "controls outlive the window";
    }
}

TEST_F(DialogTest, TypedAccessMatchesTheControlKind) {
    // The plain number pins the value of the constant: the scripted answer is for
    // IDD_PRISOLT_DIALOG and is taken only if that is also 102.
    CDialog dialog(102);
    driver.AnswerDialog(IDD_PRISOLT_DIALOG).Run([](CWnd& w) {
        auto& d = static_cast<CDialog&>(w);
        // A typed getter gives null when the control exists but is of another kind. GetButton
        // accepts push buttons and radio buttons alike.
        EXPECT_NE(d.GetListCtrl(kIdcTagList), nullptr);
        EXPECT_EQ(d.GetListCtrl(kIdcBrowse), nullptr);
        EXPECT_NE(d.GetButton(kIdcBrowse), nullptr);
        EXPECT_NE(d.GetButton(kIdcDecimal), nullptr);
        EXPECT_EQ(d.GetEdit(kIdcFilePath), nullptr);
        // Three lookups here return null, but only this one is logged. The other two found a
        // control, just not of the kind asked for.
        EXPECT_EQ(d.GetDlgItem(4242), nullptr);
    });
    dialog.DoModal();
    // The id the template lacks is also reported as a fault of the window.
    ASSERT_EQ(driver.Problems().size(), 1u);
    EXPECT_NE(driver.Problems()[0].find("4242"), std::string::npos);
    driver.ClearLog();
}

TEST_F(DialogTest, AskingForAControlTheTemplateLacksIsReported) {
    // Each way of reaching a control, by setting its text, by typed getter or by reading its text,
    // has to report a missing id. A hidden control is still part of the template and must not be
    // reported.
    struct Case {
        const char* what;
        std::function<void(CDialog&)> ask;
        bool reported;
    } cases[] = {
        {"a control of the template", [](CDialog& d) { d.SetDlgItemText(kIdcFilePath, "x"); },
         false},
        {"a hidden control of the template", [](CDialog& d) { d.GetButton(IDOK); }, false},
        {"an id of another window", [](CDialog& d) { d.SetDlgItemText(kIdcXyzX, "1"); }, true},
        {"a typed getter", [](CDialog& d) { d.GetEdit(kIdcLargeText); }, true},
        {"a text read", [](CDialog& d) { d.GetDlgItemText(kIdcRecordCount); }, true},
    };
    for (const Case& c : cases) {
        CDialog dialog(IDD_PRISOLT_DIALOG);
        driver.AnswerDialog(IDD_PRISOLT_DIALOG).Run([&](CWnd& w) {
            c.ask(static_cast<CDialog&>(w));
        });
        dialog.DoModal();
        ASSERT_EQ(driver.Problems().size(), c.reported ? 1u : 0u) << c.what;
        if (c.reported) {
            // The message must name the template, so that the log tells which dialog was asked.
            EXPECT_NE(driver.Problems()[0].find("template " + std::to_string(IDD_PRISOLT_DIALOG)),
                      std::string::npos)
                << driver.Problems()[0];
        }
        // Each case expects the number of problems from its own dialog alone, so the log has to
        // start empty for the next one.
        driver.ClearLog();
    }
}

TEST_F(DialogTest, ComboItemsComeFromTheTemplate) {
    CDialog dialog(136);
    driver.AnswerDialog(IDD_EDIT_HEADER).Run([](CWnd& w) {
        CComboBox* intent = static_cast<CDialog&>(w).GetComboBox(kIdcComboIntent);
        ASSERT_NE(intent, nullptr);
        // The indexes used below start at 0, so 3 is the last of the four items.
        ASSERT_EQ(intent->GetCount(), 4);
        EXPECT_EQ(intent->GetLBText(1), "Media-relative Colorimetric");
        EXPECT_EQ(intent->GetLBText(3), "ICC-absolute Colorimetric");
        // Filling the list from the template selects nothing. Code that needs a choice has to set
        // one itself.
        EXPECT_EQ(intent->GetCurSel(), CB_ERR);
    });
    dialog.DoModal();
}

// A dialog that counts every routed notification.
class RoutedDialog : public CDialog {
public:
    RoutedDialog() : CDialog(IDD_PRISOLT_DIALOG) {}
    // Events are kept in order in one list, while key codes go to a list of their own. A key that
    // has only a key-down handler therefore leaves no trace here.
    std::vector<std::string> events;
    std::vector<int> keys;
    bool spaceDownOnFocus = false;
    const MessageMap& GetMessageMap() const override {
        // The map is built on the first call and shared by all objects of the class. It holds
        // pointers to members, so a handler still runs on the dialog that got the notification.
        // Handlers may take a NotifyInfo or nothing.
        static const MessageMap map = {
            MapClicked(kIdcBrowse, &RoutedDialog::OnBrowse),
            MapClicked(kIdcDecimal, &RoutedDialog::OnRadio),
            MapClicked(kIdcHexadecimal, &RoutedDialog::OnRadio),
            MapDoubleClick(kIdcTagList, &RoutedDialog::OnDoubleClick),
            MapKeyDown(kIdcTagList, &RoutedDialog::OnKey),
            MapSetFocus(kIdcTagList, &RoutedDialog::OnFocus),
            MapReturn(kIdcTagList, &RoutedDialog::OnReturn),
        };
        return map;
    }
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        CListCtrl* list = GetListCtrl(kIdcTagList);
        list->InsertColumn(0, "#", LVCFMT_LEFT, 50);
        list->InsertColumn(1, "Signature", LVCFMT_LEFT, 100);
        for (int i = 0; i < 5; ++i) {
            // InsertItem creates the row with the text of column 0. The row must exist before
            // SetItemText can fill column 1.
            list->InsertItem(i, std::to_string(i));
            list->SetItemText(i, 1, "sig" + std::to_string(i));
        }
        return true;
    }
    void OnBrowse() { events.push_back("browse"); }
    void OnRadio(const NotifyInfo& info) { events.push_back("radio " + std::to_string(info.id)); }
    void OnDoubleClick() {
        // The row is read from the selection at the time of the notification, so the recorded
        // number also shows that the double click selected the row first.
        int row = GetListCtrl(kIdcTagList)->GetNextItem(-1, LVNI_SELECTED);
        events.push_back("double " + std::to_string(row));
    }
    void OnKey(const NotifyInfo& info) { keys.push_back(info.key); }
    void OnFocus() {
        events.push_back("focus");
        // GetKeyState is negative while a key is down. The state is saved here because the key has
        // been let go again by the time the script goes on.
        spaceDownOnFocus = GetKeyState(VK_SPACE) < 0;
    }
    void OnReturn() { events.push_back("return"); }
};

TEST_F(DialogTest, NotificationsReachTheirHandlers) {
    RoutedDialog dialog;
    // The steps run in this order inside DoModal, and the expected events below follow the same
    // order.
    driver.AnswerDialog(IDD_PRISOLT_DIALOG)
        .Click(kIdcBrowse)
        .Click(kIdcHexadecimal)
        .DoubleClickRow(kIdcTagList, 3)
        .KeyDown(kIdcTagList, 'A')
        .KeyDown(kIdcTagList, VK_DOWN)
        .KeyDown(kIdcTagList, VK_RETURN)
        .Run([](CWnd& w) { DriveFocus(w, kIdcTagList, VK_SPACE); })
        .Run([](CWnd& w) {
            auto& d = static_cast<RoutedDialog&>(w);
            EXPECT_EQ(d.GetCheckedRadioButton(kIdcDecimal, kIdcHexadecimal), kIdcHexadecimal);
            EXPECT_GE(GetKeyState(VK_SPACE), 0) << "the space bar was let go";
        })
        .Cancel();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The two keys 'A' and VK_DOWN add no event, and Return adds one through its own handler.
    // Focus appears only once, from the DriveFocus step, so the earlier steps on the list must not
    // report it.
    std::vector<std::string> expected = {"browse", "radio 1191", "double 3", "return", "focus"};
    EXPECT_EQ(dialog.events, expected);
    // Return reaches the key-down handler as well as the Return handler.
    EXPECT_EQ(dialog.keys, (std::vector<int>{'A', VK_DOWN, VK_RETURN}));
    EXPECT_TRUE(dialog.spaceDownOnFocus);
}

TEST_F(DialogTest, ListViewRowsColumnsAndSelection) {
    // RoutedDialog is used for its OnInitDialog, which fills the list with two columns and five
    // rows.
    RoutedDialog dialog;
    driver.AnswerDialog(IDD_PRISOLT_DIALOG).Run([](CWnd& w) {
        CListCtrl* list = static_cast<CDialog&>(w).GetListCtrl(kIdcTagList);
        EXPECT_EQ(list->GetColumnCount(), 2);
        EXPECT_EQ(list->GetColumnHeading(1), "Signature");
        EXPECT_EQ(list->GetColumnWidth(0), 50);
        EXPECT_EQ(list->GetItemCount(), 5);
        EXPECT_EQ(list->GetItemText(4, 1), "sig4");
        EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), -1);
        EXPECT_TRUE(list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED));
        // The search starts after the given row: from -1 it finds the selected row 2, and from 2
        // it finds nothing more and returns -1.
        EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 2);
        EXPECT_EQ(list->GetNextItem(2, LVNI_SELECTED), -1);
        EXPECT_EQ(list->GetNextItem(-1, LVNI_ALL), 0);
        // The list has columns 0 and 1 only, so writing to column 7 is refused.
        EXPECT_FALSE(list->SetItemText(0, 7, "x"));
        // An index past the end appends the row, and the return value is the place it really got:
        // 5 after rows 0 to 4.
        EXPECT_EQ(list->InsertItem(99, "end"), 5);
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        EXPECT_EQ(list->GetExtendedStyle(), LVS_EX_FULLROWSELECT);
        EXPECT_TRUE(list->DeleteAllItems());
        EXPECT_EQ(list->GetItemCount(), 0);
    });
    dialog.DoModal();
}

TEST_F(DialogTest, EnterAndEscapeFollowTheDefaultButton) {
    // The result is compared only when the key closes the dialog, so the 0 in the last case is
    // never looked at.
    struct Case {
        int templateId;
        int key;
        int result;
        bool open;
    } cases[] = {
        {IDD_LARGE_TEXT, Qt::Key_Return, IDOK, false},      // default OK button
        {IDD_LARGE_TEXT, Qt::Key_Escape, IDCANCEL, false},  // cancel, even with Cancel hidden
        {IDD_PRISOLT_DIALOG, Qt::Key_Return, 0, true},      // OK is disabled: Enter does nothing
    };
    for (const Case& c : cases) {
        CDialog dialog(c.templateId);
        bool stillOpen = false;
        driver.AnswerDialog(c.templateId).Run([&](CWnd& w) {
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
            // sendEvent delivers the key before it returns, so the next line already sees whether
            // the dialog is ending.
            QCoreApplication::sendEvent(w.GetWidget(), &press);
            stillOpen = static_cast<CDialog&>(w).IsModalRunning();
        });
        int result = dialog.DoModal();
        EXPECT_EQ(stillOpen, c.open) << c.templateId << " " << c.key;
        if (!c.open) {
            EXPECT_EQ(result, c.result) << c.templateId;
        }
    }
}

class PaintedDialog : public CDialog {
public:
    PaintedDialog() : CDialog(IDD_LARGE_TEXT) {}
    int paints = 0;
    CSize extent;
    void OnPaint() override {
        ++paints;
        CPaintDC dc(this);
        // This comes before SetBkMode, while the background is still opaque. The leading spaces
        // then show as a white cell with no glyph in it, which the test samples at (202, 202).
        dc.TextOut(200, 200, "   .");  // a fresh context fills text cells with white
        CPen red(PS_SOLID, 3, RGB(255, 0, 0));
        CBrush blue(RGB(0, 0, 255));
        CPen* oldPen = dc.SelectObject(&red);
        CBrush* oldBrush = dc.SelectObject(&blue);
        dc.MoveTo(2, 2);
        dc.LineTo(60, 2);
        // The box from 100 to 140 puts the centre of the ellipse at (120, 120), the pixel the test
        // reads for the brush.
        dc.Ellipse(100, 100, 140, 140);
        // Three points make two segments: along y = 300, then up x = 40 from 300 to 280. The test
        // samples the second one at y = 290.
        CPoint corner[] = {{2, 300}, {40, 300}, {40, 280}};
        dc.Polyline(corner, 3);
        // The pen and brush are declared after dc and so are destroyed before it. Putting the old
        // ones back first keeps the context from holding objects that are gone.
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        CFont font;
        font.CreateFont(12, 0, 0, 0, 0, false, false, false, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_ROMAN, nullptr);
        CFont* oldFont = dc.SelectObject(&font);
        dc.SetTextColor(RGB(0, 128, 0));
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(200, 10, "Channel #0");
        // The extent depends on the selected font, so it has to be measured before the old font
        // goes back.
        extent = dc.GetTextExtent("Channel #0");
        dc.SelectObject(oldFont);
    }
};

TEST_F(DialogTest, PaintDrawsOnTheClientArea) {
    // The directory and the picture in it are deleted at the end of the test, so the image is
    // loaded while dir is still alive.
    QTemporaryDir dir;
    std::string png = dir.filePath("painted.png").toStdString();
    PaintedDialog dialog;
    // Hide the edit so the painting of the dialog itself shows.
    driver.AnswerDialog(IDD_LARGE_TEXT)
        .Run([](CWnd& w) { w.GetDlgItem(kIdcLargeText)->ShowWindow(SW_HIDE); })
        .Grab(png);
    dialog.DoModal();
    // The window system may ask for more than one painting, so only a lower limit is certain.
    ASSERT_GE(dialog.paints, 1);
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(30, 2), QColor(255, 0, 0));     // the red line
    EXPECT_EQ(image.pixelColor(120, 120), QColor(0, 0, 255));  // inside the blue ellipse
    EXPECT_EQ(image.pixelColor(40, 290), QColor(255, 0, 0));   // the polyline's upright
    EXPECT_NE(image.pixelColor(80, 200), QColor(255, 0, 0));   // background stays
    EXPECT_GT(dialog.extent.cx, 20);
    EXPECT_GT(dialog.extent.cy, 8);
    // Glyph shapes and smoothing differ between fonts, so no single pixel can be named. It is
    // enough that one pixel in the measured text box is clearly green, and the limits of 60 leave
    // room for smoothed edges.
    bool green = false;
    for (int y = 10; y < 10 + dialog.extent.cy && !green; ++y) {
        for (int x = 200; x < 200 + dialog.extent.cx; ++x) {
            QColor c = image.pixelColor(x, y);
            green = green || (c.green() > 60 && c.red() < 60 && c.blue() < 60);
        }
    }
    EXPECT_TRUE(green) << "text drawn in its colour";
    EXPECT_EQ(image.pixelColor(202, 202), QColor(255, 255, 255));
    // This pixel is above the text cell and must differ from it. Otherwise the white at (202, 202)
    // could be just the dialog's background.
    EXPECT_NE(image.pixelColor(202, 180), QColor(255, 255, 255));
}

TEST_F(DialogTest, DashedPensOnlyWhenThin) {
    class Dashes : public CDialog {
    public:
        Dashes() : CDialog(IDD_LARGE_TEXT) {}
        void OnPaint() override {
            CPaintDC dc(this);
            CPen thin(PS_DASH, 1, RGB(0, 0, 0));
            // GDI draws dashes only with pens one pixel wide, and a wider PS_DASH pen gives a
            // solid line.
            CPen wide(PS_DASH, 3, RGB(0, 0, 0));
            dc.SelectObject(&thin);
            dc.MoveTo(0, 5);
            dc.LineTo(200, 5);
            dc.SelectObject(&wide);
            dc.MoveTo(0, 20);
            dc.LineTo(200, 20);
        }
    } dialog;
    QTemporaryDir dir;
    std::string png = dir.filePath("dash.png").toStdString();
    driver.AnswerDialog(IDD_LARGE_TEXT)
        .Run([](CWnd& w) { w.GetDlgItem(kIdcLargeText)->ShowWindow(SW_HIDE); })
        .Grab(png);
    dialog.DoModal();
    QImage image(QString::fromStdString(png));
    int thinInk = 0, wideInk = 0;
    for (int x = 0; x < 200; ++x) {
        // Each comparison adds 1 for a black pixel, so both sums count the inked columns out of
        // 200.
        thinInk += image.pixelColor(x, 5) == QColor(0, 0, 0);
        wideInk += image.pixelColor(x, 20) == QColor(0, 0, 0);
    }
    // The lower limit shows that the thin line was drawn at all, since a missing line would also
    // pass the check for gaps.
    EXPECT_GT(thinInk, 40);
    EXPECT_LT(thinInk, 180) << "gaps between the dashes";
    // One pixel is allowed for the end of the line, which may not be drawn.
    EXPECT_GE(wideInk, 199);
}

class FailingDialog : public CDialog {
public:
    FailingDialog() : CDialog(IDD_PRISOLT_DIALOG) {}
    int after = 0;
    const MessageMap& GetMessageMap() const override {
        static const MessageMap map = {MapClicked(kIdcBrowse, &FailingDialog::OnBrowse),
                                       MapClicked(kIdcSaveAs, &FailingDialog::OnSave)};
        return map;
    }
    void OnBrowse() { AfxThrowMemoryException(); }
    // The counter shows that a handler still runs after an earlier one has thrown.
    void OnSave() { ++after; }
};

TEST_F(DialogTest, MemoryExceptionInAHandlerIsShownAndTheDialogGoesOn) {
    FailingDialog dialog;
    driver.AnswerDialog(IDD_PRISOLT_DIALOG).Click(kIdcBrowse).Click(kIdcSaveAs).Ok();
    // OK is hidden and disabled in this template: the click is refused and recorded.
    int result = dialog.DoModal();
    // The one problem is the refused click. The exception itself is not logged as a problem, and
    // neither is its message box, for which no answer was scripted.
    ASSERT_EQ(driver.Problems().size(), 1u);
    driver.ClearLog();
    // The script ends with the dialog still open, so the result is that of a cancelled dialog and
    // not IDOK.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.after, 1);
}

TEST_F(DialogTest, MemoryExceptionMessage) {
    FailingDialog dialog;
    driver.AnswerDialog(IDD_PRISOLT_DIALOG).Click(kIdcBrowse);
    dialog.DoModal();
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "Out of memory.");
    EXPECT_EQ(driver.MessageBoxes()[0].icon, MB_ICONERROR);
}

TEST_F(DialogTest, MemoryExceptionInInitDialogEndsDoModal) {
    class Broken : public CDialog {
    public:
        Broken() : CDialog(IDD_LARGE_TEXT) {}
        // The exception leaves the function before a value is returned, so the dialog never gets
        // as far as its loop and needs no scripted answer.
        bool OnInitDialog() override { AfxThrowMemoryException(); }
    } dialog;
    // The result is -1, the same as for a template that does not exist, but here a message box is
    // shown as well.
    EXPECT_EQ(dialog.DoModal(), -1);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, "Out of memory.");
}

TEST_F(DialogTest, EndDialogInInitDialogSkipsTheLoop) {
    class Quick : public CDialog {
    public:
        Quick() : CDialog(IDD_LARGE_TEXT) {}
        bool OnInitDialog() override {
            CDialog::OnInitDialog();
            // The result is kept until DoModal returns it, though no loop is running yet.
            // Returning true afterwards does not start one.
            EndDialog(42);
            return true;
        }
    } dialog;
    EXPECT_EQ(dialog.DoModal(), 42);
    // The driver has no record of this dialog, because it never came to the point where a script
    // would be run on it.
    EXPECT_TRUE(driver.Dialogs().empty());
}

TEST_F(DialogTest, UnknownTemplateFails) {
    CDialog dialog(9999);
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST_F(DialogTest, WindowOperations) {
    CDialog dialog(102);
    driver.AnswerDialog(IDD_PRISOLT_DIALOG).Run([](CWnd& w) {
        w.SetWindowText("Caption");
        EXPECT_EQ(w.GetWindowText(), "Caption");
        w.SetDlgItemText(kIdcFilePath, "/tmp/a.icc");
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), "/tmp/a.icc");
        w.SetDlgItemInt(kIdcSize, -5);
        EXPECT_EQ(w.GetDlgItemText(kIdcSize), "-5");
        bool ok = false;
        // The flag is what tells a real number from text that is none. The whole text must be a
        // number: "12x" is refused although it starts with digits.
        EXPECT_EQ(w.GetDlgItemInt(kIdcSize, &ok), -5);
        EXPECT_TRUE(ok);
        w.SetDlgItemText(kIdcSize, "12x");
        w.GetDlgItemInt(kIdcSize, &ok);
        EXPECT_FALSE(ok);
        CWnd* modify = w.GetDlgItem(kIdcModify);
        // ShowWindow returns whether the window was visible before the call: true when hiding a
        // visible button, false when showing a hidden one.
        EXPECT_TRUE(modify->ShowWindow(SW_HIDE));
        EXPECT_FALSE(modify->IsWindowVisible());
        EXPECT_FALSE(modify->ShowWindow(SW_SHOW));
        EXPECT_TRUE(modify->IsWindowVisible());
        CWnd* save = w.GetDlgItem(kIdcSaveAs);
        // EnableWindow answers the other way round: it returns true if the window was disabled
        // before. Disabling an enabled button therefore gives false, and enabling it again gives
        // true.
        EXPECT_FALSE(save->EnableWindow(false));
        EXPECT_FALSE(save->IsWindowEnabled());
        EXPECT_TRUE(save->EnableWindow(true));
        // Latin-1 bytes that are not UTF-8 survive as characters.
        w.SetDlgItemText(kIdcSize, std::string("caf\xE9"));
        // The single byte E9 is é in Latin-1, and it comes back as its UTF-8 form, C3 A9.
        EXPECT_EQ(w.GetDlgItemText(kIdcSize), "caf\xC3\xA9");
        CRect client;
        w.GetClientRect(&client);
        EXPECT_EQ(client.left, 0);
        EXPECT_GT(client.Width(), 400);
        CMenu* menu = w.GetSystemMenu(false);
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, 0x10, "&About Prisolt...");
        // The count covers only what was appended, and the separator is one of the items. The text
        // item is therefore at index 1.
        EXPECT_EQ(menu->GetMenuItemCount(), 2);
        EXPECT_EQ(menu->GetMenuItemID(1), 0x10u);
    });
    dialog.DoModal();
}

TEST_F(DialogTest, SystemMenuItemsReachOnSysCommand) {
    class WithMenu : public CDialog {
    public:
        WithMenu() : CDialog(IDD_PRISOLT_DIALOG) {}
        std::vector<UINT> commands;
        bool OnInitDialog() override {
            CDialog::OnInitDialog();
            CMenu* menu = GetSystemMenu(false);
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, 0x10, LoadResourceString(IDS_ABOUTBOX));
            return true;
        }
        // The override only records the id and does not pass it on, so the test sees exactly what
        // was sent.
        void OnSysCommand(UINT id, LPARAM) override { commands.push_back(id); }
    } dialog;
    driver.AnswerDialog(IDD_PRISOLT_DIALOG).SystemCommand(0x10);
    dialog.DoModal();
    EXPECT_EQ(dialog.commands, std::vector<UINT>{0x10});
}

TEST_F(DialogTest, NestedModalsTakeTheFollowingAnswers) {
    class Outer : public CDialog {
    public:
        Outer() : CDialog(IDD_PRISOLT_DIALOG) {}
        int inner = 0;
        int box = 0;
        const MessageMap& GetMessageMap() const override {
            static const MessageMap map = {MapClicked(kIdcBrowse, &Outer::OnBrowse)};
            return map;
        }
        void OnBrowse() {
            CDialog hex(IDD_HEX);
            // This runs a second modal loop inside the click handler. The outer script can go on
            // to its Cancel step only after the inner dialog and the message box have been
            // answered.
            inner = hex.DoModal();
            box = MessageBox("Replace?", "Question", MB_YESNO | MB_ICONQUESTION);
        }
    } dialog;
    // Answers are queued in the order in which the windows open: the outer dialog, the inner one,
    // then the message box.
    driver.AnswerDialog(IDD_PRISOLT_DIALOG).Click(kIdcBrowse).Cancel();
    driver.AnswerDialog(IDD_HEX).Click(IDOK);
    driver.AnswerMessageBox(IDNO);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.inner, IDOK);
    EXPECT_EQ(dialog.box, IDNO);
    ASSERT_EQ(driver.Dialogs().size(), 2u);
    EXPECT_EQ(driver.Dialogs()[0].templateId, IDD_HEX);  // the inner one closes first
    EXPECT_EQ(driver.Dialogs()[1].templateId, IDD_PRISOLT_DIALOG);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    // The box has an owner because MessageBox is called as a member of the dialog.
    EXPECT_TRUE(driver.MessageBoxes()[0].hasOwner);
    EXPECT_TRUE(driver.MessageBoxes()[0].scripted);
}

TEST_F(DialogTest, AnswerForAnotherTemplateIsNotTaken) {
    CDialog dialog(130);
    // The waiting answer is for another template, so the dialog with id 130 must leave it alone.
    // That dialog is cancelled and a problem logged, while the answer stays in the queue for the
    // second dialog below.
    driver.AnswerDialog(IDD_LARGE_TEXT).Ok();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(driver.Problems().size(), 1u);
    EXPECT_EQ(driver.PendingAnswers(), 1u);
    CDialog large(IDD_LARGE_TEXT);
    EXPECT_EQ(large.DoModal(), IDOK);
    driver.ClearLog();
}

TEST_F(DialogTest, WaitCursorNests) {
    CWnd window;
    EXPECT_EQ(WaitCursorDepth(), 0);
    // The depth goes to 1 here, to 2 with the CWaitCursor object, and back to 1 when that object
    // leaves its block.
    window.BeginWaitCursor();
    {
        CWaitCursor wait;
        EXPECT_EQ(WaitCursorDepth(), 2);
    }
    EXPECT_EQ(WaitCursorDepth(), 1);
    window.EndWaitCursor();
    // This call has no matching begin. The depth is already 0 and must not go below it, or the
    // next wait cursor would not show.
    window.EndWaitCursor();
    EXPECT_EQ(WaitCursorDepth(), 0);
}

}  // namespace

namespace {

TEST_F(DialogTest, AboutBoxShowsTheProgramIcon) {
    CDialog about(IDD_ABOUTBOX);
    // The size starts out invalid, so the comparison at the end fails if no label has a picture.
    QSize iconSize;
    driver.AnswerDialog(IDD_ABOUTBOX)
        .Run([&](CWnd& w) {
            for (QLabel* label : w.GetWidget()->findChildren<QLabel*>()) {
                // Labels that show text have a null pixmap and are passed over.
                if (!label->pixmap().isNull()) iconSize = label->pixmap().size();
            }
        })
        .Ok();
    EXPECT_EQ(about.DoModal(), IDOK);
    EXPECT_EQ(iconSize, QSize(32, 32));
}

}  // namespace

namespace {

TEST_F(DialogTest, MultiLineEditShowsLineBreaksAndReportsNoChangeForSetText) {
    class Report : public CDialog {
    public:
        Report() : CDialog(IDD_LARGE_TEXT) {}
        int changes = 0;
        const MessageMap& GetMessageMap() const override {
            // QPlainTextEdit signals a change when its text is set by code too, so a routed
            // notification here would count the dialog's own filling as typing by the user.
            static const MessageMap map = {MapEditChange(kIdcLargeText, &Report::OnChange)};
            return map;
        }
        void OnChange() { ++changes; }
    } dialog;
    // The widget is gone once DoModal returns, so what it showed is copied out while the script
    // runs.
    std::string shown, readBack;
    bool readOnly = false;
    driver.AnswerDialog(IDD_LARGE_TEXT)
        .Run([&](CWnd& w) {
            w.SetDlgItemText(kIdcLargeText, "Line one\r\nLine two\r\n");
            // The cast relies on the control being a multi-line edit in the template, since a
            // single-line one would be a QLineEdit.
            auto* edit = static_cast<QPlainTextEdit*>(w.GetDlgItem(kIdcLargeText)->GetWidget());
            shown = edit->toPlainText().toStdString();
            readBack = w.GetDlgItemText(kIdcLargeText);
            readOnly = static_cast<CDialog&>(w).GetEdit(kIdcLargeText)->IsReadOnly();
        })
        .Ok();
    dialog.DoModal();
    // The widget holds plain line feeds, and reading the text back through the dialog gives the CR
    // LF pairs again. Code that compares texts has to know which side it reads from.
    EXPECT_EQ(shown, "Line one\nLine two\n");
    EXPECT_EQ(readBack, "Line one\r\nLine two\r\n");
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(dialog.changes, 0);
}

}  // namespace

namespace {

TEST_F(DialogTest, HelpButtonRunsTheApplicationsHelp) {
    class HelpfulApp : public CWinApp {
    public:
        int helps = 0;
        void OnHelp() override { ++helps; }
    } app;
    // The application object is not handed to the dialog. It is enough that it exists when the
    // button is clicked, so it must be created first and outlive DoModal.
    CDialog dialog(102);
    // The second click shows that asking for help does not close the dialog.
    driver.AnswerDialog(IDD_PRISOLT_DIALOG).Click(ID_HELP).Click(ID_HELP);
    dialog.DoModal();
    EXPECT_EQ(app.helps, 2);
}

}  // namespace
