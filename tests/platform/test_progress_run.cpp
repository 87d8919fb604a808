// Long work runs off the interface thread, shows its progress and stops when cancelled.
#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/progress_run.h"
#include "tests/platform/platform_test.h"

namespace {

QProgressDialog* OpenProgressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// Work that reports its share until told to stop, for at most a few seconds.
void SlowWork(const WorkProgress& progress, std::atomic<int>& steps) {
    for (int i = 0; i < 400; ++i) {
        if (!progress(i / 400.0)) return;
        ++steps;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

class ProgressRunTest : public PlatformTest {};

TEST_F(ProgressRunTest, ShortWorkRunsOnAnotherThreadToItsEnd) {
    const std::thread::id interfaceThread = std::this_thread::get_id();
    std::thread::id workThread;
    double last = -1;
    const bool finished = RunWithProgress(nullptr, "Working", [&](const WorkProgress& progress) {
        workThread = std::this_thread::get_id();
        progress(0.5);
        last = 1.0;
    });
    EXPECT_TRUE(finished);
    EXPECT_NE(workThread, interfaceThread);
    EXPECT_EQ(last, 1.0);
}

TEST_F(ProgressRunTest, LongWorkShowsAWindowWhoseCancelStopsIt) {
    std::atomic<int> steps{0};
    int shownValue = -1;
    QString shownTitle;
    // Once the window is on screen, read it and press its Cancel.
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        if (QProgressDialog* window = OpenProgressWindow()) {
            shownValue = window->value();
            shownTitle = window->windowTitle();
            window->cancel();
            press.stop();
        }
    });
    press.start(20);
    const bool finished =
        RunWithProgress(nullptr, "Round trip", [&](const WorkProgress& p) { SlowWork(p, steps); });
    EXPECT_FALSE(finished) << shownTitle.toStdString() << " " << shownValue;
    EXPECT_EQ(shownTitle, QStringLiteral("Round trip"));
    EXPECT_GT(shownValue, 0);
    EXPECT_LT(steps.load(), 400);
}
