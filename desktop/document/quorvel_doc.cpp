// CQuorvelDoc: construction and destruction, closing windows and the save
// prompt, new documents, parameter look-ups, the integration-method tests,
// the run tools' settings and the graph-window list.
#include "desktop/document/quorvel_doc.h"

#include <algorithm>
#include <stdexcept>

#include "desktop/document/child_frame.h"
#include "desktop/document/common/app_services.h"
#include "desktop/document/common/preferences.h"
#include "desktop/document/common/window_helpers.h"
#include "desktop/document/document_services.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/file/var_ids.h"
#include "engine/model.h"
#include "engine/plugin_imeth.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/message_box.h"
#include "platform/ui/resource_table.h"
#include "platform/ui/string_format.h"
#include "platform/ui/view.h"
#include "resources/resource_ids.h"

namespace {

// The commands that only a worker without a job may start.
constexpr uint32_t kRunCommands[] = {ID_MODEL_RUN, ID_BATCH_RUNS,       ID_MODULE_BOUNDARY_VALUE, ID_SENSITIVITY,
                                     ID_CURVE_FIT, ID_COMPUTE_CHECK_DT, ID_OPTIMIZE};

// The run tools' commands, which the worker's side carries out.
constexpr uint32_t kRunToolCommands[] = {ID_BATCH_RUNS,       ID_REPEAT_BATCH_RUNS,     ID_MONTE_CARLO, ID_SENSITIVITY,
                                         ID_COMPUTE_CHECK_DT, ID_MODULE_BOUNDARY_VALUE, ID_OPTIMIZE,    ID_CURVE_FIT};

// Replaces (or creates) an owned settings object with a copy.
template <class T>
void Assign(std::unique_ptr<T>& slot, const T& value) {
    // An existing object is assigned in place and keeps its address; only an empty slot allocates.
    // The caller's object is copied and stays its own.
    if (slot)
        *slot = value;
    else
        slot = std::make_unique<T>(value);
}

// Invalidates the window and every window inside it.
void InvalidateTree(ui::Window& window) {
    // Goes down recursively, because the numbers may be drawn by child controls at any depth.
    window.Invalidate();
    for (ui::Window* child : window.GetChildren()) InvalidateTree(*child);
}

}  // namespace

// The three text storages exist from the start, so code such as NewFlowchart can write to
// equations->text without a null test.
CQuorvelDoc::CQuorvelDoc()
    : equations(std::make_unique<TWStorage>()),
      compiled(std::make_unique<TWStorage>()),
      notes(std::make_unique<TWStorage>()) {
    MapCommand(ID_GRAPH_NEW_WINDOW, [this] { OnNewWindow(); });
    MapCommand(ID_MODEL_RUN, [this] { RunModel(); });
    MapCommand(ID_COMPUTE_CONTINUE, [this] { ContinueRun(); });
    MapUpdate(ID_COMPUTE_CONTINUE, [this](ui::CmdUI& ui) { ui.Enable(TheRuns().CanContinue(*this)); });
    MapCommand(ID_FILE_SAVE_XML, [this] { OnFileSaveModelXml(); });
    // The id is captured by value: the loop variable is gone by the time a command runs.
    for (uint32_t id : kRunToolCommands) MapCommand(id, [this, id] { TheRuns().RunToolCommand(*this, id); });
    MapUpdate(ID_REPEAT_BATCH_RUNS, [this](ui::CmdUI& ui) {
        // seriesParam must have been chosen, but the choice may be "(None)": the optional then
        // holds a null pointer, which IsBatchKindAllowed accepts.
        ui.Enable(model && !TheRuns().WorkerBusy() && seriesParam && IsBatchKindAllowed(batchKind, *seriesParam));
    });
    MapUpdate(ID_PARAMETER_PLOT, [this](ui::CmdUI& ui) { OnUpdateRunCommand(ui); });
    MapEditorCommands();
    MapDocCommands();
    MapDatasetCommands();
    MapReactionCommands();
    // ID_REPEAT_BATCH_RUNS is not in this list because it has its own, stricter handler above.
    for (uint32_t id : kRunCommands) MapUpdate(id, [this](ui::CmdUI& ui) { OnUpdateRunCommand(ui); });
}

