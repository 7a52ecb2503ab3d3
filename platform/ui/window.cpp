// ui::Window: handles, family and z-order, state, destruction order,
// message dispatch across threads and subclassing.
#include "platform/ui/window.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/ui/cursor.h"
#include "platform/ui/display.h"
#include "platform/ui/main_thread_loan.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/window_peer.h"

namespace ui {

namespace {

// Every thread's windows; the lock also guards windows' properties and
// procedures, which other threads may read.
struct Registry {
    // Not recursive: FromHandle and the helpers below take it themselves, so code that holds it
    // must not call them or run a handler.
    std::mutex lock;
    std::unordered_map<Handle, Window*> windows;
    Handle next = 0x100;  // handles only grow: a gone window's is never reused
    // Kept as a handle, not a pointer, so that a window that has gone is looked up as null instead
    // of dangling.
    Handle focus = 0;
    Handle active = 0;
    Handle capture = 0;
};

// Never destroyed: windows may still go while static objects are destroyed.
Registry& Windows() {
    static Registry* registry = new Registry;
    return *registry;
}

using Hold = std::lock_guard<std::mutex>;

// The first window gets 0x100 and the next 0x101, so 0 stays free to mean "no window".
Handle Register(Window* window) {
    Registry& reg = Windows();
    Hold hold(reg.lock);
    const Handle handle = reg.next++;
    reg.windows[handle] = window;
    return handle;
}

void Unregister(Handle handle) {
    Registry& reg = Windows();
    Hold hold(reg.lock);
    reg.windows.erase(handle);
    if (reg.focus == handle) reg.focus = 0;
    if (reg.capture == handle) reg.capture = 0;
}

// Focus and activation: reads and conditional changes of the two handles.
Handle GetFocusHandle() {
    Hold hold(Windows().lock);
    return Windows().focus;
}

Handle GetActiveHandle() {
    Hold hold(Windows().lock);
    return Windows().active;
}

void SetFocusHandle(Handle handle) {
    Hold hold(Windows().lock);
    Windows().focus = handle;
}

void SetActiveHandle(Handle handle) {
    Hold hold(Windows().lock);
    Windows().active = handle;
}

// The captor's handle, replaced by handle when store is set.
Handle ExchangeCapture(Handle handle, bool store = true) {
    Hold hold(Windows().lock);
    const Handle old = Windows().capture;
    if (store) Windows().capture = handle;
    return old;
}

// Forgets the focus when it is on window.
void DropFocus(Handle window) {
    Hold hold(Windows().lock);
    // Compared and cleared under one lock, so that a focus another window has just taken is not
    // lost.
    if (Windows().focus == window) Windows().focus = 0;
}

// A snapshot for loops whose handlers may destroy windows or change the child list: the caller
// looks each handle up again and skips those that are gone.
std::vector<Handle> Handles(const std::vector<Window*>& windows) {
    std::vector<Handle> handles;
    for (Window* w : windows) handles.push_back(w->GetSafeHwnd());
    return handles;
}

WindowPeerFactory& PeerFactory() {
    static WindowPeerFactory factory;
    return factory;
}

}  // namespace

// After the swap the parameter holds the old factory, which the caller can put back later. Windows
// already created keep the peers they have.
WindowPeerFactory SetWindowPeerFactory(WindowPeerFactory factory) {
    std::swap(PeerFactory(), factory);
    return factory;
}

// Create gives a peer only to windows without the child style, so a child's repaint is reported to
// the peer at the top of its chain of child links.
WindowPeer* Window::TreePeer() const {
    const Window* w = this;
    while (w->parent_ && (w->style_ & kWsChild)) w = w->parent_;
    return w->peer_.get();
}

Window::Window() = default;

Window::~Window() {
    // These records live on the stacks of the WindowProc calls still running for this window; the
    // mark keeps each from writing to the deleted object as it returns.
    for (Dispatch* d = dispatch_; d; d = d->outer) d->deleted = true;
    // A window that went through DestroyWindow is already detached and has nothing left to undo.
    if (handle_ == 0) return;
    // Destroyed as an object while its window still exists: the derived
    // parts are gone, so only the children (whole objects) get a proper
    // destruction; this window just leaves.
    for (Handle h : Handles(children_))
        if (Window* child = FromHandle(h)) child->DestroyWindow();
    Detach();
}

// The lock covers the lookup alone, so the pointer is good only until something destroys the
// window. Code that runs handlers keeps the handle and asks again.
Window* Window::FromHandle(Handle handle) {
    Registry& reg = Windows();
    Hold hold(reg.lock);
    auto it = reg.windows.find(handle);
    return it == reg.windows.end() ? nullptr : it->second;
}

// Before Create there is no owner, and whatever thread asks counts as the right one.
bool Window::OnOwnerThread() const { return !owner_ || owner_->IsCurrent(); }

bool Window::PreCreateWindow(CreateStruct&) { return true; }

int Window::OnCreate(const CreateStruct&) { return 0; }

bool Window::Create(Window* parent, const std::string& text, uint32_t style, const Rect& rect, uint32_t id) {
    if (handle_ != 0) return false;
    // PreCreateWindow edits this copy, and from here on cs is read instead of the arguments, so a
    // changed parent, style or rectangle takes effect.
    CreateStruct cs{text, style, rect, parent, id};
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();  // a self-deleting window frees itself as after a destruction
        return false;
    }
    // A thread doing the main thread's work makes the main thread's windows.
    owner_ = MainThreadLoan::Borrowing() ? MessageLoop::MainShared() : MessageLoop::CurrentShared();
    // Registered before the peer is made and OnCreate runs, so that both meet a window whose
    // handle already resolves.
    handle_ = Register(this);
    parent_ = cs.parent;
    text_ = cs.name;
    // The show state lives in showState_, not in the style; the maximise bit is read again from cs
    // at the end.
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
        // The layer's own destruction: a class whose closing may refuse
        // (DestroyWindow overridden) must not keep a half-made window.
        Window::DestroyWindow();
        return false;
    }
    // Told only after OnCreate has succeeded, so that the parent is not handed a window that
    // refused its creation.
    if (parent_) parent_->OnChildCreated(this);
    // Also makes the window visible, even when the style lacked kWsVisible, since ShowWindow sets
    // that bit for every command but kSwHide.
    if (cs.style & kWsMaximize) ShowWindow(kSwShowMaximized);
    return true;
}

