// The document's seam to its graph, parameter and slider windows.
#include "desktop/windows/document_windows.h"

#include "desktop/document/common/window_helpers.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/graph_frame_record.h"
#include "desktop/windows/params/param_commands.h"
#include "desktop/windows/params/param_frame.h"
#include "desktop/windows/params/slider_bar.h"
#include "desktop/windows/params/slider_dialog.h"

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

void DocumentWindows::FillParameters(CChildFrame* frame) {
    if (auto* params = dynamic_cast<CParamFrame*>(frame))
        if (CParamView* view = params->GetParamView()) view->FillParameters();
}

void DocumentWindows::RebuildSliderBar(SliderBar* bar) { bar->Rebuild(); }

void DocumentWindows::UpdateSliderBarEnabled(SliderBar* bar) { bar->UpdateEnabled(); }

void DocumentWindows::ParamChanged(CQuorvelDoc& doc, const symbol* sym) { ::ParamChanged(doc, sym); }

bool DocumentWindows::RunSliderDialog(CQuorvelDoc& doc, int selectFirst) {
    return SliderDialog(doc, selectFirst).DoModal() == ui::kIdOk;
}

void DocumentWindows::EndRunningState(CQuorvelDoc& doc) {
    if (CParamView* view = ParamViewOf(doc)) view->EnableControls(true);
    if (doc.sliderBar) doc.sliderBar->Enable(true);
    for (COutputFrame* frame : doc.graphWindows) frame->tab.UpdateRunButtons(nullptr);
}
