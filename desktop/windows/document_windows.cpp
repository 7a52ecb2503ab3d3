// The document's seam to its graph, parameter and slider windows.
#include "desktop/windows/document_windows.h"

#include "desktop/document/common/window_helpers.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/graph_frame_record.h"
#include "desktop/windows/graph/output_view.h"
#include "desktop/windows/params/param_commands.h"
#include "desktop/windows/params/param_frame.h"
#include "desktop/windows/params/parameter_plot_dialog.h"
#include "desktop/windows/params/slider_bar.h"
#include "desktop/windows/params/slider_dialog.h"
#include "engine/symbol.h"


// Carries out the document's requests to its windows by passing each on to the graph frame, tab
// page, parameter view or slider bar concerned. The object holds no window state of its own: lists
// of windows come from the document, and runs and variables from the frames and pages.
// Construction registers it as the window services and destruction clears that registration, so it
// has to outlive the document's use of its windows. Where a page or view may be absent, the
// methods test for null and then do nothing or return null.
DocumentWindows::DocumentWindows() { InstallWindowServices(this); }

// Registers null rather than restoring an earlier object, so only one should be alive at a time.
DocumentWindows::~DocumentWindows() { InstallWindowServices(nullptr); }

COutputFrame* DocumentWindows::CreateGraphWindow(CQuorvelDoc& doc, const ui::Rect& rect, bool showNow) {
    return COutputFrame::Create(&doc, rect, showNow);
}

// The cast is checked at run time, so a frame of another kind, or a null one, gives null.
COutputFrame* DocumentWindows::AsGraphWindow(ui::FrameWindow* frame) { return dynamic_cast<COutputFrame*>(frame); }

bool DocumentWindows::ConfirmClose(COutputFrame* frame) { return frame->ConfirmClose(); }

void DocumentWindows::RefreshGraphWindow(COutputFrame* frame) { frame->Refresh(); }

void DocumentWindows::DiscardRunsOf(COutputFrame* frame, const COutputFrame& source, bool allRuns) {
    frame->DiscardRunsOf(source, allRuns);
}

void DocumentWindows::SetGraphFont(COutputFrame* frame, const FontSpec& font) { frame->SetFont(font); }

// Compares only the last run of each window, which relies on a window's newest run standing at the
// back. Windows ending in runs 4, 7 and 5 give run 7; windows without runs are passed over.
RCPtr<Run> DocumentWindows::GetLatestRun(const CQuorvelDoc& doc) {
    RCPtr<Run> latest;
    for (COutputFrame* frame : doc.graphWindows) {
        if (frame->runs.empty()) continue;
        const RCPtr<Run>& last = frame->runs.back();
        if (!latest || last->number > latest->number) latest = last;
    }
    return latest;
}

ui::Rect DocumentWindows::GetGraphWindowRect(COutputFrame* frame) { return GetSavedPlacement(*frame).rect; }

void DocumentWindows::WriteGraphFrameRecord(ItemWriter& record, COutputFrame* frame) {
    ::WriteGraphFrameRecord(record, *frame);
}

void DocumentWindows::ReadGraphFrameRecord(const ItemReader& record, COutputFrame* frame, CQuorvelDoc& doc) {
    ::ReadGraphFrameRecord(record, *frame, doc);
}

void DocumentWindows::ShowGraphWindow(COutputFrame* frame, CQuorvelDoc& doc) {
    // A window already visible is left alone, so its initial update is not repeated.
    if (!frame->IsVisibleFlag()) frame->InitialUpdateFrame(&doc, true);
}

void DocumentWindows::DatasetRemoved(COutputFrame* frame, int id) { frame->DatasetRemoved(id); }
GraphWindowSummary DocumentWindows::SummarizeGraphWindow(COutputFrame* frame) {
    GraphWindowSummary summary;
    summary.locked = frame->locked;
    summary.overlay = frame->overlay;
    // The name is read only for a parameter plot; for other windows the summary's paramPlot keeps
    // its initial value.
    if (frame->paramPlot) summary.paramPlot = frame->paramPlot->sym->name;
    summary.pages = frame->tab.GetPageCount();
    return summary;
}

