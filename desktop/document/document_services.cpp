// The installed seams of the model document, and what the document sees
// while a floor above has installed none.
#include "desktop/document/document_services.h"

#include <stdexcept>

#include "desktop/document/common/app_services.h"

namespace {

[[noreturn]] void NoBridge() { throw std::runtime_error("Java bridge not available"); }

JavaServices defaultJava;
RunServices defaultRuns;
WindowServices defaultWindows;

JavaServices* java = nullptr;
RunServices* runs = nullptr;
WindowServices* windows = nullptr;

}  // namespace

void JavaServices::StartJava() { NoBridge(); }
GlobalRef JavaServices::CreateNewDocument() { NoBridge(); }
void JavaServices::ShowDocument(const GlobalRef&) { NoBridge(); }
void JavaServices::CloseDocument(const GlobalRef&) { NoBridge(); }

void RunServices::LeaveRunState(CQuorvelDoc&, bool) {
    if (AppServices* app = TheApp()) app->SetRunningDoc(nullptr);
}

JavaServices& TheJava() { return java ? *java : defaultJava; }
RunServices& TheRuns() { return runs ? *runs : defaultRuns; }
WindowServices& TheWindows() { return windows ? *windows : defaultWindows; }

void InstallJavaServices(JavaServices* services) { java = services; }
void InstallRunServices(RunServices* services) { runs = services; }
void InstallWindowServices(WindowServices* services) { windows = services; }
