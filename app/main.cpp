// The program: one application object and the layer's start-up.
#include "app/prisolt_app.h"

namespace {

CPrisoltApp theApp;

}  // namespace

int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
