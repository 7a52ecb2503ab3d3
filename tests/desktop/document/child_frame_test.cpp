// The child frame of every document window: its caption, its frame-window
// answer during a print preview, the slider bar on activation and the
// application's notice when it closes.
#include "desktop/document/child_frame.h"

#include <gtest/gtest.h>

#include "desktop/document/quorvel_doc.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/view.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

using Calls = std::vector<std::string>;

class ChildFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = new ui::MdiFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        uiApp.SetMainWnd(main);
    }
    void TearDown() override {
        // The documents are members and are released only after TearDown, so they are still alive
        // while the main frame goes.
        main->DestroyWindow();
        // The main loop is shared by the whole process; the reset keeps what one test left in it
        // from reaching the next.
        ui::MessageLoop::Main().Reset();
    }
    CQuorvelDoc* NewDoc(const std::string& title, intptr_t sliderBar) {
        docs.push_back(std::make_unique<CQuorvelDoc>());
        docs.back()->SetTitle(title);
        // The number becomes the pointer's value, with no slider bar behind it. 0 means none; any
        // other number turns up again in the recorded calls and tells the bars apart.
        docs.back()->sliderBar = reinterpret_cast<SliderBar*>(sliderBar);
        return docs.back().get();
    }
    // A hidden frame with a view of the document (none: no view at all).
    CChildFrame* Open(CQuorvelDoc* doc) {
        ui::CreateContext context{[] { return new ui::View; }, doc, nullptr};
        auto* frame = new CChildFrame;
        // EXPECT is used because ASSERT needs a function that returns void. Without a document no
        // create context is passed, and so no view is made.
        EXPECT_TRUE(frame->LoadFrame(IDR_PARAMETERS, ui::kWsCaption, main, doc ? &context : nullptr));
        frame->InitialUpdateFrame(doc, false);
        return frame;
    }

    // The documents are declared last and so are destroyed first, while the services and the
    // application are still there.
    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    desktop_test::RecordingServices services;
    ui::App uiApp;
    ui::MdiFrame* main = nullptr;
    std::vector<std::unique_ptr<CQuorvelDoc>> docs;
};

TEST_F(ChildFrameTest, TheCaptionIsTheDocumentTitleAndTheSuffix) {
    CQuorvelDoc* doc = NewDoc("a.qvl", 0);
    CChildFrame* frame = Open(doc);
    // Until it is set, the suffix is the title from the frame's resource, IDR_PARAMETERS.
    EXPECT_EQ(frame->GetTitleSuffix(), "Parameters");
    EXPECT_EQ(frame->GetWindowText(), "a.qvl - Parameters");
    frame->SetTitleSuffix("Runs 1-3: x, y vs. TIME");
    EXPECT_EQ(frame->GetWindowText(), "a.qvl - Runs 1-3: x, y vs. TIME");
    // Only the document is touched here, yet the frame's caption follows and keeps its own suffix.
    doc->SetTitle("b.qvl");
    EXPECT_EQ(frame->GetWindowText(), "b.qvl - Runs 1-3: x, y vs. TIME");
}

TEST_F(ChildFrameTest, AFrameWithoutADocumentKeepsTheFrameworksCaption) {
    CChildFrame* frame = Open(nullptr);
    EXPECT_EQ(frame->GetWindowText(), "Parameters");
    frame->SetTitleSuffix("Other");
    EXPECT_EQ(frame->GetWindowText(), "Parameters");
    // The suffix is stored even though the caption does not show it.
    EXPECT_EQ(frame->GetTitleSuffix(), "Other");
}

TEST_F(ChildFrameTest, APrintPreviewMakesTheFrameNoFrameWindow) {
    CChildFrame* frame = Open(nullptr);
    EXPECT_TRUE(frame->IsFrameWnd());
    frame->previewFlag = 1;
    EXPECT_FALSE(frame->IsFrameWnd());
    frame->previewFlag = 0;
    EXPECT_TRUE(frame->IsFrameWnd());
}

TEST_F(ChildFrameTest, TheSliderBarFollowsActivationBetweenDocuments) {
    CQuorvelDoc* a = NewDoc("a", 1);
    CQuorvelDoc* b = NewDoc("b", 2);
    CChildFrame* a1 = Open(a);
    CChildFrame* a2 = Open(a);
    CChildFrame* b1 = Open(b);
    CChildFrame* none = Open(nullptr);
    a1->MDIActivate();
    // The recorded call holds the bar's number and then 1 for show or 0 for hide.
    EXPECT_EQ(services.calls, (Calls{"ShowSliderBar(1,1)"}));
    services.calls.clear();
    a2->MDIActivate();  // the same document: the bar stays
    EXPECT_TRUE(services.calls.empty());
    b1->MDIActivate();
    // The order matters: the bar of the document left behind is hidden before the new one is
    // shown.
    EXPECT_EQ(services.calls, (Calls{"ShowSliderBar(1,0)", "ShowSliderBar(2,1)"}));
    services.calls.clear();
    none->MDIActivate();
    // A frame without a document has no bar to show, so the only call hides the last one.
    EXPECT_EQ(services.calls, (Calls{"ShowSliderBar(2,0)"}));
}

TEST_F(ChildFrameTest, ADocumentWithoutASliderBarIgnoresActivation) {
    CChildFrame* frame = Open(NewDoc("a", 0));
    frame->MDIActivate();
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(ChildFrameTest, DestroyingAFrameTellsTheApplication) {
    CChildFrame* frame = Open(NewDoc("a", 0));
    frame->DestroyWindow();
    // The frame is compared by address only and is not used after DestroyWindow.
    EXPECT_EQ(app.closedFrames, (std::vector<CChildFrame*>{frame}));
}

}  // namespace
