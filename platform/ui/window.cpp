// ui::Window: handles, family and z-order, state, destruction order and
// message dispatch.
#include "platform/ui/window.h"

#include <algorithm>
#include <unordered_map>

#include "platform/ui/cursor.h"
#include "platform/ui/display.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/window_peer.h"

namespace ui {

namespace {

struct Registry {
    std::unordered_map<Handle, Window*> windows;
    Handle next = 0x100;  // handles only grow: a gone window's is never reused
    Handle focus = 0;
    Handle active = 0;
    Handle capture = 0;
};

// Never destroyed: windows may still go while static objects are destroyed.
Registry& Windows() {
    static Registry* registry = new Registry;
    return *registry;
}

WindowPeerFactory& PeerFactory() {
    static WindowPeerFactory factory;
    return factory;
}

}  // namespace

WindowPeerFactory SetWindowPeerFactory(WindowPeerFactory factory) {
    std::swap(PeerFactory(), factory);
    return factory;
}

WindowPeer* Window::TreePeer() const {
    const Window* w = this;
    while (w->parent_ && (w->style_ & kWsChild)) w = w->parent_;
    return w->peer_.get();
}

Window::Window() = default;

Window::~Window() {
    for (Dispatch* d = dispatch_; d; d = d->outer) d->deleted = true;
    if (handle_ == 0) return;
    // Destroyed as an object while its window still exists: the derived
    // parts are gone, so only the children (whole objects) get a proper
    // destruction; this window just leaves.
    std::vector<Handle> kids;
    for (Window* child : children_) kids.push_back(child->handle_);
    for (Handle h : kids)
        if (Window* child = FromHandle(h)) child->DestroyWindow();
    Detach();
}

Window* Window::FromHandle(Handle handle) {
    auto& windows = Windows().windows;
    auto it = windows.find(handle);
    return it == windows.end() ? nullptr : it->second;
}

bool Window::PreCreateWindow(CreateStruct&) { return true; }

int Window::OnCreate(const CreateStruct&) { return 0; }

bool Window::Create(Window* parent, const std::string& text, uint32_t style, const Rect& rect, uint32_t id) {
    if (handle_ != 0) return false;
    CreateStruct cs{text, style, rect, parent, id};
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();  // a self-deleting window frees itself as after a destruction
        return false;
    }
    Registry& reg = Windows();
    handle_ = reg.next++;
    reg.windows[handle_] = this;
    parent_ = cs.parent;
    text_ = cs.name;
    style_ = cs.style & ~(kWsMaximize | kWsMinimize);
    id_ = cs.id;
    rect_ = normal_ = cs.rect;
    // A child goes below its older siblings (so that the z-order is the
    // creation order, as dialog controls expect); an owned window on top.
    if (parent_) {
        auto& sib = parent_->children_;
        sib.insert((style_ & kWsChild) ? sib.end() : sib.begin(), this);
    }
    if (!(style_ & kWsChild) && PeerFactory()) peer_ = PeerFactory()(*this);
    if (OnCreate(cs) == -1) {
        DestroyWindow();
        return false;
    }
    if (parent_) parent_->OnChildCreated(this);
    if (cs.style & kWsMaximize) ShowWindow(kSwShowMaximized);
    return true;
}

bool Window::DestroyWindow() {
    if (handle_ == 0 || destroying_) return false;
    const Handle self = handle_;
    BeginDestroy();
    if (FromHandle(self) != this) return true;
    FinishDestroy();
    return true;
}

void Window::BeginDestroy() {
    destroying_ = true;
    if (Windows().focus == handle_) Windows().focus = 0;
    if (Windows().capture == handle_) ReleaseCapture();
    OnDestroy();
    std::vector<Handle> kids;
    for (Window* child : children_) kids.push_back(child->handle_);
    for (Handle h : kids)
        if (Window* child = FromHandle(h); child && !child->destroying_) child->BeginDestroy();
}

void Window::FinishDestroy() {
    std::vector<Handle> kids;
    for (Window* child : children_) kids.push_back(child->handle_);
    for (Handle h : kids)
        if (Window* child = FromHandle(h)) child->FinishDestroy();
    OnNcDestroy();  // the handle is still valid here
    Detach();
    destroying_ = false;
    PostNcDestroy();  // may delete this
}

void Window::Detach() {
    if (peer_) {
        peer_->Destroying();
        peer_.reset();
    }
    Registry& reg = Windows();
    if (reg.focus == handle_) reg.focus = 0;
    if (reg.capture == handle_) reg.capture = 0;
    MessageLoop::Main().KillTimers(handle_);
    reg.windows.erase(handle_);
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    for (Window* child : children_) child->parent_ = nullptr;
    children_.clear();
    parent_ = nullptr;
    handle_ = 0;
}

