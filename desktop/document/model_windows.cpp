// CQuorvelDoc's Parameters and Datasets windows and its slider bar: opening
// them, or activating the one that is open.
#include "desktop/document/common/app_services.h"
#include "desktop/document/datasets/datasets_window.h"
#include "desktop/document/document_services.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/ui/app.h"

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
