// ui::MdiFrame and ui::MdiClient: the client area, activation, z-order,
// cascading and tiling, and routing through the active child.
#include "platform/ui/mdi_frame.h"

#include <algorithm>

#include "platform/ui/document.h"
#include "platform/ui/mdi_child.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"

namespace ui {

// Keeps the active child as a handle that Activate alone changes; key presses, messages, hiding
// and destruction all lead there. Activate raises the child, stores it, notifies the old and new
// child and refreshes the frame title. The z-order given by GetMdiChildren decides who comes next
// and how children are laid out. The frame asks the client for the active child whenever it routes
// a command or builds its title.
MdiChild* MdiClient::GetActive() const { return dynamic_cast<MdiChild*>(Window::FromHandle(active_)); }

std::vector<MdiChild*> MdiClient::GetMdiChildren() const {
    std::vector<MdiChild*> kids;
    for (Window* w : GetChildren())
        if (auto* child = dynamic_cast<MdiChild*>(w)) kids.push_back(child);
    return kids;
}

void MdiClient::Activate(MdiChild* child) {
    MdiChild* old = GetActive();
    // Raising comes before the equality test, so activating the child that is already active still
    // brings it to the top, without any notification.
    if (child) RaiseChild(child, nullptr);
    if (child == old) return;
    active_ = child ? child->GetSafeHwnd() : 0;
    const Handle next = active_;
    if (old) old->OnMDIActivate(false, child, old);
    // The old child's handler may run code that destroys the new one, so the saved handle is
    // looked up again before child is used.
    if (child && Window::FromHandle(next) == child) child->OnMDIActivate(true, child, old);
    if (auto* frame = dynamic_cast<MdiFrame*>(GetParent())) frame->OnUpdateFrameTitle(true);
}

void MdiClient::ActivateNext() {
    std::vector<MdiChild*> kids = GetMdiChildren();
    MdiChild* active = GetActive();
    if (kids.size() < 2 || !active) return;
    // The active child goes to the bottom and the next one comes up.
    Activate(kids[1]);
    // With A, B, C from the top and A active, Activate gives B, A, C and this gives B, C, A;
    // repeated calls therefore visit every child.
    RaiseChild(active, kids.back());
}

void MdiClient::ChildDestroying(MdiChild* child) {
    if (GetActive() != child) return;
    // The list runs top first, so the topmost visible sibling takes over. The leaving child is
    // excluded by pointer because it may still be flagged visible.
    for (MdiChild* other : GetMdiChildren())
        if (other != child && other->IsVisibleFlag()) {
            Activate(other);
            return;
        }
    Activate(nullptr);
}

namespace {

// Cascaded children step this far down and right, at three quarters of the
// client's size.
constexpr int32_t kCascadeStep = 24;

Rect CascadeRect(const Rect& area, int32_t offset) {
    return Rect::FromSize(offset, offset, area.Width() * 3 / 4, area.Height() * 3 / 4);
}

}  // namespace

void MdiClient::Cascade() {
    const Rect area = GetClientRect();
    std::vector<MdiChild*> kids = GetMdiChildren();
    int32_t offset = 0;
    // Goes from the bottom child up, so each later window lies in front and further down and
    // right. kSwRestore also activates and raises each child, which changes the z-order during the
    // loop; hence the copied list. The order ends as it began among the visible children.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it, offset += kCascadeStep) {
        if (!(*it)->IsVisibleFlag()) continue;
        (*it)->ShowWindow(kSwRestore);
        (*it)->MoveWindow(CascadeRect(area, offset));
    }
}

Rect MdiClient::DefaultChildRect() const {
    const Rect area = GetClientRect();
    const Rect first = CascadeRect(area, 0);
    // How many steps keep the child wholly inside the client.
    const int32_t slack = std::min(area.Width() - first.Width(), area.Height() - first.Height());
    // For an 800 by 600 client the child is 600 by 450, slack is 150 and steps is 150 / 24 + 1 =
    // 7. Offsets run from 0 to 144, and with seven children present the next starts at 0 again.
    // The minimum of 1 keeps the modulo below valid.
    const int32_t steps = std::max<int32_t>(1, slack / kCascadeStep + 1);
    const int32_t children = static_cast<int32_t>(GetMdiChildren().size());
    return CascadeRect(area, children % steps * kCascadeStep);
}

