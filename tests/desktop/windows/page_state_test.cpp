// A graph page's record in the model file (written, read back, absent
// items, stored type errors, two pages of a window) and its tagged text.
#include "tests/desktop/windows/graph_page_fixture.h"

namespace graph_page_test {
namespace {

// Scales in use live in the plot's axes, while a mode not in use keeps its own as a level of its
// zoom stack. A fresh page is in normal mode, so the normal stack is empty and the other two hold
// one level each. None of this reaches the record, so the loaded page must have those two levels
// without reading them.
TEST_F(GraphPageTest, ADefaultPageWritesNoZoomRecordsAndReadsBackTheSameStacks) {
    COutputView page;
    const std::string bytes = Stored(page);
    {
        std::istringstream in(bytes);
        ItemReader top(in);
        ItemReader record(top, 0);
        for (int id : {36, 37, 38}) EXPECT_EQ(record.TypeOf(id), ItemReader::kNoItem) << id;
    }
    EXPECT_FALSE(page.CanZoomOut());  // storing leaves the page as it was
    COutputView other;
    Load(other, bytes);
    EXPECT_TRUE(other.GetZoomStack(COutputView::kNormalMode).empty());
    EXPECT_EQ(other.GetZoomStack(COutputView::kFFTMode).size(), 1u);
    EXPECT_EQ(other.GetZoomStack(COutputView::kOscilloscopeMode).size(), 1u);
    for (const Plot::Axis& axis : other.GetPlot().axes) EXPECT_TRUE(axis.automatic);
}

// The FFT record lists the zoom levels and adds the scales in use as the last one. Here {4, 0, 8}
// was pushed and {5, 1, 2} is in use, so two levels are stored while the live stack keeps one. On
// loading, the last level goes back to the axes.
TEST_F(GraphPageTest, AZoomedFFTPageComesBackInFFTModeWithItsScales) {
    COutputView page;
    page.ToggleFFT();
    // The scales are set after ToggleFFT because the switch puts the normal scales aside; set
    // earlier, they would end up on the normal stack.
    Plot::Axis& x = page.GetPlot().axes[Plot::kX];
    x.SetScale({4, 0, 8});
    page.PushZoom();
    x.SetScale({5, 1, 2});
    page.GetPlot().axes[Plot::kRightY].logarithmic = true;
    const std::string bytes = Stored(page);
    EXPECT_EQ(page.GetZoomStack(COutputView::kFFTMode).size(), 1u);
    {
        std::istringstream in(bytes);
        ItemReader top(in);
        ItemReader fft(ItemReader(top, 0), 37);
        EXPECT_EQ(fft.Count(), 2);
        EXPECT_EQ(ItemReader(fft, 0).GetInt(2, 0), 4);  // the oldest level first
    }
    COutputView other;
    Load(other, bytes);
    EXPECT_TRUE(other.IsFFT());
    const Plot::Axis& readX = other.GetPlot().axes[Plot::kX];
    EXPECT_FALSE(readX.automatic);
    EXPECT_TRUE(SameScale(readX.scale, {5, 1, 2}));
    EXPECT_TRUE(other.GetPlot().axes[Plot::kRightY].logarithmic);
    ASSERT_EQ(other.GetZoomStack(COutputView::kFFTMode).size(), 1u);
    EXPECT_TRUE(SameScale(other.GetZoomStack(COutputView::kFFTMode)[0].scale[Plot::kX], {4, 0, 8}));
    // The normal stack holds the scales the page had before FFT mode.
    EXPECT_EQ(other.GetZoomStack(COutputView::kNormalMode).size(), 1u);
}

TEST_F(GraphPageTest, AStoredPageRestoresItsSwitchesLabelsAndBoxes) {
    COutputView page;
    page.ToggleTable();
    page.ToggleStyle(Plot::kGrid | Plot::kPointMarkers | Plot::kColouredLines);
    page.ToggleVariableButtons();
    page.ToggleLegend();
    page.ToggleReadout();
    page.ToggleInitialConditions();
    page.readoutPoint = {1.5f, -2.25f};
    page.GetLegend().posY = 0.2f;
    page.GetParams().posX = 0.9f;
    page.SetAxisLabel(COutputView::kX, "t <s>");
    COutputView other;
    // The source page still has its default label on this axis, so loading must drop "old" rather
    // than leave it standing.
    other.SetAxisLabel(COutputView::kLeftY, "old");
    Load(other, Stored(page));
    EXPECT_TRUE(other.IsTableMode());
    EXPECT_EQ(other.Style(), page.Style());
    EXPECT_FALSE(other.AreVariableButtonsWanted());
    EXPECT_TRUE(other.IsLegendShown());
    EXPECT_FALSE(other.IsParamsShown());
    EXPECT_TRUE(other.IsReadoutMode());
    EXPECT_TRUE(other.IsInitialConditionsMode());
    EXPECT_EQ(other.readoutPoint.x, 1.5f);
    EXPECT_EQ(other.readoutPoint.y, -2.25f);
    EXPECT_EQ(other.GetLegend().posY, 0.2f);
    EXPECT_EQ(other.GetLegend().posX, 0.3f);
    EXPECT_EQ(other.GetParams().posX, 0.9f);
    EXPECT_EQ(other.GetAxisLabel(COutputView::kX), "t <s>");
    EXPECT_TRUE(other.IsDefaultLabel(COutputView::kLeftY));
}

// A missing item does not stand for the default of a new page: some settings stay as they are,
// others go off. The preferences are changed before the page is built, since a new page takes its
// starting style from them.
TEST_F(GraphPageTest, AbsentItemsKeepOrClearTheirSetting) {
    GraphDefaults& prefs = app.prefs.graphDefaults;
    prefs.dashedLines = prefs.dataPoints = prefs.tableView = prefs.legend = true;
    COutputView page;
    // If a style were already off here, finding it off after the load would prove nothing.
    ASSERT_EQ(page.Style(), 63u & ~unsigned(Plot::kPrinting));
    Load(page, Record([](ItemWriter&) {}));
    // Colours, dashes and lines stay; data points and the grid go off.
    EXPECT_EQ(page.Style(), unsigned(Plot::kColouredLines | Plot::kDashedLines | Plot::kJoinedPoints));
    EXPECT_FALSE(page.IsTableMode());
    EXPECT_FALSE(page.IsLegendShown());
    EXPECT_FALSE(page.AreVariableButtonsWanted());
    EXPECT_EQ(page.GetLegend().posX, 0.0f);

    COutputView cleared;
    // The three styles that survive an empty record need a stored false to go off. With items 3, 4
    // and 32 false and 5 true, only the point markers remain; the grid goes because it has no item
    // here.
    Load(cleared, Record([](ItemWriter& w) {
        w.PutBool(3, false);
        w.PutBool(4, false);
        w.PutBool(32, false);
        w.PutBool(5, true);
    }));
    EXPECT_EQ(cleared.Style(), unsigned(Plot::kPointMarkers));
}

// Items 11 and 12 each hold one axis as a group. Its items 0, 1 and 2 are the three numbers of the
// scale in order, so 4, 0 and 2 give {4, 0, 2} and the axis is no longer automatic. Such a group
// describes only the scale in use, so no zoom level results.
TEST_F(GraphPageTest, OlderAxisScalesAreRead) {
    COutputView page;
    Load(page, Record([](ItemWriter& w) {
        ItemWriter x(w, 11);
        x.PutInt(0, 4);
        x.PutDouble(1, 0);
        x.PutDouble(2, 2);
        x.Close();
        // This group starts with 0 and lacks item 1, and the axis stays automatic instead of
        // taking the 9.
        ItemWriter y(w, 12);
        y.PutInt(0, 0);
        y.PutDouble(2, 9);
        y.Close();
    }));
    const Plot::Axis& x = page.GetPlot().axes[Plot::kX];
    EXPECT_FALSE(x.automatic);
    EXPECT_TRUE(SameScale(x.scale, {4, 0, 2}));
    EXPECT_TRUE(page.GetPlot().axes[Plot::kLeftY].automatic);
    EXPECT_FALSE(page.CanZoomOut());
}

// A missing item is tolerated, but one stored with another type stops the load with an exception.
// Item 24 is written here as an integer, which is not the type the page reads.
TEST_F(GraphPageTest, AStoredItemOfTheWrongTypeIsAnError) {
    COutputView page;
    const std::string bytes = Record([](ItemWriter& w) { w.PutInt(24, 1); });
    try {
        Load(page, bytes);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "type mismatch");
    }
}

// The text is compared whole, so its details are part of the format: OV_STYLES takes a word where
// the other switches take 0 or 1, labels are written without escaping, and an empty label leaves
// two spaces. OV_AUTOLABEL gives the axis number, then 1 for a default label; axis 1 has 0 because
// its label is set here.
TEST_F(GraphPageInWindowTest, TheTaggedTextListsThePage) {
    COutputView& page = *NewPage();
    page.SetAxisLabel(COutputView::kLeftY, "a<b & c>");
    page.ToggleStyle(Plot::kDashedLines);
    // The small coordinate checks the number format: six fixed decimals would give 0.000050, but
    // the text has 5.000000e-05, while 2 becomes 2.000000.
    page.readoutPoint = {0.00005f, 2.0f};
    const std::string expected =
        "<SingleView>\n"
        "<graph.COutputView>\n"
        "<OV_TABLE> 0 </OV_TABLE>\n"
        "<OV_FFT> 0 </OV_FFT>\n"
        "<OV_COLORS> 1 </OV_COLORS>\n"
        "<OV_STYLES> false </OV_STYLES>\n"
        "<OV_OSCMODE> 0 </OV_OSCMODE>\n"
        "<OV_LINES> 1 </OV_LINES>\n"
        "<OV_POINTS> 0 </OV_POINTS>\n"
        "<OV_GRID> 1 </OV_GRID>\n"
        "<OV_DBTN> 1 </OV_DBTN>\n"
        "<OV_LEGEND> 0 </OV_LEGEND>\n"
        "<OV_PARAMS> 0 </OV_PARAMS>\n"
        "<OV_READOUT> 0 </OV_READOUT>\n"
        "<OV_INITCOND> 0 </OV_INITCOND>\n"
        "<OV_RDOUTFXFY> 5.000000e-05 2.000000 </OV_RDOUTFXFY>\n"
        "<OV_X1LABELS> TIME </OV_X1LABELS>\n"
        "<OV_Y1LABELS> a<b & c> </OV_Y1LABELS>\n"
        "<OV_Y2LABELS>  </OV_Y2LABELS>\n"
        "<OV_AUTOLABEL> 0 1 </OV_AUTOLABEL>\n"
        "<OV_AUTOLABEL> 1 0 </OV_AUTOLABEL>\n"
        "<OV_AUTOLABEL> 2 1 </OV_AUTOLABEL>\n"
        "<OV_LEGENDXY> 0.300000 0.500000 </OV_LEGENDXY>\n"
        "<OV_PARAMSXY> 0.700000 0.500000 </OV_PARAMSXY>\n"
        "<OV_XVAR>\n"
        "<VI_SYMBOL> TIME </VI_SYMBOL>\n"
        "</OV_XVAR>\n"
        "<OV_YVARS>\n"
        "</OV_YVARS>\n"
        "</graph.COutputView>\n"
        "</SingleView>\n";
    const std::string text = TaggedText(page);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 31);
    // The X axis still has its default label, so its text follows the mode.
    page.ToggleFFT();
    EXPECT_NE(TaggedText(page).find("<OV_X1LABELS> FREQ </OV_X1LABELS>\n"), std::string::npos);
}

