/*
 * Gives each window test its own folder, settings and test driver, and supplies the helpers the
 * tests share. A test writes a profile, queues answers on the driver and runs the main window; the
 * modal loop then calls the test's steps, and tear-down checks that no problem or unused answer is
 * left. The free functions build small tags and profiles and measure how lists are drawn.
 * ChangingPipe uses a thread to serve different bytes to two successive readings of one path.
 */
#include "tests/ui/app_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QListView>
#include <QScrollBar>
#include <csignal>
#include <filesystem>
#include <utility>

#include "model/encoding.h"
#include "platform/qt_bridge.h"
#include "platform/win_app.h"
#include "tests/common/corpus.h"

void AppTest::SetUp() {
    // Qt needs its application object before any widget exists, so this comes first.
    EnsureQtApplication();
    folder = MakeTempDir("prisolt-ui");
    std::filesystem::create_directory(folder + "/settings");
    UseSettingsFolder(folder + "/settings");
    app.SetRegistryKey(kRegistryKey);
    driver = std::make_unique<TestDriver>();
}

void AppTest::TearDown() {
    EXPECT_TRUE(driver->Problems().empty()) << ::testing::PrintToString(driver->Problems());
    // An answer still queued means that a dialog the test expected never opened.
    EXPECT_EQ(driver->PendingAnswers(), 0u);
    driver.reset();
    std::filesystem::remove_all(folder);
}

std::string AppTest::WriteProfile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = folder + "/" + name;
    WriteFileBytes(path, bytes);
    return path;
}

// The answer has to be queued before DoModal, which does not return until the window closes. That
// is also why the lambda can capture steps by reference.
void AppTest::RunMainWindow(const std::string& path, std::function<void(CPrisoltDlg&)> steps) {
    app.commandLineFile = path;
    CPrisoltDlg dialog;
    driver->AnswerDialog(IDD_PRISOLT_DIALOG).Run([&](CWnd& window) {
        steps(static_cast<CPrisoltDlg&>(window));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

std::string AppTest::Screenshot(const std::string& name) const {
    return std::string(PRISOLT_SCREENSHOT_DIR) + "/" + name + ".png";
}

std::vector<std::string> AppTest::BoxTexts() const {
    std::vector<std::string> texts;
    for (const MessageBoxRecord& box : driver->MessageBoxes())
        texts.push_back(box.caption + "|" + box.text);
    return texts;
}

// Reads the signature from its high byte down and stops at the first zero byte: 0x444A0000 gives
// DJ. Trailing spaces are kept.
std::string Sig(uint32_t s) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char(s >> shift);
        if (c == 0) break;
        text += c;
    }
    return text;
}

std::vector<uint8_t> XyzTagBytes(double x, double y, double z) {
    std::vector<uint8_t> b;
    AppendText(b, "XYZ ");
    AppendBE32(b, 0);
    for (double v : {x, y, z}) AppendBE32(b, uint32_t(DoubleToS15Fixed16(v)));
    return b;
}

std::vector<uint8_t> SmallProfile(const std::vector<std::string>& signatures, uint32_t version) {
    std::vector<TestTag> tags;
    // The x value grows with the position, 0.1, 0.2 and so on, so that neighbouring tags differ in
    // their bytes.
    for (size_t i = 0; i < signatures.size(); ++i)
        tags.push_back({signatures[i], XyzTagBytes(0.1 * double(i + 1), 0.5, 0.25)});
    return BuildProfile(tags, version);
}

void ExpectListScrollsOverItsLongestLine(CListBox& list, size_t what) {
    auto* view = qobject_cast<QListView*>(list.GetWidget());
    // A failed assertion leaves this helper only; the calling test goes on.
    ASSERT_NE(view, nullptr);
    const QFontMetrics metrics(view->font());
    int longest = 0, widest = 0;
    for (int i = 0; i < std::min(list.GetCount(), 64); ++i) {
        const int width = metrics.horizontalAdvance(QString::fromStdString(list.GetText(i)));
        if (width > widest) widest = width, longest = i;
    }
    // What a person sees once the window has handled its pending layout.
    QCoreApplication::processEvents();
    QScrollBar* bar = view->horizontalScrollBar();
    bar->setValue(bar->maximum());
    // The rectangle is in viewport coordinates, so its left edge turns negative as the list
    // scrolls. With a text 900 wide and a viewport of 300, left must be -600 or less for the end
    // of the line to show.
    const QRect row = view->visualRect(view->model()->index(longest, 0));
    EXPECT_GE(row.width(), widest) << what;
    EXPECT_GE(row.left(), -row.width()) << what;
    EXPECT_LE(row.left() + widest, view->viewport()->width())
        << what << " scrolled to " << bar->value();
}

bool ShowsFixedPitchFont(CWnd& control) {
    // Judged by what the font draws, as the lists judge it, not by what it declares.
    QWidget* widget = control.GetWidget();
    return widget && HasFixedPitch(widget->fontMetrics());
}

namespace {

void WriteAll(int fd, const std::string& text) {
    // SIGPIPE is ignored, so a reader that has gone shows up as a negative result here instead of
    // ending the process.
    if (write(fd, text.data(), text.size()) < 0) {
        // No reader left: nothing more to give.
    }
}

}  // namespace

ChangingPipe::ChangingPipe(std::string path, std::string first, std::string second)
    : path_(std::move(path)) {
    // If the pipe cannot be created, made stays false and no thread starts, which the destructor
    // recognises by joinable.
    made = mkfifo(path_.c_str(), 0600) == 0;
    if (!made) return;
    // Applies to the whole process and stays in force after this object is gone. It has to be set
    // before the thread can write.
    signal(SIGPIPE, SIG_IGN);
    // The thread owns both texts but reads path_ through this, so the object must outlive it; the
    // destructor joins for that reason.
    writer_ = std::thread([this, first = std::move(first), second = std::move(second)] {
        // Opening a pipe for writing blocks until a reader opens it.
        int fd = open(path_.c_str(), O_WRONLY);
        if (fd < 0) return;
        WriteAll(fd, first);
        // Open until its reader has gone, so that the next opening is a reading of its own.
        pollfd gone = {fd, 0, 0};
        // No events are requested, so poll wakes only for an error or hang-up, which is how the
        // loss of the last reader is reported. It waits without a time limit.
        poll(&gone, 1, -1);
        close(fd);
        fd = open(path_.c_str(), O_WRONLY);
        if (fd < 0) return;
        WriteAll(fd, second);
        close(fd);
    });
}

ChangingPipe::~ChangingPipe() {
    if (!writer_.joinable()) return;
    // Lets the writer's second opening through when nobody asked for it.
    const int release = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    // The reading end stays open until the thread has finished, since closing it earlier could
    // leave the writer blocked in its second opening.
    writer_.join();
    if (release >= 0) close(release);
}
