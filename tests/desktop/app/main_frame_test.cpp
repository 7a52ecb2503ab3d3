// The main frame: Find and Replace in an equation editor, the menu and its
// accelerators, the placement and bar state it keeps, the slider bars that
// move with it and the messages it passes on.
#include "desktop/app/main_frame.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "desktop/app/quorvel_app.h"
#include "desktop/document/child_frame.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/document_windows.h"
#include "desktop/windows/params/slider_bar.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/menu_resources.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// The rectangle is taken by value, so Offset moves a copy and the caller's stays as it was: {10,
// 20, 610, 420} shifted by 50 and 25 gives {60, 45, 660, 445}.
ui::Rect Shifted(ui::Rect rect, int32_t dx, int32_t dy) {
    rect.Offset(dx, dy);
    return rect;
}

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The key and profile name are set before the frame is loaded, because loading brings back
        // the bar state kept under them.
        app.SetRegistryKey("Tarrow & Pendle");
        app.SetProfileName("Quorvel");
        main = new CMainFrame;
        ASSERT_TRUE(main->LoadMainFrame());
        app.mainFrame = main;
        app.SetMainWnd(main);
    }
    void TearDown() override {
        // The frame is reached through the app's pointer, not through main, so a test that
        // destroyed the frame itself can end here once that pointer is cleared.
        if (app.mainFrame) app.mainFrame->DestroyWindow();
        // The main loop is shared by the whole test process, so what one test leaves in it must
        // not reach the next.
        ui::MessageLoop::Main().Reset();
    }
    // An equation view of the document in a hidden child frame.
    CEquationView* OpenView(CQuorvelDoc& doc, const std::string& text) {
        ui::CreateContext context{[] { return new CEquationView; }, &doc, nullptr};
        auto* frame = new CChildFrame;
        EXPECT_TRUE(frame->LoadFrame(IDR_EQUATIONS, ui::kWsCaption, main, &context));
        frame->InitialUpdateFrame(&doc, false);
        auto* view = dynamic_cast<CEquationView*>(frame->GetActiveView());
        view->Control().SetText(text);
        // With the caret at the start, a test's first Find Next searches from the first character.
        view->Control().SetSel(0, 0);
        return view;
    }
    std::pair<int, int> Selection(CEquationView* view) const {
        return {view->Control().SelStart(), view->Control().SelEnd()};
    }

    // Members are destroyed in reverse order: the document goes first, then the services and the
    // app, while the message boxes and the profile outlast them all.
    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    CQuorvelApp app;
    desktop_test::RecordingServices services;
    CMainFrame* main = nullptr;
    CQuorvelDoc doc;
};

TEST_F(MainFrameTest, AFindDialogClosesAfterItsFirstMatch) {
    CEquationView* view = OpenView(doc, "alpha beta alpha");
    view->ExecuteCommand(ID_EDIT_FIND);
    ui::FindReplaceDialog* dialog = main->findDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsFindOnly());
    EXPECT_TRUE(dialog->GetRecord().flags & ui::kFrHideUpDown);

    // The beep count is a running total for the process, so tests compare it with a value taken
    // beforehand.
    const int beeps = ui::BeepCount(ui::MbIconWarning);
    dialog->SetFindWhat("gamma");
    dialog->PressFindNext();
    EXPECT_EQ(ui::BeepCount(ui::MbIconWarning), beeps + 1);
    EXPECT_EQ(main->findDialog, dialog);  // nothing found: it stays

    // Match Case is off here, so the capitals still find "alpha". A selection is a start and an
    // exclusive end, hence 0 and 5 for five letters.
    dialog->SetFindWhat("ALPHA");
    dialog->PressFindNext();
    EXPECT_EQ(Selection(view), std::make_pair(0, 5));
    EXPECT_EQ(main->findDialog, nullptr);  // found: it closed

    // Find Next goes on from the selection, then beeps at the end.
    view->ExecuteCommand(ID_EDIT_FIND_NEXT);
    EXPECT_EQ(Selection(view), std::make_pair(11, 16));
    view->ExecuteCommand(ID_EDIT_FIND_NEXT);
    // A failed search keeps the selection at the second "alpha" and does not wrap round to the one
    // at 0.
    EXPECT_EQ(Selection(view), std::make_pair(11, 16));
    EXPECT_EQ(ui::BeepCount(ui::MbIconWarning), beeps + 2);
}

