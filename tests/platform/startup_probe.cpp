// A program on the layer's start-up that prints the command line its application object got,
// one argument a line, and ends; the start-up tests run it with Qt's own options. With
// PROBE_DESKTOP_FILE_NAME set it prints instead the desktop file name Qt was given.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/win_app.h"

namespace {

class ProbeApp : public CWinApp {
public:
    ProbeApp() : CWinApp("Probe") { m_pszDesktopFileName = "org.example.Probe"; }
    bool InitInstance() override {
        if (std::getenv("PROBE_DESKTOP_FILE_NAME")) {
            std::printf("%s\n", QGuiApplication::desktopFileName().toUtf8().constData());
            return false;
        }
        for (const std::string& argument : GetCommandLine()) std::printf("%s\n", argument.c_str());
        return false;
    }
};

ProbeApp theApp;

}  // namespace

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
