// A frame's tool bar and status bar: loaded from resource 128, laid out
// around the pane, updated at idle time through routing, shown and hidden
// by their commands, their state kept in the profile; and a form view.
#include <gtest/gtest.h>

#include "platform/ui/app.h"
#include "platform/ui/controls/button_ctrl.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/form_view.h"
#include "platform/ui/mdi_child.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tool_bar.h"
#include "resources/resource_ids.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// The main frame as a program builds it in its creation.
class MainFrame : public ui::MdiFrame {
public:
    MainFrame() {
        MapCommand(ID_APP_ABOUT, [this] { ++abouts; });
        MapUpdate(ID_FILE_PRINT, [](ui::CmdUI& ui) { ui.Enable(false); });
    }
    // The order counts. The base creates the frame first, since the bars are its children, and the
    // bars must exist and be docked before LoadBarState can apply stored settings to them.
    // Returning -1 makes the creation fail, and LoadFrame with it.
    int OnCreate(const ui::CreateStruct& cs) override {
        if (MdiFrame::OnCreate(cs) == -1) return -1;
        // The || stops at the first failure, so the buttons are loaded only into a bar that was
        // created.
        if (!toolBar.CreateBar(this, ui::kWsVisible | ui::kCbrsAlignTop, IDW_TOOLBAR) || !toolBar.LoadToolBar(IDR_MAIN_FRAME))
            return -1;
        if (!statusBar.CreateBar(this, ui::kWsVisible, IDW_STATUS_BAR) ||
            !statusBar.SetIndicators({ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL}))
            return -1;
        // Docking has to be allowed on both sides, by the bar and by the frame, before the bar is
        // docked.
        toolBar.EnableDocking(ui::kCbrsAlignAny);
        EnableDocking(ui::kCbrsAlignAny);
        DockControlBar(&toolBar);
        // With nothing stored yet, the bars stay visible as they were created.
        LoadBarState("Settings\\ControlBar");
        return 0;
    }
    ui::ToolBar toolBar;
    ui::StatusBar statusBar;
    int abouts = 0;
};

class FrameBarsTest : public ::testing::Test {
protected:
    // The names have to be set before Load, because OnCreate already reads the bar state from the
    // profile.
    void SetUp() override {
        app.SetRegistryKey("Tarrow & Pendle");
        app.SetProfileName("Quorvel");
    }
    // Creates a frame and gives it a fixed size of 800 by 600, from which the tests work out where
    // the pane must lie. It can be called again after the frame is destroyed.
    MainFrame* Load() {
        auto* frame = new MainFrame;
        EXPECT_TRUE(frame->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow | ui::kFwsAddToTitle, nullptr, nullptr));
        app.SetMainWnd(frame);
        frame->MoveWindow({0, 0, 800, 600});
        return frame;
    }
    // Declared before app and so destroyed after it: the temporary profile is still there while
    // the application shuts down.
    test_support::TempProfile profile;
    ui::App app;
};

TEST_F(FrameBarsTest, BarsComeFromTheResourceAndFrameThePane) {
    MainFrame* frame = Load();
    ui::ToolBarCtrl& buttons = frame->toolBar.GetToolBarCtrl();
    // Eight buttons and two separators; a separator counts and has command 0.
    ASSERT_EQ(buttons.GetButtonCount(), 10);
    const uint32_t order[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT,
                              ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_FILE_PRINT, ID_APP_ABOUT};
    for (int i = 0; i < 10; ++i) {
        ui::ToolBarButton b;
        buttons.GetButton(i, b);
        EXPECT_EQ(b.command, order[i]) << i;
    }
    EXPECT_EQ(frame->statusBar.GetCount(), 4);
    const ui::Rect client = frame->GetMdiClient().GetWindowRect();
    // The pane starts where the tool bar ends and stops where the status bar begins.
    EXPECT_EQ(client.top, frame->toolBar.GetBarHeight());
    EXPECT_EQ(client.bottom, 600 - frame->statusBar.GetBarHeight());
    // The About button sends its command to the frame.
    buttons.ClickButton(ID_APP_ABOUT);
    EXPECT_EQ(frame->abouts, 1);
}