bool Window::DestroyWindow() {
    // Two flags stop re-entry: going_ is set here before the parent is told, while destroying_
    // also covers children reached through their parent's BeginDestroy, which does not set going_.
    if (handle_ == 0 || destroying_ || going_) return false;
    // The call inside is virtual, so an override is entered on the owner's thread even if it has
    // already run on the calling one.
    if (!OnOwnerThread()) return owner_->Invoke([this] { return intptr_t(DestroyWindow()); }) != 0;
    const Handle self = handle_;
    going_ = true;
    // The parent hears of it first, on its own thread, while the window
    // is still whole; it may destroy itself, and this window with it.
    if (parent_ && (style_ & kWsChild) && !parent_->destroying_) {
        parent_->SendMessage(kMsgParentNotify, kMsgDestroy, self);
        // Uses the saved handle because this may already be deleted and its members unreadable.
        // Handles are not reused, so a mismatch means the window is gone, which counts as success.
        if (FromHandle(self) != this) return true;
    }
    BeginDestroy();
    if (FromHandle(self) != this) return true;
    FinishDestroy();
    return true;
}

// First pass, parents before children: nothing is detached yet, so OnDestroy still finds the
// handle, the parent and the children in place.
void Window::BeginDestroy() {
    destroying_ = true;
    DropFocus(handle_);
    // Done while the handle still resolves, so that the window gets its kMsgCaptureChanged;
    // Unregister would clear the capture without a message.
    if (GetCapture() == this) ReleaseCapture();
    OnDestroy();
    // Taken after OnDestroy, so that children which that handler destroyed or added are counted as
    // they now stand.
    for (Handle h : Handles(children_)) {
        Window* child = FromHandle(h);
        if (!child) continue;
        // Another thread's child is destroyed by its own thread, or, when
        // it is already going, just let go of.
        if (!child->OnOwnerThread()) {
            if (!child->going_) child->DestroyWindow();
            // The handle must prove the child alive before its parent_ is read. Unlinking it here
            // keeps it from pointing at a parent that is about to go.
            if (FromHandle(h) == child && child->parent_ == this) child->LeaveParent();
        } else if (!child->destroying_) {
            child->BeginDestroy();
        }
    }
}

