// A graph window's page tabs and tool bars: pages added, selected and
// deleted, the buttons that mirror a page, the run buttons during a run,
// table mode, the Data Points rule and the run strip.
#include "desktop/windows/graph/page_tabs.h"

#include <gtest/gtest.h>

#include "desktop/windows/graph/output_view.h"
#include "platform/gfx/recording_dc.h"
#include "platform/ui/display.h"
#include "platform/ui/system_colours.h"
#include "platform/ui/window_font.h"
#include "platform/ui/message.h"
#include "tests/desktop/windows/graph_window_fixture.h"

namespace {

// Opens a fresh window with one page for each test. The tests mostly work by clicking tabs and
// tool bar buttons, so the command handling behind them runs as well.
class PageTabsTest : public GraphWindowsTest {
protected:
    void SetUp() override {
        GraphWindowsTest::SetUp();
        frame = COutputFrame::Create(doc, {}, true);
        ASSERT_NE(frame, nullptr);
        // Clears any mark left by the setup, so that a later IsModified answers for the test's own
        // steps.
        doc->SetModifiedFlag(false);
    }
    COutputTab& tab() { return frame->tab; }
    ui::ToolBarEx& bar() { return frame->tab.GetGraphBar(); }
    std::vector<std::string> TabLabels() {
        std::vector<std::string> labels;
        for (int i = 0; i < tab().GetItemCount(); ++i) labels.push_back(tab().GetItemText(i));
        return labels;
    }

