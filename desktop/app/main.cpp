// The desktop program: the one application object, started on the command
// line's words. The start-up ends the process itself once it has converted
// them; it returns only when the main frame cannot be loaded.
#include "desktop/app/quorvel_app.h"

namespace {

CQuorvelApp theApp;

// The exit code of a start-up that could not load its main frame.
constexpr int kStartUpFailed = 1;

}  // namespace

int main(int argc, char** argv) {
    theApp.SetCommandLine(argc, argv);
    if (theApp.InitInstance()) return theApp.Run();
    theApp.ExitInstance();
    return kStartUpFailed;
}
