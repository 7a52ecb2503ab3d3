// Starting batch runs, parameter plots, the time-step check and the Monte
// Carlo script, and the dispatch of the run tools' commands.
#include "desktop/runs/batch_runs.h"

#include <exception>

#include "desktop/document/document_services.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/batch_dialog.h"
#include "desktop/runs/multi_run.h"
#include "desktop/runs/process.h"
#include "desktop/runs/run_commands.h"
#include "desktop/runs/run_state.h"
#include "desktop/runs/tools/sensitivity.h"
#include "platform/ui/message_box.h"
#include "resources/resource_ids.h"

namespace {

constexpr char kMonteCarloScript[] = "qz.MonteCarlo";

}  // namespace

bool StartInRunState(CQuorvelDoc& doc, Process* job, const ParamRecord* paramPlot, RunDialog::Mode mode) {
    if (!job) return false;
    // A busy worker (a script's request during another job) refuses the job
    // before anything changes, so the running state of the job it runs
    // stays. Jobs start on the main thread only, so an idle worker stays
    // idle until StartJob; the running state comes first because the run
    // dialog's start resets the counters the job reports into.
    if (TheRuns().WorkerBusy()) {
        delete job;
        return false;
    }
    EnterRunState(&doc, paramPlot, mode);
    if (StartJob(job)) return true;
    LeaveRunState(&doc, true);
    return false;
}

bool BatchRun(CQuorvelDoc& doc, std::shared_ptr<const CustomBatchSpec> custom) {
    if (!PrepareRun(&doc, nullptr)) return false;
    const int kind = custom ? custom->kind : doc.batchKind;
    Process* job = nullptr;
    if (kind == CQuorvelDoc::kBatchSeparate)
        job = new RunSeparate(&doc, custom);
    else if (kind == CQuorvelDoc::kBatchMean || kind == CQuorvelDoc::kBatchMeanSD)
        job = new RunAverage(&doc, custom, kind == CQuorvelDoc::kBatchMeanSD);
    return StartInRunState(doc, job, nullptr);
}

bool ParametricRun(CQuorvelDoc& doc, const ParamRecord* p) {
    if (!PrepareRun(&doc, p)) return false;
    return StartInRunState(doc, new RunParametric(&doc, p), p);
}

void RepeatBatchRuns(CQuorvelDoc& doc) {
    if (doc.EnsureCompiled(false)) BatchRun(doc, nullptr);
}

void MonteCarlo(CQuorvelDoc& doc) {
    if (!doc.EnsureCompiled(false)) return;
    try {
        TheJava().StartJava();
        TheJava().StartScript(doc, kMonteCarloScript);
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what());
    }
}

void CheckDT(CQuorvelDoc& doc) {
    if (!doc.EnsureCompiled(false) || !PrepareRun(&doc, nullptr)) return;
    StartInRunState(doc, new RunCheckDT(&doc), nullptr);
}

void RunToolCommand(CQuorvelDoc& doc, uint32_t id) {
    switch (id) {
    case ID_BATCH_RUNS: OnBatchRuns(doc); break;
    case ID_REPEAT_BATCH_RUNS: RepeatBatchRuns(doc); break;
    case ID_MONTE_CARLO: MonteCarlo(doc); break;
    case ID_COMPUTE_CHECK_DT: CheckDT(doc); break;
    case ID_SENSITIVITY: OnSensitivity(doc); break;
    default: break;
    }
}
