// The program: one application object and the layer's start-up, after the command line has
// been read for what needs no window.
#include <lcms2.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/prisolt_app.h"

namespace {

CPrisoltApp theApp;

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
        case CommandLine::Action::Help:
            std::fputs(UsageText().c_str(), stdout);
            return 0;
        case CommandLine::Action::Version:
            std::fputs(VersionText(PRISOLT_VERSION, QtVersionText(),
                                   LittleCmsVersionText(cmsGetEncodedCMMversion()))
                           .c_str(),
                       stdout);
            return 0;
        case CommandLine::Action::UsageError:
            std::fputs(UsageErrorText(line.error).c_str(), stderr);
            return 2;
        case CommandLine::Action::Run:
            break;
    }
    std::fputs(SeveralFilesText(line.files).c_str(), stderr);
    return AfxWinMain(argc, argv);
}
