#include "platform/bytes_key.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include "platform/qt_bridge.h"

class BytesKey::Filter : public QObject {
public:
    explicit Filter(std::function<void()> showBytes)
        : showBytes_(std::move(showBytes)),
          key_(QKeySequence::fromString(ToQt(kBytesKey), QKeySequence::PortableText)[0]) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        if (static_cast<QKeyEvent*>(event)->keyCombination() != key_) return false;
        // The override is only accepted, so that no control takes the key as its own; the
        // press that follows opens the dump.
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        // The dump is itself a window: a press inside it opens no second one.
        if (showing_) return true;
        showing_ = true;
        showBytes_();
        showing_ = false;
        return true;
    }

private:
    std::function<void()> showBytes_;
    QKeyCombination key_;
    bool showing_ = false;
};

BytesKey::BytesKey(std::function<void()> showBytes)
    : filter_(std::make_unique<Filter>(std::move(showBytes))) {
    // The filter installed last sees the events first, so the innermost viewer answers.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(filter_.get());
}

BytesKey::~BytesKey() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(filter_.get());
}
