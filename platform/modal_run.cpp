/*
 * Bundles a window, its dialog and its live state into the callbacks a modal loop needs.
 */
#include "platform/modal_run.h"

#include <utility>

#include "platform/wnd.h"

ModalWindow ModalWindowOf(CWnd* window, QDialog* dialog, int templateId, const bool& running,
                          const int& result, std::function<void(int)> endDialog) {
    ModalWindow modal;
    modal.window = window;
    modal.dialog = dialog;
    modal.templateId = templateId;
    // running and result are captured by reference, so their owner must outlive the returned
    // struct.
    modal.running = [&running] { return running; };
    modal.cancel = [window] { window->Dispatch({Notify::Command, IDCANCEL}); };
    modal.forceEnd = std::move(endDialog);
    modal.result = [&result] { return result; };
    return modal;
}
