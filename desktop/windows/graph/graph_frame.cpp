// A graph window: creation, placement and duplication, its place in the
// document's list, the runs it holds and takes, its caption and the
// questions before runs are lost.
#include "desktop/windows/graph/graph_frame.h"

#include <algorithm>
#include <memory>

#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/common/window_helpers.h"
#include "desktop/document/file/var_ids.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run.h"
#include "desktop/windows/graph/output_view.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "platform/ui/display.h"
#include "platform/ui/message_box.h"
#include "platform/ui/string_format.h"
#include "resources/resource_ids.h"

namespace {

// The model's time symbol: the last of its nine system symbols.
constexpr size_t kTimeSymbol = 8;
// Last resort of XAxisName, for a time plot whose document has no model or whose model has too few
// symbols to contain the time symbol.
const char kDefaultTimeName[] = "TIME";
// The X title of a page in FFT mode.
const char kFftAxisName[] = "FREQ";

}  // namespace

// Joins the parts without looking at any window. Run text "Run 3" with names A and B and title
// TIME gives "Run 3: A, B vs. TIME"; no runs and no names give "? vs. TIME", since the colon is
// added only after a non-empty run text.
std::string GraphCaption(const std::string& runText, const std::vector<std::string>& yNames,
                         const std::string& xTitle) {
    std::string text = runText;
    if (!text.empty()) text += ": ";
    std::string names;
    for (const std::string& name : yNames) names += (names.empty() ? "" : ", ") + name;
    text += names.empty() ? "?" : names;
    return text + " vs. " + xTitle;
}

COutputFrame::COutputFrame(CQuorvelDoc* doc_) : doc(doc_) {
    MapCommand(ID_GRAPH_DUPLICATE_WINDOW, [this] { Duplicate(false); });
    MapCommand(ID_GRAPH_DISCARD_LAST_RUN, [this] { Discard(false); });
    MapCommand(ID_GRAPH_DISCARD_ALL_RUNS, [this] { Discard(true); });
    // One handler serves both discard commands and reads the list at each update, so they grey out
    // as soon as the window holds no run.
    auto holdsRuns = [this](ui::CmdUI& ui) { ui.Enable(!runs.empty()); };
    MapUpdate(ID_GRAPH_DISCARD_LAST_RUN, holdsRuns);
    MapUpdate(ID_GRAPH_DISCARD_ALL_RUNS, holdsRuns);
    MapCommand(ID_GRAPH_VARIABLE_BUTTONS, [this] { ToggleVariableButtons(); });
    MapUpdate(ID_GRAPH_VARIABLE_BUTTONS, [this](ui::CmdUI& ui) {
        const COutputView* page = tab.GetCurrentPage();
        ui.SetCheck(page && page->AreVariableButtonsWanted());
    });
}

void COutputFrame::ToggleVariableButtons() {
    COutputView* page = tab.GetCurrentPage();
    if (!page) return;
    page->ToggleVariableButtons();
    doc->SetModifiedFlag();
}

COutputFrame* COutputFrame::Create(CQuorvelDoc* doc, const ui::Rect& rect, bool showNow) {
    auto* frame = new COutputFrame(doc);
    return frame->LoadAndPlace(rect, showNow) ? frame : nullptr;
}

// Makes the window in a fixed order: load the frame, apply the rectangle, and only then run the
// initial update that shows it. A failed load returns before placement, and both callers turn that
// into null.
bool COutputFrame::LoadAndPlace(const ui::Rect& rect, bool showNow) {
    ui::CreateContext context{{}, doc, doc->GetDocTemplate()};
    const uint32_t style = ui::kWsCaption | ui::kWsSysMenu | ui::kWsThickFrame | ui::kWsMaximizeBox;
    if (!LoadFrame(IDR_GRAPH_FRAME, style, nullptr, &context)) return false;
    ApplySavedPlacement(*this, {rect, 0}, false);
    if (showNow) InitialUpdateFrame(doc, true);
    return true;
}

// The copy shares the Run objects and copies only the list of references. Hence IsShared, which
// compares addresses, finds these runs held by both windows, and closing one of them raises no
// question about them.
COutputFrame* COutputFrame::Duplicate(bool reset) {
    ui::Rect rect = GetSavedPlacement(*this).rect;
    rect.Offset(ui::GetSystemMetrics(ui::kSmCxFrame) + ui::GetSystemMetrics(ui::kSmCxSize),
                ui::GetSystemMetrics(ui::kSmCyFrame) + ui::GetSystemMetrics(ui::kSmCySize));
    auto* copy = new COutputFrame(doc);
    // Setting, runs and flags go in before the window exists, because OnCreateClient already
    // builds the caption from them.
    copy->paramPlot = paramPlot;
    copy->runs = runs;
    copy->locked = !reset && locked;
    copy->overlay = !reset && overlay;
    // The source tab is needed only while the copy's window is being created. It is cleared
    // afterwards so that the copy keeps no pointer into this window, which may close first.
    copy->tab.SetPageSource(&tab);
    if (!copy->LoadAndPlace(rect, true)) return nullptr;
    copy->tab.SetPageSource(nullptr);
    doc->SetModifiedFlag();
    return copy;
}