TEST_F(MainFrameTest, TheTextsAndFlagsSeedTheNextDialogAndMatchCaseCounts) {
    CEquationView* view = OpenView(doc, "Alpha alpha");
    ui::CmdUI findNext(ID_EDIT_FIND_NEXT);
    view->UpdateCommandUI(findNext);
    EXPECT_FALSE(findNext.enabled());  // nothing searched for yet

    main->FindReplace(view, true);
    main->findDialog->SetFindWhat("alpha");
    main->findDialog->SetReplaceWith("omega");
    main->findDialog->SetMatchCase(true);
    main->findDialog->PressFindNext();
    // With Match Case on, the capitalised word at 0 is passed over and the one at 6 is selected.
    EXPECT_EQ(Selection(view), std::make_pair(6, 11));
    ASSERT_NE(main->findDialog, nullptr);  // a Replace dialog stays
    // The selection already matches the search text, so this press replaces it at once instead of
    // searching first.
    main->findDialog->PressReplace();
    EXPECT_EQ(view->Control().GetText(), "Alpha omega");
    main->findDialog->Close();
    EXPECT_EQ(main->findDialog, nullptr);

    ui::CmdUI again(ID_EDIT_FIND_NEXT);
    view->UpdateCommandUI(again);
    EXPECT_TRUE(again.enabled());
    // The first dialog is closed, so this one is new and its texts and flags must come from what
    // was kept outside the dialog.
    main->FindReplace(view, true);
    const ui::FindReplaceRecord& record = main->findDialog->GetRecord();
    EXPECT_EQ(record.findWhat, "alpha");
    EXPECT_EQ(record.replaceWith, "omega");
    EXPECT_TRUE(record.flags & ui::kFrMatchCase);
    EXPECT_FALSE(record.flags & ui::kFrWholeWord);
}

TEST_F(MainFrameTest, ReplaceOnANonMatchFirstSelectsThenReplacesAndSelectsTheNext) {
    // Replace looks at the selection first. If it matches the search text it is replaced and the
    // next match selected; otherwise the press just searches, which is why the first press below
    // leaves the text alone.
    CEquationView* view = OpenView(doc, "a x b x c");
    view->ExecuteCommand(ID_EDIT_REPLACE);
    ui::FindReplaceDialog* dialog = main->findDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsFindOnly());
    dialog->SetFindWhat("x");
    dialog->SetReplaceWith("yy");
    dialog->PressReplace();
    EXPECT_EQ(view->Control().GetText(), "a x b x c");
    EXPECT_EQ(Selection(view), std::make_pair(2, 3));
    dialog->PressReplace();
    EXPECT_EQ(view->Control().GetText(), "a yy b x c");
    // The longer replacement moves the second x from 6 to 7, and the search goes on behind the
    // inserted "yy".
    EXPECT_EQ(Selection(view), std::make_pair(7, 8));
    dialog->PressReplace();
    EXPECT_EQ(view->Control().GetText(), "a yy b yy c");
    // No next match: the replacement stays selected... after it, silently.
    const int beeps = ui::BeepCount(ui::MbIconWarning);
    dialog->PressReplace();
    EXPECT_EQ(view->Control().GetText(), "a yy b yy c");
    EXPECT_EQ(ui::BeepCount(ui::MbIconWarning), beeps + 1);
    EXPECT_EQ(main->findDialog, dialog);
    // The replacements went through the editor's undoable edits, so the user can take them back.
    EXPECT_TRUE(view->Control().CanUndo());
}