// --- family

Window* Window::GetNextSibling() const {
    if (!parent_) return nullptr;
    const auto& sib = parent_->children_;
    auto it = std::find(sib.begin(), sib.end(), this);
    return (it == sib.end() || it + 1 == sib.end()) ? nullptr : *(it + 1);
}

Window* Window::GetPrevSibling() const {
    if (!parent_) return nullptr;
    const auto& sib = parent_->children_;
    auto it = std::find(sib.begin(), sib.end(), this);
    return (it == sib.end() || it == sib.begin()) ? nullptr : *(it - 1);
}

Window* Window::GetDlgItem(uint32_t id) const {
    for (Window* child : children_)
        if (child->id_ == id) return child;
    return nullptr;
}

Window* Window::GetDescendantWindow(uint32_t id) const {
    if (Window* direct = GetDlgItem(id)) return direct;
    for (Window* child : children_)
        if (Window* found = child->GetDescendantWindow(id)) return found;
    return nullptr;
}

bool Window::IsChild(const Window* window) const {
    for (const Window* w = window ? window->parent_ : nullptr; w; w = w->parent_)
        if (w == this) return true;
    return false;
}

Window* Window::GetTopLevelParent() {
    Window* w = this;
    while (w->parent_ && (w->style_ & kWsChild)) w = w->parent_;
    return w;
}

Window* Window::GetParentFrameWindow() const {
    for (Window* w = parent_; w; w = w->parent_)
        if (w->IsFrameWnd()) return w;
    return nullptr;
}

void Window::RaiseChild(Window* child, Window* after) {
    auto& sib = children_;
    auto it = std::find(sib.begin(), sib.end(), child);
    if (it == sib.end() || child == after) return;
    sib.erase(it);
    auto pos = after ? std::find(sib.begin(), sib.end(), after) : sib.end();
    sib.insert(pos == sib.end() ? sib.begin() : pos + 1, child);
}

// --- state

void Window::SetWindowText(const std::string& text) {
    text_ = text;
    if (peer_) peer_->TextChanged(text);
    OnSetText(text);
}

Rect Window::GetScreenRect() const {
    Rect r = rect_;
    for (const Window* p = parent_; p && (style_ & kWsChild); p = p->parent_) {
        r.Offset(p->rect_.left, p->rect_.top);
        if (!(p->style_ & kWsChild)) break;
    }
    return r;
}

Point Window::ClientToScreen(Point p) const {
    Rect r = GetScreenRect();
    return {p.x + r.left, p.y + r.top};
}

Point Window::ScreenToClient(Point p) const {
    Rect r = GetScreenRect();
    return {p.x - r.left, p.y - r.top};
}

void Window::MoveWindow(const Rect& rect, bool) { SetWindowPos(nullptr, rect, kSwpNoZOrder | kSwpNoActivate); }

void Window::SetWindowPos(Window* insertAfter, const Rect& rect, uint32_t flags) {
    if (handle_ == 0) return;
    WindowPos pos{insertAfter, rect, flags};
    if (flags & kSwpNoMove) pos.rect = Rect::FromSize(rect_.left, rect_.top, pos.rect.Width(), pos.rect.Height());
    if (flags & kSwpNoSize) pos.rect = Rect::FromSize(pos.rect.left, pos.rect.top, rect_.Width(), rect_.Height());
    OnWindowPosChanging(pos);
    ApplyPos(pos);
}

void Window::ApplyPos(const WindowPos& pos) {
    const Rect old = rect_;
    rect_ = pos.rect;
    if (peer_ && old != rect_) peer_->RectChanged(rect_);
    if (showState_ == kSwShowNormal) normal_ = rect_;
    if (!(pos.flags & kSwpNoZOrder) && parent_) parent_->RaiseChild(this, pos.insertAfter);
    if (pos.flags & kSwpShowWindow) ShowWindow(kSwShowNA);
    if (pos.flags & kSwpHideWindow) ShowWindow(kSwHide);
    if (old.left != rect_.left || old.top != rect_.top) OnMove(rect_.left, rect_.top);
    if (old.Width() != rect_.Width() || old.Height() != rect_.Height())
        OnSize(showState_ == kSwShowMaximized ? 2 : 0, rect_.Width(), rect_.Height());
}

Placement Window::GetWindowPlacement() const { return {normal_, showState_}; }