bool COutputFrame::OnCreateClient(const ui::CreateStruct&, ui::CreateContext*) {
    if (!tab.Create(this, "", ui::kWsChild | ui::kWsVisible | ui::kWsClipChildren, GetClientRect(), IDW_PANE_FIRST))
        return false;
    // The caption waits for the tab, because UpdateTitle reads the current page's names and X
    // variable.
    UpdateTitle();
    return true;
}

void COutputFrame::OnMDIActivate(bool activating, ui::Window* activated, ui::Window* deactivated) {
    CChildFrame::OnMDIActivate(activating, activated, deactivated);
    if (!activating) return;
    // A null or foreign document fails the cast and leaves the list alone. Deactivation has
    // already returned, so only the window gaining focus moves to the front.
    if (auto* live = dynamic_cast<CQuorvelDoc*>(GetActiveDocument())) live->MoveFrameToFront(this);
}

void COutputFrame::OnDestroy() {
    CChildFrame::OnDestroy();
    // Through the pages: a document that went first has left them.
    if (auto* live = dynamic_cast<CQuorvelDoc*>(GetActiveDocument())) live->RemoveGraphWindow(this);
}

// The record is kept as a pointer and later compared by address in AddRuns, AddRunLive and
// MarkOutputVariables, so callers must pass the same record that the runs carry, and it must
// outlive its use here. Every page loses its own choice of X variable.
void COutputFrame::SetParamPlot(const ParamRecord* rec) {
    paramPlot = rec;
    if (rec) {
        tab.UpdateFFTButton();
        tab.UpdateOscButton();
    }
    for (int i = 0; COutputView* page = tab.GetPage(i); ++i) SetDefaultXVar(*page);
}

// Three cases: a setting with a symbol gives the parameter, no setting gives the time symbol, and
// a setting without a symbol leaves the page's X variable as it was, without falling back to time.
void COutputFrame::SetDefaultXVar(COutputView& page) const {
    if (paramPlot && paramPlot->sym)
        page.xVar.reset(std::make_unique<PrmID>(paramPlot->sym));
    else if (symbol* time = paramPlot ? nullptr : TimeSymbol())
        page.xVar.reset(std::make_unique<SymID>(time));
}

// The size test comes before the indexing: index 8 needs at least nine symbols. The result points
// into the model's own symbols, so look it up again when needed instead of keeping it.
symbol* COutputFrame::TimeSymbol() const {
    return doc->model && doc->model->symbols.size() > kTimeSymbol ? &doc->model->symbols[kTimeSymbol] : nullptr;
}

// Only the first run's setting is checked, so the caller must pass runs that all belong to one
// setting. A refused batch leaves the held runs untouched even when Overlay Plots is off.
void COutputFrame::AddRuns(const std::vector<RCPtr<Run>>& added) {
    if (locked || added.empty() || added.front()->paramPlot != paramPlot) return;
    if (!overlay) runs.clear();
    runs.insert(runs.end(), added.begin(), added.end());
    Refresh();
}

// The run does not enter the list, so the caption and the discard commands ignore it until AddRuns
// delivers it. The overlay flag tells the page whether to keep its present curves beside it.
void COutputFrame::AddRunLive(const RCPtr<Run>& run) {
    if (locked || run->paramPlot != paramPlot) return;
    if (COutputView* page = tab.GetCurrentPage()) page->DrawRunLive(*run, overlay);
}

void COutputFrame::ReplaceLastRun(const RCPtr<Run>& run) {
    // Compared by number, not by address, because the replacement is usually another object for
    // the same run.
    if (runs.empty() || runs.back()->number != run->number) return;
    runs.back() = run;
    Refresh();
}

// Runs are matched by address against the source's list, so that list must still be complete when
// this is called. If the source holds runs 1, 2, 3 and discards its last, run 3 goes from wherever
// it stands here, and this window's own last run stays if it is another one.
void COutputFrame::DiscardRunsOf(const COutputFrame& source, bool allRuns) {
    if (locked || source.runs.empty()) return;
    auto discarded = [&](const RCPtr<Run>& run) {
        if (!allRuns) return run.get() == source.runs.back().get();
        return std::any_of(source.runs.begin(), source.runs.end(),
                           [&](const RCPtr<Run>& held) { return held.get() == run.get(); });
    };
    const size_t before = runs.size();
    runs.remove_if(discarded);
    if (runs.size() != before) Refresh();
}

// An unlocked window discards without asking. Cancelling the question returns before any window
// has changed.
void COutputFrame::Discard(bool allRuns) {
    if (runs.empty()) return;
    if (locked) {
        const std::string text =
            allRuns ? RunRangeText(false) : ui::FormatResource(IDS_RUN_NUMBER, runs.back()->number);
        if (ui::AfxMessageBox(ui::FormatPercent(IDS_LOCKED_WINDOW_RUNS_DISCARDED, {text}), ui::MbOkCancel) !=
            ui::Button::Ok)
            return;
    }
    // The other windows must go first: they find out what to drop from this window's list, which
    // the next step empties or shortens.
    doc->DiscardRunsInOtherFrames(this, allRuns);
    if (allRuns)
        runs.clear();
    else
        runs.pop_back();
    Refresh();
}

