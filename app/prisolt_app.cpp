/*
 * Keeps the first file named on the command line and runs the main window modally, which opens
 * that file while it initialises.
 */
#include "app/prisolt_app.h"

#include "app/command_line.h"
#include "app/help_text.h"
#include "app/prisolt_dlg.h"
#include "reports/large_text_dlg.h"

CPrisoltApp::CPrisoltApp() : CWinApp("Prisolt") {
    m_pszDesktopFileName = PRISOLT_APP_ID;
}

bool CPrisoltApp::InitInstance() {
    // Qt has taken its own options out by now; main has handled --help, --version and errors.
    const std::vector<std::string>& arguments = GetCommandLine();
    if (!arguments.empty()) {
        const CommandLine line =
            ParseCommandLine(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
        if (!line.files.empty()) commandLineFile = line.files.front();
    }
    AfxEnableControlContainer();
    EnableShellOpen();
    // Must come before the dialog, whose constructor already reads a setting.
    SetRegistryKey(kRegistryKey);

    CPrisoltDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    // The dialog is a local, so the pointer must not outlive it.
    m_pMainWnd = nullptr;
    return false;
}

void CPrisoltApp::OnHelp() {
    CLargeTextDlg help(kHelpText, kHelpCaption);
    help.DoModal();
}