// The default label of a Y axis joins the names of the shown variables on that axis. The hidden y
// is left out of the label, but the tagged text still lists it, with VI_SHOW 0.
TEST_F(GraphPageInWindowTest, YVariablesNameTheAxesAndListTheirLines) {
    COutputView& page = *NewPage();
    std::vector<YVarID> vars;
    vars.emplace_back(std::make_unique<SymID>(Sym("x")), true, false);
    vars.emplace_back(std::make_unique<SymID>(Sym("y")), false, false);  // hidden: not named
    vars.emplace_back(std::make_unique<SymID>(Sym("k")), true, false);
    // The 3 selects the maximum of x: the label shows x(max), while the tagged text writes plain x
    // with VI_INDEX 3.
    vars.emplace_back(std::make_unique<SymID>(Sym("x"), 3), true, true);
    vars.emplace_back(std::make_unique<IdxID>(), true, true);
    page.SetYVars(std::move(vars));
    EXPECT_EQ(page.GetAxisLabel(COutputView::kLeftY), "x, k");
    EXPECT_EQ(page.GetAxisLabel(COutputView::kRightY), "x(max), [i]");
    page.SetAxisLabel(COutputView::kLeftY, "custom");
    EXPECT_EQ(page.GetAxisLabel(COutputView::kLeftY, true), "x, k");
    const std::string text = TaggedText(page);
    const std::string maxOfX =
        "<OV_YVAR_I>\n<VI_SYMBOL> x </VI_SYMBOL>\n<VI_INDEX> 3 </VI_INDEX>\n"
        "<VI_SHOW> 1  </VI_SHOW>\n<VI_Y2AXIS> 1 </VI_Y2AXIS>\n</OV_YVAR_I>\n";
    EXPECT_NE(text.find(maxOfX), std::string::npos) << text;
    EXPECT_NE(text.find("<OV_YVAR_I>\n<VI_INDEX> -1 </VI_INDEX>\n<VI_SHOW> 1  </VI_SHOW>"), std::string::npos);
    EXPECT_NE(text.find("<VI_SYMBOL> y </VI_SYMBOL>\n<VI_SHOW> 0  </VI_SHOW>"), std::string::npos);
}