CQuorvelDoc::~CQuorvelDoc() {
    // Java threads' natives may run while the front end closes the
    // flowchart below: from here on they find the document no more.
    javaHandle.release();
    if (ui::DocTemplate* docTemplate = GetDocTemplate()) docTemplate->RemoveDocument(this);
    if (sliderBar) TheWindows().DestroySliderBar(sliderBar);
    // The tools' settings refer to symbols of the model, so they are released before it.
    bvpInfo.reset();
    optimizeInfo.reset();
    curveFitInfo.reset();
    sensitivityInfo.reset();
    delete model;
    // The object lives on while the flowchart is closed below; a null pointer lets tests of model
    // fail cleanly instead of reading freed memory.
    model = nullptr;
    if (flowchart) {
        try {
            // A destructor is noexcept by default, so an exception that left it would end the
            // program.
            TheJava().CloseDocument(flowchart);
        } catch (const std::exception&) {
            // The front end could not close it; the document goes all the same.
        }
    }
    file.close();
}

void CQuorvelDoc::SetTitle(const std::string& title) {
    ui::Document::SetTitle(title);
    if (sliderBar) TheWindows().UpdateSliderTitle(sliderBar);
}

bool CQuorvelDoc::IsModified() { return ui::Document::IsModified(); }

void CQuorvelDoc::SetModifiedFlag(bool modified) { ui::Document::SetModifiedFlag(modified); }

// The order matters: the worker is told to stop, then waited for, and only then is the run state
// left. The messages are purged last, since a job can queue more until it ends and each of them
// points to this document.
void CQuorvelDoc::DeleteContents() {
    AppServices* app = TheApp();
    if (app && app->RunningDoc() == this) {
        TheRuns().StopWorker();
        TheRuns().WaitWorkerIdle();
        TheRuns().LeaveRunState(*this, false);
    }
    if (app) app->PurgeMsgs(this);
}

// Looks for another visible frame among the views. If there is one, the closing window's state is
// saved and true lets it close alone; if not, the whole document is asked to close.
bool CQuorvelDoc::CanCloseFrame(ui::FrameWindow* frame) {
    // A frame counts as visible by its own flag: the main frame of a
    // conversion is never shown.
    for (ui::View* view : GetViews()) {
        ui::FrameWindow* other = view->GetParentFrame();
        if (other && other != frame && other->IsVisibleFlag()) {
            // Another window stays: only this one closes.
            if (TakeEditorWindow(frame)) {
            } else if (frame == paramWindow) {
                // OnParameterWindow opens the next window at this rectangle, and the null pointer
                // makes it create one instead of activating the destroyed frame.
                paramRect = GetSavedPlacement(*frame).rect;
                paramWindow = nullptr;
            } else if (frame == datasetsWindow) {
                datasetsRect = GetSavedPlacement(*frame).rect;
                datasetsWindow = nullptr;
            } else if (COutputFrame* graph = TheWindows().AsGraphWindow(frame)) {
                // A refusal here keeps the window and leaves the document's modified state as it
                // was.
                if (!TheWindows().ConfirmClose(graph)) return false;
                SetModifiedFlag();
            }
            return true;
        }
    }
    // False is returned in both cases: after a refusal the frame has to stay, and after
    // OnCloseDocument the closing is already done. No member is touched after that call.
    if (SaveModified()) OnCloseDocument();
    return false;
}

// A modified document gets only the framework's prompt. The question about runs is asked only when
// nothing else needs saving, and any answer but OK stops the closing.
bool CQuorvelDoc::SaveModified() {
    if (IsModified()) return ui::Document::SaveModified();
    if (!GetLatestRun()) return true;
    const std::string text = ui::FormatPercent(IDS_DOCUMENT_RUNS_DISCARDED, {GetTitle()});
    return ui::AfxMessageBox(text, ui::MbOkCancel) == ui::Button::Ok;
}

RCPtr<XYDataset> CQuorvelDoc::get_vector(const std::string& name) {
    // One look under the manager's lock: the main thread may be changing it.
    const DatasetManager::Lookup found = datasets.lookup(name);
    if (found.id < 0) throw DatasetError(name, "not found");
    // The shape is tested before get1D, so a matrix name used with one argument gets a message
    // that tells the user what to change.
    if (found.is2D()) throw DatasetError(name, "is a matrix and requires two arguments");
    return found.get1D();
}