TEST_F(MainFrameTest, ReplaceAllCountsItsReplacementsAndNeverSearchesAReplacement) {
    struct Case {
        const char* text;
        const char* find;
        const char* replace;
        const char* result;
        const char* message;
    };
    // Going on behind each replacement is what ends the second case: "x" becomes "xx" three times
    // and the new x's are not matched again. In the third, an empty replacement leaves the next
    // "ab" at the same position, so the search must not step past it; the single blank remains.
    const Case cases[] = {
        {"", "x", "y", "", "0 replacement(s) made."},
        {"x x x", "x", "xx", "xx xx xx", "3 replacement(s) made."},
        {"ab abab", "ab", "", " ", "3 replacement(s) made."},
        {"none here", "x", "y", "none here", "0 replacement(s) made."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CEquationView* view = OpenView(doc, c.text);
        view->Control().SetSel(-1, -1);
        main->FindReplace(view, true);
        main->findDialog->SetFindWhat(c.find);
        main->findDialog->SetReplaceWith(c.replace);
        // The box opens inside PressReplaceAll, so its text and answer must be queued before the
        // press.
        boxes.Expect(c.message, ui::Button::Ok);
        main->findDialog->PressReplaceAll();
        EXPECT_EQ(view->Control().GetText(), c.result);
        // An open dialog would be reused for the next case's view, so it is closed to give each
        // case a new one.
        main->findDialog->Close();
    }
}

// There is one dialog at a time. A second request brings the open one forward and changes its
// target, but does not turn Find into Replace.
TEST_F(MainFrameTest, AskingForReplaceWhileAFindDialogIsOpenActivatesIt) {
    CEquationView* view = OpenView(doc, "text");
    view->ExecuteCommand(ID_EDIT_FIND);
    ui::FindReplaceDialog* find = main->findDialog;
    view->ExecuteCommand(ID_EDIT_REPLACE);
    EXPECT_EQ(main->findDialog, find);
    EXPECT_TRUE(main->findDialog->IsFindOnly());
    EXPECT_EQ(ui::Window::GetActiveWindow(), find);
    // The search now applies to the view that asked last.
    CEquationView* other = OpenView(doc, "more text");
    other->ExecuteCommand(ID_EDIT_REPLACE);
    // The target is held as a window handle, so it is compared with the view's handle and not with
    // its address.
    EXPECT_EQ(main->findTarget, other->GetSafeHwnd());
    find->SetFindWhat("text");
    find->PressFindNext();
    EXPECT_EQ(Selection(other), std::make_pair(5, 9));
    EXPECT_EQ(Selection(view), std::make_pair(0, 0));
}

TEST_F(MainFrameTest, AReadOnlyEditorOffersNoReplace) {
    CEquationView* view = OpenView(doc, "text");
    ui::CmdUI replace(ID_EDIT_REPLACE);
    view->UpdateCommandUI(replace);
    EXPECT_TRUE(replace.enabled());
    view->SetReadOnly(true);
    // The same object is passed again while it is still enabled, so the handler has to switch it
    // off and not merely leave it alone.
    view->UpdateCommandUI(replace);
    EXPECT_FALSE(replace.enabled());
}

TEST_F(MainFrameTest, ReplaceNeverChangesAReadOnlyEditorTheDialogWasRetargetedTo) {
    // Both views belong to one document, yet each editor control holds its own text, so a change
    // in one does not show in the other.
    CEquationView* equations = OpenView(doc, "x x");
    CEquationView* help = OpenView(doc, "x x");
    help->SetReadOnly(true);
    equations->ExecuteCommand(ID_EDIT_REPLACE);
    ui::FindReplaceDialog* dialog = main->findDialog;
    ASSERT_NE(dialog, nullptr);
    // Find in the read-only window points the open Replace dialog there.
    help->ExecuteCommand(ID_EDIT_FIND);
    EXPECT_EQ(main->findDialog, dialog);
    EXPECT_EQ(main->findTarget, help->GetSafeHwnd());
    dialog->SetFindWhat("x");
    dialog->SetReplaceWith("y");
    const int beeps = ui::BeepCount(ui::MbIconWarning);
    dialog->PressReplaceAll();  // no count box: an unexpected one fails
    dialog->PressReplace();
    // Each of the two refused presses, Replace All and Replace, beeps once.
    EXPECT_EQ(ui::BeepCount(ui::MbIconWarning), beeps + 2);
    EXPECT_EQ(help->Control().GetText(), "x x");
    // An empty undo list shows that no edit was made at all, not even one that put the same text
    // back.
    EXPECT_FALSE(help->Control().CanUndo());
    // Searching there still works.
    dialog->PressFindNext();
    EXPECT_EQ(Selection(help), std::make_pair(0, 1));
    // Back in the Equations window the same dialog replaces.
    equations->ExecuteCommand(ID_EDIT_REPLACE);
    boxes.Expect("2 replacement(s) made.", ui::Button::Ok);
    dialog->PressReplaceAll();
    EXPECT_EQ(equations->Control().GetText(), "y y");
    EXPECT_EQ(help->Control().GetText(), "x x");
}

// The shortcut a menu text names after its tab, as a key and modifiers.
std::pair<uint32_t, uint32_t> ParseShortcut(const std::string& text) {
    // The callers pass texts that contain a tab. Without one, find gives npos, the sum wraps to 0
    // and the whole text would be read as a shortcut.
    std::string rest = text.substr(text.find('\t') + 1);
    uint32_t modifiers = 0;
    // The prefixes are taken off in this order, so "Ctrl+Shift+Z" yields Z with both modifiers,
    // while "Shift+Ctrl+Z" would leave "Ctrl+Z" and end as key 0.
    for (const auto& [word, bit] : {std::pair<std::string, uint32_t>{"Ctrl+", ui::kModCtrl}, {"Shift+", ui::kModShift}})
        if (rest.compare(0, word.size(), word) == 0) {
            modifiers |= bit;
            rest = rest.substr(word.size());
        }
    if (rest == "Del") return {ui::kKeyDelete, modifiers};
    // A one-character rest is its own key code; a longer name other than Del gives key 0.
    return {static_cast<uint32_t>(rest.size() == 1 ? rest[0] : 0), modifiers};
}

// Submenus are walked recursively into the same map. The commands for one shortcut are gathered in
// a set, so a shortcut shown by two different commands can be noticed by the set's size.
void CollectShortcuts(const ui::Menu& menu, std::map<std::pair<uint32_t, uint32_t>, std::set<uint32_t>>& out) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const ui::Menu::Item* item = menu.GetItem(i);
        if (item->popup) CollectShortcuts(*item->popup, out);
        else if (item->text.find('\t') != std::string::npos) out[ParseShortcut(item->text)].insert(item->id);
    }
}

