// Graph windows in the document settings: a replaced model re-applies the
// windows' records to the windows that are open, a text with rectangles
// creates its windows, and surplus first records pair with no window.
#include "desktop/windows/graph/graph_frame_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "desktop/document/common/window_helpers.h"
#include "desktop/document/file/document_settings.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/document_windows.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/desktop/settings_text_fixture.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// The parameters stand in the order a, b. The first test recompiles with b ahead of a, so a
// plotted parameter has to be found again by name; its old position or an old pointer would not
// do.
const char* const kEquations = "x' = -a*x\nINIT x = 1\na = 2\nb = 3\n";

class GraphFrameRecordTest : public ::testing::Test {
protected:
    // The frame is loaded and made the main window before any graph window is created, and the
    // document is compiled here because FindParam in the tests needs a model.
    void SetUp() override {
        main = new ui::MdiFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        uiApp.SetMainWnd(main);
        doc = new CQuorvelDoc;
        doc->SetTitle("Model1");
        doc->equations->text = kEquations;
        ASSERT_TRUE(doc->Compile(true));
    }
    // The main window goes first, while the document that its graph windows refer to still exists;
    // the message loop is reset last, when neither is left.
    void TearDown() override {
        main->DestroyWindow();
        delete doc;
        ui::MessageLoop::Main().Reset();
    }
    // Copies the document's list, so that a test can index the windows and compare the same
    // pointers after the list may have changed. Index 0 is the window activated last, not the one
    // created first.
    std::vector<COutputFrame*> Windows() const { return {doc->graphWindows.begin(), doc->graphWindows.end()}; }

    // These members are built in this order before SetUp and destroyed in reverse after TearDown,
    // so the profile and the scripted boxes outlive the application objects declared below them.
    test_support::TempProfile profile;
    test_support::ScriptedMessageBoxes boxes;
    desktop_test::TestApp app;
    DocumentWindows windows;
    ui::App uiApp;
    ui::MdiFrame* main = nullptr;
    CQuorvelDoc* doc = nullptr;
};

// Gives each of three windows a different state, saves it, recompiles, undoes part of the state
// and reads the text back. The records hold no rectangles here, so they can only be applied to
// windows that are already open.
TEST_F(GraphFrameRecordTest, ARecompileReappliesEveryWindowsRecord) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(COutputFrame::Create(doc, {}, true), nullptr);
    const std::vector<COutputFrame*> before = Windows();
    ASSERT_EQ(before.size(), 3u);
    before[0]->SetParamPlot(doc->FindParam("b"));
    before[0]->locked = true;
    before[1]->overlay = true;
    // The second page has to exist before GetPage(1) can be used on the next line; a failed add
    // ends the test here instead of dereferencing null.
    ASSERT_NE(before[2]->tab.GetOrAddPage(1), nullptr);
    before[2]->tab.GetPage(1)->SetAxisLabel(COutputView::kLeftY, "amount");
    before[2]->tab.SetCurSel(1);
    before[2]->tab.SelectPage();

    // False leaves the rectangles out of the text; the next test passes true to get them.
    const std::string text = DocSettings::Write(*doc, false);
    // Both the order of the parameters and the value of a differ from the first model, so the
    // pointer from FindParam("b") must be looked up anew after the compile.
    doc->equations->text = "x' = -a*x\nINIT x = 1\nb = 3\na = 5\n";
    ASSERT_TRUE(doc->Compile(true));
    // The switches and the selected page are moved away from what was saved; otherwise the checks
    // below would pass even if Read did nothing.
    before[0]->locked = false;
    before[1]->overlay = false;
    before[2]->tab.SetCurSel(0);
    DocSettings::Read(text, *doc);

    // The same pointers in the same order: the records were applied in place, and no window was
    // created, destroyed or brought to the front.
    EXPECT_EQ(Windows(), before);
    EXPECT_EQ(before[0]->paramPlot, doc->FindParam("b"));
    EXPECT_TRUE(before[0]->locked);
    // The switches that were left off are checked too, since a record paired with the neighbouring
    // window would turn on the wrong one.
    EXPECT_FALSE(before[0]->overlay);
    EXPECT_EQ(before[1]->paramPlot, nullptr);
    EXPECT_TRUE(before[1]->overlay);
    EXPECT_EQ(before[2]->tab.GetPageCount(), 2);
    EXPECT_EQ(before[2]->tab.GetCurSel(), 1);
    EXPECT_EQ(before[2]->tab.GetPage(1)->GetAxisLabel(COutputView::kLeftY), "amount");
    // The label's text is not enough: it must also count as set by the user, or it would be
    // treated as a default label.
    EXPECT_FALSE(before[2]->tab.GetPage(1)->IsDefaultLabel(COutputView::kLeftY));
    // The tool bars follow the restored switches and pages.
    EXPECT_TRUE(before[0]->tab.GetGraphBar().IsButtonChecked(ID_GRAPH_LOCK));
    // This window is both locked and plotting a parameter, and its buttons must show that state
    // without a further command.
    EXPECT_FALSE(before[0]->tab.GetRunBar().IsButtonEnabled(ID_GRAPH_RUN_MODEL));
    EXPECT_TRUE(before[0]->tab.GetGraphBar().IsButtonHidden(ID_PAGE_FFT));
    EXPECT_TRUE(before[1]->tab.GetGraphBar().IsButtonChecked(ID_GRAPH_OVERLAY));
    EXPECT_EQ(before[2]->tab.GetItemText(1), "Page 2");
    EXPECT_EQ(before[2]->GetActiveView(), before[2]->tab.GetPage(1));
    EXPECT_TRUE(before[2]->tab.GetGraphBar().IsButtonEnabled(ID_PAGE_DELETE));
}

