// ui::MdiChild: creation inside the MDI client, activation and titles.
#include "platform/ui/mdi_child.h"

#include "platform/ui/app.h"
#include "platform/ui/document.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/view.h"

namespace ui {

// Ties a child frame to the MdiClient that is its real parent, which puts the MDI frame two levels
// up. Showing, hiding, activating and destroying all report to the client, which records the
// active child and calls OnMDIActivate back. That handler informs the view and, on activation, the
// frame.
MdiChild::MdiChild() = default;

bool MdiChild::LoadFrame(uint32_t resourceId, uint32_t style, Window* parent, CreateContext* context) {
    return FrameWindow::LoadFrame(resourceId, (style | kWsChild) & ~kWsVisible, parent, context);
}

Window* MdiChild::CreationParent(Window* owner) {
    auto* frame = dynamic_cast<MdiFrame*>(owner);
    return frame ? &frame->GetMdiClient() : owner;
}

MdiFrame* MdiChild::GetMDIFrame() const {
    Window* client = GetParent();
    return client ? dynamic_cast<MdiFrame*>(client->GetParent()) : nullptr;
}

void MdiChild::MDIActivate() {
    if (auto* client = dynamic_cast<MdiClient*>(GetParent())) client->Activate(this);
}

void MdiChild::ActivateFrame(int cmdShow) {
    // An activating command has already made the child active here, so MDIActivate then only
    // raises it again; for kSwShowNA and the like MDIActivate does the activating.
    ShowWindow(cmdShow < 0 ? kSwShow : cmdShow);
    MDIActivate();
}

bool MdiChild::ShowWindow(int cmd) {
    auto* client = dynamic_cast<MdiClient*>(GetParent());
    if (cmd == kSwHide && client && client->GetActive() == this) client->ChildDestroying(this);
    const bool was = FrameWindow::ShowWindow(cmd);
    const bool activates = cmd != kSwHide && cmd != kSwShowNA && cmd != kSwShowNoActivate && cmd != kSwMinimize;
    if (activates && client) client->Activate(this);
    return was;
}

void MdiChild::OnUpdateFrameTitle(bool addToTitle) {
    Document* doc = GetActiveDocument();
    SetWindowText(addToTitle && (GetStyle() & kFwsAddToTitle) && doc ? doc->GetTitle() : GetTitle());
}

bool MdiChild::DestroyWindow() {
    if (!IsWindow()) return false;
    // Must precede the base call: ChildDestroying acts only while the client's stored handle still
    // resolves to this child.
    if (auto* client = dynamic_cast<MdiClient*>(GetParent())) client->ChildDestroying(this);
    return FrameWindow::DestroyWindow();
}

bool MdiChild::OnCmdMsg(const CmdRequest& request) {
    if (RouteInFrame(request)) return true;
    MdiFrame* frame = GetMDIFrame();
    // The qualified call skips MdiFrame::OnCmdMsg, which would send the request through the active
    // child's route again.
    return frame ? frame->FrameWindow::OnCmdMsg(request) : FrameWindow::OnCmdMsg(request);
}

void MdiChild::OnMDIActivate(bool activating, Window*, Window*) {
    View* view = GetActiveView();
    if (view) view->OnActivateView(activating, activating ? view : nullptr, activating ? nullptr : view);
    if (MdiFrame* frame = GetMDIFrame(); frame && activating) frame->OnUpdateFrameMenu(nullptr);
}

}  // namespace ui
