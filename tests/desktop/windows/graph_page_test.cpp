// A graph page's defaults, mode switches and zoom history, its boxes,
// table child and command texts, its curves from datasets and runs, its
// variable buttons and its tables.
#include "tests/desktop/windows/graph_page_fixture.h"

namespace graph_page_test {
namespace {

// Checks a graph page from its bare defaults up to windows with datasets and executed runs. Tests
// of a lone page change its plot axes and switch modes directly; those in a window set the Y
// variables, update the page and read back its curves, buttons or tables. Several tests pin one
// rule: a curve's colour and dash follow from its place in the variable list, counted on through
// the runs. Order matters in them, as expected message boxes are queued before the call that
// raises them.
TEST_F(GraphPageTest, ANewPageFollowsThePreferences) {
    COutputView page;
    // 21 is 16 + 4 + 1, one bit for each style.
    EXPECT_EQ(page.Style(), 21u);  // lines, colours, grid
    EXPECT_TRUE(page.AreVariableButtonsWanted());
    EXPECT_FALSE(page.IsTableMode());
    EXPECT_FALSE(page.IsLegendShown());
    EXPECT_FALSE(page.IsParamsShown());
    EXPECT_FALSE(page.IsFFT());
    EXPECT_FALSE(page.IsOscilloscope());
    EXPECT_FALSE(page.CanZoomOut());
    // A mode that is not active keeps one level on its stack, and switching to that mode takes its
    // scales from there.
    EXPECT_EQ(page.GetZoomStack(COutputView::kFFTMode).size(), 1u);
    EXPECT_TRUE(page.GetZoomStack(COutputView::kFFTMode)[0].IsDefault());
    EXPECT_EQ(page.GetZoomStack(COutputView::kOscilloscopeMode).size(), 1u);
    for (int axis = 0; axis < COutputView::kAxisCount; ++axis) {
        EXPECT_TRUE(page.GetPlot().axes[axis].automatic);
        EXPECT_TRUE(page.IsDefaultLabel(axis));
    }

    GraphDefaults& prefs = app.prefs.graphDefaults;
    prefs = {true, false, true, true, false, true, true, false, false};
    // Constructed after the preferences changed, since a page takes its defaults when it is made.
    COutputView other;
    EXPECT_EQ(other.Style(), unsigned(Plot::kJoinedPoints | Plot::kDashedLines | Plot::kPointMarkers));
    EXPECT_FALSE(other.AreVariableButtonsWanted());
    EXPECT_TRUE(other.IsTableMode());
    EXPECT_TRUE(other.IsLegendShown());
    EXPECT_TRUE(other.IsParamsShown());
}

// A switch stores the scales of the mode being left and takes up those of the mode being entered,
// so two toggles bring back 0 to 8 and a third brings back 0 to 1.
TEST_F(GraphPageTest, FFTModeKeepsTheScalesOfEachMode) {
    COutputView page;
    // A reference into the page's plot, so it shows the new scales after each toggle.
    Plot::Axis& x = page.GetPlot().axes[Plot::kX];
    x.SetScale({4, 0, 8});
    page.ToggleFFT();
    EXPECT_TRUE(page.IsFFT());
    EXPECT_TRUE(x.automatic);  // the FFT stack's default level
    // The stored normal scales lie on another mode's stack and do not count as something to zoom
    // out to.
    EXPECT_FALSE(page.CanZoomOut());
    x.SetScale({2, 0, 1});
    // The logarithmic flag belongs to the stored level too: it is gone in normal mode and returns
    // with FFT mode.
    page.GetPlot().axes[Plot::kLeftY].logarithmic = true;
    page.ToggleFFT();
    EXPECT_FALSE(x.automatic);
    EXPECT_TRUE(SameScale(x.scale, {4, 0, 8}));
    EXPECT_FALSE(page.GetPlot().axes[Plot::kLeftY].logarithmic);
    EXPECT_FALSE(page.CanZoomOut());
    page.ToggleFFT();
    EXPECT_TRUE(SameScale(x.scale, {2, 0, 1}));
    EXPECT_TRUE(page.GetPlot().axes[Plot::kLeftY].logarithmic);
}

// PushZoom saves the scales as they are and PopZoom restores the last saved ones. Here the stack
// holds automatic, then -1 to 1, while 0 to 0.5 is only on the axis; popping therefore gives -1 to
// 1 first and automatic second.
TEST_F(GraphPageTest, ZoomingOutReturnsThePushedScales) {
    COutputView page;
    Plot::Axis& y = page.GetPlot().axes[Plot::kLeftY];
    page.PushZoom();  // all automatic
    y.SetScale({5, -1, 1});
    page.PushZoom();
    y.SetScale({2, 0, 0.5});
    ASSERT_TRUE(page.CanZoomOut());
    page.PopZoom();
    EXPECT_TRUE(SameScale(y.scale, {5, -1, 1}));
    EXPECT_FALSE(y.automatic);
    page.PopZoom();
    // The automatic flag is part of a level, not just the numbers.
    EXPECT_TRUE(y.automatic);
    EXPECT_FALSE(page.CanZoomOut());
}

TEST_F(GraphPageTest, ANewPageCopiesAPageWithItsLogAxisAndScale) {
    COutputView page;
    Plot::Axis& y = page.GetPlot().axes[Plot::kLeftY];
    y.logarithmic = true;
    // A logarithmic scale needs a positive minimum; 1 to 1000 spans three decades, matching the 3
    // divisions.
    y.SetScale({3, 1, 1000});
    page.ToggleStyle(Plot::kDashedLines);
    page.SetAxisLabel(COutputView::kRightY, "rate");
    page.ToggleFFT();
    page.ToggleFFT();  // the normal stack is empty again, the FFT one holds a level
    COutputView copy(page);
    const Plot::Axis& copied = copy.GetPlot().axes[Plot::kLeftY];
    EXPECT_TRUE(copied.logarithmic);
    EXPECT_FALSE(copied.automatic);
    EXPECT_TRUE(SameScale(copied.scale, {3, 1, 1000}));
    // An axis without a fixed scale stays automatic in the copy.
    EXPECT_TRUE(copy.GetPlot().axes[Plot::kX].automatic);
    EXPECT_EQ(copy.Style(), page.Style());
    EXPECT_EQ(copy.GetAxisLabel(COutputView::kRightY), "rate");
    EXPECT_EQ(copy.GetZoomStack(COutputView::kFFTMode).size(), 1u);
}

TEST_F(GraphPageInWindowTest, ADraggedBoxMarksTheDocumentModified) {
    COutputFrame* frame = COutputFrame::Create(doc, {}, false);
    ASSERT_NE(frame, nullptr);
    // Cleared after the window is made, so that only the message below can set it again.
    doc->SetModifiedFlag(false);
    EXPECT_EQ(frame->tab.GetPage(0)->SendMessage(0x400), 0);
    EXPECT_TRUE(doc->IsModified());
}

// The name follows the mode of the page that is asked, while the frame answers for its current
// page, which remains page 0 after the second one is added.
TEST_F(GraphPageInWindowTest, TablesNameTheirXColumnByTheirOwnPage) {
    doc->equations->text = "x' = -x\nINIT x = 1\n";
    ASSERT_TRUE(doc->Compile(true));
    COutputFrame* frame = COutputFrame::Create(doc, {}, false);
    ASSERT_NE(frame, nullptr);
    COutputView* shown = frame->tab.GetPage(0);
    COutputView* hidden = frame->tab.GetOrAddPage(1);
    hidden->ToggleFFT();
    EXPECT_EQ(shown->XAxisName(), "TIME");
    EXPECT_EQ(hidden->XAxisName(), "FREQ");  // not the current page's mode
    EXPECT_EQ(frame->XAxisName(), "TIME");
    hidden->ToggleFFT();
    EXPECT_EQ(hidden->XAxisName(), "TIME");
}

TEST_F(GraphPageInWindowTest, TableModeShowsTheTableChildAndRenamesTheCommands) {
    COutputFrame* frame = COutputFrame::Create(doc, {}, false);
    ASSERT_NE(frame, nullptr);
    COutputView* page = frame->tab.GetPage(0);
    // Each call asks with a fresh CmdUI, so no text or state carries over from an earlier query.
    // The page must report the command as handled.
    const auto update = [page](uint32_t id) {
        ui::CmdUI ui(id);
        EXPECT_TRUE(page->UpdateCommandUI(ui));
        return ui;
    };
    ui::CmdUI print = update(ID_FILE_PRINT);
    EXPECT_EQ(print.text(), "&Print Graph...\tCtrl+P");
    EXPECT_FALSE(print.enabled());  // nothing drawn yet
    EXPECT_EQ(update(ID_EDIT_COPY).text(), "&Copy Graph\tCtrl+C");
    EXPECT_TRUE(update(ID_GRAPH_AXIS_SETTINGS).enabled());
    // The table child does not exist until the first switch to table mode.
    EXPECT_EQ(page->GetTable(), nullptr);

    page->ToggleTable();
    ASSERT_NE(page->GetTable(), nullptr);
    EXPECT_FALSE(page->TableStale());  // filled by the switch
    EXPECT_EQ(update(ID_FILE_PRINT).text(), "&Print Table...\tCtrl+P");
    EXPECT_EQ(update(ID_FILE_SAVE_WINDOW_AS).text(), "Save &Table As...");
    // A table has no axes to set.
    EXPECT_FALSE(update(ID_GRAPH_AXIS_SETTINGS).enabled());
    // With no variables chosen the table has nothing to show either, so the page still counts as
    // empty.
    EXPECT_TRUE(page->IsEmpty());
    page->ToggleTable();
    EXPECT_EQ(update(ID_FILE_SAVE_WINDOW_AS).text(), "Save &Graph As...");
}

// Equal ends give a single value, others "min...max", with six significant digits: 1.0 / 3 becomes
// 0.333333. The text needs only the range, so the parameter pointer may be null here.
TEST_F(GraphPageTest, TheParameterBoxShowsAValueOrARange) {
    using Row = COutputView::Params::Row;
    EXPECT_EQ(COutputView::Params::ValueText(Row{nullptr, 1, 3}), " = 1...3");
    EXPECT_EQ(COutputView::Params::ValueText(Row{nullptr, 0.125, 0.125}), " = 0.125");
    EXPECT_EQ(COutputView::Params::ValueText(Row{nullptr, 1.0 / 3, 2}), " = 0.333333...2");
}

// Whether a box is wanted is kept apart from whether it shows. Table mode hides both boxes without
// forgetting the wish, so the legend returns when the table is left.
TEST_F(GraphPageInWindowTest, TheBoxesShowAsWantedOutsideTableMode) {
    COutputFrame* frame = COutputFrame::Create(doc, {}, false);
    ASSERT_NE(frame, nullptr);
    COutputView* page = frame->tab.GetPage(0);
    EXPECT_FALSE(page->GetLegend().IsShown());
    page->ToggleLegend();
    page->ToggleParams();
    EXPECT_TRUE(page->GetLegend().IsShown());
    ASSERT_TRUE(page->GetParams().IsShown());
    EXPECT_EQ(page->GetParams().frame, frame);
    EXPECT_TRUE(page->GetParams().rows.empty());  // no runs: "No parameters"
    // The box has a width even without rows, because its placeholder text needs room.
    EXPECT_GT(page->GetParams().contentWidth, 0);
    page->ToggleTable();
    EXPECT_FALSE(page->GetLegend().IsShown());
    EXPECT_FALSE(page->GetParams().IsShown());
    page->ToggleTable();
    EXPECT_TRUE(page->GetLegend().IsShown());
    page->ToggleLegend();
    EXPECT_FALSE(page->GetLegend().IsShown());
}

TEST_F(GraphPageInWindowTest, AxisTitlesUseTheDocumentsFontInBold) {
    doc->equationFont.face = "Courier New";
    COutputFrame* frame = COutputFrame::Create(doc, {}, false);
    ASSERT_NE(frame, nullptr);
    const Plot& plot = frame->tab.GetPage(0)->GetPlot();
    EXPECT_EQ(plot.labelFontSpec.face, "Courier New");
    EXPECT_TRUE(plot.labelFontSpec.bold);
    // A copy, so the document's own font stays as it was and the new face reaches the page only
    // through the frame.
    FontSpec font = doc->equationFont;
    font.face = "Arial";
    frame->SetFont(font);
    EXPECT_EQ(plot.labelFontSpec.face, "Arial");
    EXPECT_TRUE(plot.labelFontSpec.bold);
    // Titles in another font take up different space, so the plot has to be laid out again.
    EXPECT_TRUE(frame->tab.GetPage(0)->LayoutStale());
}

// Colours go by position in the list, so showing or hiding one dataset does not recolour the
// others. #a at 0 is hidden and #c at 2 fails, yet both use up their places: #b at 1 gets the
// second colour and #d at 3 the fourth.
TEST_F(GraphPageInWindowTest, DatasetCurvesTakeTheirColoursAlsoWhenHiddenOrFailing) {
    COutputView& page = *NewPage();
    const int a = Dataset("#a"), b = Dataset("#b"), broken = Dataset("#c", false), d = Dataset("#d");
    ShowDatasets(page, {{a, false}, {b, true}, {broken, true}, {d, true}});
    boxes.Expect("dataset is not 1D", ui::Button::Ok);
    page.Update(COutputView::kUpdateData);
    const std::vector<PlotCurve>& curves = page.GetPlot().curves;
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].legendName, "#b");
    EXPECT_EQ(curves[0].colour, gfx::PaletteRgb(192, 0, 0));  // the second colour
    EXPECT_EQ(curves[0].dash, 1);
    // Points back to the entry in yVars, not to the curve's own place, which is 0.
    EXPECT_EQ(curves[0].yIndex, 1);
    EXPECT_EQ(curves[1].legendName, "#d");
    EXPECT_EQ(curves[1].colour, gfx::PaletteRgb(0, 0, 192));
    EXPECT_EQ(curves[1].dash, 3);
    EXPECT_EQ(curves[1].xRange.max, 3);
    EXPECT_EQ(curves[1].yRange.max, 5);
    EXPECT_FALSE(page.IsEmpty());
}

