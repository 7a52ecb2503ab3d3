// Starting a tool's job in the running state, and the final run after it.
#include "desktop/runs/tools/tool_runs.h"

#include "desktop/document/common/app_services.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/process.h"
#include "desktop/runs/progress_dialog.h"
#include "desktop/runs/run_state.h"
#include "desktop/runs/worker.h"

namespace {

// The document becomes the running document with the dialog in status mode.
void EnterToolRunState(CQuorvelDoc& doc, RunDialog& dialog) {
    if (AppServices* app = TheApp()) app->SetRunningDoc(&doc);
    dialog.Start(&doc, RunDialog::kStatusMode);
}

}  // namespace

bool StartToolJob(CQuorvelDoc& doc, Process* job) {
    WorkerServices* services = WorkerServices::Installed();
    if (!services) {
        delete job;
        return false;
    }
    EnterToolRunState(doc, services->Dialog());
    if (!services->Worker().Start(job)) {
        delete job;
        LeaveRunState(&doc, true);
        return false;
    }
    doc.continuableRun = 0;
    return true;
}

void StartFinalRun(CQuorvelDoc&) {}