    COutputFrame* frame = nullptr;
};

using Labels = std::vector<std::string>;

// Delete Page is enabled only while a second page exists, so the button cannot remove the last
// one. A new page is selected at once and becomes the active view, and the page before it is
// hidden.
TEST_F(PageTabsTest, ANewWindowHasOnePageAndDeletePageWaitsForASecond) {
    EXPECT_EQ(TabLabels(), (Labels{"Page 1"}));
    EXPECT_EQ(frame->GetActiveView(), tab().GetPage(0));
    EXPECT_FALSE(bar().IsButtonEnabled(ID_PAGE_DELETE));
    bar().ClickButton(ID_PAGE_NEW);
    EXPECT_EQ(TabLabels(), (Labels{"Page 1", "Page 2"}));
    EXPECT_EQ(tab().GetCurSel(), 1);
    EXPECT_EQ(frame->GetActiveView(), tab().GetPage(1));
    EXPECT_TRUE(tab().GetPage(1)->IsVisibleFlag());
    EXPECT_FALSE(tab().GetPage(0)->IsVisibleFlag());
    EXPECT_TRUE(bar().IsButtonEnabled(ID_PAGE_DELETE));
    EXPECT_TRUE(doc->IsModified());
    bar().ClickButton(ID_PAGE_DELETE);
    EXPECT_EQ(TabLabels(), (Labels{"Page 1"}));
    EXPECT_FALSE(bar().IsButtonEnabled(ID_PAGE_DELETE));
}

// Labels follow the position, not the page: with the second of three pages deleted, the third
// moves to index 1 and is now called Page 2. The selected index stays 1 and so shows the page that
// came after the deleted one.
TEST_F(PageTabsTest, DeletingAMiddlePageKeepsTheLabelsAndShowsTheNextPage) {
    tab().GetOrAddPage(1);
    COutputView* third = tab().GetOrAddPage(2);
    // The handle is taken beforehand because the page must not be used once it is deleted, while a
    // handle can still be tested with IsWindow.
    const ui::Handle second = tab().GetPage(1)->GetSafeHwnd();
    tab().ClickTab(1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(frame->GetActiveView(), tab().GetPage(1));
    bar().ClickButton(ID_PAGE_DELETE);
    EXPECT_EQ(TabLabels(), (Labels{"Page 1", "Page 2"}));
    EXPECT_EQ(tab().GetCurSel(), 1);
    EXPECT_EQ(tab().GetPage(1), third);
    EXPECT_EQ(tab().GetCurrentPage(), third);
    EXPECT_FALSE(ui::Window::IsWindow(second));
    EXPECT_TRUE(bar().IsButtonEnabled(ID_PAGE_DELETE));
}

// No page follows the last one, so the selection moves back from index 1 to index 0.
TEST_F(PageTabsTest, DeletingTheLastPageSelectsThePageBefore) {
    COutputView* first = tab().GetPage(0);
    tab().GetOrAddPage(1);
    tab().ClickTab(1);
    bar().ClickButton(ID_PAGE_DELETE);
    EXPECT_EQ(tab().GetCurSel(), 0);
    EXPECT_EQ(tab().GetCurrentPage(), first);
    EXPECT_EQ(frame->GetActiveView(), first);
}

// A plain click switches the points and a Ctrl click the lines, but one of the two has to remain.
// Where the switch would leave neither, the other comes on: from points alone a plain click gives
// lines alone, and from lines alone a Ctrl click gives points alone.
TEST_F(PageTabsTest, DataPointsNeverLeavesAPageWithoutLinesAndPoints) {
    constexpr unsigned kLines = Plot::kJoinedPoints, kPoints = Plot::kPointMarkers;
    struct Case {
        uint32_t before;
        bool ctrl;
        uint32_t after;
    } cases[] = {
        {kLines, false, kLines | kPoints}, {kLines | kPoints, false, kLines},
        {kPoints, false, kLines},                                    // only points: lines on, points off
        {kLines | kPoints, true, kPoints}, {kLines, true, kPoints},  // neither would remain: points come on
        {kPoints, true, kLines | kPoints},
    };
    COutputView& page = *tab().GetCurrentPage();
    for (const Case& c : cases) {
        // ToggleStyle flips the given bits, so passing the difference between the present style S
        // and the wanted style T gives the wanted one: S ^ (S ^ T) is T. The grid is included to
        // check that the click leaves it alone.
        page.ToggleStyle(page.Style() ^ (Plot::kGrid | c.before));
        // The style was changed directly on the page, so the button is brought in line first; a
        // click starts from the button's own state.
        bar().CheckButton(ID_PAGE_DATA_POINTS, (c.before & kPoints) != 0);
        bar().ClickButton(ID_PAGE_DATA_POINTS, c.ctrl ? uint32_t{ui::kMkControl} : 0u);
        EXPECT_EQ(page.Style(), Plot::kGrid | c.after) << c.before << " " << c.ctrl;
        // The button shows the points, whether the click or the handler set it.
        EXPECT_EQ(bar().IsButtonChecked(ID_PAGE_DATA_POINTS), (c.after & kPoints) != 0) << c.before << " " << c.ctrl;
    }
    EXPECT_TRUE(doc->IsModified());
}

// The second page is changed while it is not selected, so the click on its tab has differences to
// show. Lock and Overlay belong to the window and are kept in the frame, not in a page.
TEST_F(PageTabsTest, TheButtonsMirrorTheSelectedPageAndTheWindowsSwitches) {
    COutputView* second = tab().GetOrAddPage(1);
    second->ToggleLegend();
    second->ToggleStyle(second->Style() ^ (Plot::kJoinedPoints | Plot::kDashedLines));
    tab().ClickTab(1);
    EXPECT_TRUE(bar().IsButtonChecked(ID_PAGE_LEGEND));
    EXPECT_TRUE(bar().IsButtonChecked(ID_PAGE_DASHED_LINES));
    EXPECT_FALSE(bar().IsButtonChecked(ID_PAGE_COLORS));
    EXPECT_FALSE(bar().IsButtonChecked(ID_PAGE_GRID));
    bar().ClickButton(ID_PAGE_GRID);
    EXPECT_EQ(second->Style(), Plot::kJoinedPoints | Plot::kDashedLines | Plot::kGrid);
    tab().ClickTab(0);
    EXPECT_FALSE(bar().IsButtonChecked(ID_PAGE_LEGEND));

    bar().ClickButton(ID_GRAPH_LOCK);
    EXPECT_TRUE(frame->locked);
    EXPECT_TRUE(bar().IsButtonChecked(ID_GRAPH_LOCK));
    // Locking also disables this window's run button until it is unlocked.
    EXPECT_FALSE(tab().GetRunBar().IsButtonEnabled(ID_GRAPH_RUN_MODEL));
    bar().ClickButton(ID_GRAPH_OVERLAY);
    EXPECT_TRUE(frame->overlay);
    // Cleared again so that the mark checked below comes from unlocking alone.
    doc->SetModifiedFlag(false);
    bar().ClickButton(ID_GRAPH_LOCK);
    EXPECT_FALSE(frame->locked);
    EXPECT_TRUE(tab().GetRunBar().IsButtonEnabled(ID_GRAPH_RUN_MODEL));
    EXPECT_TRUE(doc->IsModified());
}

// One window plots over time, the other against a parameter. During a time run Lock and Overlay
// are disabled only in the time window, while the run button is disabled in both, since they share
// the running document.
TEST_F(PageTabsTest, DuringARunLockAndOverlayWaitOnlyInWindowsOfTheRunningSetting) {
    const ParamRecord& sweep = *Sweep();
    COutputFrame* plot = COutputFrame::Create(doc, {}, true);
    plot->SetParamPlot(&sweep);
    app.SetRunningDoc(doc);
    for (COutputFrame* f : {frame, plot}) f->tab.UpdateRunButtons(nullptr);  // a time run
    EXPECT_FALSE(bar().IsButtonEnabled(ID_GRAPH_LOCK));
    EXPECT_FALSE(bar().IsButtonEnabled(ID_GRAPH_OVERLAY));
    EXPECT_TRUE(plot->tab.GetGraphBar().IsButtonEnabled(ID_GRAPH_LOCK));
    EXPECT_TRUE(plot->tab.GetGraphBar().IsButtonEnabled(ID_GRAPH_OVERLAY));
    for (COutputFrame* f : {frame, plot}) EXPECT_FALSE(f->tab.GetRunBar().IsButtonEnabled(ID_GRAPH_RUN_MODEL));
    app.SetRunningDoc(nullptr);
    windows.EndRunningState(*doc);
    EXPECT_TRUE(bar().IsButtonEnabled(ID_GRAPH_LOCK));
    EXPECT_TRUE(bar().IsButtonEnabled(ID_GRAPH_OVERLAY));
    for (COutputFrame* f : {frame, plot}) EXPECT_TRUE(f->tab.GetRunBar().IsButtonEnabled(ID_GRAPH_RUN_MODEL));
}

// Which buttons are visible depends on the page's table mode, the trigger in the model and the
// window's parameter-plot setting. FFT stays visible in table mode but goes in a parameter plot.
TEST_F(PageTabsTest, TableModeHidesElevenButtonsAndOscilloscopeModeNeedsATrigger) {
    const uint32_t graphOnly[] = {
        ID_PAGE_LEGEND,   ID_PAGE_PARAMETERS,   ID_PAGE_OSCILLOSCOPE,
        ID_PAGE_COLORS,   ID_PAGE_DASHED_LINES, ID_PAGE_DATA_POINTS,
        ID_PAGE_GRID,     ID_PAGE_READOUT,      ID_PAGE_INITIAL_CONDITIONS,
        ID_PAGE_ZOOM_OUT, ID_PAGE_NULLCLINES,
    };
    const uint32_t kept[] = {ID_PAGE_NEW, ID_PAGE_DELETE, ID_GRAPH_LOCK, ID_GRAPH_OVERLAY, ID_PAGE_TABLE, ID_PAGE_FFT};
    EXPECT_TRUE(bar().IsButtonHidden(ID_PAGE_OSCILLOSCOPE));  // the model has no "trigger"
    bar().ClickButton(ID_PAGE_TABLE);
    EXPECT_TRUE(tab().GetCurrentPage()->IsTableMode());
    for (uint32_t id : graphOnly) EXPECT_TRUE(bar().IsButtonHidden(id)) << id;
    for (uint32_t id : kept) EXPECT_FALSE(bar().IsButtonHidden(id)) << id;

    // With a trigger in the compiled model, leaving table mode brings back all eleven buttons,
    // among them the oscilloscope button, which was hidden before even on a graph.
    doc->equations->text = "trigger = 1\nx' = -x\nINIT x = 1\n";
    ASSERT_TRUE(doc->EnsureCompiled(false));
    ASSERT_NE(doc->trigger, nullptr);
    bar().ClickButton(ID_PAGE_TABLE);
    EXPECT_FALSE(tab().GetCurrentPage()->IsTableMode());
    for (uint32_t id : graphOnly) EXPECT_FALSE(bar().IsButtonHidden(id)) << id;

    bar().ClickButton(ID_PAGE_FFT);  // the oscilloscope waits while the page shows spectra
    EXPECT_FALSE(bar().IsButtonEnabled(ID_PAGE_OSCILLOSCOPE));
    const ParamRecord& sweep = *Sweep();
    frame->SetParamPlot(&sweep);
    EXPECT_TRUE(bar().IsButtonHidden(ID_PAGE_FFT));
    EXPECT_TRUE(bar().IsButtonHidden(ID_PAGE_OSCILLOSCOPE));
}

// The text describes the last of the added runs, with the seconds at three significant digits:
// 0.012345 becomes 0.0123. In readout mode the text is still kept up to date, but the strip is not
// repainted.
TEST_F(PageTabsTest, TheStripShowsTheLastRunUnlessItShowsTheReadout) {
    EXPECT_EQ(tab().GetStripText(), "No runs");
    std::vector<RCPtr<::Run>> runs = Runs({3, 4});
    runs[1]->steps = 120;
    runs[1]->seconds = 0.012345f;
    frame->AddRuns(runs);
    EXPECT_EQ(tab().GetStripText(), "Run 4: 120 steps in 0.0123 seconds");

    ui::StaticCtrl& strip = tab().GetStrip();
    tab().GetCurrentPage()->ToggleReadout();
    // Drops any repaint already waiting, so that an update rectangle found after AddRuns can only
    // come from it.
    strip.ValidateRect();
    frame->AddRuns(Runs({5}));
    EXPECT_EQ(tab().GetStripText(), "Run 5: 0 steps in 0 seconds");
    EXPECT_FALSE(strip.GetUpdateRect());  // the readout stays
    tab().GetCurrentPage()->ToggleTable();
    frame->AddRuns(Runs({6}));
    EXPECT_TRUE(strip.GetUpdateRect());  // a table always shows the statistics
    frame->ExecuteCommand(ID_GRAPH_DISCARD_ALL_RUNS);
    EXPECT_EQ(tab().GetStripText(), "No runs");
}

// The two bars and the strip follow each other from left to right without gaps, and the strip
// takes the width that is left. The page fills the rest of the display area below them.
TEST_F(PageTabsTest, TheBarsStandInOneRowAboveThePage) {
    frame->MoveWindow({0, 0, 600, 400});
    ui::Rect display = tab().GetClientRect();
    tab().AdjustRect(false, display);
    const ui::Rect run = tab().GetRunBar().GetWindowRect();
    const ui::Rect graph = bar().GetWindowRect();
    const ui::Rect strip = tab().GetStrip().GetWindowRect();
    const ui::Rect page = tab().GetCurrentPage()->GetWindowRect();
    EXPECT_EQ(run.left, display.left);
    EXPECT_EQ(graph.left, run.right);
    EXPECT_EQ(strip.left, graph.right);
    EXPECT_EQ(strip.right, display.right);
    EXPECT_EQ(graph.top, display.top);
    // In whole pixels this means page.top >= graph.bottom: the page may touch the bars but not
    // overlap them.
    EXPECT_GT(page.top, graph.bottom - 1);
    EXPECT_EQ(page.bottom, display.bottom);
    EXPECT_EQ(page.Width(), display.Width());
    const int full = graph.Width();
    bar().ClickButton(ID_PAGE_TABLE);
    EXPECT_LT(bar().GetWindowRect().Width(), full);  // hidden buttons take no room
}

TEST_F(PageTabsTest, TheStripDrawsItsTextRightAlignedOrLeavesItsRectangleToTheReadout) {
    frame->MoveWindow({0, 0, 600, 400});
    ui::StaticCtrl& strip = tab().GetStrip();
    const ui::Rect client = strip.GetClientRect();
    gfx::RecordingDc dc;
    strip.Paint(dc);
    std::vector<gfx::RecordedCall> texts = dc.CallsNamed("ExtTextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "No runs");
    dc.SelectObject(ui::GetWindowFont(tab()));  // the strip's text is in the tab font
    const int32_t width = dc.GetTextExtent("No runs").cx;
    // The text ends at the right edge unless it is too wide; then it starts one frame width from
    // the left, so its beginning stays visible. In a strip from 0 to 200 with a frame of 4, a text
    // 50 wide starts at 150 and one 250 wide at 4.
    EXPECT_EQ(texts[0].args[0], std::max(client.right - width, client.left + ui::GetSystemMetrics(ui::kSmCxFrame)));
    EXPECT_EQ(texts[0].args[1], client.top);

    tab().GetCurrentPage()->ToggleReadout();
    gfx::RecordingDc readout;
    strip.Paint(readout);
    EXPECT_EQ(readout.Count("ExtTextOut"), 0);
    EXPECT_EQ(readout.Count("FillRect"), 1);

    gfx::RecordingDc live;
    // GetStripDC gives the context the button-face background and returns the same context.
    // ReleaseStripDC takes that colour out again, so the two calls belong together.
    EXPECT_EQ(tab().GetStripDC(live), &live);
    EXPECT_EQ(live.GetBkColor(), ui::GetSysColor(ui::COLOR_BTNFACE));
    tab().ReleaseStripDC();
    EXPECT_NE(live.GetBkColor(), ui::GetSysColor(ui::COLOR_BTNFACE));
}

}  // namespace