TEST_F(FrameBarsTest, IdleTimeUpdatesFollowTheRoutingTable) {
    MainFrame* frame = Load();
    // Buttons are updated when the loop has nothing left to do, so their states mean something
    // only after a pump.
    app.Pump();
    ui::ToolBarCtrl& buttons = frame->toolBar.GetToolBarCtrl();
    EXPECT_TRUE(buttons.IsButtonEnabled(ID_FILE_NEW));    // the application's
    EXPECT_TRUE(buttons.IsButtonEnabled(ID_APP_ABOUT));   // the frame's
    EXPECT_FALSE(buttons.IsButtonEnabled(ID_FILE_PRINT)); // disabled by its update handler
    EXPECT_FALSE(buttons.IsButtonEnabled(ID_EDIT_CUT));   // nobody handles it
    // Pane 0 is the separator that shows messages, so the caps lock indicator is pane 1.
    EXPECT_EQ(frame->statusBar.GetPaneText(1), "");       // caps lock is never on
    frame->SetMessageText("");
    // An empty message brings back the idle text and does not blank the pane.
    EXPECT_EQ(frame->statusBar.GetPaneText(0), "Ready");
}

TEST_F(FrameBarsTest, BarCommandsToggleBarsAndTheStateIsKeptInTheProfile) {
    MainFrame* frame = Load();
    ui::CmdUI check(ID_VIEW_STATUS_BAR);
    frame->UpdateCommandUI(check);
    // The item is checked because the bar is visible at the start.
    EXPECT_EQ(check.check(), 1);
    EXPECT_TRUE(frame->ExecuteCommand(ID_VIEW_STATUS_BAR));
    EXPECT_FALSE(frame->statusBar.IsVisibleFlag());
    // With the status bar hidden, the pane takes its room down to the frame's edge at 600.
    EXPECT_EQ(frame->GetMdiClient().GetWindowRect().bottom, 600);
    frame->SaveBarState("Settings\\ControlBar");
    // The second frame is a new object, so it can learn of the hidden bar only from the profile.
    frame->DestroyWindow();

    MainFrame* again = Load();
    EXPECT_FALSE(again->statusBar.IsVisibleFlag());
    EXPECT_TRUE(again->toolBar.IsVisibleFlag());
}

TEST_F(FrameBarsTest, AFormViewMakesItsTemplatesControlsAndRoutesTheirClicks) {
    ui::DialogTemplate form{0, "", {0, 0, 100, 50}, 0, {}};
    form.controls = {{ui::ControlKind::kButton, 1001, "&Go", {5, 5, 45, 19}, 0, ""}};
    struct Doc : ui::Document {
        // The command id is the button's control id, 1001. The click is routed from the form to
        // the document, which counts it.
        Doc() { MapCommand(1001, [this] { ++clicks; }); }
        int clicks = 0;
    };
    auto* docs = new ui::DocTemplate(
        IDR_MODEL_TYPE, [] { return new Doc; }, [] { return new ui::MdiChild; },
        [form] { return new ui::FormView(form); });
    app.AddDocTemplate(docs);
    // Child frames are made inside the main frame, so it has to be loaded before a document is
    // opened.
    Load();
    auto* doc = static_cast<Doc*>(docs->OpenDocumentFile(nullptr));
    auto* view = static_cast<ui::FormView*>(doc->GetViews().front());
    ASSERT_NE(view->GetControl<ui::ButtonCtrl>(1001), nullptr);
    view->GetControl<ui::ButtonCtrl>(1001)->Click();
    EXPECT_EQ(doc->clicks, 1);
}

}  // namespace
