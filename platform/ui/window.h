// ui::Window: a window as an object holding its state (text, style,
// rectangle, placement, visibility, enabled, focus, z-order, parent and
// children), with the virtual handlers that its state changes fire. A
// window belongs to the thread that created it: messages sent from other
// threads are handled on that thread, and its procedure can be replaced
// (subclassed) by a function that passes messages on to the previous one.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/command_target.h"
#include "platform/ui/geometry.h"
#include "platform/ui/message.h"

namespace gfx {
class Dc;
}

namespace ui {

enum WindowStyle : uint32_t {
    kWsOverlapped = 0x00000000,
    kWsPopup = 0x80000000,
    kWsChild = 0x40000000,
    kWsMinimize = 0x20000000,
    kWsVisible = 0x10000000,
    kWsDisabled = 0x08000000,
    kWsClipSiblings = 0x04000000,
    kWsClipChildren = 0x02000000,
    kWsMaximize = 0x01000000,
    kWsCaption = 0x00C00000,
    kWsBorder = 0x00800000,
    kWsVScroll = 0x00200000,
    kWsHScroll = 0x00100000,
    kWsSysMenu = 0x00080000,
    kWsThickFrame = 0x00040000,
    kWsGroup = 0x00020000,
    kWsTabStop = 0x00010000,
    kWsMinimizeBox = 0x00020000,
    kWsMaximizeBox = 0x00010000,
    kWsOverlappedWindow = kWsCaption | kWsSysMenu | kWsThickFrame | kWsMinimizeBox | kWsMaximizeBox,
};

// The state an activation change gives OnActivate.
enum ActivateState : int { kWaInactive = 0, kWaActive = 1, kWaClickActive = 2 };

enum ShowCmd : int {
    kSwHide = 0,
    kSwShowNormal = 1,
    kSwShowMinimized = 2,
    kSwShowMaximized = 3,
    kSwShowNoActivate = 4,
    kSwShow = 5,
    kSwMinimize = 6,
    kSwShowNA = 8,
    kSwRestore = 9,
};

// Why a window is shown or hidden by the system rather than by ShowWindow
// (the lParam of kMsgShowWindow): its owner is minimised or restored.
enum ShowStatus : int {
    kSwParentClosing = 1,
    kSwParentOpening = 3,
};

// Flags of a position change.
enum SetPosFlag : uint32_t {
    kSwpNoSize = 0x0001,
    kSwpNoMove = 0x0002,
    kSwpNoZOrder = 0x0004,
    kSwpNoActivate = 0x0010,
    kSwpShowWindow = 0x0040,
    kSwpHideWindow = 0x0080,
};

class Window;

// A position change as OnWindowPosChanging sees it; the handler may edit it.
struct WindowPos {
    Window* insertAfter = nullptr;  // null: the top of the z-order
    Rect rect;
    uint32_t flags = 0;
};

// The normal (restored) rectangle and show state of a window.
struct Placement {
    Rect normal;
    int showCmd = kSwShowNormal;  // kSwShowNormal, kSwShowMinimized or kSwShowMaximized
};

// What a window is created with; PreCreateWindow may edit it.
struct CreateStruct {
    std::string name;
    uint32_t style = 0;
    Rect rect;
    Window* parent = nullptr;
    uint32_t id = 0;
};

// The standard header of a notification from a control (kMsgNotify).
struct NotifyHeader {
    Handle from = 0;
    uint32_t id = 0;
    uint32_t code = 0;
};

struct DrawItemInfo;
struct DeleteItemInfo;
class WindowPeer;
class MessageLoop;

// A replacement window procedure; it passes what it does not take to the
// procedure it replaced with CallWindowProcedure.
using WindowProcedure = std::function<intptr_t(Handle, uint32_t, uint64_t, int64_t)>;
// Calls previous, or the window's own WindowProc when previous is empty
// (the window was not subclassed before); 0 for a gone window.
intptr_t CallWindowProcedure(const WindowProcedure& previous, Handle window, uint32_t msg, uint64_t wParam,
                             int64_t lParam);

class Window : public CommandTarget {
public:
    Window();
    ~Window() override;

    // --- creation and destruction
    // Creates the window as a child of parent (or top-level when parent is
    // null). Runs PreCreateWindow and OnCreate; false when either refuses,
    // and then PostNcDestroy has run (a self-deleting window is gone).
    bool Create(Window* parent, const std::string& text, uint32_t style, const Rect& rect, uint32_t id = 0);
    // Destroys the window and its children: OnDestroy reaches the window
    // before its children; then the clean-up pass runs children first, each
    // getting OnNcDestroy and PostNcDestroy (where self-deleting windows
    // free themselves). The handle answers "gone" from then on.
    virtual bool DestroyWindow();

    Handle GetSafeHwnd() const { return handle_; }
    bool IsWindow() const { return handle_ != 0; }
    static Window* FromHandle(Handle handle);
    static bool IsWindow(Handle handle) { return FromHandle(handle) != nullptr; }

