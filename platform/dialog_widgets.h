// Inside the layer: the Qt widgets that host a dialog and a property page and hand their
// painting, keys and closing to the window object.
#pragma once

#include <QDialog>
#include <QWidget>

class CWnd;

class DialogWidget : public QDialog {
public:
    DialogWidget(CWnd* owner, QWidget* parent);
    // Ends the modal loop with the result (the window object has already decided).
    void Finish(int result);
    void Disown() { owner_ = nullptr; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int DefaultButtonId() const;
    // Enter in a field that acts on its own text (a handler for its changes or for Enter)
    // applies the field instead of pressing the default button; false when it has none.
    bool ApplyFocusedField();
    // Whether the window's table takes this notification.
    bool Handles(Notify code) const;
    CWnd* owner_;
    bool open_ = true;
    int closing_ = 0;
    // Wheel turns of less than a notch (touchpads), kept until they make one.
    int wheelRest_ = 0;
};

class PageWidget : public QWidget {
public:
    PageWidget(CWnd* owner, QWidget* parent);
    void Disown() { owner_ = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CWnd* owner_;
};
