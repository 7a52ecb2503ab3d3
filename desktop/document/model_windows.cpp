// CQuorvelDoc's Parameters and Datasets windows and its slider bar: opening
// them, or activating the one that is open; and whether its flowchart
// windows are shown.
#include "desktop/document/common/app_services.h"
#include "desktop/document/datasets/datasets_window.h"
#include "desktop/document/document_services.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/ui/app.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/view.h"

namespace {

// Activates the window when it is open; false when it is not.
bool ActivateOpen(CChildFrame* frame) {
    if (!frame) return false;
    frame->MDIActivate();
    return true;
}

}  // namespace

bool CQuorvelDoc::IsRunning() const {
    AppServices* app = TheApp();
    return app && app->RunningDoc() == this;
}

bool CQuorvelDoc::IsFlowchartShown(bool all) const {
    bool any = false;
    for (ui::View* view : GetViews()) {
        if (!TheJava().IsFlowchartView(view)) continue;
        const ui::FrameWindow* frame = view->GetParentFrame();
        const bool visible = frame && frame->IsVisibleFlag();
        if (all && !visible) return false;
        if (!all && visible) return true;
        any = true;
    }
    return all && any;
}

void CQuorvelDoc::OnParameterWindow() {
    if (ActivateOpen(paramWindow)) return;
    if (!EnsureCompiled(false)) return;
    paramWindow = TheWindows().CreateParamWindow(*this, paramRect);
    if (paramWindow && IsRunning()) TheWindows().EnableParamControls(paramWindow, false);
}

void CQuorvelDoc::OnDatasets() {
    if (ActivateOpen(datasetsWindow)) return;
    // Document windows live in the main frame; without one there is none.
    if (!ui::AfxGetMainWnd()) return;
    datasetsWindow = CDatasetsFrame::Create(this, datasetsRect);
}

void CQuorvelDoc::CreateSliderBar() {
    sliderBar = TheWindows().CreateSliderBar(*this);
    if (!sliderBar) return;
    if (IsRunning()) TheWindows().EnableSliderBar(sliderBar, false);
    TheWindows().SetSliderRect(sliderBar, sliderRect);
    TheWindows().ShowSliderBar(sliderBar, true);
}
