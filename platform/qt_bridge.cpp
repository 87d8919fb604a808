/*
 * Translates between the program's Windows-style values and Qt: byte strings, control ids, colours
 * and key codes. SetWidgetText and WidgetText work out the kind of widget and use the property
 * that holds its text, testing the kinds in the same order so that what one writes the other
 * reads. Key state comes from an event filter on the application, which keeps a shared set of the
 * keys held down; InstallKeyTracker must have run before GetKeyState can answer for keys other
 * than Shift and Control.
 */
#include "platform/qt_bridge.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QVariant>
#include <QWidget>
#include <set>

#include "platform/field_label.h"

// Reads the bytes as UTF-8 and, if they are not valid, the whole text as Latin-1. C3 A9 is valid
// and gives é; E9 74 is not, since E9 needs continuation bytes, and gives ét as Latin-1.
QString ToQt(const std::string& text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString result = decoder(QByteArrayView(text.data(), qsizetype(text.size())));
    if (!decoder.hasError()) return result;
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// The result is UTF-8 whatever the text came from: a Latin-1 E9 passed through ToQt comes back as
// the two bytes C3 A9.
std::string FromQt(const QString& text) {
    QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// 0 stands for no id, both for a null widget and for one that never went through SetWidgetId.
int WidgetId(const QWidget* widget) {
    if (!widget) return 0;
    QVariant v = widget->property(kIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

// The id is also put in the object name, so id 7 gives "id7". The widget must not be null.
void SetWidgetId(QWidget* widget, int id) {
    widget->setProperty(kIdProperty, id);
    widget->setObjectName(QStringLiteral("id%1").arg(id));
}

namespace {

// A multi-line edit shows line breaks; the program hands it carriage-return line-feed pairs.
QString ToDisplayedLines(const std::string& text) {
    QString s = ToQt(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// The reverse of ToDisplayedLines: a, line feed, b is three characters in the edit and four for
// the program. It expects bare line feeds, as toPlainText gives them; an existing pair would get a
// second carriage return.
std::string FromDisplayedLines(const QString& text) {
    QString s = text;
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQt(s);
}

}  // namespace

// The order of the tests matters: a top-level widget of any kind gets its title set, and
// FieldLabel is tried before QLabel so that its full text is kept through SetFullText.
void SetWidgetText(QWidget* widget, const std::string& text) {
    if (!widget) return;
    if (widget->isWindow()) {
        widget->setWindowTitle(ToQt(text));
    } else if (auto* field = dynamic_cast<FieldLabel*>(widget)) {
        field->SetFullText(ToQt(text));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(ToQt(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(ToQt(text));
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(ToQt(text));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QString q = ToQt(text);
        if (edit->text() == q) {
            // An edit reports a change for every text it is given, even the same one.
            emit edit->textChanged(q);
        } else {
            // The text differs here, so setText emits textChanged by itself.
            edit->setText(q);
        }
        // A field that only shows a value shows its start, as a text is read; Qt would leave
        // the cursor, and the view, at its end.
        if (edit->isReadOnly()) edit->setCursorPosition(0);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
        // Multi-line edits report no change for texts the program sets.
        QSignalBlocker block(multi);
        multi->setPlainText(ToDisplayedLines(text));
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        if (combo->isEditable()) {
            combo->setEditText(ToQt(text));
        } else {
            int index = combo->findText(ToQt(text));
            // A list that cannot be edited takes only texts it contains; with any other the
            // selection stays as it was.
            if (index >= 0) combo->setCurrentIndex(index);
        }
    } else {
        // Widgets of other kinds keep the text as their window title, unseen, where WidgetText
        // finds it again.
        widget->setWindowTitle(ToQt(text));
    }
}

std::string WidgetText(const QWidget* widget) {
    if (!widget) return {};
    if (widget->isWindow()) return FromQt(widget->windowTitle());
    if (auto* field = dynamic_cast<const FieldLabel*>(widget)) return FromQt(field->FullText());
    if (auto* label = qobject_cast<const QLabel*>(widget)) return FromQt(label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return FromQt(button->text());
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) return FromQt(group->title());
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return FromQt(edit->text());
    if (auto* multi = qobject_cast<const QPlainTextEdit*>(widget)) {
        return FromDisplayedLines(multi->toPlainText());
    }
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) return FromQt(combo->currentText());
    return FromQt(widget->windowTitle());
}

// A COLORREF has red in its lowest byte, so 0x000080FF is red 255, green 128, blue 0; the result
// is opaque.
QColor ToQColor(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

namespace {

// Virtual key codes, not Qt's. As a set it takes the same press twice without harm, which happens
// when Qt passes one event to several objects in turn.
std::set<int>& KeysDown() {
    static std::set<int> keys;
    return keys;
}

// Gives 0 for keys without an equivalent here, which the tracker ignores.
int VirtualKeyOf(int qtKey) {
    // Digits and capital letters have their ASCII codes in both systems, so A is 0x41 either way.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) {
        return qtKey;
    }
    switch (qtKey) {
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Tab:
            return VK_TAB;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_F1:
            return VK_F1;
        // Plus and minus count as the numeric keypad's keys wherever they are typed, as the Qt key
        // code does not tell the two apart.
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Equal:
            return VK_OEM_PLUS;
        default:
            return 0;
    }
}

class KeyTracker : public QObject {
public:
    using QObject::QObject;
    // Only watches: the base class returns false, so each event goes on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            int vk = VirtualKeyOf(key->key());
            // A key held down makes Qt send repeated releases and presses; skipping them keeps the
            // key in the set until it is really let go.
            if (vk != 0 && !key->isAutoRepeat()) {
                if (event->type() == QEvent::KeyPress) {
                    KeysDown().insert(vk);
                } else {
                    KeysDown().erase(vk);
                }
            }
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            // Keys let go while another program is active send no release here and would seem held
            // for good.
            KeysDown().clear();
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

int VirtualKeyFromQt(int qtKey) {
    return VirtualKeyOf(qtKey);
}

// Calls after the first do nothing. A call before the application exists leaves tracker null, so a
// later one still installs it. The application owns the tracker.
void InstallKeyTracker() {
    static KeyTracker* tracker = nullptr;
    if (tracker || !QCoreApplication::instance()) return;
    tracker = new KeyTracker(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(tracker);
}

// The value -128 is negative and has bit 0x8000 set, so both usual tests for a held key work; the
// toggle bit is never set.
short GetKeyState(int virtualKey) {
    if (virtualKey == VK_SHIFT) {
        // Asked of the system at this moment, so it is right even if the key went down while
        // another program was active.
        return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) ? short(-128) : 0;
    }
    if (virtualKey == VK_CONTROL) {
        return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) ? short(-128) : 0;
    }
    return KeysDown().count(virtualKey) ? short(-128) : 0;
}

// Knows only the icon size; any other index gives 0.
int GetSystemMetrics(int index) {
    return (index == SM_CXICON || index == SM_CYICON) ? 32 : 0;
}

// Compares the space with each printable ASCII character up to the tilde; one different width,
// such as 4 for i against 5 for the space, decides against.
bool HasFixedPitch(const QFontMetrics& metrics) {
    const int advance = metrics.horizontalAdvance(QLatin1Char(' '));
    // Without this a font that gives no width to anything would pass as fixed pitch.
    if (advance <= 0) return false;
    for (char c = '!'; c <= '~'; ++c)
        if (metrics.horizontalAdvance(QLatin1Char(c)) != advance) return false;
    return true;
}
