#include "app/prisolt_app.h"

#include "app/help_text.h"
#include "app/prisolt_dlg.h"
#include "reports/large_text_dlg.h"

CPrisoltApp::CPrisoltApp() : CWinApp("Prisolt") {}

bool CPrisoltApp::InitInstance() {
    const std::vector<std::string>& arguments = GetCommandLine();
    if (arguments.size() > 1) commandLineFile = arguments[1];
    AfxEnableControlContainer();
    EnableShellOpen();
    SetRegistryKey(kRegistryKey);

    CPrisoltDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return false;
}

void CPrisoltApp::OnHelp() {
    CLargeTextDlg help(kHelpText, kHelpCaption);
    help.DoModal();
}