TEST(MainFrameMenu, MenuAndAcceleratorTableAgree) {
    std::unique_ptr<ui::Menu> menu = ui::LoadMenuResource(IDR_MAIN_FRAME);
    ASSERT_TRUE(menu);
    std::map<std::pair<uint32_t, uint32_t>, std::set<uint32_t>> shown;
    CollectShortcuts(*menu, shown);
    const ui::AcceleratorTable table = ui::LoadAcceleratorResource(IDR_MAIN_FRAME);
    // Every shortcut a menu item shows is in the table, for that command.
    for (const auto& [key, ids] : shown) {
        if (key.first == ui::kKeyDelete) continue;  // the editor's own key
        SCOPED_TRACE(testing::Message() << "key " << char(key.first) << " modifiers " << key.second);
        ASSERT_EQ(ids.size(), 1u);
        // Translate gives an optional, so a shortcut missing from the table shows up as a plain
        // mismatch.
        EXPECT_EQ(table.Translate(key.first, key.second), std::optional<uint32_t>(*ids.begin()));
    }
    // Every accelerator is shown by a menu item, except the Notes window's
    // style buttons.
    const std::set<uint32_t> styleButtons = {ID_FORMAT_BOLD, ID_FORMAT_ITALIC, ID_FORMAT_UNDERLINE};
    for (const ui::Accelerator& a : table.Entries()) {
        EXPECT_TRUE(a.modifiers & ui::kModCtrl);
        if (styleButtons.count(a.command)) continue;
        auto it = shown.find({a.key, a.modifiers});
        ASSERT_NE(it, shown.end()) << "command " << a.command;
        EXPECT_TRUE(it->second.count(a.command)) << "command " << a.command;
    }
    // The loop above skips the style buttons, so their keys are checked here by hand.
    EXPECT_EQ(table.Translate('B', ui::kModCtrl), std::optional<uint32_t>(ID_FORMAT_BOLD));
    EXPECT_EQ(table.Translate('I', ui::kModCtrl), std::optional<uint32_t>(ID_FORMAT_ITALIC));
    EXPECT_EQ(table.Translate('U', ui::kModCtrl), std::optional<uint32_t>(ID_FORMAT_UNDERLINE));
}

TEST_F(MainFrameTest, DestroyingTheFrameKeepsItsPlacementAndItsBarsState) {
    // The placement and bar state are stored when the window is destroyed, so the changes have to
    // come before DestroyWindow.
    main->MoveWindow({10, 20, 610, 420});
    main->ShowControlBar(&main->toolBar, false);
    main->toolBar.SetDock(ui::ControlBar::kDockBottom);
    main->DestroyWindow();
    EXPECT_EQ(app.prefs.mainFrameRect, (ui::Rect{10, 20, 610, 420}));
    EXPECT_FALSE(app.prefs.mainFrameMaximized);

    // A second frame shows that the state is read back on loading. The status bar was not touched
    // and must come back visible and at the bottom.
    auto* again = new CMainFrame;
    ASSERT_TRUE(again->LoadMainFrame());
    EXPECT_FALSE(again->toolBar.IsVisibleFlag());
    EXPECT_TRUE(again->statusBar.IsVisibleFlag());
    EXPECT_EQ(again->toolBar.GetDock(), ui::ControlBar::kDockBottom);
    EXPECT_EQ(again->statusBar.GetDock(), ui::ControlBar::kDockBottom);
    // The test did not hand this frame to the app, so it destroys it itself.
    again->DestroyWindow();
}

