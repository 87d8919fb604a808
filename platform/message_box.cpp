#include "platform/message_box.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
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

ButtonSet ButtonsWithEdit(UINT type) {
    ButtonSet buttons = ButtonsOf(type);
    if (type & MB_EDITBUTTON) buttons.results.push_back(IDEDIT);
    return buttons;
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

// The width a box keeps beside its text for the icon, the margins and the frame.
constexpr int kBoxChromeRoom = 72;

// The widest a message's label may be: never so wide that the box would leave the screen it
// opens on. Qt's own box caps itself at 480 pixels under a screen wider than 1024, so the
// label keeps within that too.
int WidestLabel(const QMessageBox& box) {
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    const int boxWidth = screenWidth > 1024 ? std::min(screenWidth - 480, 1000) : screenWidth;
    auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
    const int iconWidth = icon ? icon->sizeHint().width() : 0;
    return std::max(1, boxWidth - iconWidth - kBoxChromeRoom);
}

// Lays a message's label out by hand: Qt's box decides by itself whether to wrap, and a text
// it leaves unwrapped is cut at the label's edge. The lines are broken here, so the label
// shows them whole whichever way the box decides; the label is kept at least as wide as the
// widest of them (and at least minimumWidth). A rich label is given the lines as markup that
// shows them as they stand.
bool FitLabel(QMessageBox& box, QLabel& label, const QString& text, int minimumWidth, bool rich) {
    const QFontMetrics metrics(label.font());
    // The label keeps margins and an indent of its own beside the text.
    const QMargins margins = label.contentsMargins();
    const int beside = margins.left() + margins.right() + std::max(label.indent(), 0) + 1;
    const int widest = WidestLabel(box);
    const int readable = kMessageLineChars * metrics.averageCharWidth();
    const MessageLines lines =
        BreakMessageLines(text, metrics, std::max(1, std::min(readable, widest - beside)));
    label.setText(rich ? Qt::convertFromPlainText(lines.text) : lines.text);
    label.setMinimumWidth(std::min(std::max(lines.widest + beside, minimumWidth), widest));
    return lines.elided;
}

}  // namespace

MessageLines BreakMessageLines(const QString& text, const QFontMetrics& metrics, int width) {
    MessageLines lines;
    QStringList shown;
    const auto keep = [&](const QString& line) {
        lines.widest = std::max(lines.widest, metrics.horizontalAdvance(line));
        shown.push_back(line);
    };
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (metrics.horizontalAdvance(paragraph) <= width) {
            keep(paragraph);
            continue;
        }
        QString line;
        for (QString word : paragraph.split(QLatin1Char(' '))) {
            if (metrics.horizontalAdvance(word) > width) {
                word = metrics.elidedText(word, Qt::ElideMiddle, width);
                lines.elided = true;
            }
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                keep(line);
                line = word;
            } else {
                line = longer;
            }
        }
        keep(line);
    }
    lines.text = shown.join(QLatin1Char('\n'));
    return lines;
}

namespace {

// Sizes both labels of the box to their texts; a text that had to be elided (a long path)
// stands whole in the box's details, where it can be selected and copied.
void FitTexts(QMessageBox& box, const QString& text, const QString& detail) {
    // The text is wide enough for the title and the window manager's buttons beside it.
    const int titleRoom = MessageBoxTitleRoom(box.windowTitle().toStdString());
    bool elided = false;
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        elided = FitLabel(box, *label, text, titleRoom, false);
    if (!detail.isEmpty()) {
        // The informative label guesses its format; it is given markup.
        box.setInformativeText(Qt::convertFromPlainText(detail));
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            elided = FitLabel(box, *label, detail, 0, true) || elided;
    }
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    if (elided) box.setDetailedText(detail.isEmpty() ? text : text + QLatin1Char('\n') + detail);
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
    const ButtonSet buttons = ButtonsOf(type);
    for (int result : buttons.results) box->addButton(QtButton(result));
    if (type & MB_EDITBUTTON)
        box->addButton(QStringLiteral("&Edit..."), QMessageBox::ActionRole)
            ->setObjectName(QStringLiteral("prisolt_edit_button"));
    box->setDefaultButton(QtButton(DefaultResultOf(type)));
    box->setWindowModality(Qt::ApplicationModal);
    FitTexts(*box, ToQt(text), ToQt(detail));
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
    EnsureQtApplication();
    ++ShownBoxes();
    ButtonSet buttons = ButtonsWithEdit(type);
    std::string title = caption ? caption : kProgramTitle;
    if (TestDriver* driver = TestDriver::Installed()) {
        MessageBoxRecord record;
        record.caption = title;
        record.text = text;
        record.detail = detail;
        record.icon = type & MB_ICONMASK;
        record.buttons = type & MB_TYPEMASK;
        record.editButton = (type & MB_EDITBUTTON) != 0;
        record.hasOwner = owner != nullptr && owner->GetWidget() != nullptr;
        record.defaultResult = DefaultResultOf(type);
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
        int result = record.result;
        driver->Log(std::move(record));
        return result;
    }
    QWidget* parent = owner ? owner->GetWidget() : nullptr;
    const auto box = MakeMessageBox(parent, type, title, text, detail);
    int chosen = box->exec();
    if (box->clickedButton() &&
        box->clickedButton()->objectName() == QStringLiteral("prisolt_edit_button"))
        return IDEDIT;
    for (int result : buttons.results) {
        if (chosen == QtButton(result)) return result;
    }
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
