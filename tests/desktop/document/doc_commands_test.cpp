// The document's commands and update rules: the integration-method menu,
// flowchart discarding and showing, scripts and the Jython console, the
// Model Settings dialog and a few notifications, with the recording
// doubles above the document floor.
#include <gtest/gtest.h>

#include "desktop/document/child_frame.h"
#include "desktop/document/common/window_helpers.h"
#include "desktop/document/editor/equation_frame.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/model_settings_dialog.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "engine/plugin_imeth.h"
#include "platform/ui/app.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/view.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_dialogs.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

using Calls = std::vector<std::string>;

// Tests drive the document through its command ids, then compare its state with the calls that the
// services recorded. Nothing is compiled in SetUp, so doc.model stays null until a test or a
// command compiles the equations.
class DocCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = new ui::MdiFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        uiApp.SetMainWnd(main);
        doc.SetTitle("Model1");
        // A small valid model, so that commands which compile first can succeed.
        doc.equations->text = "x' = -x\nINIT x = 1\n";
    }
    void TearDown() override {
        // The windows go before the fixture's members do, while the document and services they
        // refer to still exist. The shared message loop is reset afterwards.
        main->DestroyWindow();
        ui::MessageLoop::Main().Reset();
    }
    ui::CmdUI Update(uint32_t id) {
        // A fresh object for each query, so nothing is carried over from an earlier one. check()
        // and text() are optional values, which lets a test tell "set to 0" from "not set".
        ui::CmdUI ui(id);
        doc.UpdateCommandUI(ui);
        return ui;
    }
    // A frame of the document whose view counts as a flowchart window.
    CChildFrame* FlowchartWindow(bool visible) {
        // A plain view is enough here, because the services decide what counts as a flowchart
        // window by looking the view up in javaViews.
        ui::CreateContext context{[] { return new ui::View; }, &doc, nullptr};
        auto* frame = new CChildFrame;
        EXPECT_TRUE(frame->LoadFrame(IDR_EQUATIONS, ui::kWsCaption, main, &context));
        // Registered before the first update and before the frame can be shown, so the document
        // sees a flowchart window from then on.
        services.javaViews.insert(frame->GetActiveView());
        frame->InitialUpdateFrame(&doc, visible);
        return frame;
    }
    void GiveFlowchart() {
        services.StartJava();
        doc.flowchart = services.CreateNewDocument();
        // Drops the calls made by this setup, so a test compares only those its own commands
        // cause.
        services.calls.clear();
    }
    // Index of the first integration method that is (or is not) fixed-step.
    static int MethodIndex(bool fixed) {
        // get() returns null past the last method, which ends the loop. The index found is also
        // the offset of the method's menu id from ID_INTEGRATION_METHOD_FIRST. Without a match the
        // result is -1, which callers check first.
        for (int i = 0; const PLUGIN_IMETH* m = model::iml().get(i); ++i)
            if ((m->fixed != nullptr) == fixed) return i;
        return -1;
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    test_support::ScriptedDialogs dialogs;
    desktop_test::TestApp app;
    // Calls are recorded in order as text. An entry in failures makes the call of that name fail
    // with the given message, which the document is then expected to show in a box.
    desktop_test::RecordingServices services;
    ui::App uiApp;
    ui::MdiFrame* main = nullptr;
    // Declared last so that it is destroyed first, before the services and the app it works with.
    CQuorvelDoc doc;
};

