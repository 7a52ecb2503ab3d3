// The natives that host the front end's AWT frames in the workbench and
// place them, on a real virtual machine: the document of a flowchart
// object, the window of an AWT peer, embedding on the main thread, from a
// Java thread and from the AWT window's own thread, the frame's rectangle,
// activation, showing, the main window's switch and the default bounds.
#include <gtest/gtest.h>

#include <memory>

#include "desktop/document/common/qmsg.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/java/bridge.h"
#include "platform/ui/app.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/desktop/java/frontend_folder.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

class FrameNativesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_FRONT_END();
        java = std::make_unique<Java>(front.ClassPath());
        env = java->Env();
        main = new ui::MdiFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        uiApp.SetMainWnd(main);
        docs = new ui::DocTemplate(IDR_MODEL_TYPE, [] { return new CQuorvelDoc; });
        uiApp.AddDocTemplate(docs);
    }
    void TearDown() override {
        if (!java) return;
        main->DestroyWindow();
        while (!docs->GetDocuments().empty()) delete docs->GetDocuments().back();
        for (QMsg* m : app.TakePosted()) delete m;
        ui::MessageLoop::Main().Reset();
    }

    // An open document of the template, with a flowchart of its own when
    // asked.
    CQuorvelDoc* OpenDocument(bool flowchart) {
        auto* doc = new CQuorvelDoc;
        docs->AddDocument(doc);
        if (flowchart) doc->flowchart = NewFlowchart();
        return doc;
    }
    GlobalRef NewFlowchart() {
        GlobalRef cls = java->FindClass("qz/Document");
        return java->NewObject(cls, java->GetMethodID(cls, "<init>", "()V"));
    }
    // FindDocument through a reference of its own to the object, so that
    // identity, not the reference, decides.
    CQuorvelDoc* Find(const GlobalRef& object) {
        jobject local = env->NewLocalRef(static_cast<jobject>(object.get()));
        CQuorvelDoc* found = Java::FindDocument(env, local);
        if (local) env->DeleteLocalRef(local);
        return found;
    }

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    ui::App uiApp;
    java_test::FrontEndFolder front;
    std::unique_ptr<Java> java;
    JNIEnv* env = nullptr;
    ui::MdiFrame* main = nullptr;
    ui::DocTemplate* docs = nullptr;
};

TEST_F(FrameNativesTest, AFlowchartObjectFindsTheOpenDocumentThatHoldsIt) {
    CQuorvelDoc* plain = OpenDocument(false);
    CQuorvelDoc* first = OpenDocument(true);
    CQuorvelDoc* second = OpenDocument(true);
    ASSERT_TRUE(plain && first && second);
    EXPECT_EQ(Find(first->flowchart), first);
    EXPECT_EQ(Find(second->flowchart), second);
    EXPECT_EQ(Find(NewFlowchart()), nullptr);  // of no document
    EXPECT_EQ(Find(GlobalRef()), nullptr);     // null
    // A closed document is found no more; its object is held here only.
    const GlobalRef closed = second->flowchart;
    delete second;
    EXPECT_EQ(Find(closed), nullptr);
    EXPECT_EQ(Find(first->flowchart), first);
    EXPECT_EQ(closed.use_count(), 1);  // the lookup kept no copy
    EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
