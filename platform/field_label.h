// Inside the layer: a sunken value field that shows a text too long for it cut in the middle
// with an ellipsis, and the whole text as its tooltip; the control's text stays the whole.
#pragma once

#include <QLabel>
#include <QResizeEvent>

class FieldLabel : public QLabel {
public:
    using QLabel::QLabel;
    void SetFullText(const QString& text) {
        full_ = text;
        Elide();
    }
    const QString& FullText() const { return full_; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        Elide();
    }

private:
    void Elide() {
        const int room = contentsRect().width() - 2 * margin() - 2;
        const QString shown = fontMetrics().elidedText(full_, Qt::ElideMiddle, room);
        QLabel::setText(shown);
        setToolTip(shown == full_ ? QString() : full_);
    }
    QString full_;
};