TEST_F(GraphPageInWindowTest, DatasetsArePlottedOnlyAgainstTimeOrInFFTMode) {
    COutputView& page = *NewPage();
    const int a = Dataset("#a");
    ShowDatasets(page, {{a, true}});
    // A dataset brings its own x values, which cannot be paired with the values of y, so no curve
    // results.
    page.xVar.reset(std::make_unique<SymID>(Sym("y")));
    page.Update(COutputView::kUpdateData);
    EXPECT_TRUE(page.GetPlot().curves.empty());
    // FFT mode disregards the chosen X variable, and the switch rebuilds the curves without a call
    // to Update.
    page.ToggleFFT();
    ASSERT_EQ(page.GetPlot().curves.size(), 1u);
    // The same object, not an equal one: the page shares the transform the dataset list hands out.
    EXPECT_EQ(page.GetPlot().curves[0].data.get(), doc->datasets.getFFT(a).get());
}

TEST_F(GraphPageInWindowTest, TablesListTheShownDatasets) {
    COutputView& page = *NewPage();
    const int a = Dataset("#a"), b = Dataset("#b");
    ShowDatasets(page, {{a, true}, {b, false}, {Dataset("#c", false), true}});
    // Filled directly, without table mode or a table child.
    CurveTable table;
    boxes.Expect("dataset is not 1D", ui::Button::Ok);
    page.FillCurveTable(table);
    // #b is hidden and #c fails with the box, which leaves #a.
    EXPECT_EQ(table.ColumnCount(), 1u);
    EXPECT_EQ(table.BaseTitle(), "TIME");
    std::ostringstream text;
    table.Write(text, '\t');
    // Compares only the header line, up to the first line break.
    EXPECT_EQ(text.str().substr(0, text.str().find('\n')), "TIME\t#a");

    ShowDatasets(page, {{a, true}, {b, true}});
    page.ToggleTable();
    ASSERT_NE(page.GetTable(), nullptr);
    EXPECT_EQ(page.GetTable()->ColumnCount(), 2u);
    EXPECT_EQ(page.GetTable()->XTitle(), "TIME");
    // In table mode, columns make the page non-empty even though Update was never called.
    EXPECT_FALSE(page.IsEmpty());
}

