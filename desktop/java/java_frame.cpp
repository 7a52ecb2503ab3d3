// The flowchart window's MDI frame: creation around the front end's window,
// activation, moves and closing handed to that window, and the Edit and
// Flowchart commands routed to the Java window's commands.
#include "desktop/java/java_frame.h"

#include <exception>
#include <string>

#include "desktop/document/common/window_helpers.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "desktop/java/bridge_services.h"
#include "desktop/java/java_view.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/resource_table.h"
#include "resources/resource_ids.h"

namespace {

// The overlapped-window style without the minimize box.
constexpr uint32_t kFrameStyle = ui::kWsCaption | ui::kWsSysMenu | ui::kWsThickFrame | ui::kWsMaximizeBox;

// The routed ranges: the Edit menu's commands and the Flowchart menu's.
constexpr uint32_t kFirstEditCommand = ID_EDIT_CLEAR;
constexpr uint32_t kLastEditCommand = ID_EDIT_SELECT_ALL;
constexpr uint32_t kFirstFlowchartCommand = 2000;
constexpr uint32_t kLastFlowchartCommand = 2099;

// The menu text of a Java command: its second character is the mnemonic.
std::string WithMnemonic(const std::string& text) {
    std::string marked = text.substr(0, 1) + "&";
    return marked + text.substr(1);
}

// The screen rectangle in the MDI client's coordinates, where the frames
// of the workbench are placed.
ui::Rect InClient(const ui::Rect& screen) {
    auto* main = dynamic_cast<ui::MdiFrame*>(ui::AfxGetMainWnd());
    if (!main) return screen;
    const ui::Point origin = main->GetMdiClient().ScreenToClient({screen.left, screen.top});
    return ui::Rect::FromSize(origin.x, origin.y, screen.Width(), screen.Height());
}

}  // namespace

JavaFrame::JavaFrame(const GlobalRef& javaWindow) : javaWindow_(javaWindow) {
    MapCommandRange(kFirstEditCommand, kLastEditCommand, [this](uint32_t id) { OnJavaCommand(id); });
    MapUpdateRange(kFirstEditCommand, kLastEditCommand, [this](ui::CmdUI& ui) { OnUpdateJavaCommand(ui); });
    MapCommandRange(kFirstFlowchartCommand, kLastFlowchartCommand, [this](uint32_t id) { OnJavaCommand(id); });
    MapUpdateRange(kFirstFlowchartCommand, kLastFlowchartCommand, [this](ui::CmdUI& ui) { OnUpdateJavaCommand(ui); });
}

JavaFrame* JavaFrame::Create(CQuorvelDoc* doc, ui::Handle awtWindow, const GlobalRef& javaWindow) {
    JavaCreateContext java{awtWindow, {}};
    ui::CreateContext context{[&java] { return new JavaView(java); }, doc, doc ? doc->GetDocTemplate() : nullptr};
    auto* frame = new JavaFrame(javaWindow);
    if (!frame->LoadFrame(IDR_FLOWCHART_FRAME, kFrameStyle, nullptr, &context)) return nullptr;
    ApplySavedPlacement(*frame, {InClient(java.awtRect), 0}, false);
    frame->InitialUpdateFrame(doc, static_cast<bool>(javaWindow));
    return frame;
}

JavaView* JavaFrame::GetJavaView() const { return dynamic_cast<JavaView*>(GetActiveView()); }

void JavaFrame::ShowJavaWindow(bool show) {
    if (javaWindow_) BridgeServices::TheBridge().SetWindowVisible(javaWindow_, show);
}

bool JavaFrame::DestroyWindow() {
    JavaView* view = GetJavaView();
    if (!view) return false;
    if (ui::Document* doc = view->GetDocument()) doc->RemoveView(view);
    view->PostToJavaWindow(ui::kMsgClose, 0, 0);
    return false;
}

void JavaFrame::OnMDIActivate(bool activating, ui::Window* activated, ui::Window* deactivated) {
    CChildFrame::OnMDIActivate(activating, activated, deactivated);
    if (JavaView* view = GetJavaView()) view->SendToJavaWindow(ui::kMsgActivate, activating ? 1 : 0, 0);
}

void JavaFrame::OnMove(int32_t, int32_t) {
    // The front end recomputes its screen position.
    if (JavaView* view = GetJavaView()) view->PostToJavaWindow(ui::kMsgMove, 0, 0);
}

void JavaFrame::OnShowWindow(bool show) {
    if (show) OnUpdateFrameTitle(false);
    CChildFrame::OnShowWindow(show);
}

void JavaFrame::OnJavaCommand(uint32_t id) {
    try {
        BridgeServices::TheBridge().ExecuteCommand(javaWindow_, static_cast<int>(id));
    } catch (const std::exception& e) {
        ui::AfxMessageBox(e.what(), ui::MbOk);
    }
}

void JavaFrame::OnUpdateJavaCommand(ui::CmdUI& ui) {
    std::string text;
    bool enabled = false;
    // A Java failure while asking only disables the item: menus are updated
    // all the time, and a message box each time would be no help.
    try {
        if (javaWindow_) enabled = BridgeServices::TheBridge().UpdateCommand(javaWindow_, static_cast<int>(ui.id()), text);
    } catch (const std::exception&) {
        enabled = false;
        text.clear();
    }
    ui.Enable(enabled);
    if (!text.empty())
        ui.SetText(WithMnemonic(text));
    else if (ui.id() == ID_EDIT_COPY)
        ui.SetText(ui::LoadString(IDS_COPY));
}
