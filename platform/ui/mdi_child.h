// ui::MdiChild: a frame inside the MDI frame's client area; its activation
// handler hears both sides of every change of the active child.
#pragma once

#include "platform/ui/frame_window.h"

namespace ui {

class MdiFrame;

class MdiChild : public FrameWindow {
public:
    MdiChild();

    // The parent is the MDI frame; the window goes into its client area,
    // hidden until InitialUpdateFrame or ActivateFrame shows it.
    bool LoadFrame(uint32_t resourceId, uint32_t style, Window* parent, CreateContext* context) override;
    MdiFrame* GetMDIFrame() const;

    void MDIActivate();
    void MDIDestroy() { DestroyWindow(); }
    void MDIMaximize() { ShowWindow(kSwShowMaximized); }
    void MDIRestore() { ShowWindow(kSwRestore); }

    // Shows the frame and makes it the active child.
    void ActivateFrame(int cmdShow = -1) override;
    // Showing the child activates it (unless the command shows without
    // activating); hiding the active child activates the next visible one.
    bool ShowWindow(int cmd) override;
    // The caption is the active document's title (or the frame title).
    void OnUpdateFrameTitle(bool addToTitle) override;
    // The active child hands activation on before it goes.
    bool DestroyWindow() override;

    // The child's view, document and itself, then the MDI frame and the
    // application.
    bool OnCmdMsg(const CmdRequest& request) override;

    // activating: this child is the activated one; activated and
    // deactivated are the two children of the change (either may be null).
    virtual void OnMDIActivate(bool activating, Window* activated, Window* deactivated);

protected:
    Window* CreationParent(Window* owner) override;
};

}  // namespace ui
