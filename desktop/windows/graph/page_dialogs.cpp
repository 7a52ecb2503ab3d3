// The dialogs a graph page opens: Choose Variables (or, in a parameter-plot
// window, the parameter plot) and the Axis Settings sheet, which opens on
// the page it last showed unless the caller names one; and the page's
// commands that open them.
#include "desktop/document/common/tab_dialog.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/choosers/variable_chooser.h"
#include "desktop/windows/graph/axis_pages.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "desktop/windows/params/parameter_plot_dialog.h"
#include "resources/resource_ids.h"

namespace {

// The Axis Settings sheet's page, kept for the process: 0 Scales, 1 Labels.
int gAxisSettingsPage = 0;

}  // namespace

int COutputView::AxisSettingsPage() { return gAxisSettingsPage; }

void COutputView::MapDialogCommands() {
    MapCommand(ID_GRAPH_CHOOSE_VARIABLES, [this] { ChooseVariables(); });
    MapCommand(ID_GRAPH_AXIS_SETTINGS, [this] { AxisSettings(-1); });
    MapCommandEx(ID_PARAMETER_PLOT, ID_PARAMETER_PLOT, [this](uint32_t) { return OnParameterPlot(); });
}

void COutputView::ChooseVariables() {
    CQuorvelDoc* doc = Doc();
    if (!doc || !doc->EnsureCompiled(false)) return;
    COutputFrame* frame = Frame();
    if (!frame) return;
    if (frame->paramPlot) {
        RunParameterPlot(*doc, frame);
        return;
    }
    CChooseData dialog(*doc, *this);
    if (dialog.DoModal() != ui::kIdOk) return;
    Update(kUpdateData);
    frame->UpdateTitle();
    doc->SetModifiedFlag();
}

bool COutputView::OnParameterPlot() {
    const COutputFrame* frame = Frame();
    if (!frame || !frame->paramPlot) return false;
    ChooseVariables();
    return true;
}

void COutputView::AxisSettings(int page) {
    if (page >= 0) gAxisSettingsPage = page;
    TabDialog sheet(IDS_AXIS_SETTINGS, &gAxisSettingsPage);
    AxisScales scales(*this);
    AxisLabels labels(*this);
    sheet.AddPage(&scales);
    sheet.AddPage(&labels);
    if (sheet.DoModal() != ui::kIdOk) return;
    Update(kUpdateLayout);
    if (COutputFrame* frame = Frame()) frame->tab.UpdateZoomOutButton();
    if (CQuorvelDoc* doc = Doc()) doc->SetModifiedFlag();
}
