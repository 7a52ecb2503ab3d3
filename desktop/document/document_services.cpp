// The installed seams of the model document, and what the document sees
// while a floor above has installed none.
#include "desktop/document/document_services.h"

#include <stdexcept>

#include "desktop/document/common/app_services.h"
#include "desktop/document/quorvel_doc.h"

namespace {

// Callers reach a floor's services through TheJava, TheRuns or TheWindows, which return the
// installed object or, while none is installed, a static default. The Java defaults defined here
// throw std::runtime_error, so code that may run without a bridge has to catch it. The run
// defaults still do some work: they clear the application's running document and compile the
// model.
[[noreturn]] void NoBridge() { throw std::runtime_error("Java bridge not available"); }

JavaServices defaultJava;
RunServices defaultRuns;
WindowServices defaultWindows;

JavaServices* java = nullptr;
RunServices* runs = nullptr;
WindowServices* windows = nullptr;

}  // namespace

void JavaServices::StartJava() { NoBridge(); }
// NoBridge is [[noreturn]], so the bodies with a result type need no return statement.
GlobalRef JavaServices::CreateNewDocument() { NoBridge(); }
void JavaServices::ShowDocument(const GlobalRef&) { NoBridge(); }
void JavaServices::CloseDocument(const GlobalRef&) { NoBridge(); }
bool JavaServices::CheckEquations(const GlobalRef&) { NoBridge(); }
std::string JavaServices::GetEquations(const GlobalRef&) { NoBridge(); }
std::string JavaServices::GetModelData(const GlobalRef&) { NoBridge(); }
std::string JavaServices::GetModelDataText(const GlobalRef&) { NoBridge(); }
void JavaServices::SetModelData(const GlobalRef&, const std::string&) { NoBridge(); }
void JavaServices::SelectIconFromEquations(const GlobalRef&, int) { NoBridge(); }
void JavaServices::OpenIconFromEquations(const GlobalRef&, int) { NoBridge(); }
GlobalRef JavaServices::ShowJythonConsole() { NoBridge(); }
void JavaServices::StartScript(CQuorvelDoc&, const std::string&) { NoBridge(); }
void JavaServices::StartSimpleScript(CQuorvelDoc&, const std::string&) { NoBridge(); }
std::string JavaServices::GetFlowchartVersion() { NoBridge(); }
std::string JavaServices::GetJavaVersion() { NoBridge(); }
void JavaServices::ApplyDiagramPrefs() { NoBridge(); }
void JavaServices::StartViewer(CQuorvelDoc&, const std::string&) { NoBridge(); }

void RunServices::LeaveRunState(CQuorvelDoc&, bool) {
    // The flag is ignored here. Without an application object there is no running document to
    // clear, and the call does nothing.
    if (AppServices* app = TheApp()) app->SetRunningDoc(nullptr);
}

void RunServices::RunModel(CQuorvelDoc& doc) { doc.EnsureCompiled(false); }

// The pointer is tested on each call, so an install or removal shows at the next call, but a
// reference fetched earlier still names the old object.
JavaServices& TheJava() { return java ? *java : defaultJava; }
RunServices& TheRuns() { return runs ? *runs : defaultRuns; }
WindowServices& TheWindows() { return windows ? *windows : defaultWindows; }

// Only the pointer changes: the previous services are not deleted, and null brings the default
// back.
void InstallJavaServices(JavaServices* services) { java = services; }
void InstallRunServices(RunServices* services) { runs = services; }
void InstallWindowServices(WindowServices* services) { windows = services; }
