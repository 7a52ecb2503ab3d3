// The fixture of the parameter window tests: a hidden main frame with a
// status bar, a model document compiled from a test's equations, scripted
// message boxes and dialogs, a temporary profile and the window seam.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/document/quorvel_doc.h"
#include "desktop/document/param_value.h"
#include "desktop/windows/document_windows.h"
#include "desktop/windows/params/param_commands.h"
#include "desktop/windows/params/param_frame.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/status_bar.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_dialogs.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

// Parameters k = 5, c = 0.03 and z = 0 over a decay; Euler's method.
inline const char kParamModel[] =
    "METHOD euler\nSTOPTIME = 10\nDT = 0.02\nk = 5\nc = 0.03\nz = 0\nx' = -k*x + c + z\nINIT x = 1\n";

class ParamWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = new ui::MdiFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        main->MoveWindow({100, 50, 1100, 850});
        ASSERT_TRUE(statusBar.CreateBar(main, ui::kWsVisible, IDW_STATUS_BAR));
        statusBar.SetIndicators({ID_SEPARATOR});
        uiApp.SetMainWnd(main);
        NewDocument();
    }
    // A new untouched document titled a.qvl in place of the old one.
    void NewDocument() {
        delete doc;
        doc = new CQuorvelDoc;
        doc->SetTitle("a.qvl");
        frame = nullptr;
    }
    void TearDown() override {
        uiApp.SetMainWnd(nullptr);
        delete doc;
        main->DestroyWindow();
        ui::MessageLoop::Main().Reset();
    }
    // Compiles the equations into the document's model.
    void Compile(const std::string& equations = kParamModel) {
        doc->equations->text = equations;
        ASSERT_TRUE(doc->EnsureCompiled(false));
    }
    // Opens the Parameters window as the document does.
    CParamView& Open(const ui::Rect& saved = {}) {
        frame = CParamFrame::Create(doc, saved);
        EXPECT_NE(frame, nullptr);
        doc->paramWindow = frame;
        return *frame->GetParamView();
    }
    // The display names the list shows, in order.
    static std::vector<std::string> Listed(const CParamView& view) {
        std::vector<std::string> names;
        for (int i = 0; i < view.paramList.GetCount(); ++i) names.push_back(view.paramList.GetRecord(i)->sym->name);
        return names;
    }
    static int IndexOf(const CParamView& view, const std::string& name) {
        for (int i = 0; i < view.paramList.GetCount(); ++i)
            if (view.paramList.GetRecord(i)->sym->name == name) return i;
        return -1;
    }
    ParamRecord& Param(const std::string& name) { return *doc->FindParam(name); }
    double Value(const std::string& name) { return LoadParam(*Param(name).sym); }
    std::string StatusText() const { return statusBar.GetPaneText(0); }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    test_support::ScriptedDialogs dialogs;
    desktop_test::TestApp app;
    DocumentWindows windows;
    ui::App uiApp;
    ui::StatusBar statusBar;
    ui::MdiFrame* main = nullptr;
    CQuorvelDoc* doc = nullptr;
    CParamFrame* frame = nullptr;
};
