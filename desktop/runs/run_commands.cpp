// Preparing fresh runs and the document's Run and Continue commands.
#include "desktop/runs/run_commands.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "desktop/document/common/app_services.h"
#include "desktop/document/document_services.h"
#include "desktop/document/file/var_ids.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run.h"
#include "desktop/runs/run_state.h"
#include "desktop/runs/single_run.h"
#include "desktop/runs/worker.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_format.h"
#include "resources/resource_ids.h"

namespace {

// A new graph window is given at most this many displayed variables.
constexpr size_t kDefaultVariables = 8;
// Of those, the first ones shown.
constexpr size_t kShownVariables = 2;

// The displayed variables of the model, in symbol order: the first two
// shown, every second one on the right axis.
std::vector<YVarID> DefaultVariables(::model& m) {
    std::vector<YVarID> vars;
    for (size_t i = ::model::FIRST_USER_SYMBOL; i < m.symbols.size() && vars.size() < kDefaultVariables; ++i) {
        symbol& sym = m.symbols[i];
        if ((sym.flags & S_VARIABLE) && (sym.flags & S_DISPLAY))
            vars.emplace_back(std::make_unique<SymID>(&sym), vars.size() < kShownVariables, vars.size() % 2 == 1);
    }
    return vars;
}

// Makes sure that a graph window will show a time run; false, after string
// 276, when none does and the model displays no variable.
bool EnsureRunWindow(CQuorvelDoc& doc) {
    WindowServices& windows = TheWindows();
    COutputFrame* candidate = nullptr;
    WindowServices::GraphRunInfo candidateInfo;
    const std::list<COutputFrame*> frames = doc.graphWindows;
    for (COutputFrame* frame : frames) {
        const WindowServices::GraphRunInfo info = windows.DescribeGraphWindow(frame);
        if (info.paramPlot) continue;
        if (info.modelVariables && !info.locked) return true;
        if (!candidate) {
            candidate = frame;
            candidateInfo = info;
        }
    }
    if (candidate && candidateInfo.modelVariables) {
        // A locked window of model variables keeps its runs; its copy shows the run.
        windows.DuplicateGraphWindow(candidate);
        return true;
    }
    std::vector<YVarID> vars = doc.model ? DefaultVariables(*doc.model) : std::vector<YVarID>{};
    if (vars.empty()) {
        ui::AfxMessageBox(IDS_NO_VARIABLES_DEFINED);
        return false;
    }
    COutputFrame* chosen = nullptr;
    if (!candidate)
        chosen = windows.CreateGraphWindow(doc, ui::Rect{}, true);
    else
        chosen = candidateInfo.locked ? windows.DuplicateGraphWindow(candidate) : candidate;
    if (chosen) windows.AddRunVariables(chosen, std::move(vars));
    doc.SetModifiedFlag();
    return true;
}

// Marks what a run of that setting stores: TIME, the trigger symbol and
// the graph windows' variables.
void MarkStoredSymbols(CQuorvelDoc& doc, const ParamRecord* paramPlot) {
    ::model& m = *doc.model;
    m.clear_results();
    m.symbols[::model::SS_TIME].flags |= S_STORE;
    if (doc.trigger) doc.trigger->flags |= S_STORE;
    const std::list<COutputFrame*> frames = doc.graphWindows;
    for (COutputFrame* frame : frames) TheWindows().MarkOutputVariables(frame, paramPlot);
}

}  // namespace

bool RefuseWhileBusy(const CQuorvelDoc& doc) {
    // Jobs start on the main thread only, so an idle worker stays idle
    // until this thread starts the next job.
    if (!TheRuns().WorkerBusy()) return false;
    const AppServices* app = TheApp();
    const CQuorvelDoc* running = app ? app->RunningDoc() : nullptr;
    const std::string runningTitle = running ? running->GetTitle() : std::string();
    ui::AfxMessageBox(ui::FormatPrintf("Cannot run \"%s\" because \"%s\" is already running.",
                                       doc.GetTitle().c_str(), runningTitle.c_str()));
    return true;
}

bool PrepareRun(CQuorvelDoc* doc, const ParamRecord* paramPlot) {
    if (RefuseWhileBusy(*doc)) return false;
    if (!doc->model) return false;
    if (!paramPlot && !EnsureRunWindow(*doc)) return false;
    doc->continuableRun = 0;
    doc->outputKinds.clear();
    MarkStoredSymbols(*doc, paramPlot);
    return true;
}

bool StartJob(Process* job) {
    Thread* worker = TheWorker();
    if (worker && worker->Start(job)) return true;
    delete job;
    return false;
}

void RunModelCommand(CQuorvelDoc& doc) {
    if (!doc.EnsureCompiled(false)) return;
    if (!PrepareRun(&doc, nullptr)) return;
    if (!StartJob(new RunSingle(&doc, doc.model, nullptr))) return;
    WaitThenEnterRunState(&doc, nullptr);
}

bool CanContinueRun(CQuorvelDoc& doc) {
    if (TheRuns().WorkerBusy() || !doc.model || doc.continuableRun == 0) return false;
    const RCPtr<Run> latest = doc.GetLatestRun();
    return latest && latest->number == doc.continuableRun;
}

bool ContinueRunCommand(CQuorvelDoc& doc) {
    // The command may come from the Java front end, which no enabling rule
    // guards: without a run to continue nothing starts.
    if (!CanContinueRun(doc)) return false;
    if (!StartJob(new RunSingle(&doc, doc.model, doc.GetLatestRun()))) return false;
    WaitThenEnterRunState(&doc, nullptr);
    return true;
}
