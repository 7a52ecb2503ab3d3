// CMainFrame: the program's MDI main frame with the menus of resource 128,
// its tool bar and status bar; the host of every document window. The
// conversion loads it and never shows it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/mdi_frame.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"

class CMainFrame : public ui::MdiFrame {
public:
    CMainFrame() = default;
    // The application forgets the frame.
    ~CMainFrame() override;

    // The profile section of the tool bar and status bar state.
    static constexpr char kControlBarSection[] = "Settings\\ControlBar";

    // Loads the frame from resource 128 (title, menu, accelerators, tool
    // bar) with the add-to-title style, hidden; false when it cannot.
    bool LoadMainFrame();

    // Closing the frame begins the interactive exit; the frame itself is
    // destroyed later, by the idle handler.
    void OnClose() override;

    ui::StatusBar statusBar;  // message pane, caps, num and scroll lock
    ui::ToolBar toolBar;      // tool bar resource 128

protected:
    // The default creation, then the tool bar and the status bar (a failure
    // of either fails the creation), docking, and the saved bar state.
    int OnCreate(const ui::CreateStruct& cs) override;
};