TEST_F(DocCommandsTest, TheMethodMenuFollowsTheModelAndTheRunningState) {
    const int fixed = MethodIndex(true);
    const int variable = MethodIndex(false);
    ASSERT_GE(fixed, 0);
    ASSERT_GE(variable, 0);
    const uint32_t fixedId = ID_INTEGRATION_METHOD_FIRST + fixed;
    const uint32_t variableId = ID_INTEGRATION_METHOD_FIRST + variable;
    struct Case {
        const char* name;
        bool compiled, running, customDt;
        bool fixedEnabled, variableEnabled;
    };
    // The rows share one document and a compiled model is not taken away again, so the row without
    // a model has to come first.
    const Case cases[] = {
        {"no model", false, false, false, false, false},
        {"a model", true, false, false, true, true},
        {"running", true, true, false, false, false},
        {"custom DT", true, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.compiled) {
            ASSERT_TRUE(doc.EnsureCompiled(false));
        }
        if (doc.model) {
            // Written in each row that has a model, so one row's setting does not leak into the
            // next. With custom DT only fixed-step methods can be chosen.
            doc.model->custom_dt = c.customDt;
        }
        // The menu counts as running when the app names this document as the running one; the
        // model itself is not run here.
        app.runningDoc = c.running ? &doc : nullptr;
        EXPECT_EQ(Update(fixedId).enabled(), c.fixedEnabled);
        EXPECT_EQ(Update(variableId).enabled(), c.variableEnabled);
        EXPECT_FALSE(Update(ID_INTEGRATION_METHOD_FIRST + 99).enabled());  // no such method
        if (doc.model) {
            const uint32_t current = ID_INTEGRATION_METHOD_FIRST + doc.model->method;
            EXPECT_EQ(Update(current).check(), std::optional<int>(1));
            // Picks an item that is certainly not the current one. Should the current method be
            // neither of the two found above, the fixed-step item is still a different one.
            EXPECT_EQ(Update(current == fixedId ? variableId : fixedId).check(), std::optional<int>(0));
        } else {
            // Without a model the check mark is cleared explicitly rather than left unset.
            EXPECT_EQ(Update(fixedId).check(), std::optional<int>(0));
        }
    }
    app.runningDoc = nullptr;
}

TEST_F(DocCommandsTest, ChoosingTheCurrentMethodMarksNothing) {
    ASSERT_TRUE(doc.EnsureCompiled(false));
    const int current = doc.model->method;
    // Takes whichever of the two found methods is not current, so the second command is a real
    // change.
    const int other = current == MethodIndex(true) ? MethodIndex(false) : MethodIndex(true);
    doc.SetModifiedFlag(false);
    doc.ExecuteCommand(ID_INTEGRATION_METHOD_FIRST + current);
    // Choosing the method already in use must not leave the user with a document to save.
    EXPECT_FALSE(doc.IsModified());
    doc.ExecuteCommand(ID_INTEGRATION_METHOD_FIRST + other);
    EXPECT_EQ(doc.model->method, other);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocCommandsTest, CompileIsEnabledWhileTheEquationsChanged) {
    EXPECT_TRUE(Update(ID_MODEL_COMPILE).enabled());
    doc.ExecuteCommand(ID_MODEL_COMPILE);
    ASSERT_NE(doc.model, nullptr);
    EXPECT_FALSE(Update(ID_MODEL_COMPILE).enabled());
    // The text is changed directly, with no notice to the document, so the command's state has to
    // come from comparing the equations at the moment it is asked for.
    doc.equations->text += "y = 2 * x\n";
    EXPECT_TRUE(Update(ID_MODEL_COMPILE).enabled());
}

TEST_F(DocCommandsTest, DiscardingTheFlowchartAsksWithNoAsTheDefault) {
    GiveFlowchart();
    EXPECT_TRUE(Update(ID_FLOWCHART_DISCARD).enabled());
    // The chemical reactions module is unavailable while a flowchart exists, and comes back once
    // it has been discarded.
    EXPECT_FALSE(Update(ID_MODULE_CHEMICAL_REACTIONS).enabled());
    boxes.Expect("Are you sure you want to discard the flowchart?", ui::Button::No);
    doc.ExecuteCommand(ID_FLOWCHART_DISCARD);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].style & ui::MbButtonsMask, ui::MbYesNo);
    // The second button of a Yes/No box is No, so pressing Enter at once keeps the flowchart.
    EXPECT_EQ(boxes.Shown()[0].style & ui::MbDefButtonMask, ui::MbDefButton2);
    EXPECT_TRUE(doc.IsFlowchart());
    // After No the front end is not contacted at all.
    EXPECT_TRUE(services.calls.empty());

    services.equations = "a = 1\r\n";
    // Closing fails on purpose. The message is shown, yet the document still gives up its
    // flowchart and is marked as modified.
    services.failures["CloseDocument"] = "front end gone";
    boxes.Expect("Are you sure you want to discard the flowchart?", ui::Button::Yes);
    boxes.Expect("front end gone", ui::Button::Ok);
    doc.SetModifiedFlag(false);
    doc.ExecuteCommand(ID_FLOWCHART_DISCARD);
    EXPECT_FALSE(doc.IsFlowchart());
    EXPECT_TRUE(doc.IsModified());
    // Discarding opens the Equations window by itself, with the flowchart's last equations as text
    // the user can now edit.
    ASSERT_NE(doc.EquationsView(), nullptr);
    EXPECT_FALSE(doc.EquationsView()->Control().IsReadOnly());
    EXPECT_EQ(doc.EquationsView()->Control().GetText(), "a = 1\r\n");
    // The order matters: the equations are fetched before the flowchart is closed, since they come
    // from it.
    EXPECT_EQ(services.calls, (Calls{"GetEquations(1)", "CloseDocument(1)"}));
    EXPECT_FALSE(Update(ID_FLOWCHART_DISCARD).enabled());
    EXPECT_TRUE(Update(ID_MODULE_CHEMICAL_REACTIONS).enabled());
    // The text the view holds is the document's equations from now on.
    doc.SyncEquationsFromWindow();
    EXPECT_EQ(doc.equations->text, "a = 1\r\n");
}

