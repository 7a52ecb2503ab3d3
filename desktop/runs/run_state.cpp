// Entering and leaving the running state, and the worker as the document
// sees it.
#include "desktop/runs/run_state.h"

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/drain_gate.h"
#include "desktop/document/editor/equation_frame.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/batch_runs.h"
#include "desktop/runs/run_commands.h"
#include "desktop/runs/tools/tool_runs.h"
#include "desktop/runs/worker.h"
#include "platform/ui/wait_cursor.h"

namespace {

// How long a run command waits before it shows the run dialog.
constexpr uint32_t kRunDialogDelayMs = 500;

// Set by the WorkerServices constructor and cleared by its destructor; TheWorker and TheRunDialog
// return null outside that time.
WorkerServices* installed = nullptr;

// The Equations window's Run button follows the running state.
void EnableRunButton(CQuorvelDoc& doc, bool enable) {
    // The frame can exist while its button has no window, hence both tests.
    if (doc.equationsWindow && doc.equationsWindow->runButton.IsWindow())
        doc.equationsWindow->runButton.EnableWindow(enable);
}

}  // namespace

void EnterRunState(CQuorvelDoc* doc, const ParamRecord* paramPlot, RunDialog::Mode mode) {
    if (AppServices* app = TheApp()) app->SetRunningDoc(doc);
    if (RunDialog* dialog = TheRunDialog()) dialog->Start(doc, mode);
    EnableRunButton(*doc, false);
    TheWindows().BeginRunningState(*doc, paramPlot);
}

void LeaveRunState(CQuorvelDoc* doc, bool enableWindows) { TheRuns().LeaveRunState(*doc, enableWindows); }

void WaitThenEnterRunState(CQuorvelDoc* doc, const ParamRecord* paramPlot) {
    Thread* worker = TheWorker();
    if (!worker) return;
    ui::WaitCursor wait;
    // The wait gives false on timeout. A job done after 200 ms ends the wait early and no dialog
    // appears; one still running at 500 ms puts the document in the running state.
    if (!worker->idle.wait(kRunDialogDelayMs)) EnterRunState(doc, paramPlot, RunDialog::kProgressMode);
}

Thread* TheWorker() { return installed ? &installed->worker : nullptr; }

RunDialog* TheRunDialog() { return installed ? &installed->dialog : nullptr; }

WorkerServices::WorkerServices(Thread& worker_, RunDialog& dialog_) : worker(worker_), dialog(dialog_) {
    InstallRunServices(this);
    installed = this;
}

// Clears both registrations before the object is gone, in the reverse order of the constructor, so
// that neither lookup can return a dead object.
WorkerServices::~WorkerServices() {
    installed = nullptr;
    InstallRunServices(nullptr);
}

bool WorkerServices::WorkerBusy() const { return worker.IsBusy(); }

void WorkerServices::StopWorker() { worker.Stop(); }

void WorkerServices::WaitWorkerIdle() { WaitServingMain(worker.idle); }

void WorkerServices::LeaveRunState(CQuorvelDoc& doc, bool enableWindows) {
    RunServices::LeaveRunState(doc, enableWindows);
    dialog.Hide();
    // Without enableWindows only the base class's part and the hiding take place: the Run button
    // stays disabled and the windows keep their running state.
    if (!enableWindows) return;
    EnableRunButton(doc, true);
    TheWindows().EndRunningState(doc);
}

void WorkerServices::RunModel(CQuorvelDoc& doc) { RunModelCommand(doc); }

bool WorkerServices::ContinueRun(CQuorvelDoc& doc) { return ContinueRunCommand(doc); }

bool WorkerServices::CanContinue(CQuorvelDoc& doc) { return CanContinueRun(doc); }

void WorkerServices::RunToolCommand(CQuorvelDoc& doc, uint32_t id) {
    // Solver commands get the first try; an id that RunSolverCommand declines goes to the free
    // function. The leading :: is needed, since the plain name would find this member and call it
    // without end.
    if (!RunSolverCommand(doc, id)) ::RunToolCommand(doc, id);
}
