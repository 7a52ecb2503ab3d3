// Graph windows as the document sees them: their list ordered by activation,
// pages, the runs they hold and the question before runs are lost; the
// page's axis labels in the model file; the Parameters window and the
// slider bar.
#include "desktop/windows/graph/graph_frame.h"

#include <gtest/gtest.h>

#include <sstream>

#include "desktop/document/file/item_stream.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/run.h"
#include "desktop/windows/document_windows.h"
#include "desktop/windows/graph/output_view.h"
#include "desktop/windows/params/param_frame.h"
#include "desktop/windows/params/slider_bar.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

using Frames = std::list<COutputFrame*>;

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

    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    DocumentWindows windows;
    ui::App uiApp;
    ui::MdiFrame* main = nullptr;
    CQuorvelDoc* doc = nullptr;
};

TEST_F(GraphWindowsTest, WindowsEnterTheListWhenActivatedNewestFirstAndLeaveWhenDestroyed) {
    COutputFrame* a = COutputFrame::Create(doc, {}, false);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(doc->graphWindows.empty());  // not activated yet
    COutputFrame* b = COutputFrame::Create(doc, {}, true);
    EXPECT_EQ(doc->graphWindows, (Frames{b}));
    a->MDIActivate();
    EXPECT_EQ(doc->graphWindows, (Frames{a, b}));
    COutputFrame* c = COutputFrame::Create(doc, {}, true);
    EXPECT_EQ(doc->graphWindows, (Frames{c, a, b}));
    b->MDIActivate();
    EXPECT_EQ(doc->graphWindows, (Frames{b, c, a}));
    a->DestroyWindow();
    EXPECT_EQ(doc->graphWindows, (Frames{b, c}));
    b->DestroyWindow();
    EXPECT_EQ(doc->graphWindows, (Frames{c}));
}

TEST_F(GraphWindowsTest, NewWindowCompilesAndOpensAShownGraphWindow) {
    EXPECT_TRUE(doc->ExecuteCommand(ID_GRAPH_NEW_WINDOW));
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    COutputFrame* frame = doc->graphWindows.front();
    EXPECT_NE(doc->model, nullptr);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(frame->IsVisibleFlag());
    EXPECT_EQ(main->MDIGetActive(), frame);
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    EXPECT_FALSE(frame->locked);
    EXPECT_FALSE(frame->overlay);
    EXPECT_EQ(frame->paramPlot, nullptr);
}