TEST_F(DocCommandsTest, ShowFlowchartTextAndStateFollowTheFlowchartWindows) {
    ui::CmdUI none = Update(ID_FLOWCHART_SHOW);
    // The text is set even while the item is disabled, so it does not keep the label of an earlier
    // state.
    EXPECT_EQ(none.text(), std::optional<std::string>("&Show Flowchart\tCtrl+Shift+F"));
    EXPECT_FALSE(none.enabled());

    GiveFlowchart();
    EXPECT_TRUE(Update(ID_FLOWCHART_SHOW).enabled());
    doc.ExecuteCommand(ID_FLOWCHART_SHOW);  // no window yet: the front end shows it
    EXPECT_EQ(services.calls, (Calls{"ShowDocument(1)"}));

    services.calls.clear();
    CChildFrame* hidden = FlowchartWindow(false);
    // With true the question is whether all flowchart windows are visible, with false whether at
    // least one is. HasFlowchartWindow counts hidden ones too.
    EXPECT_FALSE(doc.IsFlowchartShown(true));
    EXPECT_FALSE(doc.IsFlowchartShown(false));
    EXPECT_TRUE(doc.HasFlowchartWindow());
    doc.ExecuteCommand(ID_FLOWCHART_SHOW);
    // An existing hidden window is shown and activated again; the front end is not asked for a new
    // one as it was above.
    EXPECT_EQ(services.calls, (Calls{"ShowJavaWindow(1)"}));
    EXPECT_EQ(main->MDIGetActive(), hidden);
    EXPECT_TRUE(doc.IsFlowchartShown(true));
    ui::CmdUI shown = Update(ID_FLOWCHART_SHOW);
    EXPECT_EQ(shown.text(), std::optional<std::string>("&Hide Flowchart\tCtrl+Shift+F"));
    EXPECT_TRUE(shown.enabled());

    // A second, hidden flowchart window: not all are shown.
    CChildFrame* second = FlowchartWindow(false);
    EXPECT_FALSE(doc.IsFlowchartShown(true));
    EXPECT_TRUE(doc.IsFlowchartShown(false));
    // Shown without being activated. Now both windows are visible, so the next command hides them
    // instead of showing the rest.
    second->ShowWindow(ui::kSwShowNA);

    // Hiding activates the document's other window.
    doc.OnEquations();
    ui::MdiChild* equations = doc.equationsWindow;
    // Makes a flowchart window the active one, so that hiding it forces the activation to move
    // elsewhere.
    hidden->MDIActivate();
    services.calls.clear();
    doc.ExecuteCommand(ID_FLOWCHART_SHOW);
    // One call for each of the two flowchart windows.
    EXPECT_EQ(services.calls, (Calls{"ShowJavaWindow(0)", "ShowJavaWindow(0)"}));
    EXPECT_EQ(main->MDIGetActive(), equations);
    EXPECT_FALSE(doc.IsFlowchartShown(false));
}