// Button i stands for yVars[i], and its check mark follows the shown flag. The same bar serves all
// the clicks below, as they change the variables without replacing it.
TEST_F(GraphPageInWindowTest, VariableButtonsShowHideMoveAndFit) {
    COutputView& page = *NewPage();
    const int a = Dataset("#a"), b = Dataset("#b");
    ShowDatasets(page, {{a, false}, {b, true}});
    EXPECT_EQ(page.GetVariableButtons(), nullptr);  // made again at the next update
    page.Update(COutputView::kUpdateData);
    ui::ToolBarEx* bar = page.GetVariableButtons();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetButtonCount(), 2);
    EXPECT_FALSE(bar->IsButtonChecked(0));
    EXPECT_TRUE(bar->IsButtonChecked(1));

    // Shift shows a hidden variable on the other axis at once.
    bar->ClickButton(0, ui::kMkShift);
    EXPECT_TRUE(page.yVars[0].shown);
    EXPECT_TRUE(page.yVars[0].rightAxis);
    ASSERT_EQ(page.GetPlot().curves.size(), 2u);
    EXPECT_TRUE(page.GetPlot().curves[0].rightAxis);
    EXPECT_TRUE(doc->IsModified());

    // Ctrl keeps a shown variable and fits the axes to its curves.
    ASSERT_TRUE(page.GetPlot().axes[Plot::kX].automatic);
    // Fitting puts fixed scales on the axes, so they stop being automatic.
    bar->ClickButton(1, ui::kMkControl);
    EXPECT_TRUE(page.yVars[1].shown);
    EXPECT_TRUE(bar->IsButtonChecked(1));
    EXPECT_FALSE(page.GetPlot().axes[Plot::kX].automatic);
    EXPECT_FALSE(page.GetPlot().axes[Plot::kLeftY].automatic);

    // A plain click hides it; in table mode Shift hides too.
    bar->ClickButton(1);
    EXPECT_FALSE(page.yVars[1].shown);
    page.ToggleTable();
    bar->ClickButton(0, ui::kMkShift);
    EXPECT_FALSE(page.yVars[0].shown);
    // Hiding keeps the axis side, so the variable would come back on the right.
    EXPECT_TRUE(page.yVars[0].rightAxis);

    // This removes the bar, so the pointer held in bar must not be used afterwards.
    page.ToggleVariableButtons();
    EXPECT_EQ(page.GetVariableButtons(), nullptr);
    EXPECT_FALSE(page.AreVariableButtonsWanted());
}

