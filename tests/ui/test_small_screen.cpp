// On a small screen at twice the size the windows still fit: a window whose template is larger
// than the screen is built in a smaller font, in proportion, so that the whole of it (its Close
// button included) stands on the screen and every text still fits its box.
#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window_follow.h"
#include "tests/common/corpus.h"
#include "tests/ui/app_fixture.h"

namespace {

// A 1280 by 800 laptop screen at twice the size: 640 by 400 device-independent pixels.
const bool kSmallScreen = [] {
    const std::string platform =
        std::string("offscreen:configfile=") + PRISOLT_TEST_DATA_DIR + "/small_screen.json";
    return setenv("QT_QPA_PLATFORM", platform.c_str(), 1) == 0 &&
           setenv("QT_SCALE_FACTOR", "2", 1) == 0;
}();

QString Shown(const QString& text) {
    QString shown = text;
    return shown.remove(QRegularExpression("&(?!&)"));
}

// How many lines of the font a text of this height holds.
int LinesOf(int height, const QFontMetrics& metrics) {
    return (height + metrics.lineSpacing() / 2) / metrics.lineSpacing();
}

// The visible controls that stand outside the window or whose text does not fit them.
std::vector<std::string> ControlsThatDoNotFit(QWidget* window) {
    std::vector<std::string> problems;
    const QRect client = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow()) continue;
        const QRect place(w->mapTo(window, QPoint(0, 0)), w->size());
        const QFontMetrics metrics(w->font());
        std::string text;
        bool fits = true;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text().toStdString();
            const int room = qobject_cast<QPushButton*>(w) ? 6 : metrics.height() + 4;
            fits = button->text().isEmpty() ||
                   metrics.horizontalAdvance(Shown(button->text())) + room <= button->width();
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text().toStdString();
            int widestWord = 0;
            for (const QString& word : label->text().split(' ', Qt::SkipEmptyParts))
                widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
            // Every line the text wraps to has room: the layout may round a line to a pixel
            // more than the font's height, which loses no letter, and the empty line after a
            // closing line break (the illuminant's value has one) shows nothing.
            const int emptyLast = label->text().endsWith('\n') ? 1 : 0;
            const bool lines = label->wordWrap()
                                   ? LinesOf(label->heightForWidth(label->width()), metrics) <=
                                         std::max(1, label->height() / metrics.height()) + emptyLast
                                   : metrics.horizontalAdvance(label->text()) <= label->width();
            fits = label->text().isEmpty() || label->frameShape() != QFrame::NoFrame ||
                   (widestWord <= label->width() && lines);
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            text = group->title().toStdString();
            fits = metrics.horizontalAdvance(group->title()) + 8 <= group->width();
        }
        if (!client.contains(place)) problems.push_back("outside the window: \"" + text + "\"");
        if (!fits)
            problems.push_back("cut: \"" + text + "\" in " + std::to_string(w->width()) + "x" +
                               std::to_string(w->height()));
    }
    return problems;
}

}  // namespace

TEST_F(AppTest, MainWindowFitsASmallScreenAtTwiceTheSize) {
    ASSERT_TRUE(kSmallScreen);
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QSize available = screen->availableGeometry().size();
    ASSERT_EQ(available, QSize(640, 400)) << "the screen is not the small one asked for";
    const std::string path = "/usr/share/color/icc/colord/sRGB.icc";
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        QWidget* window = w.GetWidget();
        // The window and the window manager's frame around it stand on the screen.
        EXPECT_LE(window->width() + kFrameRoomWidth, available.width());
        EXPECT_LE(window->height() + kFrameRoomHeight, available.height());
        EXPECT_LE(window->minimumWidth() + kFrameRoomWidth, available.width());
        EXPECT_LE(window->minimumHeight() + kFrameRoomHeight, available.height());
        // All of it is inside and readable: the header's rows, the tag table, Close and Help.
        EXPECT_EQ(ControlsThatDoNotFit(window), std::vector<std::string>{});
        const QWidget* close = w.GetDlgItem(IDCANCEL)->GetWidget();
        EXPECT_TRUE(window->rect().contains(QRect(close->pos(), close->size())));
        // Smaller, but still a size one can read.
        EXPECT_GE(window->font().pointSizeF(), 8 * kLeastFontShare);
        EXPECT_TRUE(GrabWindow(w, Screenshot("main_window_small_screen_2x")));
    });
}