// Second pass, children before parents: each child is cleaned up, detached and possibly deleted
// before its parent's OnNcDestroy. Detach shortens children_ meanwhile, which is why the loop
// walks a copy of the handles.
void Window::FinishDestroy() {
    for (Handle h : Handles(children_))
        if (Window* child = FromHandle(h); child && child->OnOwnerThread()) child->FinishDestroy();
    OnNcDestroy();  // the handle is still valid here
    Detach();
    // Reset before PostNcDestroy, which may free the object; no member may be touched after that
    // call.
    destroying_ = false;
    PostNcDestroy();  // may delete this
}

// Shared by FinishDestroy and the destructor, so it calls none of the window's virtual handlers.
// The peer and the timers go first, while handle_ is still valid, and handle_ is zeroed last.
void Window::Detach() {
    if (peer_) {
        peer_->Destroying();
        peer_.reset();
    }
    owner_->KillTimers(handle_);
    Unregister(handle_);
    LeaveParent();
    going_ = false;
    // Children still linked at this point are not destroyed here; they only lose their pointer to
    // this window.
    for (Window* child : children_) child->parent_ = nullptr;
    children_.clear();
    parent_ = nullptr;
    handle_ = 0;
}

void Window::LeaveParent() {
    Window* parent = parent_;
    if (!parent) return;
    // The list is edited on the parent's thread, where its other users run. The parent is captured
    // as a local, and parent_ is cleared once the list no longer holds this window.
    parent->owner_->Invoke([this, parent] {
        auto& sib = parent->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
        return 0;
    });
    parent_ = nullptr;
}

// Only the links change. The style with its child bit and the rectangle stay as they were, and
// GetScreenRect and TreePeer go by that bit.
Window* Window::SetParent(Window* parent) {
    Window* old = parent_;
    if (parent == old || parent == this) return old;
    LeaveParent();
    parent_ = parent;
    if (parent)
        parent->owner_->Invoke([this, parent] {
            parent->children_.insert(parent->children_.begin(), this);
            return 0;
        });
    return old;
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

// With duplicate ids the topmost child wins, since the list is searched in z-order.
Window* Window::GetDlgItem(uint32_t id) const {
    for (Window* child : children_)
        if (child->id_ == id) return child;
    return nullptr;
}

// All direct children are tried before any grandchild; below that the search goes depth first.
Window* Window::GetDescendantWindow(uint32_t id) const {
    if (Window* direct = GetDlgItem(id)) return direct;
    for (Window* child : children_)
        if (Window* found = child->GetDescendantWindow(id)) return found;
    return nullptr;
}

// Starts at the parent, so a window is not its own child. Links to owners count as well, because
// the child style is not looked at.
bool Window::IsChild(const Window* window) const {
    for (const Window* w = window ? window->parent_ : nullptr; w; w = w->parent_)
        if (w == this) return true;
    return false;
}

// Stops at the first window without the child style, so an owned popup is its own top-level window
// although it has a parent.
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
    // Searched after the erase, which invalidates iterators. With [A, B, C], placing C after A
    // gives [A, C, B]; a null or unknown after puts it on top, [C, A, B].
    auto pos = after ? std::find(sib.begin(), sib.end(), after) : sib.end();
    sib.insert(pos == sib.end() ? sib.begin() : pos + 1, child);
}

// --- state

void Window::SetWindowText(const std::string& text) {
    // Sent as a message so that a subclassing procedure sees it and the owner's thread stores the
    // text. Before Create there is no handle, and the text is dropped.
    SendMessage(kMsgSetText, 0, reinterpret_cast<int64_t>(text.c_str()));
}

void Window::StoreText(const std::string& text) {
    text_ = text;
    if (peer_) peer_->TextChanged(text);
    OnSetText(text);
}