TEST_F(GraphPageInWindowTest, ARemovedDatasetLeavesThePage) {
    COutputView& page = *NewPage();
    const int a = Dataset("#a"), b = Dataset("#b");
    ShowDatasets(page, {{a, true}, {b, true}});
    page.Update(COutputView::kUpdateData);
    ASSERT_EQ(page.GetPlot().curves.size(), 2u);
    doc->datasets.set1D(b, matrix<float>(1, 2), 0, 1);  // replaced: the entry stays
    // DatasetRemoved also serves for a replaced body: the id still exists, so the page keeps the
    // entry and takes the new data, now a single point.
    static_cast<COutputFrame*>(page.GetParentFrame())->DatasetRemoved(b);
    ASSERT_EQ(page.yVars.size(), 2u);
    EXPECT_EQ(page.GetPlot().curves[1].data->count(), 1);
    // Removed before the window is told, because the page drops just those entries whose dataset
    // no longer exists.
    doc->datasets.remove(a);
    static_cast<COutputFrame*>(page.GetParentFrame())->DatasetRemoved(a);
    ASSERT_EQ(page.yVars.size(), 1u);
    EXPECT_EQ(page.GetPlot().curves.size(), 1u);
    EXPECT_EQ(page.GetPlot().curves[0].legendName, "#b");
    // #b has moved from place 1 to place 0 and so takes the first colour, black.
    EXPECT_EQ(page.GetPlot().curves[0].colour, gfx::PaletteRgb(0, 0, 0));
    EXPECT_EQ(page.GetVariableButtons()->GetButtonCount(), 1);
}

