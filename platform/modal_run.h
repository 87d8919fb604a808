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
