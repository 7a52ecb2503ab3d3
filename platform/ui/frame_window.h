// ui::FrameWindow: a frame around a view (or, for the MDI frame, around the
// MDI client): its title from the string table, menu and accelerators,
// control bars laid out above and below the pane, the active view, and the
// command route view -> document -> frame -> application.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/accelerator_table.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

namespace ui {

class ControlBar;
class Document;
class DocTemplate;
class View;

// What a frame is created for: the view to make in it and its document.
struct CreateContext {
    std::function<View*()> newView;  // none: the frame gets no view
    Document* currentDoc = nullptr;
    DocTemplate* newDocTemplate = nullptr;
};

enum FrameStyle : uint32_t {
    kFwsAddToTitle = 0x00008000,  // the caption shows the active document's title
    kFwsPrefixTitle = 0x00004000,
};

// Frames are created on the heap and delete themselves when their window
// is destroyed.
class FrameWindow : public Window {
public:
    FrameWindow();
    ~FrameWindow() override;

    // Creates the frame with the title string resourceId (its first line),
    // the menu and accelerators of that id when the resources have them,
    // and the context's view for its document, made the active view. The
    // parent is the owner (null: the application's main window).
    virtual bool LoadFrame(uint32_t resourceId, uint32_t style, Window* parent, CreateContext* context);
    uint32_t GetResourceId() const { return resourceId_; }

    bool IsFrameWnd() const override { return true; }
    FrameWindow* GetParentFrame() const;

    View* GetActiveView() const;
    void SetActiveView(View* view, bool notify = true);
    virtual Document* GetActiveDocument();
    // The frame whose view has the user's attention: this, or for the MDI
    // frame its active child.
    virtual FrameWindow* GetActiveFrame() { return this; }

    // Runs the views' initial update and shows and activates the frame when
    // makeVisible is set; brings the caption up to date in any case.
    virtual void InitialUpdateFrame(Document* doc, bool makeVisible);
    virtual void ActivateFrame(int cmdShow = -1);
    virtual void OnUpdateFrameTitle(bool addToTitle);
    const std::string& GetTitle() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }

    // Places the visible control bars at the top and bottom of the client
    // area and the pane (id pane) in what is left.
    virtual void RecalcLayout();

    Menu* GetMenu() const { return menu_.get(); }
    void SetMenu(std::unique_ptr<Menu> menu) { menu_ = std::move(menu); }
    const AcceleratorTable& GetAccelerators() const { return accelerators_; }
    void SetAccelerators(AcceleratorTable table) { accelerators_ = std::move(table); }
    // Brings a popup's items up to date through this frame's routing, as
    // before the popup is shown.
    void OnInitMenuPopup(Menu& popup);
    // Idle-time update of the control bars' buttons.
    virtual void OnIdleUpdateCmdUI();

    // --- control bars
    ControlBar* GetControlBar(uint32_t id) const;
    void ShowControlBar(ControlBar* bar, bool show, bool delay = false);
    // The sides bars may dock at; docking a bar puts it on its side.
    void EnableDocking(uint32_t sides) { dockSides_ = sides; }
    uint32_t GetDockingSides() const { return dockSides_; }
    void DockControlBar(ControlBar* bar);
    // Which bars are shown and the side each is docked at, in the profile
    // section (two values per bar id); a side the bar may not dock at is
    // not taken.
    void SaveBarState(const std::string& section) const;
    void LoadBarState(const std::string& section);
    // The text of the status bar's message pane (the idle prompt when empty).
    void SetMessageText(const std::string& text);

    // A key-down that matches an accelerator sends its command (unless the
    // command's update handler disables it).
    // A key down of the accelerator table runs its command (when its update
    // rule enables it) and is swallowed.
    bool PreTranslateMessage(const Message& msg) override;
    // The same for a key message taken by any thread: the command runs on
    // the frame's thread while the caller waits.
    bool TranslateAccelerator(const Message& msg);
    // The active view (and through it the document), then the frame; then
    // the application.
    bool OnCmdMsg(const CmdRequest& request) override;
    // The first part of the route: the active view, then the frame itself.
    bool RouteInFrame(const CmdRequest& request);

    // Closing: the document decides first; the last frame of a document
    // closes the document; closing the main window closes every document
    // and ends the loop.
    void OnClose() override;

protected:
    int OnCreate(const CreateStruct& cs) override;
    virtual bool OnCreateClient(const CreateStruct& cs, CreateContext* context);
    View* CreateView(CreateContext* context, uint32_t id);
    void OnSize(int type, int32_t cx, int32_t cy) override;
    void OnNcDestroy() override;
    void PostNcDestroy() override;
    // The window this frame's window is created in, given the owner.
    virtual Window* CreationParent(Window* owner) { return owner; }

private:
    uint32_t resourceId_ = 0;
    std::string title_;
    std::unique_ptr<Menu> menu_;
    AcceleratorTable accelerators_;
    Handle activeView_ = 0;
    uint32_t dockSides_ = 0;
    CreateContext* pendingContext_ = nullptr;
};

}  // namespace ui