Rect Window::GetScreenRect() const {
    Rect r = rect_;
    // Only a child's rectangle is relative to its parent. A child at (10, 20) inside a child at
    // (5, 5) of a top-level window at (100, 100) comes out at (115, 125).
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
    if (!OnOwnerThread()) {
        // Capturing by reference relies on Invoke finishing the work before this frame returns.
        owner_->Invoke([&] {
            SetWindowPos(insertAfter, rect, flags);
            return 0;
        });
        return;
    }
    WindowPos pos{insertAfter, rect, flags};
    // The handler sees the rectangle that would result, and may add the
    // no-move and no-size flags.
    auto keepFixed = [&] {
        if (pos.flags & kSwpNoMove) pos.rect = Rect::FromSize(rect_.left, rect_.top, pos.rect.Width(), pos.rect.Height());
        if (pos.flags & kSwpNoSize) pos.rect = Rect::FromSize(pos.rect.left, pos.rect.top, rect_.Width(), rect_.Height());
    };
    // With the window at (10, 10) sized 100 by 50 and kSwpNoMove set, a request for (0, 0) sized
    // 200 by 80 becomes (10, 10) sized 200 by 80. The second call applies the flags the handler
    // may have added.
    keepFixed();
    CallProcedure(kMsgWindowPosChanging, 0, reinterpret_cast<int64_t>(&pos));
    keepFixed();
    ApplyPos(pos);
}

// The new rectangle is stored before anyone is told, so handlers read it as current; OnMove and
// OnSize then fire only for a real difference from the old one.
void Window::ApplyPos(const WindowPos& pos) {
    const Rect old = rect_;
    rect_ = pos.rect;
    if (peer_ && old != rect_) peer_->RectChanged(rect_);
    // Left alone while maximised or minimised, so that the rectangle to restore survives.
    if (showState_ == kSwShowNormal) normal_ = rect_;
    if (!(pos.flags & kSwpNoZOrder) && parent_) parent_->RaiseChild(this, pos.insertAfter);
    // kSwShowNA and kSwHide name no show state, so ShowWindow does not come back into ApplyPos
    // from here.
    if (pos.flags & kSwpShowWindow) ShowWindow(kSwShowNA);
    if (pos.flags & kSwpHideWindow) ShowWindow(kSwHide);
    if (old.left != rect_.left || old.top != rect_.top) OnMove(rect_.left, rect_.top);
    if (old.Width() != rect_.Width() || old.Height() != rect_.Height())
        OnSize(showState_ == kSwShowMaximized ? 2 : 0, rect_.Width(), rect_.Height());
}

Placement Window::GetWindowPlacement() const { return {normal_, showState_}; }

void Window::SetWindowPlacement(const Placement& placement) {
    normal_ = placement.normal;
    // In any other show state the rectangle just waits in normal_ until the window is restored.
    if (showState_ == kSwShowNormal) SetWindowPos(nullptr, normal_, kSwpNoZOrder | kSwpNoActivate);
    if (placement.showCmd != showState_ || placement.showCmd != kSwShowNormal) ShowWindow(placement.showCmd);
}

bool Window::ShowWindow(int cmd) {
    const bool was = IsVisibleFlag();
    const bool show = cmd != kSwHide;
    // Commands that name no state, such as kSwHide and kSwShow, keep this one, so a maximised
    // window that is hidden and shown again is still maximised.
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
        // Set before ApplyPos, which reads it to decide whether normal_ follows the rectangle and
        // what OnSize is told.
        showState_ = state;
        Rect target = normal_;
        if (state == kSwShowMaximized)
            target = parent_ && (style_ & kWsChild) ? parent_->GetClientRect() : ScreenRect();
        WindowPos pos{nullptr, target, kSwpNoZOrder | kSwpNoActivate};
        // Bypasses SetWindowPos, so OnWindowPosChanging is not consulted about a change of show
        // state.
        ApplyPos(pos);
    }
    return was;
}

// Climbs through child links only, so a hidden owner does not make its owned window count as
// hidden.
bool Window::IsWindowVisible() const {
    for (const Window* w = this; w; w = (w->style_ & kWsChild) ? w->parent_ : nullptr)
        if (!w->IsVisibleFlag()) return false;
    return handle_ != 0;
}

