// Leaving the running state, and the worker as the document sees it.
#include "desktop/runs/run_state.h"

#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/progress_dialog.h"
#include "desktop/runs/worker.h"
#include "resources/resource_ids.h"

namespace {
WorkerServices* installed = nullptr;
}

void LeaveRunState(CQuorvelDoc* doc, bool enableWindows) { TheRuns().LeaveRunState(*doc, enableWindows); }

WorkerServices::WorkerServices(Thread& worker, RunDialog& dialog) : worker_(worker), dialog_(dialog) {
    InstallRunServices(this);
    installed = this;
}

WorkerServices::~WorkerServices() {
    installed = nullptr;
    InstallRunServices(nullptr);
}

WorkerServices* WorkerServices::Installed() { return installed; }

void WorkerServices::RunTool(CQuorvelDoc& doc, uint32_t command) {
    if (command == ID_MODULE_BOUNDARY_VALUE) doc.OnBoundaryValueODE();
    if (command == ID_OPTIMIZE) doc.OnOptimize();
}

bool WorkerServices::WorkerBusy() const { return worker_.IsBusy(); }

void WorkerServices::StopWorker() { worker_.Stop(); }

void WorkerServices::WaitWorkerIdle() { worker_.idle.wait(); }

void WorkerServices::LeaveRunState(CQuorvelDoc& doc, bool enableWindows) {
    RunServices::LeaveRunState(doc, enableWindows);
    dialog_.Hide();
    if (enableWindows) TheWindows().EndRunningState(doc);
}
