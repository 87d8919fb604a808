/*
 * Runs a piece of work on a second thread while a local event loop keeps the interface alive and a
 * timer carries the progress to a window. The two threads share only three atomics: the share
 * done, the cancel request and the end mark.
 */
#include "platform/progress_run.h"

#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <limits>
#include <thread>

#include "platform/qt_bridge.h"
#include "platform/wnd.h"

namespace {

// Work shorter than this shows no window at all.
constexpr int kProgressShowAfterMs = 300;
constexpr int kProgressPollMs = 15;
constexpr int kProgressSteps = 1000;

}  // namespace

bool RunWithProgress(CWnd* parent, const std::string& title,
                     const std::function<void(const WorkProgress&)>& work) {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::atomic<int> share{0};
    const WorkProgress progress = [&](double fraction) {
        // Called on the worker thread, so it touches no widget; a fraction of 0.25 is stored as
        // step 250.
        share.store(int(fraction * kProgressSteps));
        return !cancelled.load();
    };
    std::thread worker([&] {
        work(progress);
        done.store(true);
    });

    QProgressDialog window(ToQt(title), QStringLiteral("Cancel"), 0, kProgressSteps,
                           parent ? parent->GetWidget() : nullptr);
    window.setWindowTitle(ToQt(title));
    window.setWindowModality(Qt::WindowModal);
    // The window's own showing depends on its estimate of the time left; ours is plain.
    window.setMinimumDuration(std::numeric_limits<int>::max());
    window.hide();
    // Otherwise reaching the last step would reset and hide the window while the work is still
    // finishing.
    window.setAutoClose(false);
    window.setAutoReset(false);
    QObject::connect(&window, &QProgressDialog::canceled, [&] { cancelled.store(true); });

    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window.wasCanceled()) cancelled.store(true);
        window.setValue(share.load());
        if (done.load()) loop.quit();
    });
    poll.start(kProgressPollMs);
    QTimer::singleShot(kProgressShowAfterMs, &window, [&] {
        if (!done.load()) window.show();
    });
    if (!done.load()) loop.exec();
    poll.stop();
    // The worker refers to locals of this function, so it must end before they go. Cancel only
    // asks: the wait lasts until work returns.
    worker.join();
    return !cancelled.load();
}