TEST_F(MainFrameTest, FloatingSliderBarsMoveWithTheFrame) {
    DocumentWindows windows;
    auto* docs = new ui::DocTemplate(IDR_MODEL_TYPE, [] { return new CQuorvelDoc; });
    // The document comes from a template registered with the app, unlike the fixture's own, so the
    // app can reach it through its templates.
    app.AddDocTemplate(docs);
    auto* model = static_cast<CQuorvelDoc*>(docs->CreateNewDocument());
    model->equations->text = "x' = -x\nINIT x = 1\n";
    model->sliderRect = {30, 40, 230, 140};
    model->OnShowSliders();
    ASSERT_NE(model->sliderBar, nullptr);
    const ui::Rect before = model->sliderBar->GetWindowRect();
    const ui::Rect relative = model->sliderBar->GetRect();
    EXPECT_EQ(relative.TopLeft(), (ui::Point{30, 40}));
    // The bar's window rectangle has to follow the frame by 50 and 25, while GetRect and the
    // document's sliderRect are relative to the frame and stay at 30, 40.
    main->MoveWindow(Shifted(main->GetWindowRect(), 50, 25));
    EXPECT_EQ(model->sliderBar->GetWindowRect(), Shifted(before, 50, 25));
    EXPECT_EQ(model->sliderBar->GetRect(), relative);
    EXPECT_EQ(model->sliderRect, relative);
    model->OnShowSliders();  // hides it
    EXPECT_EQ(model->sliderBar, nullptr);
}

TEST_F(MainFrameTest, ActivationReachesAnActiveFlowchartWindowUnlessMinimized) {
    // A plain view will do, because the recording services treat a view as a flowchart window once
    // it is put into javaViews further down.
    ui::CreateContext context{[] { return new ui::View; }, &doc, nullptr};
    auto* frame = new CChildFrame;
    ASSERT_TRUE(frame->LoadFrame(IDR_EQUATIONS, ui::kWsCaption, main, &context));
    frame->InitialUpdateFrame(&doc, true);
    ui::Window other;
    // This popup takes the activation away, so that activating the main frame again is a real
    // change each time.
    ASSERT_TRUE(other.Create(nullptr, "other", ui::kWsPopup, {0, 0, 10, 10}));
    other.SetActiveWindow();
    main->SetActiveWindow();
    EXPECT_TRUE(services.calls.empty());  // not a flowchart window
    services.javaViews.insert(frame->GetActiveView());
    other.SetActiveWindow();
    main->SetActiveWindow();
    other.SetActiveWindow();
    main->ShowWindow(ui::kSwShowMinimized);
    main->SetActiveWindow();
    // The main frame is active when the view is registered, so the calls are a loss (0), a gain
    // (1) and a loss (0). The last activation comes after minimizing and adds none.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"SendToJavaWindow(6,0,0)", "SendToJavaWindow(6,1,0)",
                                                        "SendToJavaWindow(6,0,0)"}));
}

TEST_F(MainFrameTest, SettingAndPaletteChangesRedrawTheDocuments) {
    auto* docs = new ui::DocTemplate(IDR_MODEL_TYPE, [] { return new CQuorvelDoc; });
    app.AddDocTemplate(docs);
    auto* model = static_cast<CQuorvelDoc*>(docs->CreateNewDocument());
    // The address is a dummy that must not be dereferenced. Being non-null, it makes the document
    // count as having a slider bar, and the recording services merely note the repaint.
    model->sliderBar = reinterpret_cast<SliderBar*>(0x30);
    main->SendMessage(ui::kMsgSettingChange);
    EXPECT_TRUE(services.calls.empty());  // the number format stays the program's
    app.prefs.useRegional = true;
    main->SendMessage(ui::kMsgSettingChange);
    main->SendMessage(ui::kMsgPaletteChanged);
    // One repaint comes from the setting change sent with useRegional on and one from the palette
    // change; the earlier setting change added none.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"RepaintSliderBar", "RepaintSliderBar"}));
    // The dummy is cleared before the document goes away, so that nothing tries to destroy it as a
    // real bar.
    model->sliderBar = nullptr;
}

}  // namespace