intptr_t MdiClient::WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (msg != kMsgMdiActivate) return Window::WindowProc(msg, wParam, lParam);
    auto* child = dynamic_cast<MdiChild*>(Window::FromHandle(static_cast<Handle>(wParam)));
    // Activate does not check the parent itself, so without this test a child of another client
    // could be stored as active here.
    if (child && child->GetParent() == this) Activate(child);
    return 0;
}

void MdiClient::Tile() {
    std::vector<MdiChild*> kids;
    for (MdiChild* child : GetMdiChildren())
        if (child->IsVisibleFlag()) kids.push_back(child);
    // Also guards the division below against a zero count.
    if (kids.empty()) return;
    const Rect area = GetClientRect();
    const int32_t h = area.Height() / static_cast<int32_t>(kids.size());
    for (size_t i = 0; i < kids.size(); ++i) {
        kids[i]->ShowWindow(kSwRestore);
        kids[i]->MoveWindow(Rect::FromSize(0, static_cast<int32_t>(i) * h, area.Width(), h));
    }
}

// --- MdiFrame

MdiFrame::MdiFrame() {
    MapCommand(ID_WINDOW_CASCADE, [this] { client_.Cascade(); });
    MapCommand(ID_WINDOW_TILE_HORZ, [this] { client_.Tile(); });
}

bool MdiFrame::OnCreateClient(const CreateStruct&, CreateContext*) {
    return client_.Create(this, "", kWsChild | kWsVisible | kWsClipChildren, GetClientRect(), IDW_PANE_FIRST);
}

MdiChild* MdiFrame::MDIGetActive(bool* maximized) const {
    MdiChild* active = client_.GetActive();
    if (maximized) *maximized = active && active->IsZoomed();
    return active;
}

void MdiFrame::MDIActivate(Window* child) { client_.Activate(dynamic_cast<MdiChild*>(child)); }

bool MdiFrame::TranslateMdiSysAccel(const Message& msg) {
    // Invoke runs the same call on the owner's thread and brings its result back, so client_ is
    // read only there.
    if (!OnOwnerThread()) return OwnerLoop().Invoke([&] { return intptr_t(TranslateMdiSysAccel(msg)); }) != 0;
    const uint32_t key = static_cast<uint32_t>(msg.wParam);
    // The modifiers must equal Ctrl exactly: Ctrl+Shift+F6 carries 3, not 1, and is left for
    // others.
    if (msg.id != kMsgKeyDown || static_cast<uint32_t>(msg.lParam) != kModCtrl || (key != kKeyF4 && key != kKeyF6))
        return false;
    MdiChild* active = client_.GetActive();
    if (!active) return false;
    if (key == kKeyF4)
        active->PostMessage(kMsgClose);
    else
        MDINext();
    return true;
}

FrameWindow* MdiFrame::GetActiveFrame() {
    MdiChild* active = client_.GetActive();
    return active ? static_cast<FrameWindow*>(active) : this;
}

bool MdiFrame::OnCmdMsg(const CmdRequest& request) {
    // Uses RouteInFrame, not the child's OnCmdMsg, since that would go on to this frame's route
    // and the line below would then run it twice.
    if (MdiChild* active = client_.GetActive(); active && active->RouteInFrame(request)) return true;
    return FrameWindow::OnCmdMsg(request);
}

void MdiFrame::OnUpdateFrameTitle(bool addToTitle) {
    Document* doc = GetActiveFrame()->GetActiveDocument();
    if (addToTitle && (GetStyle() & kFwsAddToTitle) && doc)
        SetWindowText(GetTitle() + " - " + doc->GetTitle());
    else
        SetWindowText(GetTitle());
}

void MdiFrame::OnUpdateFrameMenu(Menu*) { ++menuUpdates_; }

}  // namespace ui