void DocumentWindows::WritePageTaggedText(FILE* file, COutputFrame* frame, int page) {
    if (const COutputView* view = frame->tab.GetPage(page)) view->WriteTaggedText(file);
}

void DocumentWindows::DestroySliderBar(SliderBar* bar) { bar->DestroyWindow(); }

void DocumentWindows::ShowSliderBar(SliderBar* bar, bool show) {
    bar->ShowWindow(show ? ui::kSwShowNormal : ui::kSwHide);
}

void DocumentWindows::UpdateSliderTitle(SliderBar* bar) { bar->UpdateTitle(); }

void DocumentWindows::RepaintSliderBar(SliderBar* bar) { bar->Invalidate(); }

void DocumentWindows::UpdateSliderEnabled(SliderBar* bar) { bar->UpdateEnabled(); }

bool DocumentWindows::RunSliderDialog(CQuorvelDoc& doc, int selectFirst) {
    // The dialog is modal, so the call returns only after it closes, and leaving it other than by
    // OK gives false.
    return SliderDialog(doc, selectFirst).DoModal() == ui::kIdOk;
}

// Ending passes no setting, so the run buttons are updated with null.
void DocumentWindows::EndRunningState(CQuorvelDoc& doc) { SetRunningState(doc, false, nullptr); }

void DocumentWindows::BeginRunningState(CQuorvelDoc& doc, const ParamRecord* setting) {
    SetRunningState(doc, true, setting);
}

// Locks or unlocks the controls that could change parameters around a run. Begin and end share
// this path so that whatever is disabled at the start is enabled again at the end.
void DocumentWindows::SetRunningState(CQuorvelDoc& doc, bool running, const ParamRecord* setting) {
    EnableParamControls(doc.paramWindow, !running);
    // The document may have no slider bar, so it is tested first.
    if (doc.sliderBar) doc.sliderBar->Enable(!running);
    // The buttons are told only the setting, not the running flag, so a null setting is what they
    // receive when a run ends.
    for (COutputFrame* frame : doc.graphWindows) frame->tab.UpdateRunButtons(setting);
}

// The leading :: is essential: the free function takes the same arguments, so without it this
// method would call itself without end.
void DocumentWindows::ParamChanged(CQuorvelDoc& doc, symbol* sym) { ::ParamChanged(doc, sym); }

void DocumentWindows::RunParameterPlot(CQuorvelDoc& doc) { ::RunParameterPlot(doc, nullptr); }

WindowServices::GraphRunInfo DocumentWindows::DescribeGraphWindow(COutputFrame* frame) {
    GraphRunInfo info;
    info.paramPlot = frame->paramPlot;
    info.locked = frame->locked;
    info.overlay = frame->overlay;
    info.holdsRuns = !frame->runs.empty();
    // Zero stands in when there is no run, and back() must not be called on an empty list;
    // holdsRuns tells the two cases apart.
    info.lastRun = info.holdsRuns ? frame->runs.back()->number : 0;
    // The page count is not asked for: the loop ends at the first index without a page. One Y
    // variable that is a symbol, on any page, is enough to set the flag, while datasets do not
    // count.
    for (int i = 0; COutputView* page = frame->tab.GetPage(i); ++i)
        for (const YVarID& entry : page->yVars)
            if (entry.get() && entry.get()->asSymID()) info.modelVariables = true;
    return info;
}

COutputFrame* DocumentWindows::DuplicateGraphWindow(COutputFrame* frame) { return frame->Duplicate(true); }

void DocumentWindows::AddRunVariables(COutputFrame* frame, std::vector<YVarID> vars) {
    COutputView* page = frame->tab.GetCurrentPage();
    if (!page) return;
    // The existing entries are moved out, extended and handed back whole, so the page takes the
    // list through SetYVars as it does from the chooser. Two entries on the page and three new
    // ones give five, the old ones first; duplicates are not looked for here.
    std::vector<YVarID> all = std::move(page->yVars);
    for (YVarID& entry : vars) all.push_back(std::move(entry));
    page->SetYVars(std::move(all));
    page->Update(COutputView::kUpdateData);
    // Comes last, when the page already has its new variables.
    frame->UpdateTitle();
}