RCPtr<XYZDataset> CQuorvelDoc::get_matrix(const std::string& name) {
    // The id, the shape and the data all come from this one look-up, so a change of the manager in
    // between cannot mix two datasets.
    const DatasetManager::Lookup found = datasets.lookup(name);
    if (found.id < 0) throw DatasetError(name, "not found");
    if (!found.is2D()) throw DatasetError(name, "is a vector and requires one argument");
    return found.get2D();
}

bool CQuorvelDoc::NewFlowchart(bool withFlowchart) {
    if (!ui::Document::OnNewDocument()) return false;
    // Without an application the font keeps its default-constructed value.
    if (AppServices* app = TheApp()) equationFont = app->Prefs().defaultFont;
    if (withFlowchart) {
        try {
            TheJava().StartJava();
            flowchart = TheJava().CreateNewDocument();
            // If this throws, flowchart is already set, and the destructor closes it.
            TheJava().ShowDocument(flowchart);
        } catch (const std::exception& e) {
            ui::AfxMessageBox(e.what());
            return false;
        }
    } else {
        // The text has to be in the storage before OnEquations, which opens the window that takes
        // it over.
        equations->text = ui::LoadString(IDS_NEW_MODEL_EQUATIONS);
        OnEquations();
        if (CEquationView* view = EquationsView()) view->SelectRange(view->Control().GetTextLength(), 0);
    }
    return true;
}

// Turns the name into a symbol index, then searches params by binary search, which relies on their
// ascending order. With records for indices 3, 7 and 9, index 8 stops at the record for 9, which
// does not match, so the symbol is no parameter and null is returned. Index 10 reaches the end and
// gives null too.
ParamRecord* CQuorvelDoc::FindParam(const std::string& name) {
    const int index = model ? model->find(name) : -1;
    if (index < 0) return nullptr;
    auto it = std::lower_bound(params.begin(), params.end(), index,
                               [](const ParamRecord& rec, int i) { return rec.index < i; });
    return it != params.end() && it->index == index ? &*it : nullptr;
}

bool CQuorvelDoc::IsParam(const symbol* sym) const {
    // A linear search, because params is ordered by symbol index and not by address.
    return std::any_of(params.begin(), params.end(), [&](const ParamRecord& rec) { return rec.sym == sym; });
}

bool CQuorvelDoc::IsVariableStep() const {
    if (!model) return false;
    const PLUGIN_IMETH* method = ::model::iml().get(model->method);
    // Without a model, or with a method the list does not know, the answer is false, so callers
    // treat the step as fixed.
    return method && !method->fixed;
}

// Without a model every parameter counts as applicable. For a fixed-step model with custom_dt set
// and no roots, SS_DT and SS_DTMAX apply, while SS_DTMIN, SS_TOLERANCE and SS_ROOTTOL do not.
// Parameters not named in the switch always apply.
bool CQuorvelDoc::IsSymbolApplicable(const ParamRecord& rec) const {
    if (!model) return true;
    switch (rec.index) {
    case ::model::SS_DT: return !IsVariableStep();
    case ::model::SS_DTMIN:
    case ::model::SS_TOLERANCE: return IsVariableStep();
    case ::model::SS_DTMAX: return IsVariableStep() || model->custom_dt;
    case ::model::SS_ROOTTOL: return model->nroots > 0;
    default: return true;
    }
}

void CQuorvelDoc::RunModel() { TheRuns().RunModel(*this); }

bool CQuorvelDoc::ContinueRun() { return TheRuns().ContinueRun(*this); }

RCPtr<Run> CQuorvelDoc::GetLatestRun() { return TheWindows().GetLatestRun(*this); }

bool CQuorvelDoc::GetSeriesSpec(const ParamRecord* rec, SeriesSpec& spec) const {
    auto it = series.find(rec);
    // When there is no entry, spec is left as the caller passed it.
    if (it == series.end()) return false;
    spec = it->second;
    return true;
}

void CQuorvelDoc::SetSeriesSpec(const ParamRecord* rec, const SeriesSpec& spec, bool makeCurrent) {
    // Creates the entry or overwrites the old one. The key is the record's address, so an entry is
    // of use only while that record stays in place; ForgetOldSymbols drops the series after a
    // compile.
    series[rec] = spec;
    // A null rec still fills the optional, which records the choice "(None)" as distinct from no
    // choice yet.
    if (makeCurrent) seriesParam = rec;
}

