/*
 * Shows message boxes described by MB_* flags and gives back the ID* result of the button pressed.
 * The flags are first turned into a list of results, from which come the buttons, the default and
 * the translation of Qt's answer. When a test driver is installed, no box is made: the driver's
 * answer or the default is returned and a record is logged. The error and out-of-memory helpers go
 * through the same path, so they are counted and recorded alike.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <new>

#include "platform/qt_bridge.h"
#include "platform/test_driver.h"
#include "platform/win_app.h"
#include "platform/wnd.h"

namespace {

struct ButtonSet {
    std::vector<int> results;  // in the order shown
};

// A type with no case here gets a single OK button, so the list is not empty and DefaultResultOf
// can take its front.
ButtonSet ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{IDOK, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, IDRETRY, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{IDYES, IDNO, IDCANCEL}};
        case MB_YESNO:
            return {{IDYES, IDNO}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, IDCANCEL}};
        default:
            return {{IDOK}};
    }
}

// The button Enter presses: the one MB_DEFBUTTON* names when the box has it, else the first.
int DefaultResultOf(UINT type) {
    const std::vector<int> results = ButtonsOf(type).results;
    // The default-button flags are multiples of MB_DEFBUTTON2, so the division gives a position
    // from 0. MB_YESNO with MB_DEFBUTTON2 gives 1, hence IDNO; with a third button asked for, 2 is
    // past the end and IDYES is used.
    const size_t index = (type & MB_DEFMASK) / MB_DEFBUTTON2;
    return index < results.size() ? results[index] : results.front();
}

// Used both to add the buttons and to recognise the one pressed, so the results of one box must
// map to different buttons; a result without a case becomes Ok.
QMessageBox::StandardButton QtButton(int result) {
    switch (result) {
        case IDCANCEL:
            return QMessageBox::Cancel;
        case IDABORT:
            return QMessageBox::Abort;
        case IDRETRY:
            return QMessageBox::Retry;
        case IDIGNORE:
            return QMessageBox::Ignore;
        case IDYES:
            return QMessageBox::Yes;
        case IDNO:
            return QMessageBox::No;
        default:
            return QMessageBox::Ok;
    }
}

QMessageBox::Icon QtIcon(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// A box as narrow as a short text would cut its title: the window manager puts its buttons
// beside the title, so the text label is kept wide enough for both.
void KeepTitleReadable(QMessageBox& box) {
    // The label is found by the object name Qt gives it; if there is none, the box keeps its
    // natural width.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return;
    label->setMinimumWidth(MessageBoxTitleRoom(box.windowTitle().toStdString()));
}

}  // namespace

// Measured in bold, which is usually the wider form, with room added for the title bar's buttons.
// It needs a running QApplication for the font.
int MessageBoxTitleRoom(const std::string& title) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(ToQt(title)) + kTitleBarButtonsRoom;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, UINT type, const std::string& title,
                                            const std::string& text, const std::string& detail) {
    auto box = std::make_unique<QMessageBox>(QtIcon(type), ToQt(title), ToQt(text),
                                             QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    // The informative label guesses its format; plain text is turned into markup that shows
    // it as it stands.
    if (!detail.empty()) box->setInformativeText(Qt::convertFromPlainText(ToQt(detail)));
    const ButtonSet buttons = ButtonsOf(type);
    for (int result : buttons.results) box->addButton(QtButton(result));
    // Comes after the buttons are added, because Qt looks for the default among those the box
    // already has.
    box->setDefaultButton(QtButton(DefaultResultOf(type)));
    box->setWindowModality(Qt::ApplicationModal);
    KeepTitleReadable(*box);
    return box;
}

namespace {
// The one counter behind ShowMessageBox and MessageBoxesShown, made on first use.
int& ShownBoxes() {
    static int shown = 0;
    return shown;
}
}  // namespace

int MessageBoxesShown() {
    return ShownBoxes();
}

int ShowMessageBox(CWnd* owner, const std::string& text, const char* caption, UINT type,
                   const std::string& detail) {
    // Must come first, since a widget cannot be made without a QApplication.
    EnsureQtApplication();
    // Counted before the driver is asked, so boxes answered by a test count as shown too.
    ++ShownBoxes();
    ButtonSet buttons = ButtonsOf(type);
    std::string title = caption ? caption : kProgramTitle;
    if (TestDriver* driver = TestDriver::Installed()) {
        MessageBoxRecord record;
        record.caption = title;
        record.text = text;
        record.detail = detail;
        record.icon = type & MB_ICONMASK;
        record.buttons = type & MB_TYPEMASK;
        record.hasOwner = owner != nullptr && owner->GetWidget() != nullptr;
        record.defaultResult = DefaultResultOf(type);
        // The default stands unless the driver has an answer that the box offers. An answer with
        // no such button is reported as a problem, yet the record still counts as scripted.
        record.result = record.defaultResult;
        if (auto answer = driver->TakeAnswer(ModalKind::MessageBox)) {
            record.scripted = true;
            bool offered = std::find(buttons.results.begin(), buttons.results.end(),
                                     answer->messageResult) != buttons.results.end();
            if (offered) {
                record.result = answer->messageResult;
            } else {
                driver->Problem("message box \"" + text + "\" has no button " +
                                std::to_string(answer->messageResult));
            }
        }
        // Copied out first, because the record is moved into the log.
        int result = record.result;
        driver->Log(std::move(record));
        return result;
    }
    QWidget* parent = owner ? owner->GetWidget() : nullptr;
    const auto box = MakeMessageBox(parent, type, title, text, detail);
    int chosen = box->exec();
    for (int result : buttons.results) {
        if (chosen == QtButton(result)) return result;
    }
    // Reached when exec returns something other than one of the box's buttons. A box without a
    // Cancel button, such as MB_YESNO, then also gives IDCANCEL.
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}

int AfxMessageBox(const std::string& text, UINT type) {
    return ShowMessageBox(nullptr, text, nullptr, type);
}

// The message is cut to 255 bytes before the code is added, so the code is kept whole. Status 5
// with "Cannot open" gives "Cannot open Errcode: 5." and a newline; status 0 adds just the
// newline.
std::string FormatErrorText(int status, const char* message) {
    if (!message) return {};
    std::string text(message);
    if (text.size() > 255) text.resize(255);
    if (status != 0) {
        text += " Errcode: " + std::to_string(status) + ".\n";
    } else {
        text += "\n";
    }
    return text;
}

std::string FormatErrorDetail(iccStatus status) {
    // A null reason must not reach the std::string constructor; the empty text makes the box leave
    // out its detail.
    return status.reason() ? std::string(status.reason()) : std::string();
}

// Hands the status back unchanged, so a caller can report and return in one statement. A null
// message shows nothing, whatever the status; a status of 0 with a message is still shown.
iccStatus ShowError(iccStatus status, const char* caption, const char* message) {
    if (!message) return status;
    ShowMessageBox(nullptr, FormatErrorText(status, message), caption ? caption : kProgramTitle,
                   MB_OK | MB_ICONERROR | MB_TASKMODAL, FormatErrorDetail(status));
    return status;
}

void AfxThrowMemoryException() {
    throw CMemoryException();
}

void ReportMemoryException() {
    AfxMessageBox(kOutOfMemoryText, MB_OK | MB_ICONERROR);
}

// Treats the program's own memory exception and the one from operator new alike: the rest of body
// is abandoned, the user is told and the caller goes on. Other exceptions pass through.
void CatchMemoryFailures(const std::function<void()>& body) {
    try {
        body();
    } catch (const CMemoryException&) {
        ReportMemoryException();
    } catch (const std::bad_alloc&) {
        ReportMemoryException();
    }
}