void Window::SetWindowPlacement(const Placement& placement) {
    normal_ = placement.normal;
    if (showState_ == kSwShowNormal) SetWindowPos(nullptr, normal_, kSwpNoZOrder | kSwpNoActivate);
    if (placement.showCmd != showState_ || placement.showCmd != kSwShowNormal) ShowWindow(placement.showCmd);
}

bool Window::ShowWindow(int cmd) {
    const bool was = IsVisibleFlag();
    const bool show = cmd != kSwHide;
    int state = showState_;
    if (cmd == kSwShowMaximized) state = kSwShowMaximized;
    if (cmd == kSwShowMinimized || cmd == kSwMinimize) state = kSwShowMinimized;
    if (cmd == kSwShowNormal || cmd == kSwRestore) state = kSwShowNormal;
    if (show != was) {
        style_ = show ? (style_ | kWsVisible) : (style_ & ~kWsVisible);
        if (peer_) peer_->VisibilityChanged(show);
        OnShowWindow(show);
    }
    if (state != showState_) {
        showState_ = state;
        Rect target = normal_;
        if (state == kSwShowMaximized)
            target = parent_ && (style_ & kWsChild) ? parent_->GetClientRect() : ScreenRect();
        WindowPos pos{nullptr, target, kSwpNoZOrder | kSwpNoActivate};
        ApplyPos(pos);
    }
    return was;
}

bool Window::IsWindowVisible() const {
    for (const Window* w = this; w; w = (w->style_ & kWsChild) ? w->parent_ : nullptr)
        if (!w->IsVisibleFlag()) return false;
    return handle_ != 0;
}

bool Window::EnableWindow(bool enable) {
    const bool wasDisabled = !IsWindowEnabled();
    if (enable == wasDisabled) {
        style_ = enable ? (style_ & ~kWsDisabled) : (style_ | kWsDisabled);
        if (!enable && Windows().focus == handle_) Windows().focus = 0;
        OnEnable(enable);
    }
    return wasDisabled;
}

Window* Window::SetActiveWindow() {
    Registry& reg = Windows();
    Window* top = GetTopLevelParent();
    Window* old = FromHandle(reg.active);
    if (old == top || handle_ == 0) return old;
    reg.active = top->handle_;
    if (old) old->OnActivate(kWaInactive, top, old->IsIconic());
    if (FromHandle(reg.active) == top) top->OnActivate(kWaActive, old, top->IsIconic());
    return old;
}

Window* Window::GetActiveWindow() { return FromHandle(Windows().active); }

Window* Window::SetFocus() {
    Registry& reg = Windows();
    Window* old = FromHandle(reg.focus);
    if (old == this || handle_ == 0) return old;
    const Handle self = handle_;
    if (old) old->OnKillFocus(this);
    if (FromHandle(self) != this) return old;
    reg.focus = self;
    OnSetFocus(old);
    return old;
}

Window* Window::GetFocus() { return FromHandle(Windows().focus); }

void Window::Invalidate(bool erase) { InvalidateRect(GetClientRect(), erase); }

void Window::InvalidateRect(const Rect& rect, bool erase) {
    const Rect part = rect.Intersect(GetClientRect());
    invalid_ = invalid_.Union(part);
    erase_ = erase_ || erase;
    if (WindowPeer* peer = TreePeer(); peer && !part.IsEmpty()) peer->Invalidated(*this, part);
}

void Window::ValidateRect(const Rect* rect) {
    if (!rect || (rect->left <= invalid_.left && rect->top <= invalid_.top && rect->right >= invalid_.right &&
                  rect->bottom >= invalid_.bottom)) {
        invalid_ = Rect{};
        erase_ = false;
    }
}

bool Window::GetUpdateRect(Rect* rect) const {
    if (rect) *rect = invalid_;
    return !invalid_.IsEmpty();
}

void Window::Paint(gfx::Dc& dc) {
    OnPaint(dc);
    ValidateRect();
}

intptr_t Window::GetProp(const std::string& name) const {
    auto it = props_.find(name);
    return it == props_.end() ? 0 : it->second;
}

intptr_t Window::RemoveProp(const std::string& name) {
    intptr_t value = GetProp(name);
    props_.erase(name);
    return value;
}

// --- messages

intptr_t Window::SendMessage(uint32_t msg, uint64_t wParam, int64_t lParam) {
    return handle_ ? WindowProc(msg, wParam, lParam) : 0;
}

bool Window::PostMessage(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (handle_ == 0) return false;
    MessageLoop::Main().Post({handle_, msg, wParam, lParam});
    return true;
}

