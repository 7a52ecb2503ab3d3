// CMainFrame: the program's MDI main frame with the menus of resource 128,
// its tool bar and status bar; the host of every document window and of the
// equation editor's one Find/Replace dialog. The conversion loads it and
// never shows it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/find_replace_dialog.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"

class CEquationView;

namespace ui {
class RichText;
}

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

    // --- Find and Replace in an equation editor
    // Edit > Find... and Replace...: searching applies to the editor from
    // now on; an open dialog (of either kind) is only activated, else a new
    // Find (or Replace) dialog starts from the last texts and flags.
    void FindReplace(CEquationView* editor, bool replace);
    // Edit > Find Next: the next match in the editor, or a warning beep.
    void FindNext(CEquationView* editor);
    // Selects the next match after the target's selection; false (the
    // selection unchanged) when there is none.
    bool FindNextText();
    // The selection is exactly a match of the search text.
    bool SelectionMatches();
    // Replaces the target's selection by the replacement text (undoable);
    // a read-only target is never changed.
    void ReplaceSelection();
    // Collapses the target's selection at the start of its text.
    void MoveToStart();
    // A notification of the Find/Replace dialog. Replace and Replace All
    // in a read-only target only beep.
    void OnFindReplace(const ui::FindReplaceRecord& record);

    ui::FindReplaceDialog* findDialog = nullptr;  // the open dialog; it deletes itself
    bool findOnly = false;                        // the open dialog is a Find dialog
    ui::Handle findTarget = 0;                    // the editor view searching applies to
    uint32_t findFlags = 0;                       // whole word and match case as last used
    std::string findText;                         // the last text searched for
    std::string replaceText;                      // the last replacement text
    ui::StatusBar statusBar;  // message pane, caps, num and scroll lock
    ui::ToolBar toolBar;      // tool bar resource 128

protected:
    // The default creation, then the tool bar and the status bar (a failure
    // of either fails the creation), docking, and the saved bar state.
    int OnCreate(const ui::CreateStruct& cs) override;
    // Remembers the frame's placement in the preferences and saves the bar
    // state.
    void OnDestroy() override;
    // An active flowchart window hears the frame's activation (unless the
    // frame is minimized).
    void OnActivate(int state, ui::Window* other, bool minimized) override;
    // Before a move every document remembers where its slider bar stands
    // relative to the client area; after it the bars are put back there, so
    // that they move with the frame.
    void OnWindowPosChanging(ui::WindowPos& pos) override;
    void OnMove(int32_t x, int32_t y) override;
    // The find/replace notification, a change of the system settings (the
    // regional number format) and of the palette.
    intptr_t WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override;

private:
    // The target editor's text; null when the editor is gone.
    ui::RichText* Target() const;
    // Every open document puts its slider bar back (restore) or remembers
    // its place.
    void PlaceSliderBars(bool restore);
};