TEST_F(GraphWindowsTest, AWindowStartsWithOnePageAndPlacesItselfWithoutShowing) {
    COutputFrame* frame = COutputFrame::Create(doc, {20, 30, 420, 330}, false);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->IsVisibleFlag());
    EXPECT_EQ(frame->GetWindowRect(), (ui::Rect{20, 30, 420, 330}));
    COutputView* first = frame->tab.GetPage(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(frame->GetActiveView(), first);
    EXPECT_EQ(first->GetDocument(), doc);
    EXPECT_EQ(frame->tab.GetPage(1), nullptr);
    EXPECT_EQ(frame->tab.GetOrAddPage(2), nullptr);
    COutputView* second = frame->tab.GetOrAddPage(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(frame->tab.GetPage(1), second);
    EXPECT_EQ(frame->tab.GetOrAddPage(0), first);
    EXPECT_EQ(frame->tab.GetPageCount(), 2);
}

TEST_F(GraphWindowsTest, TheLatestRunIsTheHighestLastRunOfAnyWindow) {
    COutputFrame* a = COutputFrame::Create(doc, {}, true);
    COutputFrame* b = COutputFrame::Create(doc, {}, true);
    EXPECT_FALSE(doc->GetLatestRun());
    EXPECT_TRUE(doc->SaveModified());  // no runs: nothing asked
    Hold(a, {5, 2});
    Hold(b, {3});
    ASSERT_TRUE(doc->GetLatestRun());
    EXPECT_EQ(doc->GetLatestRun()->number, 3);  // the last runs are 2 and 3
    boxes.Expect("All runs in Model1 will be discarded.", ui::Button::Cancel);
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_EQ(a->runs.size(), 2u);
}

TEST_F(GraphWindowsTest, RunRangesNameTheRunsAWindowHolds) {
    struct Case {
        std::initializer_list<int> numbers;
        const char* text;
    } cases[] = {
        {{1, 2, 3}, "Runs 1-3"}, {{2, 5}, "Runs 2,5"}, {{1, 2, 4}, "Runs 1..4"}, {{7}, "Run 7"}, {{}, ""},
    };
    for (const Case& c : cases) {
        COutputFrame* frame = COutputFrame::Create(doc, {}, false);
        Hold(frame, c.numbers);
        EXPECT_EQ(frame->RunRangeText(false), c.text);
        frame->DestroyWindow();
    }
}

TEST_F(GraphWindowsTest, ClosingAsksOnlyForRunsNoOtherWindowHolds) {
    COutputFrame* a = COutputFrame::Create(doc, {}, true);
    COutputFrame* b = COutputFrame::Create(doc, {}, true);
    Hold(a, {3, 4});
    b->runs = a->runs;  // all shared
    EXPECT_TRUE(a->ConfirmClose());
    b->runs.clear();
    boxes.Expect("Runs 3-4 will be discarded if this window is closed.", ui::Button::Cancel);
    EXPECT_FALSE(doc->CanCloseFrame(a));
    EXPECT_FALSE(doc->IsModified());
    boxes.Expect("Runs 3-4 will be discarded if this window is closed.", ui::Button::Ok);
    EXPECT_TRUE(doc->CanCloseFrame(a));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(GraphWindowsTest, DiscardedRunsLeaveOtherWindowsUnlessTheyAreLocked) {
    COutputFrame* source = COutputFrame::Create(doc, {}, false);
    COutputFrame* open = COutputFrame::Create(doc, {}, false);
    COutputFrame* locked = COutputFrame::Create(doc, {}, false);
    Hold(source, {1, 2});
    open->runs = source->runs;
    locked->runs = source->runs;
    locked->locked = true;
    open->DiscardRunsOf(*source, false);
    locked->DiscardRunsOf(*source, true);
    ASSERT_EQ(open->runs.size(), 1u);
    EXPECT_EQ(open->runs.front()->number, 1);
    EXPECT_EQ(locked->runs.size(), 2u);
    open->DiscardRunsOf(*source, true);
    EXPECT_TRUE(open->runs.empty());
}

TEST_F(GraphWindowsTest, APageKeepsItsAxisLabelsInItsRecord) {
    COutputFrame* frame = COutputFrame::Create(doc, {}, false);
    COutputView* page = frame->tab.GetPage(0);
    page->SetAxisLabel(COutputView::kLeftY, "<height> (m)");
    EXPECT_FALSE(page->IsDefaultLabel(COutputView::kLeftY));
    EXPECT_TRUE(page->IsDefaultLabel(COutputView::kX));
    std::stringstream bytes;
    {
        ItemWriter top(bytes);
        page->StoreState(top, 0);
        top.Close();
    }
    ItemReader top(bytes);
    ItemReader record(top, 0);
    ASSERT_FALSE(record.Empty());
    ItemReader label(record, 18);
    EXPECT_FALSE(label.GetBool(0, true));
    EXPECT_EQ(label.GetString(1), "<height> (m)");
    EXPECT_EQ(ItemReader(record, 17).TypeOf(1), ItemReader::kNoItem);  // a default label stores no text

    COutputView* other = frame->tab.GetOrAddPage(1);
    other->SetAxisLabel(COutputView::kX, "time");
    other->LoadState(top, 0);
    EXPECT_TRUE(other->IsDefaultLabel(COutputView::kX));
    EXPECT_EQ(other->GetAxisLabel(COutputView::kLeftY), "<height> (m)");
    other->ResetAxisLabel(COutputView::kLeftY);
    EXPECT_TRUE(other->IsDefaultLabel(COutputView::kLeftY));
}

TEST_F(GraphWindowsTest, TheSliderBarFollowsItsDocument) {
    doc->sliderBar = new SliderBar(doc);
    SliderBar* bar = doc->sliderBar;
    EXPECT_EQ(bar->GetWindowText(), "Model1 - Sliders");
    doc->SetTitle("a.qvl");
    EXPECT_EQ(bar->GetWindowText(), "a.qvl - Sliders");
    bar->SetRect({5, 6, 105, 56});
    EXPECT_EQ(bar->GetRect(), (ui::Rect{5, 6, 105, 56}));
    COutputFrame* frame = COutputFrame::Create(doc, {}, true);  // activation shows the bar
    EXPECT_TRUE(bar->IsVisibleFlag());
    frame->DestroyWindow();  // the last window goes: the bar hides
    EXPECT_FALSE(bar->IsVisibleFlag());
    bar->DestroyWindow();
    EXPECT_EQ(doc->sliderBar, nullptr);
    EXPECT_EQ(doc->sliderRect, (ui::Rect{5, 6, 105, 56}));
}

TEST_F(GraphWindowsTest, DestroyingTheDocumentDestroysItsSliderBar) {
    doc->sliderBar = new SliderBar(doc);
    const ui::Handle handle = doc->sliderBar->GetSafeHwnd();
    delete doc;
    doc = nullptr;
    EXPECT_FALSE(ui::Window::IsWindow(handle));
}

TEST_F(GraphWindowsTest, AWindowThatOutlivesItsDocumentClosesSafely) {
    COutputFrame* frame = COutputFrame::Create(doc, {}, true);
    delete doc;
    doc = nullptr;
    frame->DestroyWindow();
    EXPECT_TRUE(main->GetMdiClient().GetMdiChildren().empty());
}

TEST_F(GraphWindowsTest, TheParametersWindowIsAWindowOfTheDocument) {
    CParamFrame* params = CParamFrame::Create(doc, {0, 0, 200, 300});
    ASSERT_NE(params, nullptr);
    doc->paramWindow = params;
    EXPECT_EQ(params->GetWindowText(), "Model1 - Parameters");
    EXPECT_EQ(params->GetWindowRect(), (ui::Rect{0, 0, 200, 300}));
    ASSERT_NE(params->GetParamView(), nullptr);
    params->GetParamView()->EnableControls(false);
    windows.EndRunningState(*doc);
    EXPECT_TRUE(params->GetParamView()->controlsEnabled);
    params->ValidateRect();
    doc->RefreshNumbers();
    EXPECT_TRUE(params->GetUpdateRect());
}

}  // namespace
