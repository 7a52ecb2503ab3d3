// ui::MdiFrame and its ui::MdiClient: the main frame whose client area
// holds the MDI child frames, one of them active; activation reaches the
// deactivated child and then the activated one.
#pragma once

#include <vector>

#include "platform/ui/frame_window.h"

namespace ui {

class MdiChild;

// The window that holds the MDI children (pane IDW_PANE_FIRST of the frame).
class MdiClient : public Window {
public:
    MdiChild* GetActive() const;
    // Makes the child active and brings it to the top; the old active child
    // gets OnMDIActivate(false, child, old) first, then the child gets
    // OnMDIActivate(true, child, old). Null deactivates.
    void Activate(MdiChild* child);
    // The next child below the active one in the z-order (wrapping).
    void ActivateNext();
    // Children in z-order, top first.
    std::vector<MdiChild*> GetMdiChildren() const;
    void Cascade();
    void Tile();
    // Where the client puts a new child whose position and size it is left
    // to choose: the next cascade step after the children it holds (from
    // the top-left again once a step would leave the client area), at
    // three quarters of the client's size; in the client's coordinates.
    Rect DefaultChildRect() const;

    // kMsgMdiActivate activates the child it names (a child of another
    // client, or no child, is ignored).
    intptr_t WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override;

    // A child is going or being hidden: another visible one becomes active
    // first (none when there is no other).
    void ChildDestroying(MdiChild* child);

private:
    Handle active_ = 0;
};

class MdiFrame : public FrameWindow {
public:
    MdiFrame();

    MdiClient& GetMdiClient() { return client_; }
    MdiChild* MDIGetActive(bool* maximized = nullptr) const;
    void MDIActivate(Window* child);
    void MDINext() { client_.ActivateNext(); }
    // The MDI keys, from any thread (they act on the frame's): Ctrl+F4
    // closes the active child, Ctrl+F6 activates the next one.
    bool TranslateMdiSysAccel(const Message& msg);

    // The frame's own active document is none; the active child's document
    // is GetActiveFrame()->GetActiveDocument().
    FrameWindow* GetActiveFrame() override;
    // The active child's route first, then the frame's own.
    bool OnCmdMsg(const CmdRequest& request) override;
    void OnUpdateFrameTitle(bool addToTitle) override;
    // The menu of the active document's frame (the shared one when null).
    virtual void OnUpdateFrameMenu(Menu* alternate);
    int GetFrameMenuUpdates() const { return menuUpdates_; }

protected:
    bool OnCreateClient(const CreateStruct& cs, CreateContext* context) override;

private:
    MdiClient client_;
    int menuUpdates_ = 0;
};

}  // namespace ui