    // --- family and z-order (children are kept top first)
    Window* GetParent() const { return parent_; }
    const std::vector<Window*>& GetChildren() const { return children_; }
    Window* GetTopChild() const { return children_.empty() ? nullptr : children_.front(); }
    Window* GetNextSibling() const;  // the next window below this one
    Window* GetPrevSibling() const;
    Window* GetDlgItem(uint32_t id) const;
    Window* GetDescendantWindow(uint32_t id) const;
    bool IsChild(const Window* window) const;  // a descendant of this
    Window* GetTopLevelParent();
    // The nearest ancestor that answers IsFrameWnd (FrameWindow offers it
    // typed, as GetParentFrame).
    Window* GetParentFrameWindow() const;
    virtual bool IsFrameWnd() const { return false; }
    // Moves a child to just below after in the z-order (null: the top).
    void RaiseChild(Window* child, Window* after);
    // Makes the window a child of parent (or top-level when null), at the
    // top of its new siblings; returns the old parent.
    Window* SetParent(Window* parent);

    // --- state
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const { return text_; }
    uint32_t GetStyle() const { return style_; }
    void ModifyStyle(uint32_t remove, uint32_t add) { style_ = (style_ & ~remove) | add; }
    uint32_t GetDlgCtrlID() const { return id_; }
    void SetDlgCtrlID(uint32_t id) { id_ = id; }

    // Rectangles: the window's own relative to its parent's client area
    // (the screen for top-level windows), the client from (0, 0).
    Rect GetWindowRect() const { return rect_; }
    Rect GetScreenRect() const;
    Rect GetClientRect() const { return {0, 0, rect_.Width(), rect_.Height()}; }
    Point ClientToScreen(Point p) const;
    Point ScreenToClient(Point p) const;
    void MoveWindow(const Rect& rect, bool repaint = true);
    void SetWindowPos(Window* insertAfter, const Rect& rect, uint32_t flags);
    Placement GetWindowPlacement() const;
    void SetWindowPlacement(const Placement& placement);

    // Returns whether the window was visible before.
    virtual bool ShowWindow(int cmd);
    bool IsWindowVisible() const;  // visible itself and every ancestor
    bool IsVisibleFlag() const { return (style_ & kWsVisible) != 0; }
    bool IsZoomed() const { return showState_ == kSwShowMaximized; }
    bool IsIconic() const { return showState_ == kSwShowMinimized; }
    bool EnableWindow(bool enable);  // returns whether it was disabled
    bool IsWindowEnabled() const { return (style_ & kWsDisabled) == 0; }

    // The active top-level window: the old one hears OnActivate(kWaInactive,
    // new), then the new one OnActivate(kWaActive, old).
    Window* SetActiveWindow();
    static Window* GetActiveWindow();

    // Focus: one window of the process has it.
    Window* SetFocus();  // returns the window that lost it
    static Window* GetFocus();

    // Invalid region, as a rectangle; painting hands a device context to
    // OnPaint and validates.
    void Invalidate(bool erase = true);
    void InvalidateRect(const Rect& rect, bool erase = true);
    void ValidateRect(const Rect* rect = nullptr);
    bool GetUpdateRect(Rect* rect = nullptr) const;
    bool GetUpdateErase() const { return erase_; }
    void Paint(gfx::Dc& dc);

    // Whether files dropped on the window reach it.
    void DragAcceptFiles(bool accept = true) { acceptFiles_ = accept; }
    bool AcceptsFiles() const { return acceptFiles_; }

    // The display back end's peer of a top-level window (none headless).
    WindowPeer* GetPeer() const { return peer_.get(); }

    // The mouse capture: every mouse message goes to the captor. Taking or
    // releasing it sends kMsgCaptureChanged to the window losing it (also
    // when that window is being destroyed).
    Window* SetCapture();  // returns the previous captor
    static Window* GetCapture();
    static bool ReleaseCapture();

    // Window properties by name; any thread.
    void SetProp(const std::string& name, intptr_t value);
    intptr_t GetProp(const std::string& name) const;
    intptr_t RemoveProp(const std::string& name);

    // --- threads and subclassing
    // The loop of the thread that created the window.
    MessageLoop& OwnerLoop() const { return *owner_; }
    // The same, kept alive for a caller that may outlive the window.
    std::shared_ptr<MessageLoop> OwnerLoopShared() const { return owner_; }
    bool OnOwnerThread() const;
    // Installs proc as the window's procedure and returns the one it
    // replaces (empty: the window's own WindowProc). Any thread.
    WindowProcedure SubclassWindow(WindowProcedure proc);
    // Runs a message through the window's procedure, on the calling thread.
    intptr_t CallProcedure(uint32_t msg, uint64_t wParam, int64_t lParam);