bool Window::EnableWindow(bool enable) {
    const bool wasDisabled = !IsWindowEnabled();
    // Equal values mean a real change: enabling a disabled window (true, true) or disabling an
    // enabled one (false, false). Otherwise OnEnable stays silent.
    if (enable == wasDisabled) {
        style_ = enable ? (style_ & ~kWsDisabled) : (style_ | kWsDisabled);
        if (!enable) DropFocus(handle_);
        OnEnable(enable);
    }
    return wasDisabled;
}

Window* Window::SetActiveWindow() {
    Window* top = GetTopLevelParent();
    Window* old = FromHandle(GetActiveHandle());
    if (old == top || handle_ == 0) return old;
    // Switched before the handlers run, so GetActiveWindow already names the new window in both of
    // them.
    SetActiveHandle(top->handle_);
    if (old) old->OnActivate(kWaInactive, top, old->IsIconic());
    // The old window's handler may have activated another window or destroyed this one, so the
    // handle is checked again first.
    if (FromHandle(GetActiveHandle()) == top) top->OnActivate(kWaActive, old, top->IsIconic());
    return old;
}

Window* Window::GetActiveWindow() { return FromHandle(GetActiveHandle()); }

Window* Window::SetFocus() {
    if (handle_ == 0) return GetFocus();
    if (!OnOwnerThread()) return reinterpret_cast<Window*>(owner_->Invoke([this] { return intptr_t(SetFocus()); }));
    Window* old = GetFocus();
    if (old == this) return old;
    const Handle self = handle_;
    // Runs on the losing window's own thread, with the focus handle still naming that window.
    if (old)
        old->owner_->Invoke([old, this] {
            old->OnKillFocus(this);
            return 0;
        });
    // OnKillFocus may have destroyed this window; the saved handle tells without reading a member,
    // and the focus is then not given to it.
    if (FromHandle(self) != this) return old;
    SetFocusHandle(self);
    OnSetFocus(old);
    return old;
}

Window* Window::GetFocus() { return FromHandle(GetFocusHandle()); }

void Window::Invalidate(bool erase) { InvalidateRect(GetClientRect(), erase); }

void Window::InvalidateRect(const Rect& rect, bool erase) {
    const Rect part = rect.Intersect(GetClientRect());
    // One rectangle stands for the whole region: (0, 0)-(10, 10) and (90, 90)-(100, 100) join into
    // (0, 0)-(100, 100).
    invalid_ = invalid_.Union(part);
    erase_ = erase_ || erase;
    if (WindowPeer* peer = TreePeer(); peer && !part.IsEmpty()) peer->Invalidated(*this, part);
}

void Window::ValidateRect(const Rect* rect) {
    // Null or a rectangle covering the whole invalid area clears it. A partial one changes
    // nothing, since what remains might not be a rectangle.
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
    // Cleared only after OnPaint, so that the handler can still ask GetUpdateRect what needs
    // drawing.
    ValidateRect();
}

void Window::SetProp(const std::string& name, intptr_t value) {
    Hold hold(Windows().lock);
    props_[name] = value;
}

intptr_t Window::GetProp(const std::string& name) const {
    Hold hold(Windows().lock);
    auto it = props_.find(name);
    return it == props_.end() ? 0 : it->second;
}

intptr_t Window::RemoveProp(const std::string& name) {
    Hold hold(Windows().lock);
    auto it = props_.find(name);
    if (it == props_.end()) return 0;
    const intptr_t value = it->second;
    props_.erase(it);
    return value;
}

// --- subclassing

WindowProcedure Window::SubclassWindow(WindowProcedure proc) {
    Hold hold(Windows().lock);
    std::swap(procedure_, proc);
    // Mirrors whether a procedure is installed, so that CallProcedure can skip the lock for
    // windows that are not subclassed.
    subclassed_.store(static_cast<bool>(procedure_), std::memory_order_release);
    return proc;
}

intptr_t Window::CallProcedure(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (!subclassed_.load(std::memory_order_acquire)) return WindowProc(msg, wParam, lParam);
    WindowProcedure proc;
    {
        Hold hold(Windows().lock);
        // Copied under the lock and called outside it: the procedure may itself subclass the
        // window, and the copy stays alive if it is replaced while running.
        proc = procedure_;
    }
    return CallWindowProcedure(proc, handle_, msg, wParam, lParam);
}