TEST_F(GraphPageInWindowTest, ANewPagePlotsAgainstTimeOrTheSweptParameter) {
    COutputView* page = NewPage();
    EXPECT_EQ(page->xVar.text(), "TIME");
    EXPECT_TRUE(page->yVars.empty());
    COutputFrame* frame = COutputFrame::Create(doc, {}, false);
    frame->SetParamPlot(doc->FindParam("k"));
    // Page 0 was made with the window, before the parameter was set, so a second page is needed to
    // see what a new page starts with.
    COutputView* swept = frame->tab.GetOrAddPage(1);
    ASSERT_NE(swept->xVar.get(), nullptr);
    EXPECT_NE(swept->xVar.get()->asPrmID(), nullptr);
    page->ToggleOscilloscope();
    EXPECT_EQ(page->GetAxisLabel(COutputView::kX), "TIME");
}

// Both passes load the same bytes, so only the trigger in the model decides whether the stored
// mode is taken up. Without one the page is in normal mode.
TEST_F(GraphPageInWindowTest, OscilloscopeModeComesBackOnlyWithATrigger) {
    const std::string bytes = Record([](ItemWriter& w) { w.PutBool(30, true); });
    for (const bool trigger : {false, true}) {
        SCOPED_TRACE(trigger);
        doc->equations->text = trigger ? "x' = -x\nINIT x = 1\ntrigger = x - 0.5\n" : "x' = -x\nINIT x = 1\n";
        ASSERT_TRUE(doc->Compile(true));
        COutputFrame* frame = COutputFrame::Create(doc, {}, false);
        ASSERT_NE(frame, nullptr);
        COutputView* page = frame->tab.GetPage(0);
        Load(*page, bytes);
        EXPECT_EQ(page->IsOscilloscope(), trigger);
        EXPECT_EQ(page->PresentMode(), trigger ? COutputView::kOscilloscopeMode : COutputView::kNormalMode);
        frame->DestroyWindow();
    }
}

