// Compiling a document's model: a parse error selected exactly in the
// Equations window (also after a reaction replaced by its equations), an
// unchanged text not compiled again, the recompile prompt's answers, the
// autoRecomp and confRecomp preferences, settings carried over by name, the
// trigger symbol, the windows told of the new model, and the settings
// text's own failures shown while compiling goes on.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/document/editor/equation_frame.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/file/text_storage.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "engine/xerr.h"
#include "platform/ui/resource_table.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/hidden_main_frame.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

using Calls = std::vector<std::string>;

const char kModel[] = "k = 2\r\nx' = -k*x\r\nINIT x = 1\r\n";
const char kBadLine[] = "y = 2 +* 3\r\n";

// The span the engine reports for the text compiled on its own.
xerr_parse ParseError(const std::string& text) {
    try {
        std::istringstream in(text);
        tokenizer::locale locale{'.', ','};
        CQuorvelDoc client;
        ::model m(in, client, &locale);
    } catch (const xerr_parse& e) {
        return e;
    }
    ADD_FAILURE() << "no parse error in " << text;
    return xerr_parse("", 0, 0);
}

class CompileTest : public testing::Test {
protected:
    void SetUp() override {
        main = std::make_unique<desktop_test::HiddenMainFrame>();
        doc = new CQuorvelDoc;
        doc->SetTitle("Model1");
        doc->equations->text = kModel;
    }
    void TearDown() override {
        main.reset();
        delete doc;
    }
    // Types text at the end of the open Equations window.
    void Append(const std::string& text) {
        CEquationView* view = doc->EquationsView();
        ASSERT_NE(view, nullptr);
        view->SelectRange(view->Control().GetTextLength(), 0);
        view->Control().ReplaceSel(text);
    }
    std::string WindowText() const { return doc->EquationsView()->Control().GetText(); }
    std::pair<int, int> Selection() const {
        const ui::RichText& control = doc->EquationsView()->Control();
        return {control.SelStart(), control.SelEnd()};
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    std::unique_ptr<desktop_test::HiddenMainFrame> main;
    CQuorvelDoc* doc = nullptr;
};

TEST_F(CompileTest, AnErrorOnTheSecondLineSelectsExactlyItsToken) {
    const xerr_parse alone = ParseError(kBadLine);
    ASSERT_GT(alone.length, 0);
    struct Case {
        const char* name;
        bool reaction;  // the first line is a reaction object
    } cases[] = {{"plain first line", false}, {"reaction on the first line", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::string firstLine = c.reaction ? " \r\n" : "a = 1\r\n";
        doc->equations->text = firstLine + kBadLine;
        if (c.reaction) {
            chemrxn::rxn r;
            r.number = 1;
            r.left = chemrxn::parse("2 A + B");
            r.right = chemrxn::parse("C");
            doc->equations->objects[0] = RCPtr<TWStorage::Object>(new TWStorage::ChemRxn(r));
            std::string modelText;
            doc->equations->ModelText(modelText);
            ASSERT_GT(modelText.size(), doc->equations->text.size() + 10);  // several generated lines
        }
        boxes.Expect(alone.what(), ui::Button::Ok);
        EXPECT_FALSE(doc->Compile(true));
        ASSERT_NE(doc->EquationsView(), nullptr);  // opened to show the error
        const int lineStart = static_cast<int>(firstLine.size());
        EXPECT_EQ(Selection(), std::make_pair(lineStart + alone.start, lineStart + alone.start + alone.length));
        EXPECT_EQ(doc->model, nullptr);
    }
}

TEST_F(CompileTest, ASilentCompileShowsNothingAndAFailureKeepsTheOldModel) {
    ASSERT_TRUE(doc->Compile(true));
    ::model* old = doc->model;
    doc->FindParam("k")->sym->param() = 7;
    doc->equations->text = std::string(kModel) + kBadLine;
    EXPECT_FALSE(doc->Compile(false));
    EXPECT_EQ(doc->EquationsView(), nullptr);
    EXPECT_EQ(doc->model, old);
    EXPECT_EQ(doc->compiled->text, kModel);
    EXPECT_EQ(doc->FindParam("k")->sym->param(), 7);
    EXPECT_EQ(doc->settingsText, "");
}

TEST_F(CompileTest, AnUnchangedTextIsNotCompiledAgain) {
    doc->OnEquations();
    ASSERT_TRUE(doc->EnsureCompiled(false));
    ::model* first = doc->model;
    ASSERT_NE(first, nullptr);
    // The window holds the text; the storage stays empty.
    EXPECT_EQ(doc->equations->text, "");
    EXPECT_EQ(doc->compiled->text, kModel);
    EXPECT_FALSE(doc->EquationsChanged());
    EXPECT_TRUE(doc->EnsureCompiled(false));
    EXPECT_TRUE(doc->EnsureCompiled(true));
    EXPECT_EQ(doc->model, first);
}

TEST_F(CompileTest, TheRecompilePromptsAnswers) {
    const std::string prompt = ui::LoadString(IDS_RECOMPILE_LOSES_RUNS);
    const std::string changed = std::string(kModel) + "z = 5\r\n";
    struct Case {
        ui::Button answer;
        bool result;
        bool recompiled;
        std::string text;  // the window's text afterwards
        bool modified;
    } cases[] = {
        {ui::Button::Yes, true, true, changed, false},
        {ui::Button::No, true, false, kModel, true},
        {ui::Button::Cancel, false, false, changed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        TearDown();
        SetUp();
        doc->OnEquations();
        ASSERT_TRUE(doc->EnsureCompiled(false));
        ::model* first = doc->model;
        Append("z = 5\r\n");
        doc->SetModifiedFlag(false);
        boxes.Expect(prompt, c.answer);
        EXPECT_EQ(doc->EnsureCompiled(false), c.result);
        EXPECT_EQ(doc->model != first, c.recompiled);
        EXPECT_EQ(WindowText(), c.text);
        EXPECT_EQ(doc->equations->text, "");  // the window keeps the text
        EXPECT_EQ(doc->IsModified(), c.modified);
        EXPECT_EQ(doc->FindParam("z") != nullptr, c.recompiled);
    }
}

TEST_F(CompileTest, WithoutTheWindowNoRevertsTheStorage) {
    ASSERT_TRUE(doc->Compile(true));
    doc->equations->text = std::string(kModel) + "z = 5\r\n";
    boxes.Expect(ui::LoadString(IDS_RECOMPILE_LOSES_RUNS), ui::Button::No);
    EXPECT_TRUE(doc->EnsureCompiled(false));
    EXPECT_EQ(doc->equations->text, kModel);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(CompileTest, TheRecompilePreferences) {
    ASSERT_TRUE(doc->Compile(true));
    ::model* first = doc->model;
    doc->equations->text = std::string(kModel) + "z = 5\r\n";
    // autoRecomp off: a run that is not forced takes the old model.
    app.prefs.autoRecomp = false;
    EXPECT_TRUE(doc->EnsureCompiled(false));
    EXPECT_EQ(doc->model, first);
    // Forced, it asks.
    boxes.Expect(ui::LoadString(IDS_RECOMPILE_LOSES_RUNS), ui::Button::Cancel);
    EXPECT_FALSE(doc->EnsureCompiled(true));
    // confRecomp off: compiled without asking.
    app.prefs.autoRecomp = true;
    app.prefs.confRecomp = false;
    EXPECT_TRUE(doc->EnsureCompiled(false));
    EXPECT_NE(doc->FindParam("z"), nullptr);
    // The running document is not recompiled unless forced, and then refused.
    doc->equations->text = kModel;
    app.runningDoc = doc;
    ::model* running = doc->model;
    EXPECT_TRUE(doc->EnsureCompiled(false));
    boxes.Expect(ui::LoadString(IDS_RECOMPILE_WHILE_RUNNING), ui::Button::Ok);
    EXPECT_FALSE(doc->EnsureCompiled(true));
    EXPECT_EQ(doc->model, running);
}

TEST_F(CompileTest, AFlowchartDocumentAsksWithOkAndCancel) {
    ASSERT_TRUE(doc->NewFlowchart(true));
    services.equations = "y = 2\n";
    ASSERT_TRUE(doc->Compile(true));
    doc->flowchartChanged = true;
    const std::string prompt = ui::LoadString(IDS_RECOMPILE_DISCARDS_RUNS);
    boxes.Expect(prompt, ui::Button::Cancel);
    EXPECT_FALSE(doc->EnsureCompiled(false));
    services.equations = "y = 3\n";
    boxes.Expect(prompt, ui::Button::Ok);
    EXPECT_TRUE(doc->EnsureCompiled(false));
    EXPECT_EQ(doc->FindParam("y")->defaultValue, 3);
    EXPECT_FALSE(doc->flowchartChanged);
}

TEST_F(CompileTest, SettingsSurviveARecompileByName) {
    doc->equations->text = "a = 1\r\nb = 2\r\nx' = -a*b*x\r\nINIT x = 1\r\n";
    ASSERT_TRUE(doc->Compile(true));
    doc->FindParam("a")->sym->param() = 5;
    doc->FindParam("b")->sym->param() = 6;
    doc->sliders.push_back({doc->FindParam("a"), 0, 10, 1, false, false});
    doc->sliders.push_back({doc->FindParam("b"), 0, 10, 1, false, false});
    // b goes, a moves and gets a new default.
    doc->equations->text = "c = 3\r\nx' = -a*c*x\r\nINIT x = 1\r\na = 4\r\n";
    ASSERT_TRUE(doc->Compile(true));
    ASSERT_NE(doc->FindParam("a"), nullptr);
    EXPECT_EQ(doc->FindParam("a")->sym->param(), 5);
    EXPECT_EQ(doc->FindParam("a")->defaultValue, 4);
    EXPECT_EQ(doc->FindParam("b"), nullptr);
    ASSERT_EQ(doc->sliders.size(), 1u);
    EXPECT_EQ(doc->sliders[0].param, doc->FindParam("a"));
    EXPECT_EQ(doc->settingsText, "");  // applied and emptied
    // The model takes the document's switches.
    doc->SetStopOnException(false);
    doc->SetFastExecution(false);
    doc->equations->text = "a = 4\r\n";
    ASSERT_TRUE(doc->Compile(true));
    EXPECT_FALSE(doc->model->stop_on_fpe);
    EXPECT_FALSE(doc->model->fast);
}

TEST_F(CompileTest, TheTriggerSymbolAndTheWindowsFollowTheNewModel) {
    ASSERT_TRUE(doc->Compile(true));
    EXPECT_EQ(doc->trigger, nullptr);  // no symbol named trigger
    doc->equations->text = std::string(kModel) + "trigger = x - 0.5\r\n";
    doc->CreateSliderBar();
    doc->graphWindows.push_back(nullptr);  // a window the recording seam stands for
    services.calls.clear();
    ASSERT_TRUE(doc->Compile(true));
    ASSERT_NE(doc->trigger, nullptr);
    EXPECT_EQ(doc->trigger->name, "trigger");
    EXPECT_EQ(services.calls, (Calls{"ModelReplaced", "RebuildSliderBar"}));
    doc->graphWindows.clear();
}

TEST_F(CompileTest, SettingsTextFailuresAreShownAndCompilingGoesOn) {
    // A text that cannot be read stays as it was.
    doc->settingsText = "@ not a record";
    boxes.Expect("int too large", ui::Button::Ok);
    ASSERT_TRUE(doc->Compile(false));
    EXPECT_EQ(doc->settingsText, "@ not a record");
    // Writing the old model's settings fails: shown, and the new model comes.
    doc->settingsText.clear();
    doc->batchKind = 1 << 30;  // more than an item's integer holds
    ::model* old = doc->model;
    doc->equations->text = std::string(kModel) + "z = 1\r\n";
    boxes.Expect("int too large", ui::Button::Ok);
    ASSERT_TRUE(doc->Compile(false));
    EXPECT_NE(doc->model, old);
    EXPECT_NE(doc->FindParam("z"), nullptr);
}

}  // namespace
