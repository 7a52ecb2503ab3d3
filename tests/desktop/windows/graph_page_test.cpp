// A graph page's defaults, mode switches and zoom history, its record in
// the model file (written, read back, absent items, stored type errors) and
// its tagged text.
#include "desktop/windows/graph/output_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "desktop/document/common/preferences.h"
#include "desktop/document/file/item_stream.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/document_windows.h"
#include "desktop/windows/graph/curve_table.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/page_params.h"
#include "desktop/windows/table/table_window.h"
#include "engine/model.h"
#include "platform/ui/command_target.h"
#include "platform/ui/app.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message.h"
#include "platform/ui/message_loop.h"
#include "resources/resource_ids.h"
#include "tests/support/desktop/recording_services.h"
#include "tests/support/platform/scripted_message_boxes.h"
#include "tests/support/platform/temp_profile.h"

namespace {

bool SameScale(const ScaleSpec& a, const ScaleSpec& b) {
    return a.divisions == b.divisions && a.min == b.min && a.max == b.max;
}

class GraphPageTest : public ::testing::Test {
protected:
    // The page's record as page 0 of a top-level record.
    static std::string Stored(COutputView& page) {
        std::stringstream bytes;
        ItemWriter top(bytes);
        page.StoreState(top, 0);
        top.Close();
        return bytes.str();
    }
    static void Load(COutputView& page, const std::string& bytes) {
        std::istringstream in(bytes);
        ItemReader top(in);
        page.LoadState(top, 0);
    }
    // A record whose page 0 gets its items from fill.
    template <class Fill>
    static std::string Record(Fill fill) {
        std::stringstream bytes;
        ItemWriter top(bytes);
        ItemWriter page(top, 0);
        fill(page);
        page.Close();
        top.Close();
        return bytes.str();
    }
    static std::string TaggedText(const COutputView& page) {
        FILE* file = std::tmpfile();
        page.WriteTaggedText(file);
        std::rewind(file);
        std::string text;
        for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
        std::fclose(file);
        return text;
    }

