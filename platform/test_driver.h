// The test driver: inert until a test installs it. While installed, every modal window (dialog,
// property sheet, message box, file dialog) takes the next scripted answer from a queue instead
// of waiting for a person, and every message box is logged. Answers run synchronously inside
// the window's DoModal, so windows opened by an answer's steps take the following answers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

class CWnd;

enum class ModalKind { Dialog, MessageBox, FileDialog };

struct MessageBoxRecord {
    std::string caption;
    std::string text;
    std::string detail;       // shown under the text; empty when none
    UINT icon = 0;            // MB_ICON* bits
    UINT buttons = 0;         // MB_OK, MB_YESNO, ...
    bool editButton = false;  // MB_EDITBUTTON: an Edit... button after them
    bool hasOwner = false;
    int defaultResult = 0;  // the default button, which Enter presses
    int result = 0;         // the button that answered
    bool scripted = false;  // answered from the queue (else the default button)
};

struct FileDialogRecord {
    bool open = true;
    std::string title;
    std::string initialDir;
    std::string defaultExtension;
    std::string filter;  // the patterns, as "label|patterns|..." again
    UINT flags = 0;
    std::string chosenPath;  // empty when cancelled
};

struct DialogRecord {
    int templateId = 0;  // 0 for a property sheet
    std::string caption;
    int result = 0;
    bool scripted = false;
};

// One scripted answer for a dialog or property sheet: steps run in order against the window,
// then, when it is still open, it ends the normal way Cancel does.
class DialogAnswer {
public:
    // Only a window from this template may take the answer (0: any dialog or sheet).
    explicit DialogAnswer(int templateId = 0) : templateId_(templateId) {}
    DialogAnswer& SetText(int id, const std::string& text);
    DialogAnswer& Click(int id);
    DialogAnswer& Ok() { return Click(IDOK); }
    DialogAnswer& Cancel() { return Click(IDCANCEL); }
    DialogAnswer& SelectCombo(int id, int index);
    DialogAnswer& Check(int id);
    // Line, page or thumb actions (SB_*); pos for the thumb codes.
    DialogAnswer& Scroll(int id, UINT code, int pos = 0);
    DialogAnswer& SelectRow(int id, int row);
    DialogAnswer& DoubleClickRow(int id, int row);
    DialogAnswer& KeyDown(int id, int virtualKey);
    DialogAnswer& SelectPage(int index);
    DialogAnswer& SystemCommand(UINT id);
    DialogAnswer& Grab(const std::string& pngPath);
    DialogAnswer& Run(std::function<void(CWnd&)> step);

    int TemplateId() const { return templateId_; }
    const std::vector<std::function<bool(CWnd&)>>& Steps() const { return steps_; }

private:
    int templateId_;
    std::vector<std::function<bool(CWnd&)>> steps_;
};

class TestDriver {
public:
    TestDriver();   // installs itself
    ~TestDriver();  // uninstalls
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;
    static TestDriver* Installed();

    // Queues the answer for the next dialog or sheet.
    DialogAnswer& AnswerDialog(int templateId = 0);
    // Queues the button for the next message box.
    void AnswerMessageBox(int result);
    // Queues the path for the next file dialog ("" cancels it).
    void AnswerFileDialog(const std::string& path);
    void CancelFileDialog() { AnswerFileDialog({}); }

    // The profile the display is taken to have while the driver is installed: none (sRGB)
    // unless a test sets one, so that no test meets the machine's own display.
    void SetDisplayProfile(std::vector<uint8_t> bytes) { displayProfile_ = std::move(bytes); }
    const std::vector<uint8_t>& DisplayProfile() const { return displayProfile_; }

    const std::vector<MessageBoxRecord>& MessageBoxes() const { return boxes_; }
    const std::vector<FileDialogRecord>& FileDialogs() const { return files_; }
    const std::vector<DialogRecord>& Dialogs() const { return dialogs_; }
    // Everything that went wrong: windows without an answer, answers for another window,
    // steps that found no control. A test expects it empty.
    const std::vector<std::string>& Problems() const { return problems_; }
    size_t PendingAnswers() const;
    void ClearLog();

    // Used by the layer.
    struct Answer;
    // The front answer when it is for this kind of window (and template); else null.
    std::unique_ptr<Answer> TakeAnswer(ModalKind kind, int templateId = 0);
    void Log(MessageBoxRecord record) { boxes_.push_back(std::move(record)); }
    void Log(FileDialogRecord record) { files_.push_back(std::move(record)); }
    void Log(DialogRecord record) { dialogs_.push_back(std::move(record)); }
    void Problem(std::string what) { problems_.push_back(std::move(what)); }

private:
    std::vector<std::unique_ptr<Answer>> queue_;
    std::vector<MessageBoxRecord> boxes_;
    std::vector<FileDialogRecord> files_;
    std::vector<DialogRecord> dialogs_;
    std::vector<std::string> problems_;
    std::vector<uint8_t> displayProfile_;
};

struct TestDriver::Answer {
    ModalKind kind = ModalKind::Dialog;
    DialogAnswer dialog;
    int messageResult = IDOK;
    std::string path;
};

// Steps a test can also run by hand against an open window (inside a Run step). Each returns
// false, and records a problem when a driver is installed, when the control is missing.
bool DriveSetText(CWnd& window, int id, const std::string& text);
bool DriveClick(CWnd& window, int id);
bool DriveSelectCombo(CWnd& window, int id, int index);
bool DriveScroll(CWnd& window, int id, UINT code, int pos = 0);
bool DriveSelectRow(CWnd& window, int id, int row);
bool DriveDoubleClickRow(CWnd& window, int id, int row);
bool DriveKeyDown(CWnd& window, int id, int virtualKey);
bool DriveSelectPage(CWnd& sheet, int index);
// Gives the control the keyboard focus, with heldKey (VK_*, 0: none) held down meanwhile.
bool DriveFocus(CWnd& window, int id, int heldKey = 0);
bool DriveSystemCommand(CWnd& window, UINT id);
// The menu bar: the height it takes, 0 when the window has none; the texts of the items at the
// end of a path of item texts (empty path: the bar's menus), "-" for a separator; and choosing
// the item a path leads to, as a click would (false, with a problem, when it is missing or
// disabled).
int MenuBarHeight(CWnd& window);
std::vector<std::string> MenuTexts(CWnd& window, const std::vector<std::string>& path = {});
bool DriveMenu(CWnd& window, const std::vector<std::string>& path);
// Drags the files (as file addresses) onto the control (0: the window's middle) and drops
// them there the way Qt delivers a drop: to the nearest widget that takes drops; then runs what
// the drop set off. False, with a problem, when nothing there took the drag.
bool DriveDropFiles(CWnd& window, const std::vector<std::string>& paths, int controlId = 0);
// Renders the window (with its children) into a PNG file.
bool GrabWindow(CWnd& window, const std::string& pngPath);
// A window asked for a control its template does not have (template 0: a property sheet);
// a problem of the installed driver, nothing without one.
void ReportMissingControl(int templateId, int id);
// Points the settings at a folder of the test's own.
void UseSettingsFolder(const std::string& folder);
