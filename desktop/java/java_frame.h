// JavaFrame: a flowchart window of the Java front end as one of the
// workbench's MDI document windows. Its only view, a JavaView, adopts the
// front end's window; the frame forwards activation, moves and closing to
// that window, routes the Edit and Flowchart commands to the Java window's
// command objects and keeps its caption in step with the Java title.
#pragma once

#include "desktop/document/child_frame.h"
#include "desktop/document/global_ref.h"
#include "platform/ui/geometry.h"
#include "platform/ui/message.h"

class CQuorvelDoc;
class JavaView;

// What the frame's creation hands to its view: the front end's window, and
// the place where the view leaves that window's screen rectangle from
// before the adoption.
struct JavaCreateContext {
    ui::Handle awtWindow = 0;
    ui::Rect awtRect;
};

class JavaFrame : public CChildFrame {
public:
    // Main thread. A frame of the document adopting the front end's window;
    // shown when javaWindow (the window's qz/ModelWindow) is not empty,
    // otherwise embedded hidden. Null when the frame cannot be made.
    static JavaFrame* Create(CQuorvelDoc* doc, ui::Handle awtWindow, const GlobalRef& javaWindow);

    // The frame's active view when it is a JavaView.
    JavaView* GetJavaView() const;
    // Shows or hides the Java window (a frame without one: nothing).
    void ShowJavaWindow(bool show);

    // Closing asks the Java side: the view leaves its document, the front
    // end's window is posted WM_CLOSE, and the frame stays until that
    // window is destroyed (the view then destroys the frame with
    // ui::MdiChild::DestroyWindow). False: nothing is destroyed here.
    bool DestroyWindow() override;

    void OnMDIActivate(bool activating, ui::Window* activated, ui::Window* deactivated) override;

protected:
    void OnMove(int32_t x, int32_t y) override;
    void OnShowWindow(bool show) override;

private:
    explicit JavaFrame(const GlobalRef& javaWindow);
    void OnJavaCommand(uint32_t id);
    void OnUpdateJavaCommand(ui::CmdUI& ui);

    GlobalRef javaWindow_;  // empty when the AWT frame is not a qz/ModelWindow
};
