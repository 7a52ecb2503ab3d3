// The document's seam to its graph, parameter and slider windows.
#include "desktop/windows/document_windows.h"

#include "desktop/document/common/window_helpers.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/graph_frame_record.h"
#include "desktop/windows/graph/output_view.h"
#include "desktop/windows/params/param_frame.h"
#include "desktop/windows/params/slider_bar.h"

DocumentWindows::DocumentWindows() { InstallWindowServices(this); }

DocumentWindows::~DocumentWindows() { InstallWindowServices(nullptr); }

COutputFrame* DocumentWindows::CreateGraphWindow(CQuorvelDoc& doc, const ui::Rect& rect, bool showNow) {
    return COutputFrame::Create(&doc, rect, showNow);
}

COutputFrame* DocumentWindows::AsGraphWindow(ui::FrameWindow* frame) { return dynamic_cast<COutputFrame*>(frame); }

bool DocumentWindows::ConfirmClose(COutputFrame* frame) { return frame->ConfirmClose(); }

void DocumentWindows::RefreshGraphWindow(COutputFrame* frame) { frame->Refresh(); }

void DocumentWindows::DiscardRunsOf(COutputFrame* frame, const COutputFrame& source, bool allRuns) {
    frame->DiscardRunsOf(source, allRuns);
}

void DocumentWindows::SetGraphFont(COutputFrame* frame, const FontSpec& font) { frame->SetFont(font); }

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
    if (!frame->IsVisibleFlag()) frame->InitialUpdateFrame(&doc, true);
}

void DocumentWindows::DestroySliderBar(SliderBar* bar) { bar->DestroyWindow(); }

void DocumentWindows::ShowSliderBar(SliderBar* bar, bool show) {
    bar->ShowWindow(show ? ui::kSwShowNormal : ui::kSwHide);
}

void DocumentWindows::UpdateSliderTitle(SliderBar* bar) { bar->UpdateTitle(); }

void DocumentWindows::RepaintSliderBar(SliderBar* bar) { bar->Invalidate(); }

void DocumentWindows::EndRunningState(CQuorvelDoc& doc) {
    EnableParamControls(doc.paramWindow, true);
    if (doc.sliderBar) doc.sliderBar->Enable(true);
    for (COutputFrame* frame : doc.graphWindows) frame->tab.UpdateRunButtons(nullptr);
}

// --- the Parameters window and the slider bar

CChildFrame* DocumentWindows::CreateParamWindow(CQuorvelDoc& doc, const ui::Rect& saved) {
    return CParamFrame::Create(&doc, saved);
}

void DocumentWindows::EnableParamControls(CChildFrame* frame, bool enable) {
    if (auto* params = dynamic_cast<CParamFrame*>(frame))
        if (CParamView* view = params->GetParamView()) view->EnableControls(enable);
}

void DocumentWindows::FillParameters(CChildFrame* frame) {
    if (auto* params = dynamic_cast<CParamFrame*>(frame))
        if (CParamView* view = params->GetParamView()) view->FillParameters();
}

SliderBar* DocumentWindows::CreateSliderBar(CQuorvelDoc& doc) { return new SliderBar(&doc); }

void DocumentWindows::EnableSliderBar(SliderBar* bar, bool enable) { bar->Enable(enable); }

void DocumentWindows::RebuildSliderBar(SliderBar* bar) { bar->Rebuild(); }

void DocumentWindows::UpdateSliderEnabled(SliderBar* bar) { bar->UpdateEnabled(); }

ui::Rect DocumentWindows::GetSliderRect(SliderBar* bar) { return bar->GetRect(); }

void DocumentWindows::SetSliderRect(SliderBar* bar, const ui::Rect& rect) { bar->SetRect(rect); }

// --- graph pages

bool DocumentWindows::TakesVariables(COutputFrame* frame) { return !frame->locked && !frame->paramPlot; }

int DocumentWindows::GetPageCount(COutputFrame* frame) { return frame->tab.GetPageCount(); }

const std::vector<YVarID>* DocumentWindows::GetPageYVars(COutputFrame* frame, int page) {
    COutputView* view = frame->tab.GetPage(page);
    return view ? &view->yVars : nullptr;
}

void DocumentWindows::SetPageYVars(COutputFrame* frame, int page, std::vector<YVarID> vars) {
    COutputView* view = frame->tab.GetPage(page);
    if (!view) return;
    view->SetYVars(std::move(vars));
    view->Update(COutputView::kUpdateData);
}

void DocumentWindows::ShowPage(COutputFrame* frame, int page) {
    frame->tab.SetCurSel(page);
    frame->tab.SelectPage();
    frame->MDIActivate();
}