// No window is open at the start, so each record with a rectangle has to create its own, in the
// order of the records.
TEST_F(GraphFrameRecordTest, ATextWithRectanglesCreatesItsWindowsThere) {
    fixture::Settings s;
    // After the rectangle come the parameter's name, the locked switch and the overlay switch, as
    // the checks below read them back. The name "gone" matches no parameter of the model.
    s.graphWindows = {{fixture::Rect{10, 20, 310, 220}, "a", true, false, {}, -1},
                      {fixture::Rect{30, 40, 330, 240}, "", false, true, {}, -1},
                      {fixture::Rect{50, 60, 350, 260}, "gone", false, false, {}, -1}};
    DocSettings::Read(fixture::SettingsText(s), *doc);
    const std::vector<COutputFrame*> made = Windows();
    ASSERT_EQ(made.size(), 3u);
    for (COutputFrame* frame : made) EXPECT_TRUE(frame->IsVisibleFlag());
    // Shown from the last to the first: the first is the newest activated.
    EXPECT_EQ(GetSavedPlacement(*made[0]).rect, (ui::Rect{10, 20, 310, 220}));
    EXPECT_EQ(made[0]->paramPlot, doc->FindParam("a"));
    EXPECT_TRUE(made[0]->locked);
    EXPECT_EQ(GetSavedPlacement(*made[2]).rect, (ui::Rect{50, 60, 350, 260}));
    EXPECT_EQ(made[2]->paramPlot, nullptr);  // names no parameter
    EXPECT_TRUE(made[1]->overlay);

    // Saved with rectangles, the text holds them again.
    const std::string saved = DocSettings::Write(*doc, true);
    // The pointers in made are not used after this loop. With the list empty again, the windows
    // checked below can only come from the rectangles in the saved text.
    for (COutputFrame* frame : made) frame->DestroyWindow();
    DocSettings::Read(saved, *doc);
    ASSERT_EQ(doc->graphWindows.size(), 3u);
    EXPECT_EQ(GetSavedPlacement(*doc->graphWindows.back()).rect, (ui::Rect{50, 60, 350, 260}));
}

// Pairing is counted from the end: with three records and two windows, the first 3 - 2 = 1 record
// is skipped, record 1 goes to open[0] and record 2 to open[1].
TEST_F(GraphFrameRecordTest, SurplusFirstRecordsPairWithNoWindow) {
    for (int i = 0; i < 2; ++i) ASSERT_NE(COutputFrame::Create(doc, {}, true), nullptr);
    const std::vector<COutputFrame*> open = Windows();
    fixture::Settings s;
    // The surplus record has both switches on, so it would fail a check on whichever window took
    // it: open[0] must stay unlocked and open[1] without overlay.
    s.graphWindows = {{std::nullopt, "", true, true, {}, -1},
                      {std::nullopt, "", false, true, {}, -1},
                      {std::nullopt, "", true, false, {}, -1}};
    DocSettings::Read(fixture::SettingsText(s), *doc);
    EXPECT_EQ(Windows(), open);  // no rectangle, no new window
    EXPECT_FALSE(open[0]->locked);
    EXPECT_TRUE(open[0]->overlay);
    EXPECT_TRUE(open[1]->locked);
    EXPECT_FALSE(open[1]->overlay);
}

}  // namespace
