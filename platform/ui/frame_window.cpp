// ui::FrameWindow: creation from resources, layout, initial update,
// title, accelerators, command routing and closing.
#include "platform/ui/frame_window.h"

#include "platform/ui/app.h"
#include "platform/ui/control_bar.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/menu_resources.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/recent_file_list.h"
#include "platform/ui/resource_table.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/view.h"
#include "resources/resource_ids.h"

namespace ui {

namespace {
// Carries a frame from its resources to its own deletion, with state that hangs on the order of
// calls. LoadFrame parks the caller's context, and OnCreate picks it up while Create runs, makes
// the view and then does the first layout. The active view is kept as a window handle; title,
// document lookup, command routing and closing all start from it. Changes to a bar's visibility or
// dock end in RecalcLayout, which gives the pane what the bars leave. Closing the main window runs
// through the application and may destroy the frame midway.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
}  // namespace

namespace {
// For id 7 the two entries are Bar7Visible and Bar7Dock. SaveBarState and LoadBarState both build
// their names here, so a changed spelling orphans values already saved.
std::string BarEntry(uint32_t id) { return "Bar" + std::to_string(id) + "Visible"; }
// The side a bar is docked at: 0 the top, 1 the bottom.
std::string DockEntry(uint32_t id) { return "Bar" + std::to_string(id) + "Dock"; }
}  // namespace

FrameWindow::FrameWindow() {
    MapCommandEx(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, [this](uint32_t id) {
        ControlBar* bar = GetControlBar(id);
        if (bar) ShowControlBar(bar, !bar->IsVisibleFlag());
        return bar != nullptr;
    });
    MapUpdateRange(ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, [this](CmdUI& ui) {
        ControlBar* bar = GetControlBar(ui.id());
        ui.Enable(bar != nullptr);
        ui.SetCheck(bar && bar->IsVisibleFlag());
    });
}
FrameWindow::~FrameWindow() = default;

FrameWindow* FrameWindow::GetParentFrame() const { return static_cast<FrameWindow*>(GetParentFrameWindow()); }

bool FrameWindow::LoadFrame(uint32_t resourceId, uint32_t style, Window* parent, CreateContext* context) {
    resourceId_ = resourceId;
    title_ = FirstLine(LoadString(resourceId));
    // Without a menu resource the menu already set stays, whereas the accelerators below are
    // replaced in any case.
    if (auto menu = LoadMenuResource(resourceId)) menu_ = std::move(menu);
    accelerators_ = LoadAcceleratorResource(resourceId);
    // Must be set before Create, because OnCreate reads it during that call. The frame only
    // borrows the pointer.
    pendingContext_ = context;
    Window* owner = parent;
    if (!owner && App::Get()) owner = App::Get()->GetMainWnd();
    // A failed creation may have freed the frame: nothing is touched after.
    return Create(CreationParent(owner), title_, style, Rect::FromSize(0, 0, 640, 480), 0);
}

int FrameWindow::OnCreate(const CreateStruct& cs) {
    // Taken and cleared before anything can fail, so no later code finds a pointer to a context
    // the caller may have let go.
    CreateContext* context = pendingContext_;
    pendingContext_ = nullptr;
    if (Window::OnCreate(cs) == -1) return -1;
    if (!OnCreateClient(cs, context)) return -1;
    // Runs after the client is made, since the pane has to exist to be given its place.
    RecalcLayout();
    return 0;
}

bool FrameWindow::OnCreateClient(const CreateStruct&, CreateContext* context) {
    if (context && context->newView) {
        View* view = CreateView(context, IDW_PANE_FIRST);
        if (!view) return false;
        // An active view chosen during creation is kept. No notification goes out here;
        // InitialUpdateFrame sends it when the frame is shown.
        if (!GetActiveView()) SetActiveView(view, false);
    }
    return true;
}

View* FrameWindow::CreateView(CreateContext* context, uint32_t id) {
    View* view = context->newView();
    if (!view) return nullptr;
    // Attached before Create, so the view already has its document while its window is being made.
    if (context->currentDoc) context->currentDoc->AddView(view);
    // A view whose creation fails has freed itself, leaving its document.
    return view->Create(this, "", kWsChild | kWsVisible, GetClientRect(), id) ? view : nullptr;
}

// The cast relies on SetActiveView being the one place that writes activeView_, always from a View
// or as 0.
View* FrameWindow::GetActiveView() const { return static_cast<View*>(Window::FromHandle(activeView_)); }

void FrameWindow::SetActiveView(View* view, bool notify) {
    View* old = GetActiveView();
    if (old == view) return;
    // Stored before the notifications, so a handler that asks for the active view gets the new
    // one.
    activeView_ = view ? view->GetSafeHwnd() : 0;
    if (!notify) return;
    if (old) old->OnActivateView(false, view, old);
    if (view) view->OnActivateView(true, view, old);
}

Document* FrameWindow::GetActiveDocument() {
    View* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

void FrameWindow::InitialUpdateFrame(Document* doc, bool makeVisible) {
    View* view = GetActiveView();
    if (!view) {
        // Searches all descendants, not just direct children, and gives null when the pane is not
        // a view.
        view = dynamic_cast<View*>(GetDescendantWindow(IDW_PANE_FIRST));
        if (view) SetActiveView(view, false);
    }
    if (makeVisible) {
        // The views are updated before the frame is shown, so they first appear with their
        // content.
        SendMessageToDescendants(kMsgInitialUpdate, 0, 0, true);
        ActivateFrame(-1);
        // The view was made active silently, so it is told here, passed as both the new and the
        // old view.
        if (view && view->IsWindow()) view->OnActivateView(true, view, view);
    }
    if (doc) doc->UpdateFrameCounts();
    OnUpdateFrameTitle(true);
}

void FrameWindow::ActivateFrame(int cmdShow) {
    ShowWindow(cmdShow < 0 ? kSwShow : cmdShow);
    if (GetParent()) GetParent()->RaiseChild(this, nullptr);
}

void FrameWindow::OnUpdateFrameTitle(bool addToTitle) {
    Document* doc = GetActiveDocument();
    if (addToTitle && (GetStyle() & kFwsAddToTitle) && doc)
        SetWindowText(title_.empty() ? doc->GetTitle() : title_ + " - " + doc->GetTitle());
    else
        SetWindowText(title_);
}

// Bars take their strips in child order, so an earlier one lies nearer the edge. In a client area
// 400 high, a top bar of 30 and a bottom bar of 20 leave the pane 30 to 380.
void FrameWindow::RecalcLayout() {
    Rect area = GetClientRect();
    for (Window* child : GetChildren()) {
        auto* bar = dynamic_cast<ControlBar*>(child);
        if (!bar || !bar->IsVisibleFlag()) continue;
        const int32_t h = bar->GetBarHeight();
        if (bar->GetDock() == ControlBar::kDockTop) {
            bar->MoveWindow(Rect::FromSize(area.left, area.top, area.Width(), h));
            area.top += h;
        } else {
            bar->MoveWindow(Rect::FromSize(area.left, area.bottom - h, area.Width(), h));
            area.bottom -= h;
        }
    }
    // Bars can need more than there is: with 30 and 20 in a height of 40, top is 30 and bottom 20,
    // so bottom is raised to 30 and the pane gets height 0, not a negative one.
    if (area.bottom < area.top) area.bottom = area.top;
    if (Window* pane = GetDlgItem(IDW_PANE_FIRST)) pane->MoveWindow(area);
}

void FrameWindow::OnSize(int, int32_t, int32_t) { RecalcLayout(); }

void FrameWindow::OnInitMenuPopup(Menu& popup) {
    App* app = App::Get();
    RecentFileList* recent = app ? app->GetRecentFileList() : nullptr;
    // Only a popup that holds the first recent-file item is filled, and before UpdateItems, so
    // that the update sees the final items.
    if (recent && popup.GetMenuState(ID_FILE_MRU_FILE1, kMfByCommand) != kMenuNone)
        recent->UpdateMenu(popup, ID_FILE_MRU_FILE1, LoadString(IDS_RECENT_FILE));
    popup.UpdateItems(*this);
}

ControlBar* FrameWindow::GetControlBar(uint32_t id) const { return dynamic_cast<ControlBar*>(GetDlgItem(id)); }

void FrameWindow::ShowControlBar(ControlBar* bar, bool show, bool) {
    // Comes before the layout, which skips hidden bars and so hands their strip to the pane.
    bar->ShowWindow(show ? kSwShowNA : kSwHide);
    RecalcLayout();
}

void FrameWindow::DockControlBar(ControlBar* bar) {
    // The top when both sides allow it, else the bottom when they allow that.
    const uint32_t sides = bar->GetDockingSides() & dockSides_;
    if (sides & kCbrsAlignTop)
        bar->SetDock(ControlBar::kDockTop);
    else if (sides & kCbrsAlignBottom)
        bar->SetDock(ControlBar::kDockBottom);
    // With no side in common the bar keeps its present dock.
    RecalcLayout();
}

void FrameWindow::SaveBarState(const std::string& section) const {
    App* app = App::Get();
    if (!app) return;
    for (Window* child : GetChildren())
        if (auto* bar = dynamic_cast<ControlBar*>(child)) {
            app->WriteProfileInt(section, BarEntry(bar->GetDlgCtrlID()), bar->IsVisibleFlag() ? 1 : 0);
            const int dock = bar->GetDock() == ControlBar::kDockTop ? 0 : 1;
            app->WriteProfileInt(section, DockEntry(bar->GetDlgCtrlID()), dock);
        }
}

void FrameWindow::LoadBarState(const std::string& section) {
    App* app = App::Get();
    if (!app) return;
    for (Window* child : GetChildren())
        if (auto* bar = dynamic_cast<ControlBar*>(child)) {
            // The default -1 marks an entry never saved; the bar then keeps its current state. The
            // dock value below works the same way.
            const int visible = app->GetProfileInt(section, BarEntry(bar->GetDlgCtrlID()), -1);
            if (visible >= 0) bar->ShowWindow(visible ? kSwShowNA : kSwHide);
            const int dock = app->GetProfileInt(section, DockEntry(bar->GetDlgCtrlID()), -1);
            if (dock == 0 && (bar->GetDockingSides() & kCbrsAlignTop)) bar->SetDock(ControlBar::kDockTop);
            if (dock == 1 && (bar->GetDockingSides() & kCbrsAlignBottom)) bar->SetDock(ControlBar::kDockBottom);
        }
    // One layout after the loop covers all the restored bars.
    RecalcLayout();
}

void FrameWindow::SetMessageText(const std::string& text) {
    // Without a status bar the cast gives null and the text is dropped.
    if (auto* bar = dynamic_cast<StatusBar*>(GetDlgItem(IDW_STATUS_BAR)))
        bar->SetPaneText(0, text.empty() ? LoadString(IDS_IDLE_PROMPT) : text);
}

void FrameWindow::OnIdleUpdateCmdUI() {
    for (Window* child : GetChildren())
        if (auto* bar = dynamic_cast<ControlBar*>(child)) bar->OnUpdateCmdUI(*this);
}

bool FrameWindow::PreTranslateMessage(const Message& msg) { return TranslateAccelerator(msg); }

bool FrameWindow::TranslateAccelerator(const Message& msg) {
    // The call repeats itself on the owner's thread, so the accelerator table is read and the
    // command run there. Capturing msg by reference relies on Invoke waiting for the result.
    if (!OnOwnerThread()) return OwnerLoop().Invoke([&] { return intptr_t(TranslateAccelerator(msg)); }) != 0;
    if (msg.id != kMsgKeyDown || accelerators_.Empty()) return false;
    auto command = accelerators_.Translate(static_cast<uint32_t>(msg.wParam), static_cast<uint32_t>(msg.lParam));
    if (!command) return false;
    CmdUI ui(*command);
    UpdateCommandUI(ui, true);
    if (ui.enabled()) OnCommand(*command, 0);
    // A disabled command still consumes its key, so the key does not go on as ordinary input.
    return true;
}

bool FrameWindow::RouteInFrame(const CmdRequest& request) {
    if (View* view = GetActiveView(); view && view->OnCmdMsg(request)) return true;
    return HandleOwn(request);
}

bool FrameWindow::OnCmdMsg(const CmdRequest& request) {
    if (RouteInFrame(request)) return true;
    App* app = App::Get();
    return app && app->OnCmdMsg(request);
}

void FrameWindow::OnClose() {
    Document* doc = GetActiveDocument();
    // The document can refuse before anything has been hidden or closed.
    if (doc && !doc->CanCloseFrame(this)) return;
    App* app = App::Get();
    if (app && app->GetMainWnd() == this) {
        // With an active document CanCloseFrame has already been asked; without one, this is the
        // check that can stop the closing.
        if (!doc && !app->SaveAllModified()) return;
        app->HideApplication();
        app->CloseAllDocuments(false);
        // Closing the documents may have destroyed this frame. OnNcDestroy then cleared the main
        // window and PostNcDestroy deleted the object, so no member may be touched from here.
        if (!app->GetMainWnd()) return;
    }
    if (doc && doc->IsLastFrame(this)) {
        // Returns straight after, without touching the frame or calling DestroyWindow.
        doc->OnCloseDocument();
        return;
    }
    if (doc) doc->PreCloseFrame(this);
    DestroyWindow();
}

void FrameWindow::OnNcDestroy() {
    App* app = App::Get();
    if (app && app->GetMainWnd() == this) {
        // Clearing the main window is also the sign by which OnClose learns that the frame is
        // gone.
        app->SetMainWnd(nullptr);
        app->PostQuitMessage(0);
    }
}

// Requires a frame made with new; nothing may use the object afterwards.
void FrameWindow::PostNcDestroy() { delete this; }

}  // namespace ui