TEST_F(GraphPageInWindowTest, TheDocumentTellsItsGraphWindowsOfARemovedDataset) {
    COutputView& page = *NewPage();
    const int a = Dataset("#a"), b = Dataset("#b");
    ShowDatasets(page, {{a, true}, {b, true}});
    page.Update(COutputView::kUpdateData);
    // Activation puts a window into the document's list.
    doc->MoveFrameToFront(static_cast<COutputFrame*>(page.GetParentFrame()));
    boxes.Expect("Are you sure you want to remove \"#a\"?", ui::Button::Yes);
    // Unlike the test above, nothing calls DatasetRemoved here; the document reaches the window
    // itself once the question is answered with Yes.
    doc->RemoveDataset(a);
    ASSERT_EQ(page.yVars.size(), 1u);
    EXPECT_EQ(page.GetPlot().curves.size(), 1u);
    EXPECT_EQ(page.GetPlot().curves[0].legendName, "#b");
}

// y holds place 0 although hidden, so x gets colour and dash 1.
TEST_F(GraphPageRunsTest, AHiddenFirstVariableStillTakesTheFirstColour) {
    COutputView& page = *RunPage(1);
    Plot(page, {{"y", false}, {"x", true}});
    const std::vector<PlotCurve>& curves = page.GetPlot().curves;
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].colour, Colour(1));
    EXPECT_EQ(curves[0].dash, 1);
    EXPECT_EQ(curves[0].legendName, "x:1");
    // Times 0 to 4 in steps of 1 make five points.
    EXPECT_EQ(curves[0].data->count(), 5);
}

