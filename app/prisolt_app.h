// CPrisoltApp: the application object. It keeps the profile named on the command line and runs
// the main window; the program ends when the window closes.
#pragma once

#include <string>

#include "platform/win_app.h"

inline constexpr const char* kRegistryKey = "Tervane";

class CPrisoltApp : public CWinApp {
public:
    CPrisoltApp();
    bool InitInstance() override;
    // Shows the program's short help text.
    void OnHelp() override;

    std::string commandLineFile;
};