void Window::SendMessageToDescendants(uint32_t msg, uint64_t wParam, int64_t lParam, bool deep) {
    std::vector<Handle> kids;
    for (Window* child : children_) kids.push_back(child->handle_);
    for (Handle h : kids) {
        Window* child = FromHandle(h);
        if (!child) continue;
        child->SendMessage(msg, wParam, lParam);
        if (deep && (child = FromHandle(h))) child->SendMessageToDescendants(msg, wParam, lParam, true);
    }
}

intptr_t Window::WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    const Message message{handle_, msg, wParam, lParam};
    Dispatch dispatch{&message, false, dispatch_};
    dispatch_ = &dispatch;
    intptr_t result = 0;
    const Point at{PointX(lParam), PointY(lParam)};
    const uint32_t low = static_cast<uint32_t>(wParam);
    switch (msg) {
    case kMsgCommand:
        if (!OnCommand(low, static_cast<uint32_t>(wParam >> 32))) result = DefWindowProc(msg, wParam, lParam);
        break;
    case kMsgNotify:
        result = OnNotify(*reinterpret_cast<const NotifyHeader*>(lParam), lParam);
        break;
    case kMsgTimer: OnTimer(low); break;
    case kMsgClose: OnClose(); break;
    case kMsgKeyDown: OnKeyDown(low, static_cast<uint32_t>(lParam)); break;
    case kMsgChar: OnChar(low, static_cast<uint32_t>(lParam)); break;
    case kMsgLButtonDown: OnLButtonDown(low, at); break;
    case kMsgLButtonUp: OnLButtonUp(low, at); break;
    case kMsgLButtonDblClk: OnLButtonDblClk(low, at); break;
    case kMsgMouseMove: OnMouseMove(low, at); break;
    case kMsgSetCursor:
        result = OnSetCursor(FromHandle(static_cast<Handle>(wParam)), static_cast<uint32_t>(lParam & 0xFFFFFFFF),
                             static_cast<uint32_t>(static_cast<uint64_t>(lParam) >> 32))
                     ? 1
                     : 0;
        break;
    case kMsgCaptureChanged: OnCaptureChanged(FromHandle(static_cast<Handle>(lParam))); break;
    default: result = DefWindowProc(msg, wParam, lParam); break;
    }
    if (!dispatch.deleted) dispatch_ = dispatch.outer;
    return result;
}

intptr_t Window::DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    // The system shows or hides an owned window with its owner.
    if (msg == kMsgShowWindow && lParam != 0) ShowWindow(wParam ? kSwShowNA : kSwHide);
    if (msg == kMsgSetCursor && (lParam & 0xFFFFFFFF) == kHtClient) SetCursor(LoadStandardCursor(kIdcArrow));
    return 0;
}

// --- the mouse capture

Window* Window::SetCapture() {
    Registry& reg = Windows();
    Window* old = FromHandle(reg.capture);
    if (old == this) return old;
    reg.capture = handle_;
    if (old) old->SendMessage(kMsgCaptureChanged, 0, handle_);
    return old;
}

Window* Window::GetCapture() { return FromHandle(Windows().capture); }

bool Window::ReleaseCapture() {
    Registry& reg = Windows();
    Window* old = FromHandle(reg.capture);
    reg.capture = 0;
    if (old) old->SendMessage(kMsgCaptureChanged, 0, 0);
    return true;
}

intptr_t Window::Default() {
    if (!dispatch_) return 0;
    const Message& m = *dispatch_->message;
    return DefWindowProc(m.id, m.wParam, m.lParam);
}

bool Window::PreTranslateMessage(const Message&) { return false; }

bool Window::OnCommand(uint32_t id, uint32_t code) { return OnCmdMsg({id, code, CmdRequest::kExecute, nullptr}); }

intptr_t Window::OnNotify(const NotifyHeader& header, int64_t) {
    OnCmdMsg({header.id, header.code, CmdRequest::kExecute, nullptr});
    return 0;
}

void Window::NotifyParent(uint32_t code) {
    if (parent_) parent_->SendMessage(kMsgCommand, PackCommand(id_, code), handle_);
}

uint32_t Window::SetTimer(uint32_t id, uint32_t elapseMs) {
    if (handle_ == 0) return 0;
    MessageLoop::Main().SetTimer(handle_, id, elapseMs);
    return id;
}

bool Window::KillTimer(uint32_t id) { return MessageLoop::Main().KillTimer(handle_, id); }

}  // namespace ui
