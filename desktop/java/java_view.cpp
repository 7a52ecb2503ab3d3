// The view that adopts a front-end window, the procedure it installs on
// that window, the toolkit thread's key hook and the caption message.
#include "desktop/java/java_view.h"

#include "desktop/document/child_frame.h"
#include "desktop/document/common/app_services.h"
#include "desktop/java/java_frame.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"

namespace {

// Caption, system menu, thick frame, minimize and maximize boxes.
constexpr uint32_t kDecorations = ui::kWsCaption | ui::kWsSysMenu | ui::kWsThickFrame | ui::kWsMinimizeBox |
                                  ui::kWsMaximizeBox;
constexpr char kTitlePrefix[] = "Flowchart";

// The hook goes on the toolkit's thread once: every front-end window
// belongs to that thread.
std::atomic<bool> hookInstalled{false};

// The adopted window's procedure: it cannot move itself, only its view
// sizes it, title changes reach the caption through the queue, and an
// activation gives it the focus. Every message then goes to the procedure
// it had before, also once the view is gone.
intptr_t AwtWindowProc(const JavaView::Link& link, const ui::WindowProcedure& previous, ui::Handle window,
                       uint32_t msg, uint64_t wParam, int64_t lParam) {
    switch (msg) {
    case ui::kMsgWindowPosChanging: {
        auto* pos = reinterpret_cast<ui::WindowPos*>(lParam);
        pos->flags |= ui::kSwpNoMove;
        if (!link.resizing) pos->flags |= ui::kSwpNoSize;
        break;
    }
    case ui::kMsgSetText: {
        const ui::Handle view = link.view;
        if (AppServices* app = TheApp(); app && view)
            app->PostMsg(new QMSetTitle(view, kTitlePrefix + std::string(reinterpret_cast<const char*>(lParam))));
        break;
    }
    case ui::kMsgActivate:
        if ((wParam & 0xFFFF) != 0)
            if (ui::Window* w = ui::Window::FromHandle(window)) w->SetFocus();
        break;
    default: break;
    }
    return ui::CallWindowProcedure(previous, window, msg, wParam, lParam);
}

}  // namespace

JavaView::JavaView(JavaCreateContext& context) : context_(&context) {}

JavaView::~JavaView() {
    link_->view = 0;
    if (awtLoop_)
        awtLoop_->Invoke([awt = awt_] {
            if (ui::Window* w = ui::Window::FromHandle(awt)) w->RemoveProp(kViewProperty);
            return 0;
        });
}

bool JavaView::PreCreateWindow(ui::CreateStruct& cs) {
    cs.style |= ui::kWsClipChildren;
    return ui::View::PreCreateWindow(cs);
}

int JavaView::OnCreate(const ui::CreateStruct& cs) {
    if (ui::View::OnCreate(cs) == -1) return -1;
    ui::Window* awt = ui::Window::FromHandle(context_->awtWindow);
    if (!awt) return -1;
    awt_ = awt->GetSafeHwnd();
    awtLoop_ = awt->OwnerLoopShared();
    link_->view = GetSafeHwnd();
    // The window's state is its thread's: the adoption runs there.
    std::string title;
    awtLoop_->Invoke([&] {
        title = Adopt(*awt);
        return 0;
    });
    if (!hookInstalled.exchange(true)) awtLoop_->AddGetMessageHook(&JavaView::MessageHook);
    context_ = nullptr;  // the frame's creation is over
    QMSetTitle(GetSafeHwnd(), kTitlePrefix + title).Execute();
    return 0;
}

std::string JavaView::Adopt(ui::Window& awt) {
    context_->awtRect = awt.GetScreenRect();
    awt.ModifyStyle(kDecorations, ui::kWsChild);
    awt.SetWindowPos(nullptr, ui::Rect{}, ui::kSwpNoSize | ui::kSwpNoZOrder | ui::kSwpNoActivate);
    awt.SetParent(this);
    awt.SetProp(kViewProperty, reinterpret_cast<intptr_t>(this));
    auto previous = std::make_shared<ui::WindowProcedure>();
    *previous = awt.SubclassWindow(
        [link = link_, previous](ui::Handle window, uint32_t msg, uint64_t wParam, int64_t lParam) {
            return AwtWindowProc(*link, *previous, window, msg, wParam, lParam);
        });
    return awt.GetWindowText();
}

void JavaView::OnSize(int, int32_t cx, int32_t cy) {
    if (!awtLoop_) return;
    link_->resizing = true;
    awtLoop_->Invoke([&] {
        if (ui::Window* awt = ui::Window::FromHandle(awt_))
            awt->SetWindowPos(nullptr, ui::Rect::FromSize(0, 0, cx, cy),
                              ui::kSwpNoMove | ui::kSwpNoZOrder | ui::kSwpNoActivate);
        return 0;
    });
    link_->resizing = false;
}

void JavaView::OnParentNotify(uint32_t event, int64_t) {
    // The adopted window is going: so does the frame, by its own MDI
    // destruction rather than the close request a flowchart frame makes.
    if (event != ui::kMsgDestroy) return;
    if (auto* frame = dynamic_cast<CChildFrame*>(GetParent())) frame->ui::MdiChild::DestroyWindow();
}

bool JavaView::PostToJavaWindow(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (!awtLoop_ || !ui::Window::IsWindow(awt_)) return false;
    awtLoop_->Post({awt_, msg, wParam, lParam});
    return true;
}

intptr_t JavaView::SendToJavaWindow(uint32_t msg, uint64_t wParam, int64_t lParam) {
    return awtLoop_ ? awtLoop_->Send({awt_, msg, wParam, lParam}) : 0;
}

void JavaView::MessageHook(ui::Message& msg) {
    ui::Window* main = ui::AfxGetMainWnd();
    ui::Window* target = ui::Window::FromHandle(msg.window);
    if (!main || !target || !main->IsChild(target)) return;
    switch (msg.id) {
    case ui::kMsgKeyDown:
    case ui::kMsgKeyUp: {
        auto* frame = dynamic_cast<ui::MdiFrame*>(main);
        if (frame && (frame->TranslateMdiSysAccel(msg) || frame->TranslateAccelerator(msg))) msg.id = ui::kMsgNull;
        break;
    }
    case ui::kMsgSysKeyDown:
    case ui::kMsgSysKeyUp:
        main->PostMessage(msg.id, msg.wParam, msg.lParam);
        msg.id = ui::kMsgNull;
        break;
    default: break;
    }
}

void QMSetTitle::Execute() {
    auto* view = dynamic_cast<JavaView*>(ui::Window::FromHandle(view_));
    if (!view) return;
    if (auto* frame = dynamic_cast<CChildFrame*>(view->GetParent())) frame->SetTitleSuffix(title_);
}
