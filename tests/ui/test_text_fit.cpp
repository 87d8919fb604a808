// Every window of the resources, built as the program builds it: each label, button and group
// title fits its box in the font the window shows (measured with that font's metrics), and a
// screenshot of each goes to the build folder. The test runs at 1x and, with QT_SCALE_FACTOR
// set, at 2x.
#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/property_sheet.h"
#include "tests/ui/app_fixture.h"

namespace {

std::string ScaleName() {
    const char* scale = std::getenv("QT_SCALE_FACTOR");
    return scale && *scale ? std::string(scale) + "x" : std::string("1x");
}

QString Shown(const QString& text) {
    QString shown = text;
    return shown.remove(QRegularExpression("&(?!&)"));
}

// The texts of the window's controls that do not fit their boxes.
std::vector<std::string> ClippedTexts(QWidget* window) {
    std::vector<std::string> clipped;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        const QFontMetrics metrics(w->font());
        std::string what;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || label->frameShape() != QFrame::NoFrame) continue;
            int widestWord = 0;
            for (const QString& word : label->text().split(' ', Qt::SkipEmptyParts))
                widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
            const bool fits = widestWord <= label->width() &&
                              label->heightForWidth(label->width()) <= label->height();
            if (!fits) what = label->text().toStdString();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty()) continue;
            const int room = qobject_cast<QPushButton*>(w) ? 6 : metrics.height() + 4;
            if (metrics.horizontalAdvance(Shown(button->text())) + room > button->width())
                what = button->text().toStdString();
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (group->title().isEmpty()) continue;
            if (metrics.horizontalAdvance(group->title()) + 8 > group->width())
                what = group->title().toStdString();
        }
        if (!what.empty())
            clipped.push_back(what + " (" + std::to_string(w->width()) + "x" +
                              std::to_string(w->height()) + ")");
    }
    return clipped;
}

// The labels and buttons that stand in a group box but cross its frame or its title: each one
// whose centre lies in a group box's outline must lie within the box's contents.
std::vector<std::string> ControlsCrossingTheirGroup(QWidget* window) {
    std::vector<std::string> crossing;
    for (QGroupBox* group : window->findChildren<QGroupBox*>()) {
        if (!group->isVisibleTo(window) || !group->parentWidget()) continue;
        const QRect contents = group->contentsRect().translated(group->pos());
        for (QWidget* w :
             group->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w == group || !w->isVisibleTo(window)) continue;
            if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w)) continue;
            if (!group->geometry().contains(w->geometry().center())) continue;
            if (contents.contains(w->geometry())) continue;
            QString text;
            if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
            crossing.push_back(group->title().toStdString() + " / " + w->metaObject()->className() +
                               " \"" + text.toStdString() + "\" at y " + std::to_string(w->y()) +
                               ", contents from y " + std::to_string(contents.top()));
        }
    }
    return crossing;
}

}  // namespace

TEST_F(AppTest, EveryWindowsTextsFitTheirBoxes) {
    for (int id : DialogTemplateIds()) {
        const DialogTemplate* t = FindDialogTemplate(id);
        ASSERT_NE(t, nullptr);
        const std::string shot = Screenshot("window_" + std::to_string(id) + "_" + ScaleName());
        auto check = [&](CWnd& window) {
            EXPECT_EQ(ClippedTexts(window.GetWidget()), std::vector<std::string>{})
                << "template " << id << " \"" << t->caption << "\"";
            EXPECT_EQ(ControlsCrossingTheirGroup(window.GetWidget()), std::vector<std::string>{})
                << "template " << id << " \"" << t->caption << "\"";
            EXPECT_TRUE(GrabWindow(window, shot));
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
