// Native model files with the document's real windows: a settings text with
// graph windows compiles the model silently and reopens them, a failing
// compile opens the file without them, open, save and reopen keeps the
// graph, Parameters and Sliders windows with their places and what the
// settings carry, and a recompile drops the graph windows' runs and shows
// the oscilloscope button only with a trigger.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/document/common/window_helpers.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run.h"
#include "desktop/windows/document_windows.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/params/param_frame.h"
#include "desktop/windows/params/slider_bar.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/hidden_main_frame.h"
#include "tests/support/desktop/model_file_fixture.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scratch_folder.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

const char kEquations[] = "STOPTIME = 10\r\nk = 2\r\nc = 1\r\nx' = -k*x + c\r\nINIT x = 1\r\n";

std::vector<ui::Rect> Rects(const CQuorvelDoc& doc) {
    std::vector<ui::Rect> rects;
    for (COutputFrame* frame : doc.graphWindows) rects.push_back(GetSavedPlacement(*frame).rect);
    return rects;
}

class ModelFileWindows : public testing::Test {
protected:
    void SetUp() override {
        main = std::make_unique<desktop_test::HiddenMainFrame>();
        main->Frame().MoveWindow({0, 0, 1200, 900});
    }
    void TearDown() override {
        if (doc) doc->OnCloseDocument();
        main.reset();
    }
    // Closes the open document (its windows with it) and opens the file.
    bool Open(const std::string& path) {
        if (doc) doc->OnCloseDocument();
        doc = new CQuorvelDoc;
        if (doc->OnOpenDocument(path)) {
            doc->SetPathName(path, false);
            return true;
        }
        delete doc;
        doc = nullptr;
        return false;
    }
    // A file with two graph windows, the second one plotting against k.
    fixture::ModelFile WithGraphWindows(const std::string& equations) {
        fixture::ModelFile m;
        m.equations.text = equations;
        fixture::Settings s;
        s.parameters = {{"k", 3}};
        s.graphWindows = {{fixture::Rect{10, 20, 410, 320}, "", true, false, {}, -1},
                          {fixture::Rect{30, 40, 430, 340}, "k", false, true, {}, -1}};
        m.settings = fixture::SettingsText(s);
        return m;
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    DocumentWindows windows;
    std::unique_ptr<desktop_test::HiddenMainFrame> main;
    platform_test::ScratchFolder folder;
    CQuorvelDoc* doc = nullptr;
};

TEST_F(ModelFileWindows, GraphWindowsInTheSettingsCompileTheModelSilentlyAndReopen) {
    fixture::WriteModelFile(folder.file("a.qvl"), WithGraphWindows(kEquations));
    ASSERT_TRUE(Open(folder.file("a.qvl")));
    ASSERT_NE(doc->model, nullptr);
    EXPECT_EQ(doc->settingsText, "");  // applied to the new model
    EXPECT_EQ(doc->FindParam("k")->sym->param(), 3);
    ASSERT_EQ(doc->graphWindows.size(), 2u);
    const std::vector<COutputFrame*> frames(doc->graphWindows.begin(), doc->graphWindows.end());
    EXPECT_EQ(Rects(*doc), (std::vector<ui::Rect>{{10, 20, 410, 320}, {30, 40, 430, 340}}));
    EXPECT_TRUE(frames[0]->locked);
    EXPECT_EQ(frames[1]->paramPlot, doc->FindParam("k"));
    for (COutputFrame* frame : frames) EXPECT_TRUE(frame->IsVisibleFlag());
    // The graph windows are views: no Equations window is opened for them.
    EXPECT_EQ(doc->equationsWindow, nullptr);
}

TEST_F(ModelFileWindows, AFailingCompileOpensTheFileWithoutTheModelsWindows) {
    fixture::ModelFile m = WithGraphWindows("x' = = 2\r\n");
    m.parametersOpen = m.slidersOpen = true;
    fixture::WriteModelFile(folder.file("a.qvl"), m);
    ASSERT_TRUE(Open(folder.file("a.qvl")));  // and no message box
    EXPECT_EQ(doc->model, nullptr);
    EXPECT_TRUE(doc->graphWindows.empty());
    EXPECT_EQ(doc->paramWindow, nullptr);
    EXPECT_EQ(doc->sliderBar, nullptr);
    EXPECT_NE(doc->equationsWindow, nullptr);
    EXPECT_EQ(doc->settingsText, m.settings);  // kept for a later compile
}

TEST_F(ModelFileWindows, OpenSaveAndReopenKeepsTheWindowsAndWhatTheSettingsCarry) {
    fixture::ModelFile m = WithGraphWindows(kEquations);
    fixture::Settings s;
    s.parameters = {{"k", 3}};
    s.sliders = {{"c", 0, 5, 0.5, false, false}};
    s.graphWindows = {{fixture::Rect{10, 20, 410, 320}, "", true, false, {}, -1}};
    m.settings = fixture::SettingsText(s);
    m.parametersOpen = m.slidersOpen = m.notesOpen = true;
    m.parametersRect = {500, 10, 800, 300};
    m.slidersRect = {600, 400, 900, 500};
    m.notes.text = "notes";
    fixture::WriteModelFile(folder.file("a.qvl"), m);
    ASSERT_TRUE(Open(folder.file("a.qvl")));
    auto* params = dynamic_cast<CParamFrame*>(doc->paramWindow);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(GetSavedPlacement(*params).rect, (ui::Rect{500, 10, 800, 300}));
    ASSERT_NE(doc->sliderBar, nullptr);
    // The bar keeps the size its rows need; its place is the saved one.
    EXPECT_EQ(doc->sliderBar->GetRect().left, 600);
    EXPECT_EQ(doc->sliderBar->GetRect().top, 400);
    EXPECT_TRUE(doc->sliderBar->IsVisibleFlag());
    ASSERT_EQ(doc->sliders.size(), 1u);
    EXPECT_EQ(doc->sliderBar->rows.size(), 1u);

    // Changes made in the windows go into the saved file.
    doc->FindParam("c")->sym->param() = 4;
    ApplySavedPlacement(*doc->graphWindows.front(), {{50, 60, 450, 360}, 0}, false);
    doc->sliderBar->SetRect({610, 410, 910, 510});
    ASSERT_TRUE(doc->OnSaveDocument(folder.file("b.qvl")));
    ASSERT_TRUE(Open(folder.file("b.qvl")));
    EXPECT_EQ(Rects(*doc), (std::vector<ui::Rect>{{50, 60, 450, 360}}));
    EXPECT_TRUE(doc->graphWindows.front()->locked);
    ASSERT_NE(dynamic_cast<CParamFrame*>(doc->paramWindow), nullptr);
    EXPECT_EQ(GetSavedPlacement(*doc->paramWindow).rect, (ui::Rect{500, 10, 800, 300}));
    ASSERT_NE(doc->sliderBar, nullptr);
    EXPECT_EQ(doc->sliderBar->GetRect().left, 610);
    EXPECT_EQ(doc->sliderBar->GetRect().top, 410);
    EXPECT_EQ(doc->sliders.size(), 1u);
    EXPECT_EQ(doc->FindParam("k")->sym->param(), 3);
    EXPECT_EQ(doc->FindParam("c")->sym->param(), 4);
    ASSERT_NE(doc->notesWindow, nullptr);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ModelFileWindows, ARecompileDropsTheRunsAndTheOscilloscopeFollowsTheTrigger) {
    fixture::ModelFile m = WithGraphWindows(std::string(kEquations) + "trigger = x - 0.5\r\n");
    fixture::WriteModelFile(folder.file("a.qvl"), m);
    ASSERT_TRUE(Open(folder.file("a.qvl")));
    COutputFrame* timePlot = doc->graphWindows.front();
    ASSERT_EQ(timePlot->paramPlot, nullptr);
    EXPECT_FALSE(timePlot->tab.GetGraphBar().IsButtonHidden(ID_PAGE_OSCILLOSCOPE));
    timePlot->runs.push_back(RCPtr<::Run>(new ::Run(1)));

    doc->equations->text = kEquations;  // no trigger now
    ASSERT_TRUE(doc->Compile(true));
    EXPECT_EQ(doc->trigger, nullptr);
    ASSERT_EQ(doc->graphWindows.size(), 2u);
    for (COutputFrame* frame : doc->graphWindows) {
        EXPECT_TRUE(frame->runs.empty());
        EXPECT_TRUE(frame->tab.GetGraphBar().IsButtonHidden(ID_PAGE_OSCILLOSCOPE));
    }
}

}  // namespace
