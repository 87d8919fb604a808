// A program on the layer's start-up that prints the command line its application object got,
// one argument a line, and ends; the start-up tests run it with Qt's own options.
#include <cstdio>

#include "platform/win_app.h"

namespace {

class ProbeApp : public CWinApp {
public:
    ProbeApp() : CWinApp("Probe") {}
    bool InitInstance() override {
        for (const std::string& argument : GetCommandLine()) std::printf("%s\n", argument.c_str());
        return false;
    }
};

ProbeApp theApp;

}  // namespace

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
