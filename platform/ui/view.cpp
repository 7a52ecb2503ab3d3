// ui::View: document link, updates and command routing.
#include "platform/ui/view.h"

#include "platform/ui/document.h"
#include "platform/ui/frame_window.h"

namespace ui {

// Ties a window to its document: commands try the view's own handlers and then the document,
// painting goes to OnDraw, and updates by default invalidate the whole client area.
View::View() = default;

View::~View() {
    if (document_) document_->RemoveView(this);
}

// The cast relies on IsFrameWnd being true only for FrameWindow objects, since
// GetParentFrameWindow picks the ancestor by that answer.
FrameWindow* View::GetParentFrame() const { return static_cast<FrameWindow*>(GetParentFrameWindow()); }

void View::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void View::OnUpdate(View*, intptr_t, void*) { Invalidate(true); }

void View::OnDraw(gfx::Dc&) {}

void View::OnActivateView(bool activate, View*, View*) {
    if (activate && IsWindowEnabled()) SetFocus();
}

bool View::OnCmdMsg(const CmdRequest& request) {
    if (HandleOwn(request)) return true;
    return document_ && document_->OnCmdMsg(request);
}

intptr_t View::DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (msg == kMsgInitialUpdate) {
        OnInitialUpdate();
        return 0;
    }
    return Window::DefWindowProc(msg, wParam, lParam);
}

void View::OnPaint(gfx::Dc& dc) { OnDraw(dc); }

void View::PostNcDestroy() { delete this; }

}  // namespace ui
