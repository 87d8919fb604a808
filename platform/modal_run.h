// Inside the layer: the modal loop of dialogs and sheets, or the test driver's answer.
#pragma once

#include <functional>
#include <string>

class CWnd;
class QDialog;

struct ModalWindow {
    CWnd* window = nullptr;
    QDialog* dialog = nullptr;
    int templateId = 0;
    std::function<bool()> running;
    // The normal way out (what Cancel does), then the way out that cannot fail.
    std::function<void()> cancel;
    std::function<void(int)> forceEnd;
    std::function<int()> result;
};

void RunModalWindow(const ModalWindow& modal);

// The modal window of a dialog or a sheet: Cancel is an IDCANCEL command to window, the way
// out that cannot fail is endDialog, and running and result are the window's own flags.
ModalWindow ModalWindowOf(CWnd* window, QDialog* dialog, int templateId, const bool& running,
                          const int& result, std::function<void(int)> endDialog);
