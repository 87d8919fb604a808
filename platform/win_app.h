// CWinApp: the application object (one per process): command line, settings under the
// registry key (QSettings organisation) and application name, icons, and the start-up that
// runs InitInstance inside a Qt application.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/win_types.h"

class CWnd;

class CWinApp {
public:
    explicit CWinApp(const char* appName = "Prisolt");
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Runs the program; false when it ends after InitInstance.
    virtual bool InitInstance();
    virtual int ExitInstance();
    // The Help command (ID_HELP); nothing by default.
    virtual void OnHelp();

    // The settings' organisation name.
    void SetRegistryKey(const std::string& key);
    void EnableShellOpen() {}
    // Text settings: [section] entry; the default when the entry is missing.
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue = {}) const;
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value);
    // Several entries of one section, written to the settings file at once.
    bool WriteProfileStrings(const std::string& section,
                             const std::vector<std::pair<std::string, std::string>>& entries);
    int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) const;
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
    // Several numbers of one section, written to the settings file at once.
    bool WriteProfileInts(const std::string& section,
                          const std::vector<std::pair<std::string, int>>& entries);

    // An icon of the resources; null when there is none. Icons live as long as the process.
    HICON LoadIcon(int id) const;

    // The arguments, the program name first.
    void SetCommandLine(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
    const std::vector<std::string>& GetCommandLine() const { return arguments_; }

    CWnd* m_pMainWnd = nullptr;
    std::string m_pszAppName;
    std::string m_pszRegistryKey;
    // The name of the program's desktop entry without ".desktop" (the Wayland app id), by
    // which the desktop matches the windows to the menu entry and its icon; empty for none.
    std::string m_pszDesktopFileName;

private:
    std::vector<std::string> arguments_;
};

// The application object (the last constructed one), or null.
CWinApp* AfxGetApp();
void AfxEnableControlContainer();
// Creates the Qt application when there is none yet (also for tests).
void EnsureQtApplication();
// The program's arguments once the Qt application has taken its own options out of argv:
// the first argc entries, up to a null one.
std::vector<std::string> ArgumentsLeftByQt(int argc, const char* const* argv);
// The program's main: Qt application, command line, InitInstance, ExitInstance.
int AfxWinMain(int argc, char** argv);
// The version of the Qt library the program runs on ("6.4.2").
std::string QtVersionText();
// A string of the resources; empty when there is none.
std::string LoadResourceString(int id);
