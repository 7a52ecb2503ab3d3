// Starting curve fits: the settings the Java front end builds step by step,
// the checks before anything runs, the simplex job with its completion
// message, and what the final run shows.
#include <set>
#include <stdexcept>

#include "desktop/document/file/var_ids.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run_commands.h"
#include "desktop/runs/tools/run_after.h"
#include "desktop/runs/tools/curve_fit.h"
#include "desktop/runs/tools/curve_fit_dialog.h"
#include "desktop/runs/tools/simplex.h"
#include "desktop/runs/tools/tool_runs.h"
#include "engine/model.h"
#include "platform/ui/message_box.h"

namespace {

// Gathers curve-fit settings in the document and turns them into a running simplex job. The
// settings come from the Add calls, which create them on demand, or from the dialog; both routes
// end in StartCurveFit, which checks them, builds the evaluator and hands it to the job with a
// completion message. That message copies the settings when it is built, and its collect works
// from the copy, so later edits do not change what it lists.
constexpr double kDefaultTolerance = 0.001;
constexpr const char kNoFitVariable[] = "No fit variable is defined.";
constexpr const char kNoFitParameters[] = "No fit parameters are defined.";

// A fit that the simplex could not start: no variable to compare, or
// nothing to vary.
void CheckStartable(const CurveFitInfo& info) {
    // Only the half in use is tested: the list for a multiple fit, the variable for a single one.
    if (info.multiple ? info.fits.empty() : info.singleVar == nullptr) throw std::runtime_error(kNoFitVariable);
    if (info.params.empty()) throw std::runtime_error(kNoFitParameters);
}

// The settings the adds work on, created with the default tolerance.
CurveFitInfo& EnsureCurveFitInfo(CQuorvelDoc& doc) {
    if (!doc.curveFitInfo) doc.DefineCurveFitInfo(kDefaultTolerance);
    return *doc.curveFitInfo;
}

// The fit of the document's settings as a simplex job, in the running
// state; failures before the start are shown in a message box.
void StartCurveFit(CQuorvelDoc& doc) {
    if (RefuseWhileBusy(doc)) return;
    try {
        const CurveFitInfo& info = *doc.curveFitInfo;
        CheckStartable(info);
        // The constructor throws for a dataset without points in the time range, so that failure
        // reaches the message box below and no job starts.
        auto* eval = new CurveFitEval(&doc, info);
        StartToolJob(doc, new RunSimplex(&doc, info.params, info.tolerance, eval,
                                         new CQuorvelDoc::QMRunAfterCurveFit(&doc)));
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what());
    }
}

}  // namespace

symbol* CQuorvelDoc::FindFitSymbol(const std::string& name, bool arraysAllowed) {
    if (!model) return nullptr;
    const int index = model->find(name);
    if (index < 0) return nullptr;
    symbol& s = model->symbols[index];
    // Both flags are required. The result points into the model's own symbol table, so it must not
    // outlive that table.
    if (!(s.flags & S_VARIABLE) || !(s.flags & S_DISPLAY)) return nullptr;
    if (s.ndims > 0 && !arraysAllowed) return nullptr;
    return &s;
}

void CQuorvelDoc::DefineCurveFitInfo(double tolerance) {
    // Building a fresh CurveFitInfo carries over no earlier fits or parameters, so this call
    // belongs before the adds.
    CurveFitInfo info;
    info.tolerance = tolerance;
    SetCurveFitInfo(info);
}

void CQuorvelDoc::AddSingleFitToCurveFitInfo(const std::string& var, const std::string& dataset) {
    CurveFitInfo& info = EnsureCurveFitInfo(*this);
    // A name that cannot be fitted stores null here; CheckStartable reports it when a single fit
    // is started.
    info.singleVar = FindFitSymbol(var, false);
    info.singleDataset = datasets.find(dataset);
}

void CQuorvelDoc::AddParamToCurveFitInfo(const std::string& name, float minimum, float maximum, float guess1,
                                         float guess2) {
    CurveFitInfo& info = EnsureCurveFitInfo(*this);
    const ParamRecord* rec = FindParam(name);
    if (!rec) throw OptParm::Exception();
    OptParm p(rec->sym);
    p.set(minimum, maximum, guess1, guess2);
    // set throws on a bad range or guess, so a rejected parameter does not reach the list.
    info.params.push_back(p);
}

void CQuorvelDoc::AddMultipleFitToCurveFitInfo(const std::string& var, const std::string& dataset, float weight) {
    CurveFitInfo& info = EnsureCurveFitInfo(*this);
    symbol* sym = FindFitSymbol(var, false);
    const int id = datasets.find(dataset);
    // A pair with an unknown variable or dataset is left out without an error. multiple is set all
    // the same, so if no pair was accepted, CheckStartable reports the missing fit variable.
    if (sym && id >= 0) info.fits.push_back({sym, id, weight});
    info.multiple = true;
}

void CQuorvelDoc::OnCurveFit() {
    if (RefuseWhileBusy(*this)) return;
    try {
        // The dialog fills its variable list from the document's model, so the model has to be
        // compiled before it opens.
        if (!EnsureCompiled(false)) return;
        CurveFitDialog dialog(*this);
        if (dialog.DoModal() != ui::kIdOk) return;
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what());
        return;
    }
    StartCurveFit(*this);
}

void CQuorvelDoc::DoCurveFit() {
    // StartCurveFit dereferences the settings, so without any there is nothing to start.
    if (curveFitInfo) StartCurveFit(*this);
}

CQuorvelDoc::QMRunAfterCurveFit::QMRunAfterCurveFit(CQuorvelDoc* doc_) : QMRunAfter(doc_) {
    if (!doc->curveFitInfo) return;
    defined_ = true;
    info_ = *doc->curveFitInfo;
}

void CQuorvelDoc::QMRunAfterCurveFit::collect(std::vector<VarID*>& vars) {
    if (!defined_) return;
    if (!info_.multiple) {
        vars.push_back(new DatID(&doc->datasets, info_.singleDataset));
        if (info_.singleVar) vars.push_back(new SymID(info_.singleVar));
        return;
    }
    // The set lists a dataset shared by several fits once, and the break below does the same for a
    // variable. Fits of y to 3, x to 1 and y to 1 give datasets 1 and 3, then x and y in the
    // model's symbol order.
    std::set<int> ids;
    for (const CurveFitInfo::FitSpec& fit : info_.fits) ids.insert(fit.dataset);
    for (int id : ids) vars.push_back(new DatID(&doc->datasets, id));
    for (symbol& s : doc->model->symbols) {
        for (const CurveFitInfo::FitSpec& fit : info_.fits) {
            if (fit.var != &s) continue;
            vars.push_back(new SymID(&s));
            break;
        }
    }
}
