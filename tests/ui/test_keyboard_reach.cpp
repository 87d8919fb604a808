// Every window of the resources, built as the program builds it, walked with Tab as a user
// walks it: every control that changes what the window shows (buttons, check boxes, fields
// that take typing, lists, combo boxes, scroll bars) is reached, and so is each group of radio
// buttons.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTreeWidget>

#include "platform/property_sheet.h"
#include "tests/ui/app_fixture.h"

namespace {

bool ChangesWhatIsShown(QWidget* w) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return !edit->isReadOnly();
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QScrollBar*>(w);
}

bool PartOfAControl(QWidget* w, QWidget* window) {
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QComboBox*>(p)) return true;
    return false;
}

std::string Describe(QWidget* w) {
    std::string text = w->metaObject()->className();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        text += " \"" + button->text().toStdString() + "\"";
    return text + " at " + std::to_string(w->x()) + "," + std::to_string(w->y());
}

// The controls of the window a walk with Tab never reaches.
std::vector<std::string> Unreached(QWidget* window) {
    QApplication::setActiveWindow(window);
    window->activateWindow();
    QSet<QWidget*> reached;
    QWidget* start = window->focusWidget();
    if (!start) {
        window->nextInFocusChain()->setFocus(Qt::TabFocusReason);
        start = window->focusWidget();
    }
    const int steps = 3 * int(window->findChildren<QWidget*>().size()) + 4;
    for (int k = 0; k < steps && window->focusWidget(); ++k) {
        QWidget* focused = window->focusWidget();
        reached.insert(focused);
        // A list view's focus may rest on its viewport or a scroll bar inside it.
        for (QWidget* p = focused->parentWidget(); p && p != window; p = p->parentWidget())
            reached.insert(p);
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    std::vector<std::string> missed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || !ChangesWhatIsShown(w)) continue;
        // The parts of a list, a combo box or a text box (its header, its scroll bars, its
        // line) move with the keys of the control they belong to.
        if (PartOfAControl(w, window)) continue;
        if (reached.contains(w)) continue;
        // Tab reaches one button of a group of radio buttons; the arrows choose among them.
        if (auto* radio = qobject_cast<QRadioButton*>(w); radio && radio->group()) {
            bool groupReached = false;
            for (QAbstractButton* b : radio->group()->buttons())
                groupReached |= reached.contains(b);
            if (groupReached) continue;
        }
        missed.push_back(Describe(w));
    }
    return missed;
}

}  // namespace

TEST_F(AppTest, TabReachesEveryControlThatChangesWhatIsShown) {
    for (int id : DialogTemplateIds()) {
        const DialogTemplate* t = FindDialogTemplate(id);
        ASSERT_NE(t, nullptr);
        auto check = [&](CWnd& window) {
            EXPECT_EQ(Unreached(window.GetWidget()), std::vector<std::string>{})
                << "template " << id << " \"" << t->caption << "\"";
        };
        if (t->style & kDlgChild) {
            CPropertyPage page(id);
            CPropertySheet sheet("Page");
            sheet.AddPage(&page);
            driver->AnswerDialog().Run([&](CWnd& s) { check(s); });
            sheet.DoModal();
        } else {
            CDialog dialog(id);
            driver->AnswerDialog(id).Run([&](CWnd& d) { check(d); });
            dialog.DoModal();
        }
    }
}