void DocumentWindows::MarkOutputVariables(COutputFrame* frame, const ParamRecord* setting) {
    frame->MarkOutputVariables(setting);
}

void DocumentWindows::AddRuns(COutputFrame* frame, const std::vector<RCPtr<Run>>& runs) { frame->AddRuns(runs); }

void DocumentWindows::AddRunLive(COutputFrame* frame, const RCPtr<Run>& run) { frame->AddRunLive(run); }

void DocumentWindows::ReplaceLastRun(COutputFrame* frame, const RCPtr<Run>& run) { frame->ReplaceLastRun(run); }

void DocumentWindows::DropLiveCurves(COutputFrame* frame) {
    if (COutputView* page = frame->tab.GetCurrentPage()) page->DropLiveCurves();
}

CChildFrame* DocumentWindows::CreateParamWindow(CQuorvelDoc& doc, const ui::Rect& rect) {
    return CParamFrame::Create(&doc, rect);
}

void DocumentWindows::FillParameters(CChildFrame* frame) {
    // A frame without a parameter view is skipped.
    if (CParamView* view = CParamFrame::ViewOf(frame)) view->FillParameters();
}

void DocumentWindows::EnableParamControls(CChildFrame* frame, bool enable) {
    if (CParamView* view = CParamFrame::ViewOf(frame)) view->EnableControls(enable);
}

// Nothing here keeps the pointer; the document holds the bar and passes it back to the other
// slider methods.
SliderBar* DocumentWindows::CreateSliderBar(CQuorvelDoc& doc) { return new SliderBar(&doc); }

void DocumentWindows::RebuildSliderBar(SliderBar* bar) { bar->Rebuild(); }

void DocumentWindows::EnableSliderBar(SliderBar* bar, bool enable) { bar->Enable(enable); }

ui::Rect DocumentWindows::GetSliderRect(SliderBar* bar) { return bar->GetRect(); }

void DocumentWindows::SetSliderRect(SliderBar* bar, const ui::Rect& rect) { bar->SetRect(rect); }

void DocumentWindows::ModelReplaced(COutputFrame* frame) {
    // The window gives up its references before the button is updated, so the update finds no
    // runs. A run still referenced elsewhere stays alive.
    frame->runs.clear();
    frame->tab.UpdateOscButton();
}


// --- a set of variables in a graph page

void DocumentWindows::ShowRunSet(CQuorvelDoc& doc, const std::vector<VarID*>& vars) {
    // A vector of VarID* does not convert to one of const VarID*, so a new vector is built; it
    // holds the same pointers, and no variable is copied.
    doc.ShowRunSet(std::vector<const VarID*>(vars.begin(), vars.end()));
}

// --- graph pages

bool DocumentWindows::TakesVariables(COutputFrame* frame) { return !frame->locked && !frame->paramPlot; }

int DocumentWindows::GetPageCount(COutputFrame* frame) { return frame->tab.GetPageCount(); }

const std::vector<YVarID>* DocumentWindows::GetPageYVars(COutputFrame* frame, int page) {
    COutputView* view = frame->tab.GetPage(page);
    return view ? &view->yVars : nullptr;
}

void DocumentWindows::SetPageYVars(COutputFrame* frame, int page, std::vector<YVarID> vars) {
    COutputView* view = frame->tab.GetPage(page);
    // A page number without a page is ignored, and the passed list is then dropped.
    if (!view) return;
    view->SetYVars(std::move(vars));
    view->Update(COutputView::kUpdateData);
}

void DocumentWindows::ShowPage(COutputFrame* frame, int page) {
    // The tab selection is set first, since SelectPage is given no page number; the frame is
    // activated once the page has been chosen.
    frame->tab.SetCurSel(page);
    frame->tab.SelectPage();
    frame->MDIActivate();
}
