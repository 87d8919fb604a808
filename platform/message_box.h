// Message boxes over QMessageBox with the MB_* flags, the program's error box and the memory
// exception that handlers raise when memory runs out.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "model/status.h"
#include "platform/win_types.h"

class CWnd;

// The caption of boxes without one: the program's title.
inline constexpr const char* kProgramTitle = "Prisolt";

// The width a box keeps for its title and the window manager's buttons beside it: the title
// in a bold title-bar font and this room.
inline constexpr int kTitleBarButtonsRoom = 120;
int MessageBoxTitleRoom(const std::string& title);

// How many message boxes the program has shown so far.
int MessageBoxesShown();
// A box with the program's title; returns IDOK, IDCANCEL, IDYES, IDNO, ...
int AfxMessageBox(const std::string& text, UINT type = MB_OK);
// A box owned by a window (null: none) with a caption (null: the program's title); a detail
// that is not empty is shown under the text.
int ShowMessageBox(CWnd* owner, const std::string& text, const char* caption, UINT type,
                   const std::string& detail = {});

// The error box of a failed operation: message (at most 255 characters, taken as it stands)
// followed by " Errcode: <status>.\n", or only "\n" for status 0; error icon, task-modal, no
// owner; under it, what refused the input when the status names it. A null message shows
// nothing. Returns status unchanged, with its text.
iccStatus ShowError(iccStatus status, const char* caption, const char* message);
// The text ShowError shows.
std::string FormatErrorText(int status, const char* message);
// The detail ShowError shows under it: the status's text of what refused the input, or empty.
std::string FormatErrorDetail(iccStatus status);

// Raised when memory runs out; the layer catches it at the top of every routed handler and
// of DoModal, tells the user, and the program goes on.
class CMemoryException : public std::exception {
public:
    const char* what() const noexcept override { return "Out of memory."; }
};
[[noreturn]] void AfxThrowMemoryException();
// What the user is told.
inline constexpr const char* kOutOfMemoryText = "Out of memory.";
// Shows the out-of-memory box.
void ReportMemoryException();
// Runs body; when memory runs out in it (CMemoryException or std::bad_alloc) the user is
// shown the out-of-memory box and the caller goes on.
void CatchMemoryFailures(const std::function<void()>& body);