// Before any choice this is false even for null; once "(None)" is chosen it is true for null.
bool CQuorvelDoc::IsSeriesParam(const ParamRecord* rec) const { return seriesParam && *seriesParam == rec; }

bool CQuorvelDoc::IsBatchKindAllowed(int kind, const ParamRecord* rec) const {
    if (kind < 0 || kind >= kBatchKindCount) return false;
    // Only the kinds with a mean are restricted here. Over a system parameter, one with an index
    // below FIRST_USER_SYMBOL, kBatchMean is refused, while kBatchSeparate goes on to the test
    // below.
    if (kind != kBatchSeparate && (IsVariableStep() || (model && model->custom_dt) || (rec && rec->index < ::model::FIRST_USER_SYMBOL)))
        return false;
    return !rec || IsSymbolApplicable(*rec);
}

void CQuorvelDoc::SetBVPInfo(const BVPInfo& info) { Assign(bvpInfo, info); }
void CQuorvelDoc::SetCurveFitInfo(const CurveFitInfo& info) { Assign(curveFitInfo, info); }
void CQuorvelDoc::SetOptimizeInfo(const OptimizeInfo& info) { Assign(optimizeInfo, info); }
void CQuorvelDoc::SetSensitivityInfo(const SensitivityInfo& info) { Assign(sensitivityInfo, info); }

void CQuorvelDoc::OnNewWindow() {
    // When there is no usable model, no window is made and the document is not marked as modified.
    if (!EnsureCompiled(false)) return;
    TheWindows().CreateGraphWindow(*this, ui::Rect{}, true);
    SetModifiedFlag();
}

void CQuorvelDoc::MoveFrameToFront(COutputFrame* frame) {
    // Removing first keeps the frame from being listed twice. For a frame not yet in the list this
    // does nothing, so the call also adds new windows.
    graphWindows.remove(frame);
    graphWindows.push_front(frame);
}

void CQuorvelDoc::RemoveGraphWindow(COutputFrame* frame) { graphWindows.remove(frame); }

void CQuorvelDoc::ShowSliderBar(bool show) {
    if (sliderBar) TheWindows().ShowSliderBar(sliderBar, show);
}

void CQuorvelDoc::SliderBarDestroyed(const ui::Rect& rect) {
    sliderRect = rect;
    // The window is already gone, so the pointer must not be used again; the rectangle serves the
    // next CreateSliderBar.
    sliderBar = nullptr;
}

void CQuorvelDoc::RefreshNumbers() {
    for (COutputFrame* frame : graphWindows) TheWindows().RefreshGraphWindow(frame);
    // The Parameters window is invalidated with all its children, since repainting the frame alone
    // need not redraw the controls inside it.
    if (paramWindow) InvalidateTree(*paramWindow);
    if (sliderBar) TheWindows().RepaintSliderBar(sliderBar);
}

void CQuorvelDoc::DiscardRunsInOtherFrames(COutputFrame* frame, bool allRuns) {
    for (COutputFrame* other : graphWindows)
        if (other != frame) TheWindows().DiscardRunsOf(other, *frame, allRuns);
}

void CQuorvelDoc::AddOutputKind(const SymID& output) {
    // The index operator creates an entry with mask 0 for a new symbol, so even a plain symbol
    // ends up in the map.
    uint32_t& mask = outputKinds[output.sym];
    // A plain symbol has no output kind to register.
    if (output.kind >= 0 && output.kind < SymID::kKindCount) mask |= 1u << output.kind;
}

void CQuorvelDoc::SetStopOnException(bool on) {
    // The document keeps its own value because there may be no model yet; an existing model is
    // changed at once, without a new compile.
    stopOnException = on;
    if (model) model->stop_on_fpe = on;
}

void CQuorvelDoc::SetFastExecution(bool on) {
    fastExecution = on;
    // As with the exception switch, the present model takes the new value directly.
    if (model) model->fast = on;
}

void CQuorvelDoc::OnUpdateRunCommand(ui::CmdUI& ui) { ui.Enable(!TheRuns().WorkerBusy()); }