TEST_F(GraphPageInWindowTest, TwoPagesComeBackEqual) {
    COutputView& first = *NewPage();
    COutputFrame* source = static_cast<COutputFrame*>(first.GetParentFrame());
    COutputView& second = *source->tab.GetOrAddPage(1);
    std::vector<YVarID> vars;
    vars.emplace_back(std::make_unique<SymID>(Sym("x")), true, false);
    vars.emplace_back(std::make_unique<SymID>(Sym("y")), false, true);
    second.SetYVars(std::move(vars));
    second.GetPlot().axes[Plot::kX].SetScale({5, 0, 10});
    second.PushZoom();
    second.GetPlot().axes[Plot::kX].SetScale({2, 2, 4});
    second.GetPlot().axes[Plot::kLeftY].logarithmic = true;
    second.SetAxisLabel(COutputView::kX, "time <s>");
    second.SetAxisLabel(COutputView::kRightY, "y & more");
    second.ToggleStyle(Plot::kPointMarkers);
    second.ToggleLegend();
    // Writes the pages of a window as numbered records inside item 4. The inner group is closed
    // before the outer one, and both before the bytes are taken, so that the record is complete.
    const auto store = [](COutputFrame* frame) {
        std::stringstream bytes;
        ItemWriter top(bytes);
        ItemWriter pages(top, 4);
        for (int i = 0; i < frame->tab.GetPageCount(); ++i) frame->tab.GetPage(i)->StoreState(pages, i);
        pages.Close();
        top.Close();
        return bytes.str();
    };
    const std::string bytes = store(source);
    COutputFrame* target = COutputFrame::Create(doc, {}, false);
    {
        std::istringstream in(bytes);
        ItemReader top(in);
        ItemReader pages(top, 4);
        // The new window already has page 0, which is loaded in place; page 1 is added by the
        // call.
        for (int i = 0; i < pages.Count(); ++i) target->tab.GetOrAddPage(i)->LoadState(pages, i);
    }
    ASSERT_EQ(target->tab.GetPageCount(), 2);
    // Storing the loaded window again must give the same bytes, which checks the stored settings
    // of both pages at once, including those not looked at below.
    EXPECT_EQ(store(target), bytes);
    EXPECT_EQ(TaggedText(*target->tab.GetPage(1)), TaggedText(second));
    const COutputView& back = *target->tab.GetPage(1);
    EXPECT_TRUE(SameScale(back.GetPlot().axes[Plot::kX].scale, {2, 2, 4}));
    EXPECT_EQ(back.GetZoomStack(COutputView::kNormalMode).size(), 1u);
}

}  // namespace
}  // namespace graph_page_test
