// A main frame and equation views in hidden child frames, with a scripted
// application, for the editor's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "desktop/document/child_frame.h"
#include "desktop/document/editor/chem_rxn_interface.h"
#include "desktop/document/editor/equation_view.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/chemrxn.h"
#include "platform/ole/class_registry.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace editor_test {

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RegisterChemRxnClass(), 0);
        main = new ui::MdiFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        uiApp.SetMainWnd(main);
    }
    void TearDown() override {
        main->DestroyWindow();
        ui::MessageLoop::Main().Reset();
        ole::RevokeClass(CLSID_ChemRxn);
    }
    // A view of the document in a hidden frame of that kind.
    CEquationView* OpenView(uint32_t kind, CQuorvelDoc* doc = nullptr) {
        if (!doc) doc = &this->doc;
        ui::CreateContext context{[] { return new CEquationView; }, doc, nullptr};
        auto* frame = new CChildFrame;
        EXPECT_TRUE(frame->LoadFrame(kind, ui::kWsCaption, main, &context));
        frame->InitialUpdateFrame(doc, false);
        return dynamic_cast<CEquationView*>(frame->GetActiveView());
    }
    // Runs and deletes the messages the views queued, oldest first.
    void RunQueued() {
        std::vector<QMsg*> posted;
        posted.swap(app.posted);
        for (QMsg* m : posted) {
            m->Execute();
            delete m;
        }
    }
    // A new server object holding the reaction.
    static ole::ComPtr<ole::IOleObject> ReactionObject(int number, const char* left, const char* right) {
        auto server = ole::CreateInstance<IChemRxn>(CLSID_ChemRxn);
        chemrxn::rxn r;
        r.number = number;
        r.left = chemrxn::parse(left);
        r.right = chemrxn::parse(right);
        r.kf = 1;
        r.kr = 0;
        server->SetRxn(r);
        return ole::Query<ole::IOleObject>(server);
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    ui::App uiApp;
    ui::MdiFrame* main = nullptr;
    CQuorvelDoc doc;
};

}  // namespace editor_test