    // --- messages
    // On the owner's thread; from another thread the caller waits for it
    // (see MessageLoop::Send).
    intptr_t SendMessage(uint32_t msg, uint64_t wParam = 0, int64_t lParam = 0);
    // To the owner's queue, from any thread.
    bool PostMessage(uint32_t msg, uint64_t wParam = 0, int64_t lParam = 0);
    // Sends msg to every descendant (deep) or to the children only.
    void SendMessageToDescendants(uint32_t msg, uint64_t wParam = 0, int64_t lParam = 0, bool deep = true);
    virtual intptr_t WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam);
    // The window class's own handling of a message.
    virtual intptr_t DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam);
    // The class's own handling of the message now being dispatched.
    intptr_t Default();
    // Gives a key or mouse message to the window before it is dispatched;
    // true swallows it.
    virtual bool PreTranslateMessage(const Message& msg);

    // A command or a control's notification (code) reached the window.
    virtual bool OnCommand(uint32_t id, uint32_t code);
    // A control's notification record; returns the message result.
    virtual intptr_t OnNotify(const NotifyHeader& header, int64_t lParam);

    // An owner-drawn control of this window asks it to draw an item, or
    // tells it that an item with item data is gone.
    virtual void OnDrawItem(uint32_t, DrawItemInfo&) {}
    virtual void OnDeleteItem(uint32_t, const DeleteItemInfo&) {}

    // Timers fire OnTimer(id) from the message loop.
    uint32_t SetTimer(uint32_t id, uint32_t elapseMs);
    bool KillTimer(uint32_t id);

protected:
    virtual bool PreCreateWindow(CreateStruct& cs);
    virtual int OnCreate(const CreateStruct& cs);  // -1 fails the creation
    virtual void OnDestroy() {}
    virtual void OnNcDestroy() {}
    virtual void PostNcDestroy() {}
    virtual void OnClose() { DestroyWindow(); }
    virtual void OnWindowPosChanging(WindowPos&) {}
    virtual void OnMove(int32_t, int32_t) {}
    virtual void OnSize(int, int32_t, int32_t) {}
    virtual void OnShowWindow(bool) {}
    virtual void OnEnable(bool) {}
    virtual void OnSetText(const std::string&) {}
    virtual void OnActivate(int, Window*, bool) {}
    // A child is being destroyed (event kMsgDestroy, param its handle).
    virtual void OnParentNotify(uint32_t, int64_t) {}
    virtual void OnSetFocus(Window*) {}
    virtual void OnKillFocus(Window*) {}
    virtual void OnPaint(gfx::Dc&) {}
    virtual void OnTimer(uint32_t) {}
    virtual void OnKeyDown(uint32_t, uint32_t) { Default(); }
    virtual void OnChar(uint32_t, uint32_t) { Default(); }
    virtual void OnLButtonDown(uint32_t, Point) { Default(); }
    virtual void OnLButtonUp(uint32_t, Point) { Default(); }
    virtual void OnLButtonDblClk(uint32_t, Point) { Default(); }
    virtual void OnMouseMove(uint32_t, Point) { Default(); }
    // The cursor is over window (this one or a child); true when the
    // handler set it. By default the arrow in the client area.
    virtual bool OnSetCursor(Window*, uint32_t, uint32_t) { return Default() != 0; }
    // The capture went to gaining (null: released).
    virtual void OnCaptureChanged(Window*) { Default(); }

    // A child's window was created.
    virtual void OnChildCreated(Window*) {}
    // A control's notification code reaches its parent as a command.
    void NotifyParent(uint32_t code);

private:
    void BeginDestroy();
    void FinishDestroy();
    void Detach();
    void ApplyPos(const WindowPos& pos);
    void StoreText(const std::string& text);
    void ChangeFocus(Window* old);
    // Unlinks from the parent, on the parent's thread.
    void LeaveParent();
    // The peer of the top-level window this one belongs to, if any.
    WindowPeer* TreePeer() const;

    Handle handle_ = 0;
    Window* parent_ = nullptr;
    std::vector<Window*> children_;
    std::string text_;
    uint32_t style_ = 0;
    uint32_t id_ = 0;
    Rect rect_;
    Rect normal_;
    int showState_ = kSwShowNormal;
    bool destroying_ = false;
    bool going_ = false;  // DestroyWindow has begun (the parent is being told)
    bool acceptFiles_ = false;
    Rect invalid_;
    bool erase_ = false;
    std::map<std::string, intptr_t> props_;  // guarded by the process's window lock
    std::unique_ptr<WindowPeer> peer_;
    std::shared_ptr<MessageLoop> owner_;
    std::atomic<bool> subclassed_{false};
    WindowProcedure procedure_;  // guarded by the process's window lock
    // The messages being dispatched to this window, innermost first; a
    // handler may delete the window object, which marks them so.
    struct Dispatch {
        const Message* message;
        bool deleted;
        Dispatch* outer;
    };
    Dispatch* dispatch_ = nullptr;
};

}  // namespace ui
