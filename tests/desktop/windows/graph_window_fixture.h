// The fixture of the graph window tests: a hidden main frame, a model
// document with a small model, scripted message boxes and a temporary
// profile; the document's window seam installed.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <list>
#include <vector>

#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run.h"
#include "desktop/windows/document_windows.h"
#include "desktop/windows/graph/graph_frame.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

class GraphWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = new ui::MdiFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        uiApp.SetMainWnd(main);
        doc = new CQuorvelDoc;
        doc->SetTitle("Model1");
        doc->equations->text = "x' = -x\nINIT x = 1\n";
    }
    void TearDown() override {
        main->DestroyWindow();
        delete doc;
        ui::MessageLoop::Main().Reset();
    }
    // Gives the window runs of these numbers (shared with nobody).
    static void Hold(COutputFrame* frame, std::initializer_list<int> numbers) {
        for (int n : numbers) frame->runs.push_back(RCPtr<::Run>(new ::Run(n)));
    }
    // New runs of these numbers and parameter-plot setting.
    static std::vector<RCPtr<::Run>> Runs(std::initializer_list<int> numbers, const ParamRecord* setting = nullptr) {
        std::vector<RCPtr<::Run>> made;
        for (int n : numbers) made.push_back(RCPtr<::Run>(new ::Run(n, setting)));
        return made;
    }
    // A parameter of the compiled model to sweep in a parameter plot.
    const ParamRecord* Sweep() {
        EXPECT_TRUE(doc->EnsureCompiled(false));
        EXPECT_FALSE(doc->params.empty());
        return doc->params.empty() ? nullptr : &doc->params.front();
    }
    static std::vector<int> Numbers(const COutputFrame* frame) {
        std::vector<int> numbers;
        for (const RCPtr<::Run>& run : frame->runs) numbers.push_back(run->number);
        return numbers;
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    DocumentWindows windows;
    ui::App uiApp;
    ui::MdiFrame* main = nullptr;
    CQuorvelDoc* doc = nullptr;
};