intptr_t CallWindowProcedure(const WindowProcedure& previous, Handle window, uint32_t msg, uint64_t wParam,
                             int64_t lParam) {
    if (previous) return previous(window, msg, wParam, lParam);
    Window* w = Window::FromHandle(window);
    return w ? w->WindowProc(msg, wParam, lParam) : 0;
}

// --- messages

intptr_t Window::SendMessage(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (handle_ == 0) return 0;
    if (!OnOwnerThread()) return owner_->Send({handle_, msg, wParam, lParam});
    return CallProcedure(msg, wParam, lParam);
}

bool Window::PostMessage(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (handle_ == 0) return false;
    owner_->Post({handle_, msg, wParam, lParam});
    return true;
}

void Window::SendMessageToDescendants(uint32_t msg, uint64_t wParam, int64_t lParam, bool deep) {
    std::vector<Handle> kids;
    for (Window* child : children_) kids.push_back(child->handle_);
    for (Handle h : kids) {
        Window* child = FromHandle(h);
        if (!child) continue;
        child->SendMessage(msg, wParam, lParam);
        // Looked up again because the message just sent may have destroyed the child.
        if (deep && (child = FromHandle(h))) child->SendMessageToDescendants(msg, wParam, lParam, true);
    }
}

intptr_t Window::WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    const Message message{handle_, msg, wParam, lParam};
    Dispatch dispatch{&message, false, dispatch_};
    // Makes this the innermost record, which Default replays. When a handler sends the window
    // another message, the inner record goes on top and comes off again on return.
    dispatch_ = &dispatch;
    intptr_t result = 0;
    const Point at{PointX(lParam), PointY(lParam)};
    const uint32_t low = static_cast<uint32_t>(wParam);
    switch (msg) {
    case kMsgCommand:
        // The id is in the low 32 bits and the code in the high 32. DefWindowProc sees the command
        // only when OnCommand declines it.
        if (!OnCommand(low, static_cast<uint32_t>(wParam >> 32))) result = DefWindowProc(msg, wParam, lParam);
        break;
    case kMsgNotify:
        result = OnNotify(*reinterpret_cast<const NotifyHeader*>(lParam), lParam);
        break;
    case kMsgTimer: OnTimer(low); break;
    case kMsgClose: OnClose(); break;
    case kMsgSetText: StoreText(reinterpret_cast<const char*>(lParam)); break;
    case kMsgWindowPosChanging: OnWindowPosChanging(*reinterpret_cast<WindowPos*>(lParam)); break;
    case kMsgActivate: OnActivate(low, FromHandle(static_cast<Handle>(lParam)), IsIconic()); break;
    case kMsgParentNotify: OnParentNotify(low, lParam); break;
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
    // A handler may have deleted the window; the destructor then marked this record, and dispatch_
    // no longer exists to be restored.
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
    Window* old = FromHandle(ExchangeCapture(handle_));
    // The capture has already moved by now, so GetCapture in the losing window's handler names the
    // new captor.
    if (old && old != this) old->SendMessage(kMsgCaptureChanged, 0, handle_);
    return old;
}

Window* Window::GetCapture() { return FromHandle(ExchangeCapture(0, false)); }

bool Window::ReleaseCapture() {
    // Cleared before the message goes out, so a handler that releases again finds no captor and
    // the calls do not loop.
    Window* old = FromHandle(ExchangeCapture(0));
    if (old) old->SendMessage(kMsgCaptureChanged, 0, 0);
    return true;
}

intptr_t Window::Default() {
    if (!dispatch_) return 0;
    // Replays the message as it arrived, so changes a handler made to its decoded arguments have
    // no effect.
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
    // The parent's WindowProc splits the packed value back into the control's id and code for
    // OnCommand.
    if (parent_) parent_->SendMessage(kMsgCommand, PackCommand(id_, code), handle_);
}

uint32_t Window::SetTimer(uint32_t id, uint32_t elapseMs) {
    if (handle_ == 0) return 0;
    // Filed under the window's handle, which lets Detach drop all of its timers at once.
    owner_->SetTimer(handle_, id, elapseMs);
    return id;
}

bool Window::KillTimer(uint32_t id) { return owner_ && owner_->KillTimer(handle_, id); }

}  // namespace ui