// The count runs through the elements first and then the runs: element e of run r, both from 1,
// has index 3 * (r - 1) + e - 1. Index 4 is thus a[2] of run 2.
TEST_F(GraphPageRunsTest, AnArrayTakesAColourPerElementInEachRun) {
    COutputView& page = *RunPage(3);
    Plot(page, {{"a", true}});
    const std::vector<PlotCurve>& curves = page.GetPlot().curves;
    ASSERT_EQ(curves.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(curves[size_t(i)].colour, Colour(i)) << i;
        // The dash number goes on counting where the colour starts over.
        EXPECT_EQ(curves[size_t(i)].dash, i);
    }
    EXPECT_EQ(curves[7].colour, gfx::PaletteRgb(0, 0, 0));  // the eighth is black again
    EXPECT_EQ(curves[4].legendName, "a[2]:2");
}

TEST_F(GraphPageRunsTest, ElementIndexPlotsSkipScalars) {
    COutputView& page = *RunPage(1);
    // Set before Plot, which updates the page at once.
    page.xVar.reset(std::make_unique<IdxID>());
    Plot(page, {{"x", true}, {"a", true}});
    const std::vector<PlotCurve>& curves = page.GetPlot().curves;
    ASSERT_EQ(curves.size(), 1u);
    // The skipped scalar x uses up no colour, unlike a hidden variable.
    EXPECT_EQ(curves[0].colour, Colour(0));
    // One point for each element of a, with x being the element's index from 1.
    EXPECT_EQ(curves[0].data->count(), 3);
    EXPECT_EQ(curves[0].data->x(0), 1);
}

