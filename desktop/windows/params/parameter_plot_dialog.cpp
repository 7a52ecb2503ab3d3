// The Parameter Plot dialog and the command that runs the plot it sets up.
#include "desktop/windows/params/parameter_plot_dialog.h"

#include <vector>

#include "desktop/document/document_services.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/batch_runs.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "resources/resource_ids.h"

// Collects a swept parameter, its series and the Y variables, and prepares a graph window for the
// plot. A parameter change in the series editor makes OnParamChange look for a window already tied
// to that parameter, while changes to the Y list or the check box only re-evaluate the Run button.
// Both closing buttons go through Finish, which stores the series in the document and fills the
// window. RunParameterPlot compiles first and starts the run only on an OK result with a chosen
// parameter.
ParameterPlot::ParameterPlot(CQuorvelDoc& doc_, COutputFrame* target_)
    : ui::Dialog(IDD_PARAMETER_PLOT),
      doc(doc_),
      target(target_),
      series(doc_, *this, false),
      yView(doc_, *this, true) {
    series.DoDataExchange();
    yView.DoDataExchange();
    BindControl(IDC_PLOT_RUN, runButton);
    BindControl(IDC_PLOT_NEW_WINDOW, newWindow);
}

bool ParameterPlot::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // While the editors are being filled, parameter-change commands are swallowed, so
    // OnParamChange cannot replace target or the check box halfway through the setup.
    initializing_ = true;
    if (target && target->paramPlot) {
        series.Init(target->paramPlot);
        COutputView* page = target->tab.GetCurrentPage();
        yView.Init(page ? &page->yVars : nullptr);
        newWindow.SetCheck(0);
        newWindow.EnableWindow(true);
    } else {
        series.Init(doc.GetSeriesParam());
        yView.Init(nullptr);
        // The lookup needs the parameter that series.Init has just selected. Even if a window is
        // found, the box starts checked, so reusing that window is the user's choice.
        target = FindWindowFor(series.GetParam());
        newWindow.EnableWindow(target != nullptr);
        newWindow.SetCheck(1);
    }
    initializing_ = false;
    UpdateRunButton();
    return true;
}

bool ParameterPlot::OnCmdMsg(const ui::CmdRequest& request) {
    if (request.kind == ui::CmdRequest::kExecute && (series.OnCmdMsg(request) || yView.OnCmdMsg(request)))
        return true;
    return ui::Dialog::OnCmdMsg(request);
}

bool ParameterPlot::OnCommand(uint32_t id, uint32_t code) {
    switch (id) {
    case ID_SERIES_PARAM_CHANGED:
        if (!initializing_) OnParamChange();
        return true;
    case ID_CHOOSER_Y_CHANGED: UpdateRunButton(); return true;
    case IDC_PLOT_NEW_WINDOW:
        if (code == ui::kBnClicked) UpdateRunButton();
        return true;
    case IDC_PLOT_RUN:
    case IDC_PLOT_DONT_RUN:
        if (code == ui::kBnClicked) Finish(id == IDC_PLOT_RUN ? ui::kIdOk : ui::kIdCancel);
        return true;
    default: return ui::Dialog::OnCommand(id, code);
    }
}

COutputFrame* ParameterPlot::FindWindowFor(const ParamRecord* rec) const {
    for (COutputFrame* frame : doc.graphWindows)
        if (frame->paramPlot && frame->paramPlot == rec) return frame;
    return nullptr;
}

void ParameterPlot::OnParamChange() {
    target = FindWindowFor(series.GetParam());
    newWindow.EnableWindow(target != nullptr);
    // Without a window to reuse, the disabled box must read as checked; when one is found, the
    // user's choice stays.
    if (!target) newWindow.SetCheck(1);
    UpdateRunButton();
}

void ParameterPlot::UpdateRunButton() {
    // A lock counts only if the plot would go into that window: with the box checked, a locked
    // target does not disable Run.
    const bool lockedTarget = !newWindow.GetCheck() && target && target->locked;
    runButton.EnableWindow(!TheRuns().WorkerBusy() && yView.yList.GetCount() > 0 && !lockedTarget);
}

void ParameterPlot::Finish(int result) {
    SeriesSpec spec;
    if (!series.ReadSeries(spec, true)) return;
    std::vector<YVarID> vars;
    // Nothing is stored until both editors have been read, so bad Y input leaves the document as
    // it was.
    if (!yView.Collect(vars)) return;
    chosen = series.GetParam();
    doc.SetSeriesSpec(chosen, spec, false);
    if (newWindow.GetCheck() || !target) {
        target = COutputFrame::Create(&doc, ui::Rect{}, true);
        if (target) target->SetParamPlot(chosen);
    } else {
        target->ActivateFrame();
    }
    // Creation can yield null; the series is then still stored and the dialog still closes.
    if (target) {
        if (COutputView* page = target->tab.GetCurrentPage()) {
            page->SetYVars(std::move(vars));
            page->Update(COutputView::kUpdateData);
        }
        target->UpdateTitle();
    }
    doc.SetModifiedFlag();
    EndDialog(result);
}

void RunParameterPlot(CQuorvelDoc& doc, COutputFrame* target) {
    if (!doc.EnsureCompiled(false)) return;
    ParameterPlot dialog(doc, target);
    if (dialog.DoModal() == ui::kIdOk && dialog.chosen) ParametricRun(doc, dialog.chosen);
}
