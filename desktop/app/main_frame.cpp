// The main frame's creation from resource 128 with its tool bar and status
// bar, and its close message.
#include "desktop/app/main_frame.h"

#include "desktop/app/quorvel_app.h"
#include "platform/ui/control_bar.h"
#include "resources/resource_ids.h"

namespace {

// The status bar's panes: the message pane, then the lock-key indicators.
const std::vector<uint32_t> kIndicators = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

}  // namespace

CMainFrame::~CMainFrame() {
    auto* app = dynamic_cast<CQuorvelApp*>(ui::AfxGetApp());
    if (app && app->mainFrame == this) app->mainFrame = nullptr;
}

bool CMainFrame::LoadMainFrame() {
    return LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow | ui::kFwsAddToTitle, nullptr, nullptr);
}

int CMainFrame::OnCreate(const ui::CreateStruct& cs) {
    if (ui::MdiFrame::OnCreate(cs) == -1) return -1;
    if (!toolBar.CreateBar(this, ui::kWsChild | ui::kWsVisible | ui::kCbrsAlignTop | ui::kCbrsBorderBottom,
                           IDW_TOOLBAR) ||
        !toolBar.LoadToolBar(IDR_MAIN_FRAME))
        return -1;
    if (!statusBar.CreateBar(this, ui::kWsChild | ui::kWsVisible | ui::kCbrsAlignBottom | ui::kCbrsBorderTop,
                             IDW_STATUS_BAR) ||
        !statusBar.SetIndicators(kIndicators))
        return -1;
    toolBar.SetBarStyle(toolBar.GetBarStyle() | ui::kCbrsTooltips | ui::kCbrsFlyBy | ui::kCbrsSizeDynamic);
    toolBar.EnableDocking(ui::kCbrsAlignAny);
    EnableDocking(ui::kCbrsAlignAny);
    DockControlBar(&toolBar);
    LoadBarState(kControlBarSection);
    return 0;
}

void CMainFrame::OnClose() {
    if (auto* app = dynamic_cast<CQuorvelApp*>(ui::AfxGetApp())) app->BeginExit();
}