    test_support::TempProfile profile;
    desktop_test::TestApp app;
};

TEST_F(GraphPageTest, ANewPageFollowsThePreferences) {
    COutputView page;
    EXPECT_EQ(page.Style(), 21u);  // lines, colours, grid
    EXPECT_TRUE(page.AreVariableButtonsWanted());
    EXPECT_FALSE(page.IsTableMode());
    EXPECT_FALSE(page.IsLegendShown());
    EXPECT_FALSE(page.IsParamsShown());
    EXPECT_FALSE(page.IsFFT());
    EXPECT_FALSE(page.IsOscilloscope());
    EXPECT_FALSE(page.CanZoomOut());
    EXPECT_EQ(page.GetZoomStack(COutputView::kFFTMode).size(), 1u);
    EXPECT_TRUE(page.GetZoomStack(COutputView::kFFTMode)[0].IsDefault());
    EXPECT_EQ(page.GetZoomStack(COutputView::kOscilloscopeMode).size(), 1u);
    for (int axis = 0; axis < COutputView::kAxisCount; ++axis) {
        EXPECT_TRUE(page.GetPlot().axes[axis].automatic);
        EXPECT_TRUE(page.IsDefaultLabel(axis));
    }

    GraphDefaults& prefs = app.prefs.graphDefaults;
    prefs = {true, false, true, true, false, true, true, false, false};
    COutputView other;
    EXPECT_EQ(other.Style(), unsigned(Plot::kJoinedPoints | Plot::kDashedLines | Plot::kPointMarkers));
    EXPECT_FALSE(other.AreVariableButtonsWanted());
    EXPECT_TRUE(other.IsTableMode());
    EXPECT_TRUE(other.IsLegendShown());
    EXPECT_TRUE(other.IsParamsShown());
}

TEST_F(GraphPageTest, FFTModeKeepsTheScalesOfEachMode) {
    COutputView page;
    Plot::Axis& x = page.GetPlot().axes[Plot::kX];
    x.SetScale({4, 0, 8});
    page.ToggleFFT();
    EXPECT_TRUE(page.IsFFT());
    EXPECT_TRUE(x.automatic);  // the FFT stack's default level
    EXPECT_FALSE(page.CanZoomOut());
    x.SetScale({2, 0, 1});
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
    EXPECT_TRUE(y.automatic);
    EXPECT_FALSE(page.CanZoomOut());
}

TEST_F(GraphPageTest, ANewPageCopiesAPageWithItsLogAxisAndScale) {
    COutputView page;
    Plot::Axis& y = page.GetPlot().axes[Plot::kLeftY];
    y.logarithmic = true;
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
    EXPECT_TRUE(copy.GetPlot().axes[Plot::kX].automatic);
    EXPECT_EQ(copy.Style(), page.Style());
    EXPECT_EQ(copy.GetAxisLabel(COutputView::kRightY), "rate");
    EXPECT_EQ(copy.GetZoomStack(COutputView::kFFTMode).size(), 1u);
}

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

TEST_F(GraphPageTest, AZoomedFFTPageComesBackInFFTModeWithItsScales) {
    COutputView page;
    page.ToggleFFT();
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

TEST_F(GraphPageTest, AbsentItemsKeepOrClearTheirSetting) {
    GraphDefaults& prefs = app.prefs.graphDefaults;
    prefs.dashedLines = prefs.dataPoints = prefs.tableView = prefs.legend = true;
    COutputView page;
    ASSERT_EQ(page.Style(), 63u & ~unsigned(Plot::kPrinting));
    Load(page, Record([](ItemWriter&) {}));
    // Colours, dashes and lines stay; data points and the grid go off.
    EXPECT_EQ(page.Style(), unsigned(Plot::kColouredLines | Plot::kDashedLines | Plot::kJoinedPoints));
    EXPECT_FALSE(page.IsTableMode());
    EXPECT_FALSE(page.IsLegendShown());
    EXPECT_FALSE(page.AreVariableButtonsWanted());
    EXPECT_EQ(page.GetLegend().posX, 0.0f);

    COutputView cleared;
    Load(cleared, Record([](ItemWriter& w) {
        w.PutBool(3, false);
        w.PutBool(4, false);
        w.PutBool(32, false);
        w.PutBool(5, true);
    }));
    EXPECT_EQ(cleared.Style(), unsigned(Plot::kPointMarkers));
}

TEST_F(GraphPageTest, OlderAxisScalesAreRead) {
    COutputView page;
    Load(page, Record([](ItemWriter& w) {
        ItemWriter x(w, 11);
        x.PutInt(0, 4);
        x.PutDouble(1, 0);
        x.PutDouble(2, 2);
        x.Close();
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

// Pages inside a graph window of a document.
class GraphPageInWindowTest : public GraphPageTest {
protected:
    void SetUp() override {
        main = new ui::MdiFrame;
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN_FRAME, ui::kWsOverlappedWindow, nullptr, nullptr));
        uiApp.SetMainWnd(main);
        doc = new CQuorvelDoc;
        doc->SetTitle("Model1");
    }
    void TearDown() override {
        main->DestroyWindow();
        delete doc;
        ui::MessageLoop::Main().Reset();
    }

    // A page of a new window of the compiled model x' = -k x, y = 2 x.
    COutputView* NewPage() {
        doc->equations->text = "x' = -k * x\nINIT x = 1\nk = 0.5\ny = 2 * x\n";
        EXPECT_TRUE(doc->Compile(true));
        COutputFrame* frame = COutputFrame::Create(doc, {}, false);
        return frame ? frame->tab.GetPage(0) : nullptr;
    }
    symbol* Sym(const std::string& name) { return &doc->model->symbols[doc->model->find(name)]; }
    // A dataset of four points, or without a body.
    int Dataset(const std::string& name, bool withBody = true) {
        const int id = doc->datasets.add(name);
        if (withBody) {
            matrix<float> table(4, 2);
            const float values[] = {0, 1, 1, 3, 2, 2, 3, 5};
            std::copy(std::begin(values), std::end(values), table.data);
            doc->datasets.set1D(id, table, 0, 1);
        }
        return id;
    }
    // Y entries of these datasets, shown or not.
    void ShowDatasets(COutputView& page, std::initializer_list<std::pair<int, bool>> entries) {
        std::vector<YVarID> vars;
        for (auto [id, shown] : entries) vars.emplace_back(std::make_unique<DatID>(&doc->datasets, id), shown, false);
        page.SetYVars(std::move(vars));
    }

    test_support::ScriptedMessageBoxes boxes;
    DocumentWindows windows;
    ui::App uiApp;
    ui::MdiFrame* main = nullptr;
    CQuorvelDoc* doc = nullptr;
};

TEST_F(GraphPageInWindowTest, TheTaggedTextListsThePage) {
    COutputView& page = *NewPage();
    page.SetAxisLabel(COutputView::kLeftY, "a<b & c>");
    page.ToggleStyle(Plot::kDashedLines);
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
    page.ToggleFFT();
    EXPECT_NE(TaggedText(page).find("<OV_X1LABELS> FREQ </OV_X1LABELS>\n"), std::string::npos);
}

TEST_F(GraphPageInWindowTest, YVariablesNameTheAxesAndListTheirLines) {
    COutputView& page = *NewPage();
    std::vector<YVarID> vars;
    vars.emplace_back(std::make_unique<SymID>(Sym("x")), true, false);
    vars.emplace_back(std::make_unique<SymID>(Sym("y")), false, false);  // hidden: not named
    vars.emplace_back(std::make_unique<SymID>(Sym("k")), true, false);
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
    COutputView* swept = frame->tab.GetOrAddPage(1);
    ASSERT_NE(swept->xVar.get(), nullptr);
    EXPECT_NE(swept->xVar.get()->asPrmID(), nullptr);
    page->ToggleOscilloscope();
    EXPECT_EQ(page->GetAxisLabel(COutputView::kX), "TIME");
}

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

TEST_F(GraphPageInWindowTest, ADraggedBoxMarksTheDocumentModified) {
    COutputFrame* frame = COutputFrame::Create(doc, {}, false);
    ASSERT_NE(frame, nullptr);
    doc->SetModifiedFlag(false);
    EXPECT_EQ(frame->tab.GetPage(0)->SendMessage(0x400), 0);
    EXPECT_TRUE(doc->IsModified());
}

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
    EXPECT_EQ(page->GetTable(), nullptr);

    page->ToggleTable();
    ASSERT_NE(page->GetTable(), nullptr);
    EXPECT_FALSE(page->TableStale());  // filled by the switch
    EXPECT_EQ(update(ID_FILE_PRINT).text(), "&Print Table...\tCtrl+P");
    EXPECT_EQ(update(ID_FILE_SAVE_WINDOW_AS).text(), "Save &Table As...");
    EXPECT_FALSE(update(ID_GRAPH_AXIS_SETTINGS).enabled());
    EXPECT_TRUE(page->IsEmpty());
    page->ToggleTable();
    EXPECT_EQ(update(ID_FILE_SAVE_WINDOW_AS).text(), "Save &Graph As...");
}

TEST_F(GraphPageTest, TheParameterBoxShowsAValueOrARange) {
    using Row = COutputView::Params::Row;
    EXPECT_EQ(COutputView::Params::ValueText(Row{nullptr, 1, 3}), " = 1...3");
    EXPECT_EQ(COutputView::Params::ValueText(Row{nullptr, 0.125, 0.125}), " = 0.125");
    EXPECT_EQ(COutputView::Params::ValueText(Row{nullptr, 1.0 / 3, 2}), " = 0.333333...2");
}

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
    FontSpec font = doc->equationFont;
    font.face = "Arial";
    frame->SetFont(font);
    EXPECT_EQ(plot.labelFontSpec.face, "Arial");
    EXPECT_TRUE(plot.labelFontSpec.bold);
    EXPECT_TRUE(frame->tab.GetPage(0)->LayoutStale());
}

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
    page.xVar.reset(std::make_unique<SymID>(Sym("y")));
    page.Update(COutputView::kUpdateData);
    EXPECT_TRUE(page.GetPlot().curves.empty());
    page.ToggleFFT();
    ASSERT_EQ(page.GetPlot().curves.size(), 1u);
    EXPECT_EQ(page.GetPlot().curves[0].data.get(), doc->datasets.getFFT(a).get());
}

TEST_F(GraphPageInWindowTest, TablesListTheShownDatasets) {
    COutputView& page = *NewPage();
    const int a = Dataset("#a"), b = Dataset("#b");
    ShowDatasets(page, {{a, true}, {b, false}, {Dataset("#c", false), true}});
    CurveTable table;
    boxes.Expect("dataset is not 1D", ui::Button::Ok);
    page.FillCurveTable(table);
    EXPECT_EQ(table.ColumnCount(), 1u);
    EXPECT_EQ(table.BaseTitle(), "TIME");
    std::ostringstream text;
    table.Write(text, '\t');
    EXPECT_EQ(text.str().substr(0, text.str().find('\n')), "TIME\t#a");

    ShowDatasets(page, {{a, true}, {b, true}});
    page.ToggleTable();
    ASSERT_NE(page.GetTable(), nullptr);
    EXPECT_EQ(page.GetTable()->ColumnCount(), 2u);
    EXPECT_EQ(page.GetTable()->XTitle(), "TIME");
    EXPECT_FALSE(page.IsEmpty());
}

TEST_F(GraphPageInWindowTest, VariableButtonsShowHideMoveAndFit) {
    COutputView& page = *NewPage();
    const int a = Dataset("#a"), b = Dataset("#b");
    ShowDatasets(page, {{a, false}, {b, true}});
    EXPECT_EQ(page.GetVariableButtons(), nullptr);  // made again at the next update
    page.Update(COutputView::kUpdateData);
    ToolBarEx* bar = page.GetVariableButtons();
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
    EXPECT_TRUE(page.yVars[0].rightAxis);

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
    static_cast<COutputFrame*>(page.GetParentFrame())->DatasetRemoved(b);
    ASSERT_EQ(page.yVars.size(), 2u);
    EXPECT_EQ(page.GetPlot().curves[1].data->count(), 1);
    doc->datasets.remove(a);
    static_cast<COutputFrame*>(page.GetParentFrame())->DatasetRemoved(a);
    ASSERT_EQ(page.yVars.size(), 1u);
    EXPECT_EQ(page.GetPlot().curves.size(), 1u);
    EXPECT_EQ(page.GetPlot().curves[0].legendName, "#b");
    EXPECT_EQ(page.GetPlot().curves[0].colour, gfx::PaletteRgb(0, 0, 0));
    EXPECT_EQ(page.GetVariableButtons()->GetButtonCount(), 1);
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
        for (int i = 0; i < pages.Count(); ++i) target->tab.GetOrAddPage(i)->LoadState(pages, i);
    }
    ASSERT_EQ(target->tab.GetPageCount(), 2);
    EXPECT_EQ(store(target), bytes);
    EXPECT_EQ(TaggedText(*target->tab.GetPage(1)), TaggedText(second));
    const COutputView& back = *target->tab.GetPage(1);
    EXPECT_TRUE(SameScale(back.GetPlot().axes[Plot::kX].scale, {2, 2, 4}));
    EXPECT_EQ(back.GetZoomStack(COutputView::kNormalMode).size(), 1u);
}

}  // namespace
