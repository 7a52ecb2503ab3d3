// Starting a tool's job in the running state, the completion message with
// the final run after it, and the tools' commands.
#include "desktop/runs/tools/tool_runs.h"

#include "desktop/document/common/app_services.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/batch_runs.h"
#include "desktop/runs/process.h"
#include "desktop/runs/progress_dialog.h"
#include "desktop/document/document_services.h"
#include "desktop/document/file/var_ids.h"
#include "desktop/runs/run.h"
#include "desktop/runs/tools/run_after.h"
#include "desktop/runs/run_commands.h"
#include "desktop/runs/run_state.h"
#include "desktop/runs/single_run.h"
#include "resources/resource_ids.h"

bool RunSolverCommand(CQuorvelDoc& doc, uint32_t id) {
    switch (id) {
        case ID_MODULE_BOUNDARY_VALUE:
            doc.OnBoundaryValueODE();
            return true;
        case ID_OPTIMIZE:
            doc.OnOptimize();
            return true;
        case ID_CURVE_FIT:
            doc.OnCurveFit();
            return true;
        default:
            return false;
    }
}

bool StartToolJob(CQuorvelDoc& doc, Process* job) {
    if (!StartInRunState(doc, job, nullptr, RunDialog::kStatusMode)) return false;
    doc.continuableRun = 0;
    return true;
}

void StartFinalRun(CQuorvelDoc& doc) {
    if (!PrepareRun(&doc, nullptr)) return;
    // The solve's running state may already be over (the idle processing
    // found the worker idle before this message ran): the final run then
    // enters its own, so that no command can recompile or close the model
    // under it.
    AppServices* app = TheApp();
    const bool running = app && app->RunningDoc() == &doc;
    if (!running) {
        StartInRunState(doc, new RunSingle(&doc, doc.model, nullptr), nullptr);
        return;
    }
    if (!StartJob(new RunSingle(&doc, doc.model, nullptr))) return;
    if (RunDialog* dialog = TheRunDialog()) dialog->Start(nullptr, RunDialog::kProgressMode);
}

void CQuorvelDoc::QMRunAfter::Execute() {
    std::vector<VarID*> vars;
    collect(vars);
    TheWindows().ShowRunSet(*doc, vars);
    TheRuns().WaitWorkerIdle();
    StartFinalRun(*doc);
    for (VarID* v : vars) delete v;
}