TEST_F(DocCommandsTest, ScriptCommandsStartTheScriptNamedAfterTheItemsFile) {
    struct Case {
        uint32_t id;
        std::string path;
        std::string call;
    };
    // The script name is the last part of the path without its last extension. "Sweep.two.py"
    // gives "Sweep.two", the dot in the folder "my.scripts" is ignored, and a name without an
    // extension stays whole. A simple script is started by its full path instead.
    const Case cases[] = {
        {ID_SCRIPT_FIRST, "/prog/Scripts/Fit.py", "StartScript(Fit)"},
        {ID_SCRIPT_FIRST + 1, "/prog/my.scripts/Sweep.two.py", "StartScript(Sweep.two)"},
        {ID_SCRIPT_FIRST + 2, "/prog/Scripts/Plain", "StartScript(Plain)"},
        {ID_SIMPLE_SCRIPT_FIRST, "/prog/Scripts/run.py", "StartSimpleScript(/prog/Scripts/run.py)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        app.menuPaths[c.id] = c.path;
        services.calls.clear();
        doc.ExecuteCommand(c.id);
        EXPECT_EQ(services.calls, (Calls{"StartJava", c.call}));
        // Script commands compile the model first, so the script has one to work with. The model
        // stays for the later rows, so the first row is the one that proves it.
        EXPECT_NE(doc.model, nullptr);
    }
    EXPECT_TRUE(Update(ID_SCRIPT_LAST).enabled());
    // The start of Java fails here, and its message reaches the user in a box instead of leaving
    // the command as an exception.
    services.failures["StartJava"] = "qz.jar not found";
    boxes.Expect("qz.jar not found", ui::Button::Ok);
    doc.ExecuteCommand(ID_SCRIPT_FIRST);
}

TEST_F(DocCommandsTest, TheJythonConsoleIsReleasedAtOnce) {
    for (uint32_t id : {ID_MODEL_JYTHON, ID_JYTHON_CONSOLE, ID_JYTHON_SCRIPT_FIRST, ID_JYTHON_SCRIPT_LAST}) {
        services.calls.clear();
        // The count runs on across the loop, so it is compared with its value just before the
        // command: one release per command.
        const int released = services.flowchartsReleased;
        doc.ExecuteCommand(id);
        EXPECT_EQ(services.calls, (Calls{"StartJava", "ShowJythonConsole"}));
        EXPECT_EQ(services.flowchartsReleased, released + 1);
    }
    EXPECT_TRUE(Update(ID_MODEL_JYTHON).enabled());
    EXPECT_EQ(doc.model, nullptr);  // no compile for the console
    services.failures["ShowJythonConsole"] = "showJythonConsole returned null";
    boxes.Expect("showJythonConsole returned null", ui::Button::Ok);
    doc.ExecuteCommand(ID_MODEL_JYTHON);
}

TEST_F(DocCommandsTest, FlowchartChangesAndSelectionsReachTheEquationsWindow) {
    GiveFlowchart();
    doc.SetModifiedFlag(false);
    doc.FlowchartModified(false);
    EXPECT_TRUE(doc.IsModified());
    // With false the document becomes modified, but its equations are not taken as changed and the
    // front end is not asked for them.
    EXPECT_FALSE(doc.flowchartChanged);
    EXPECT_TRUE(services.calls.empty());

    services.equations = "b = 2\r\nc = 3\r\n";
    doc.OnEquations();
    services.equations = "b = 5\r\nc = 3\r\n";
    // With true the open Equations window fetches the text again, which is why the services'
    // equations are replaced before this call.
    doc.FlowchartModified(true);
    EXPECT_TRUE(doc.flowchartChanged);
    EXPECT_EQ(doc.EquationsView()->Control().GetText(), "b = 5\r\nc = 3\r\n");
    // The arguments are a start and a length. "b = 5" and its line end take 7 characters, so 7 is
    // the start of the second line, and the 5 characters of "c = 3" end at 12.
    doc.SelectEquations(7, 5);
    EXPECT_EQ(doc.EquationsView()->Control().SelStart(), 7);
    EXPECT_EQ(doc.EquationsView()->Control().SelEnd(), 12);
}

// Presses the Model Settings dialog's buttons as the steps say.
TEST_F(DocCommandsTest, ModelSettingsEdgeCases) {
    ASSERT_TRUE(doc.EnsureCompiled(false));
    ::model* compiled = doc.model;
    // The document's font has to equal the preference for Use Default Font to start out disabled.
    doc.equationFont = app.prefs.defaultFont;
    ui::CharFormat courier;
    FontSpec chosen = app.prefs.defaultFont;
    chosen.face = "Courier New";
    chosen.bold = true;
    // The font dialog deals in character formats, so the chosen font is converted for the scripted
    // choice below.
    chosen.getCharFormat(courier);

    // The default font: Use Default Font starts disabled; a chosen font
    // enables it; using it gives the document the default font again.
    dialogs.Expect(IDD_MODEL_SETTINGS, [&](ui::Dialog& d) {
        auto& dialog = dynamic_cast<ModelSettings&>(d);
        EXPECT_FALSE(dialog.useDefaultFont.IsWindowEnabled());
        EXPECT_EQ(dialog.stopOnException.GetCheck(), ui::kBstChecked);
        EXPECT_EQ(dialog.fastExecution.GetCheck(), ui::kBstChecked);
        // Opens the font dialog inside this one. Its answer is the next one queued below, and it
        // finishes before this line returns.
        d.PressButton(IDC_CHOOSE_FONT);
        EXPECT_EQ(dialog.font.face, "Courier New");
        EXPECT_TRUE(dialog.useDefaultFont.IsWindowEnabled());
        d.PressButton(IDC_USE_DEFAULT_FONT);
        EXPECT_FALSE(dialog.useDefaultFont.IsWindowEnabled());
        // The box starts checked, so one click clears it. With the font back at the default, this
        // is the change that marks the document as modified.
        dialog.fastExecution.Click();
        d.PressButton(IDOK);
    });
    // Queued second because it opens while the settings dialog is still running. Both answers
    // capture locals by reference, which works because they run inside the ExecuteCommand call
    // below.
    dialogs.Expect(ui::FontDialog::kTemplateId, [&](ui::Dialog& d) {
        auto& fonts = dynamic_cast<ui::FontDialog&>(d);
        EXPECT_FALSE(fonts.GetFlags() & ui::kCfEffects);
        EXPECT_TRUE(fonts.GetFlags() & ui::kCfScreenFonts);
        EXPECT_STREQ(fonts.GetCharFormat().face, "Arial");
        fonts.Choose(courier);
        d.PressButton(IDOK);
    });
    doc.SetModifiedFlag(false);
    doc.ExecuteCommand(ID_MODEL_SETTINGS);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.equationFont, app.prefs.defaultFont);
    // Cleared Fast Execution: the compiled model runs interpreted from now
    // on, without a recompile.
    EXPECT_FALSE(doc.fastExecution);
    EXPECT_FALSE(doc.model->fast);
    EXPECT_TRUE(doc.stopOnException);
    EXPECT_FALSE(doc.EquationsChanged());
    EXPECT_TRUE(doc.EnsureCompiled(false));
    // The same pointer shows that the setting was written into the existing model and did not
    // cause a new compile.
    EXPECT_EQ(doc.model, compiled);

    // A chosen font reaches the open Equations window and every graph
    // window; Cancel changes nothing.
    doc.OnEquations();
    // This is not a real frame and must not be dereferenced. It only makes the document have one
    // graph window, and the recording service just notes the call made for it.
    doc.graphWindows = {reinterpret_cast<COutputFrame*>(0x10)};
    dialogs.Expect(IDD_MODEL_SETTINGS, [&](ui::Dialog& d) {
        auto& dialog = dynamic_cast<ModelSettings&>(d);
        EXPECT_EQ(dialog.fastExecution.GetCheck(), ui::kBstUnchecked);
        // Sets the dialog's font directly, without going through the font dialog. Both this and
        // the click below are pending changes that Cancel has to drop.
        dialog.font = chosen;
        dialog.stopOnException.Click();
        d.PressButton(IDCANCEL);
    });
    doc.SetModifiedFlag(false);
    doc.ExecuteCommand(ID_MODEL_SETTINGS);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.stopOnException);
    EXPECT_EQ(doc.equationFont, app.prefs.defaultFont);
    // No SetGraphFont call was made, so the graph window was left alone as well.
    EXPECT_TRUE(services.calls.empty());

    dialogs.Expect(IDD_MODEL_SETTINGS, [&](ui::Dialog& d) {
        auto& dialog = dynamic_cast<ModelSettings&>(d);
        dialog.font = chosen;
        // The cancelled click left the option on, so this one turns it off, and OK passes that on
        // to the compiled model's stop_on_fpe.
        dialog.stopOnException.Click();
        d.PressButton(IDOK);
    });
    doc.ExecuteCommand(ID_MODEL_SETTINGS);
    EXPECT_EQ(doc.equationFont, chosen);
    EXPECT_EQ(doc.EquationsView()->DefaultFont(), chosen);
    EXPECT_FALSE(doc.model->stop_on_fpe);
    EXPECT_EQ(services.calls, (Calls{"SetGraphFont"}));
    // Removes the made-up pointer before the document is torn down and could use it as a window.
    doc.graphWindows.clear();
}

}  // namespace
