// The main frame's creation from resource 128 with its tool bar and status
// bar, its placement and bar state at the end, and the system messages it
// passes on to the application, the documents and flowchart windows.
#include "desktop/app/main_frame.h"

#include "desktop/app/quorvel_app.h"
#include "desktop/document/common/window_helpers.h"
#include "desktop/document/document_services.h"
#include "desktop/document/quorvel_doc.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/mdi_child.h"
#include "resources/resource_ids.h"

namespace {

// The status bar's panes: the message pane, then the lock-key indicators.
const std::vector<uint32_t> kIndicators = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// Null when there is no application object or it is of another type, so the callers test the
// result.
CQuorvelApp* App() { return dynamic_cast<CQuorvelApp*>(ui::AfxGetApp()); }

}  // namespace

CMainFrame::~CMainFrame() {
    auto* app = App();
    // The pointer is cleared only if it still names this frame, so destroying another frame does
    // not detach the current one.
    if (app && app->mainFrame == this) app->mainFrame = nullptr;
}

bool CMainFrame::LoadMainFrame() {
    return LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow | ui::kFwsAddToTitle, nullptr, nullptr);
}

int CMainFrame::OnCreate(const ui::CreateStruct& cs) {
    // The base class goes first, since the bars are created as children of this window. Returning
    // -1 makes the creation fail.
    if (ui::MdiFrame::OnCreate(cs) == -1) return -1;
    if (!toolBar.CreateBar(this, ui::kWsChild | ui::kWsVisible | ui::kCbrsAlignTop | ui::kCbrsBorderBottom,
                           IDW_TOOLBAR) ||
        !toolBar.LoadToolBar(IDR_MAIN_FRAME))
        return -1;
    if (!statusBar.CreateBar(this, ui::kWsChild | ui::kWsVisible | ui::kCbrsAlignBottom | ui::kCbrsBorderTop,
                             IDW_STATUS_BAR) ||
        !statusBar.SetIndicators(kIndicators))
        return -1;
    // The new bits are added to the current style, so the alignment and border given at creation
    // are kept.
    toolBar.SetBarStyle(toolBar.GetBarStyle() | ui::kCbrsTooltips | ui::kCbrsFlyBy | ui::kCbrsSizeDynamic);
    toolBar.EnableDocking(ui::kCbrsAlignAny);
    // Both the tool bar and the frame have to allow docking before the bar can be docked.
    EnableDocking(ui::kCbrsAlignAny);
    DockControlBar(&toolBar);
    // The saved state comes last, so that it is applied to bars that exist and overrides the
    // default docking.
    LoadBarState(kControlBarSection);
    return 0;
}

void CMainFrame::OnDestroy() {
    if (auto* app = App()) {
        // The placement is read while the window still exists, before the base class handles the
        // destruction. It goes only into the preferences in memory; Preferences::Save writes it to
        // the profile.
        const SavedPlacement placement = GetSavedPlacement(*this);
        app->prefs.mainFrameRect = placement.rect;
        app->prefs.mainFrameMaximized = placement.maximized != 0;
    }
    // The section has to be the one OnCreate loads from.
    SaveBarState(kControlBarSection);
    ui::MdiFrame::OnDestroy();
}

void CMainFrame::OnClose() {
    if (auto* app = App()) app->BeginExit();
}

void CMainFrame::OnActivate(int state, ui::Window* other, bool minimized) {
    ui::MdiFrame::OnActivate(state, other, minimized);
    // Only an activation is held back while the frame is minimized; a deactivation is still passed
    // on.
    if (minimized && state != ui::kWaInactive) return;
    ui::MdiChild* child = MDIGetActive();
    ui::View* view = child ? child->GetActiveView() : nullptr;
    if (view && TheJava().IsFlowchartView(view)) TheJava().SendToJavaWindow(view, ui::kMsgActivate, state, 0);
}

void CMainFrame::PlaceSliderBars(bool restore) {
    auto* app = App();
    if (!app) return;
    for (const auto& docTemplate : app->GetDocTemplates())
        for (ui::Document* doc : docTemplate->GetDocuments())
            if (auto* qdoc = dynamic_cast<CQuorvelDoc*>(doc)) qdoc->PlaceSliderBar(restore);
}

void CMainFrame::OnWindowPosChanging(ui::WindowPos& pos) {
    ui::MdiFrame::OnWindowPosChanging(pos);
    // A change of size or stacking order alone carries the no-move flag, and the bars' places are
    // not recorded then.
    if (!(pos.flags & ui::kSwpNoMove)) PlaceSliderBars(false);
}

void CMainFrame::OnMove(int32_t x, int32_t y) {
    ui::MdiFrame::OnMove(x, y);
    // The base class has handled the move by now, so the bars are put back relative to the new
    // position.
    PlaceSliderBars(true);
}

intptr_t CMainFrame::WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    // The message number comes from a function call, so it is compared here at run time. The
    // notification is fully handled and does not reach the base class.
    if (msg == ui::FindReplaceDialog::NotifyMessage()) {
        OnFindReplace(ui::FindReplaceDialog::RecordOf(lParam));
        return 0;
    }
    const intptr_t result = ui::MdiFrame::WindowProc(msg, wParam, lParam);
    auto* app = App();
    // Without the regional option the separators are fixed and a settings change does not matter.
    // SetNumberFormat also refreshes the documents, whereas a palette change needs the refresh
    // alone.
    if (msg == ui::kMsgSettingChange && app && app->prefs.useRegional) app->SetNumberFormat();
    if (msg == ui::kMsgPaletteChanged && app) app->RefreshDocuments();
    return result;
}
