// The dialogs a graph page opens: Choose Variables (or, in a parameter-plot
// window, the parameter plot) and the Axis Settings sheet, which opens on
// the page it last showed unless the caller names one.
#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/choosers/variable_chooser.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "desktop/windows/params/parameter_plot_dialog.h"

namespace {

// The Axis Settings sheet's page, kept for the process: 0 Scales, 1 Labels.
int gAxisSettingsPage = 0;

}  // namespace

int COutputView::AxisSettingsPage() { return gAxisSettingsPage; }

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

void COutputView::AxisSettings(int page) {
    if (page >= 0) gAxisSettingsPage = page;
    // The sheet with the Scales and Labels pages opens here once they exist.
}
