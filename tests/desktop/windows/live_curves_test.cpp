// Graph pages during a job: runs drawn live and dropped again, the window's
// caption following what a page plots, the legend following the style
// bits, and Graph > Variable Buttons.
#include "tests/desktop/windows/graph_page_fixture.h"

namespace graph_page_test {
namespace {

// Feeds runs to a graph window as a job would and checks the page's curves by legend name, colour
// and pixels. AddRunLive appends curves to the current page without giving the window the run;
// FirstLiveCurve tells where they begin, or -1 when there are none. DropLiveCurves cuts them off
// again, and a data update or AddRuns rebuilds the curves from the runs the window holds. The
// later tests turn to what else follows the page's state: caption, legend and variable buttons.
class LiveCurvesTest : public GraphPageRunsTest {
protected:
    // A page of a window holding two runs, plotting x.
    COutputView& PageOfTwoRuns() {
        COutputView& page = *RunPage(2);
        Plot(page, {{"x", true}});
        return page;
    }
    // The page has to sit in a graph window, since the result of the cast is dereferenced
    // unchecked.
    COutputFrame& Frame(COutputView& page) { return *dynamic_cast<COutputFrame*>(page.GetParentFrame()); }
    RCPtr<::Run> NewRun(int number) {
        // The leading :: is needed: inside a test class plain Run would find the member function
        // of testing::Test. The run is executed on the compiled model, so doc->model must exist,
        // and it is handed back without being added to a window.
        RCPtr<::Run> run(new ::Run(number));
        EXPECT_TRUE(run->execute(*doc->model, nullptr, *doc));
        return run;
    }
    static std::vector<std::string> Names(const COutputView& page) {
        std::vector<std::string> names;
        for (const PlotCurve& curve : page.GetPlot().curves) names.push_back(curve.legendName);
        return names;
    }
    // Looks for an exact match, so one pixel of precisely this colour is enough and a blended
    // shade does not count.
    static bool Shows(const gfx::Raster& pixels, gfx::Color colour) {
        for (int32_t y = 0; y < pixels.Height(); ++y)
            for (int32_t x = 0; x < pixels.Width(); ++x)
                if (pixels.ColorAt(x, y) == colour) return true;
        return false;
    }
    static constexpr gfx::Color kRed = gfx::Rgb(192, 0, 0);
};

TEST_F(LiveCurvesTest, LiveRunsReplaceTheCurvesAddTheirOwnAndAreDroppedAgain) {
    COutputView& page = PageOfTwoRuns();
    COutputFrame& frame = Frame(page);
    // The pixel checks below search for a curve by its colour, so coloured lines are switched on
    // before live runs are drawn.
    page.GetPlot().style |= Plot::kColouredLines;
    ASSERT_EQ(Names(page), (std::vector<std::string>{"x:1", "x:2"}));
    EXPECT_EQ(page.FirstLiveCurve(), -1);

    frame.AddRunLive(NewRun(3));
    EXPECT_EQ(Names(page), (std::vector<std::string>{"x:3"}));  // not overlaying: the held runs' curves go
    EXPECT_EQ(page.FirstLiveCurve(), 0);
    EXPECT_EQ(page.GetPlot().curves[0].colour, Colour(0));  // the colour cycle restarts
    // Red is expected with the second curve of the colour cycle, so it must be absent while a
    // single live curve is drawn and appear once run 4 is added.
    EXPECT_FALSE(Shows(page.Surface().Pixels(), kRed));

    frame.AddRunLive(NewRun(4));  // drawn at once, without a repaint
    EXPECT_EQ(Names(page), (std::vector<std::string>{"x:3", "x:4"}));
    EXPECT_EQ(page.GetPlot().curves[1].colour, Colour(1));
    EXPECT_TRUE(Shows(page.Surface().Pixels(), kRed));
    EXPECT_EQ(frame.runs.size(), 2u);  // live runs are not held

    page.DropLiveCurves();
    // Dropping removes the live curves but does not bring back the held ones they replaced; that
    // takes the data update below.
    EXPECT_TRUE(Names(page).empty());
    EXPECT_EQ(page.FirstLiveCurve(), -1);
    page.DropLiveCurves();  // nothing drawn live: nothing happens
    page.Update(COutputView::kUpdateData);
    EXPECT_EQ(Names(page), (std::vector<std::string>{"x:1", "x:2"}));
}

TEST_F(LiveCurvesTest, OverlaidLiveRunsKeepTheHeldCurvesAndARebuildForgetsThem) {
    COutputView& page = PageOfTwoRuns();
    COutputFrame& frame = Frame(page);
    frame.overlay = true;
    frame.AddRunLive(NewRun(3));
    frame.AddRunLive(NewRun(4));
    EXPECT_EQ(Names(page), (std::vector<std::string>{"x:1", "x:2", "x:3", "x:4"}));
    // The two held curves occupy indexes 0 and 1, so the live part starts at 2 and dropping cuts
    // the list back to that length.
    EXPECT_EQ(page.FirstLiveCurve(), 2);
    EXPECT_EQ(page.GetPlot().curves[2].colour, Colour(2));  // the cycle goes on
    page.DropLiveCurves();
    EXPECT_EQ(Names(page), (std::vector<std::string>{"x:1", "x:2"}));

    frame.AddRunLive(NewRun(5));
    // A second run object with the same number stands for the committed result. The rebuild has to
    // discard the live curve of run 5, or "x:5" would be listed twice.
    frame.AddRuns({NewRun(5)});  // the job is committed: the window rebuilds
    EXPECT_EQ(page.FirstLiveCurve(), -1);
    EXPECT_EQ(Names(page), (std::vector<std::string>{"x:1", "x:2", "x:5"}));
}

TEST_F(LiveCurvesTest, ALockedWindowAndATablePageDrawNothingLive) {
    COutputView& page = PageOfTwoRuns();
    COutputFrame& frame = Frame(page);
    frame.locked = true;
    frame.AddRunLive(NewRun(3));
    EXPECT_EQ(page.FirstLiveCurve(), -1);
    // Unlocked again so that the next refusal can come from table mode alone.
    frame.locked = false;
    page.ToggleTable();
    frame.AddRunLive(NewRun(3));
    EXPECT_EQ(page.FirstLiveCurve(), -1);
    // The window does not overlay, so an accepted live run would have replaced these two names
    // with "x:3".
    EXPECT_EQ(Names(page), (std::vector<std::string>{"x:1", "x:2"}));
}

TEST_F(LiveCurvesTest, TheCaptionFollowsTheVariableButtonsAndTheModes) {
    COutputView& page = *RunPage(2);
    COutputFrame& frame = Frame(page);
    Plot(page, {{"x", true}, {"y", false}});
    frame.UpdateTitle();
    EXPECT_EQ(frame.GetTitleText(), "Runs 1-2: x vs. TIME");
    ui::Window& window = page;
    // The command number is the variable's index in the page's list: 1 is y, 0 is x. UpdateTitle
    // is not called from here on, so the button and mode changes have to refresh the caption
    // themselves.
    ASSERT_TRUE(window.OnCommand(1, 0));  // y shown
    EXPECT_EQ(frame.GetTitleText(), "Runs 1-2: x, y vs. TIME");
    ASSERT_TRUE(window.OnCommand(0, 0));  // x hidden
    EXPECT_EQ(frame.GetTitleText(), "Runs 1-2: y vs. TIME");
    page.ToggleFFT();
    EXPECT_EQ(frame.GetTitleText(), "Runs 1-2: y vs. FREQ");
    page.ToggleFFT();
    EXPECT_EQ(frame.GetTitleText(), "Runs 1-2: y vs. TIME");
    EXPECT_EQ(page.GetFrameTitle(), "Runs 1-2: y vs. TIME");
    EXPECT_EQ(COutputView().GetFrameTitle(), "");  // a page outside a window
}

TEST_F(LiveCurvesTest, TheCurrentPageRebuildsTheCaptionWhenItsDatasetGoes) {
    COutputView& page = *NewPage();
    COutputFrame& frame = Frame(page);
    const int id = Dataset("d");
    ShowDatasets(page, {{id, true}});
    frame.UpdateTitle();
    EXPECT_EQ(frame.GetTitleText(), "d vs. TIME");
    doc->datasets.remove(id);
    // The window is told after the dataset has left the document. The caption is rebuilt by this
    // call, finds no name for the id and shows "?" in its place.
    frame.DatasetRemoved(id);
    EXPECT_EQ(frame.GetTitleText(), "? vs. TIME");
}

TEST_F(LiveCurvesTest, OnlyTheLineSampleBitsInvalidateAShownLegend) {
    COutputView& page = PageOfTwoRuns();
    // The command is a toggle, so calling it on a legend already shown would hide it.
    if (!page.IsLegendShown()) page.ToggleLegend();
    Plot::Legend& legend = page.GetLegend();
    ASSERT_TRUE(legend.IsWindow());
    // The last case mixes a bit that leaves the legend alone with one that changes its line
    // samples: one relevant bit is enough. It also toggles the dashed lines a second time, so the
    // change back is covered too.
    const struct {
        unsigned bits;
        bool invalidates;
    } cases[] = {{Plot::kGrid, false},         {Plot::kPrinting, true},      {Plot::kColouredLines, true},
                 {Plot::kDashedLines, true},   {Plot::kPointMarkers, false}, {Plot::kGrid | Plot::kDashedLines, true}};
    for (const auto& c : cases) {
        // Clears any pending repaint first, so that GetUpdateRect reports what this one style
        // change caused and not a leftover from the case before.
        legend.ValidateRect();
        page.ToggleStyle(c.bits);
        EXPECT_EQ(legend.GetUpdateRect(), c.invalidates) << c.bits;
    }
}

TEST_F(LiveCurvesTest, VariableButtonsCommandTogglesTheCurrentPagesBarAndMarksTheDocument) {
    COutputView& page = PageOfTwoRuns();
    COutputFrame& frame = Frame(page);
    const bool wanted = page.AreVariableButtonsWanted();
    // Cleared because the preparation may already have marked the document, which would make the
    // check after the command meaningless.
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(frame.ExecuteCommand(ID_GRAPH_VARIABLE_BUTTONS));
    EXPECT_NE(page.AreVariableButtonsWanted(), wanted);
    EXPECT_TRUE(doc->IsModified());
    // Each round checks the menu's check mark and the bar's existence against the page's setting,
    // then toggles it. If the bar was wanted at first, round one sees it off and round two sees it
    // on, so both states are covered.
    for (int i = 0; i < 2; ++i) {
        ui::CmdUI state(ID_GRAPH_VARIABLE_BUTTONS);
        frame.UpdateCommandUI(state);
        EXPECT_EQ(state.check(), page.AreVariableButtonsWanted() ? 1 : 0);
        EXPECT_EQ(page.GetVariableButtons() != nullptr, page.AreVariableButtonsWanted());
        frame.ExecuteCommand(ID_GRAPH_VARIABLE_BUTTONS);
    }
}

}  // namespace
}  // namespace graph_page_test