// Pending runs count as a holder too, so a run still waiting there is not reported as lost when
// this window closes.
bool COutputFrame::IsShared(const Run* run) const {
    auto holds = [run](const RCPtr<Run>& held) { return held.get() == run; };
    if (std::any_of(doc->pendingRuns.begin(), doc->pendingRuns.end(), holds)) return true;
    for (const COutputFrame* other : doc->graphWindows)
        if (other != this && std::any_of(other->runs.begin(), other->runs.end(), holds)) return true;
    return false;
}

std::string COutputFrame::RunRangeText(bool unsharedOnly) const {
    std::vector<int> numbers;
    for (const RCPtr<Run>& run : runs)
        if (!unsharedOnly || !IsShared(run.get())) numbers.push_back(run->number);
    if (numbers.empty()) return {};
    if (numbers.size() == 1) return ui::FormatResource(IDS_RUN_NUMBER, numbers[0]);
    bool consecutive = true;
    for (size_t i = 1; i < numbers.size(); ++i) consecutive = consecutive && numbers[i] == numbers[i - 1] + 1;
    // Consecutive is tested first, so 3, 4 reads "3-4" and not "3,4". Then 3, 7 gives "3,7", and
    // 3, 5, 9 gives "3..9", where the dots show that numbers between the ends are absent. A
    // repeated or falling number also counts as a gap.
    const char* separator = consecutive ? "-" : numbers.size() == 2 ? "," : "..";
    return ui::FormatResource(IDS_RUN_RANGE, numbers.front(), separator, numbers.back());
}

// Only asks; it drops no run. An empty text means each run is also held elsewhere, or there is
// none, so closing needs no question.
bool COutputFrame::ConfirmClose() {
    const std::string text = RunRangeText(true);
    if (text.empty()) return true;
    return ui::AfxMessageBox(ui::FormatPercent(IDS_CLOSE_DISCARDS_RUNS, {text}), ui::MbOkCancel) == ui::Button::Ok;
}

// A null setting marks the time plots, any other only the windows with that very record. Flags are
// only set here, never cleared.
void COutputFrame::MarkOutputVariables(const ParamRecord* setting) {
    if (locked || setting != paramPlot) return;
    for (int i = 0; COutputView* page = tab.GetPage(i); ++i) {
        // In a time plot X can be any model symbol, as in a phase plot, and its values are needed
        // as much as those of Y. In a parameter plot X is not marked.
        if (!paramPlot)
            if (const SymID* x = page->xVar.get() ? page->xVar.get()->asSymID() : nullptr) x->sym->flags |= S_STORE;
        // Hidden entries are marked as well, so their values are there when the user shows them
        // later. Entries that are not symbols, such as datasets, are skipped.
        for (const YVarID& entry : page->yVars) {
            const SymID* y = entry.get() ? entry.get()->asSymID() : nullptr;
            if (!y) continue;
            y->sym->flags |= S_STORE;
            if (paramPlot) doc->AddOutputKind(*y);
        }
    }
}

void COutputFrame::Refresh() {
    for (int i = 0; COutputView* page = tab.GetPage(i); ++i) page->Update(0);
    tab.UpdateRunStrip();
    UpdateTitle();
}

// Ignores the page's own X variable: a plot of one symbol against another still gets the
// parameter's or the time symbol's name here. UpdateTitle therefore reads the page's variable
// first and uses this only when that is empty.
std::string COutputFrame::XAxisName() const {
    if (COutputView* page = tab.GetCurrentPage(); page && page->IsFFT()) return kFftAxisName;
    if (paramPlot && paramPlot->sym) return SymbolDisplayName(*paramPlot->sym);
    if (const symbol* time = TimeSymbol()) return time->name;
    return kDefaultTimeName;
}

void COutputFrame::UpdateTitle() {
    std::vector<std::string> shown;
    std::string xTitle;
    if (const COutputView* page = tab.GetCurrentPage()) {
        for (const YVarID& entry : page->yVars)
            if (entry.shown) shown.push_back(entry.text());
        xTitle = page->IsFFT() ? kFftAxisName : page->xVar.text();
    }
    // A page whose X variable is not set yet is plotted against time.
    titleText = GraphCaption(RunRangeText(false), shown, xTitle.empty() ? XAxisName() : xTitle);
    SetTitleSuffix(titleText);
}

void COutputFrame::SetFont(const FontSpec& font) {
    for (int i = 0; COutputView* page = tab.GetPage(i); ++i) page->SetFont(font);
}

void COutputFrame::DatasetRemoved(int id) {
    for (int i = 0; COutputView* page = tab.GetPage(i); ++i) page->DatasetRemoved(id);
}