TEST_F(GraphPageRunsTest, APageWithTwoRunsIsDrawn) {
    COutputView& page = *RunPage(2);
    Plot(page, {{"x", true}, {"y", true}});
    // Two variables in two runs. The first run takes colours 0 and 1, the second 2 and 3, which
    // are the green and blue counted below.
    ASSERT_EQ(page.GetPlot().curves.size(), 4u);
    EXPECT_EQ(page.GetPlot().axes[Plot::kX].label, "TIME");
    EXPECT_EQ(page.GetPlot().axes[Plot::kLeftY].label, "x, y");
    gfx::Raster raster(480, 320);
    gfx::RasterDc dc(raster);
    dc.FillSolidRect({0, 0, 480, 320}, COutputView::kBackground);
    ::Plot& plot = page.GetPlot();
    // Drawing relies on the positions worked out here, so Layout comes first.
    plot.Layout(dc, {0, 0, 480, 320});
    plot.Draw(dc);
    int green = 0, blue = 0;
    for (int x = 0; x < raster.Width(); ++x) {
        for (int y = 0; y < raster.Height(); ++y) {
            // Curve colours are palette colours; PlainColor makes the pixels comparable with Rgb
            // values.
            const gfx::Color c = gfx::PlainColor(raster.ColorAt(x, y));
            green += c == gfx::Rgb(0, 160, 0);
            blue += c == gfx::Rgb(0, 0, 192);
        }
    }
    EXPECT_GT(green, 0);  // the second run's curves, over the first's equal ones
    EXPECT_GT(blue, 0);
    // When this variable names a directory, the picture is written there and can be looked at
    // after the test. Unset or empty, it goes to the temporary profile.
    const char* dir = std::getenv("QUORVEL_TEST_OUTPUT");
    const std::string path = profile.dir().path() + "/graph_page.png";
    ASSERT_TRUE(gfx::WriteFileBytes(dir && *dir ? std::string(dir) + "/graph_page.png" : path, gfx::EncodePng(raster)));
}

TEST_F(GraphPageRunsTest, TablesListEveryElementOfEveryRun) {
    COutputView& page = *RunPage(2);
    std::vector<YVarID> list;
    list.emplace_back(std::make_unique<SymID>(Sym("a")), true, false);
    list.emplace_back(std::make_unique<SymID>(Sym("k")), true, false);  // not stored: one empty series
    page.SetYVars(std::move(list));
    CurveTable table;
    page.FillCurveTable(table);
    // Three elements of a plus k make four columns a run, eight for two runs. The columns of one
    // run stay together.
    EXPECT_EQ(table.ColumnCount(), 8u);
    std::ostringstream text;
    table.Write(text, ',');
    EXPECT_EQ(text.str().substr(0, text.str().find('\n')), "TIME,a[1]:1,a[2]:1,a[3]:1,k:1,a[1]:2,a[2]:2,a[3]:2,k:2");
    page.ToggleTable();  // fills once on entering
    ASSERT_NE(page.GetTable(), nullptr);
    EXPECT_EQ(page.GetTable()->ColumnCount(), 8u);
    EXPECT_EQ(page.GetTable()->RowCount(), 5);
    EXPECT_FALSE(page.TableStale());
}

TEST_F(GraphPageRunsTest, TheParameterBoxListsTheRangesOfTheRuns) {
    COutputView& page = *RunPage(2);
    COutputFrame* frame = static_cast<COutputFrame*>(page.GetParentFrame());
    // The position in params is also the index into a run's paramRanges. k must exist, or the
    // subtraction has no meaning.
    const size_t k = size_t(doc->FindParam("k") - doc->params.data());
    // Both runs were executed with k = 0.5; setting the ranges by hand gives them different values
    // without running again.
    frame->runs.front()->paramRanges[k] = {1, 1};
    frame->runs.back()->paramRanges[k] = {3, 3};
    // Toggled after the ranges are set, since showing the box fills its rows.
    page.ToggleParams();
    const std::vector<COutputView::Params::Row>& rows = page.GetParams().rows;
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.param == doc->FindParam("k"); });
    ASSERT_NE(row, rows.end());
    // The row joins the ranges of both runs: the smallest value is 1, the largest 3.
    EXPECT_EQ(COutputView::Params::ValueText(*row), " = 1...3");
}

}  // namespace
}  // namespace graph_page_test
