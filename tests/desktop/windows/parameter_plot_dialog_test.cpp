// The Parameter Plot dialog: Create New Window, the Run button's enabling,
// output kinds per Y item, Run and Don't Run preparing the window, Cancel,
// and a parameter-plot window that opens it for itself.
#include "desktop/windows/params/parameter_plot_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/windows/graph/output_view.h"
#include "platform/ui/controls/list_box_ctrl.h"
#include "tests/desktop/windows/graph_window_fixture.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace {

// The worker as the dialog sees it: busy or not, as the test says.
class ScriptedRuns : public RunServices {
public:
    // Building the object installs it and destroying it installs null, not whatever was there
    // before, so two of these must not overlap: the end of either would leave no services
    // installed.
    ScriptedRuns() { InstallRunServices(this); }
    ~ScriptedRuns() override { InstallRunServices(nullptr); }
    bool WorkerBusy() const override { return busy; }

    // Changing this tells the dialog nothing. A test has to make the dialog work out its state
    // again, for instance by pressing a button, before the new value shows.
    bool busy = false;
};

class ParameterPlotTest : public GraphWindowsTest {
protected:
    // The base set-up comes first because it provides doc, and the equations must compile before
    // FindParam can find k and c. The last argument of SetSeriesSpec makes k the document's
    // current series parameter, which the dialog then starts with unless a test changes it.
    void SetUp() override {
        GraphWindowsTest::SetUp();
        doc->equations->text = "k = 1\nc = 2\nx' = -k * x\nINIT x = 1\n";
        ASSERT_TRUE(doc->EnsureCompiled(false));
        k = doc->FindParam("k");
        c = doc->FindParam("c");
        ASSERT_TRUE(k && c);
        doc->SetSeriesSpec(k, SeriesSpec{SeriesSpec::kArithmetic, 3, 0.5, 1.5}, true);
    }
    static std::vector<std::string> Texts(const ODListBox& list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetCount(); ++i) {
            std::string text;
            list.GetItem(i)->GetText(text);
            texts.push_back(text);
        }
        return texts;
    }
    // Matches by record pointer, not by displayed text. The cast relies on every combo entry being
    // a PItem. A parameter that isn't listed gives -1.
    static int Entry(ParameterPlot& d, const ParamRecord* rec) {
        for (int i = 0; i < d.series.paramCombo.GetCount(); ++i)
            if (static_cast<SeriesView::PItem*>(d.series.paramCombo.GetItem(i))->rec == rec) return i;
        return -1;
    }
    // Adds variable x to the Y list with that output kind.
    static void AddX(ParameterPlot& d, uint32_t kindBox) {
        // Goes through the same double click and button press as a user. The text must equal "x"
        // exactly, so the flow x' that is listed beside it is not taken. The kind button acts on
        // the item just added, which is why the press comes after the loop.
        ChooseYView& y = d.yView;
        for (int i = 0; i < y.variables.GetCount(); ++i) {
            std::string text;
            y.variables.GetItem(i)->GetText(text);
            if (text == "x") y.variables.DoubleClickByUser(i);
        }
        d.PressButton(kindBox);
    }
    // A window that plots against k.
    COutputFrame* PlotWindow() {
        COutputFrame* frame = COutputFrame::Create(doc, ui::Rect{}, true);
        frame->SetParamPlot(k);
        return frame;
    }

    test_support::ScriptedDialogs dialogs;
    ScriptedRuns runs;
    const ParamRecord* k = nullptr;
    const ParamRecord* c = nullptr;
};

// With c current and the only window plotting k, there is nothing to reuse: the box is checked and
// disabled and the target is null. Choosing k finds that window and frees the box.
TEST_F(ParameterPlotTest, CreateNewWindowIsForcedUntilAWindowPlotsTheParameter) {
    COutputFrame* plot = PlotWindow();
    doc->SetSeriesSpec(c, SeriesSpec{SeriesSpec::kArithmetic, 3, 1, 3}, true);
    // The script is registered before DoModal and runs while the dialog is open, so its checks see
    // live controls. It must end the dialog itself, here with Cancel.
    dialogs.Expect(IDD_PARAMETER_PLOT, [&](ui::Dialog& dialog) {
        auto& d = dynamic_cast<ParameterPlot&>(dialog);
        EXPECT_EQ(d.series.GetParam(), c);
        EXPECT_TRUE(d.newWindow.GetCheck());
        EXPECT_FALSE(d.newWindow.IsWindowEnabled());
        EXPECT_EQ(d.target, nullptr);
        d.series.paramCombo.SelectByUser(Entry(d, k));
        EXPECT_TRUE(d.newWindow.IsWindowEnabled());
        EXPECT_EQ(d.target, plot);
        EXPECT_EQ(Texts(d.yView.variables), (std::vector<std::string>{"x'", "x"}));  // no dataset
        d.PressButton(IDCANCEL);
    });
    ParameterPlot dialog(*doc, nullptr);
    EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
    EXPECT_EQ(doc->graphWindows.size(), 1u);
}

// Run needs three things at once: a Y item, an idle worker, and either a checked new-window box or
// a target that isn't locked. The steps change one of them at a time.
TEST_F(ParameterPlotTest, RunNeedsAYItemAndAnUnlockedTargetOrANewWindow) {
    COutputFrame* plot = PlotWindow();
    plot->locked = true;
    dialogs.Expect(IDD_PARAMETER_PLOT, [&](ui::Dialog& dialog) {
        auto& d = dynamic_cast<ParameterPlot&>(dialog);
        EXPECT_FALSE(d.runButton.IsWindowEnabled());
        AddX(d, IDC_PLOT_FINAL);
        EXPECT_TRUE(d.runButton.IsWindowEnabled());  // a new window is asked for
        d.PressButton(IDC_PLOT_NEW_WINDOW);
        EXPECT_FALSE(d.newWindow.GetCheck());
        EXPECT_FALSE(d.runButton.IsWindowEnabled());  // the locked target
        d.PressButton(IDC_PLOT_NEW_WINDOW);
        EXPECT_TRUE(d.runButton.IsWindowEnabled());
        runs.busy = true;  // a run in progress
        // Two presses bring the box back to checked, the state in which Run was enabled a moment
        // ago, so only the busy worker can account for the disabled button.
        d.PressButton(IDC_PLOT_NEW_WINDOW);
        d.PressButton(IDC_PLOT_NEW_WINDOW);
        EXPECT_FALSE(d.runButton.IsWindowEnabled());
        d.PressButton(IDCANCEL);
    });
    ParameterPlot dialog(*doc, nullptr);
    dialog.DoModal();
}

// Each checked kind is an item of its own: final and minimum turn x into "x(final)" and "x(min)".
// Unchecking both leaves a bare "x" in the list instead of removing the variable, and Run refuses
// that item.
TEST_F(ParameterPlotTest, OutputKindsMakeOneItemEachAndAnItemWithoutAKindIsRefused) {
    boxes.Expect("You must select at least one kind of output for each Y axis variable.", ui::Button::Ok);
    dialogs.Expect(IDD_PARAMETER_PLOT, [&](ui::Dialog& dialog) {
        auto& d = dynamic_cast<ParameterPlot&>(dialog);
        AddX(d, IDC_PLOT_FINAL);
        d.PressButton(IDC_PLOT_MINIMUM);
        EXPECT_EQ(Texts(d.yView.yList), (std::vector<std::string>{"x(final)", "x(min)"}));
        EXPECT_TRUE(d.yView.kinds[1].GetCheck());
        EXPECT_TRUE(d.yView.kinds[2].GetCheck());
        d.PressButton(IDC_PLOT_FINAL);
        d.PressButton(IDC_PLOT_MINIMUM);
        EXPECT_EQ(Texts(d.yView.yList), (std::vector<std::string>{"x"}));
        // Clearing the selection first shows that the refusal itself selects the offending item,
        // at index 0.
        d.yView.yList.SetCurSel(-1);
        d.PressButton(IDC_PLOT_RUN);
        EXPECT_FALSE(d.HasEnded());
        EXPECT_EQ(d.yView.yList.GetCurSel(), 0);
        d.PressButton(IDCANCEL);
    });
    ParameterPlot dialog(*doc, nullptr);
    dialog.DoModal();
    EXPECT_TRUE(doc->graphWindows.empty());
}

// Don't Run saves the series and sets up the window but starts no run, so the new frame's runs
// stay empty.
TEST_F(ParameterPlotTest, DontRunStoresTheSeriesAndPreparesANewWindow) {
    dialogs.Expect(IDD_PARAMETER_PLOT, [&](ui::Dialog& dialog) {
        auto& d = dynamic_cast<ParameterPlot&>(dialog);
        d.series.paramCombo.SelectByUser(Entry(d, c));
        d.series.initialEdit.SetWindowText("1");
        d.series.finalEdit.SetWindowText("4");
        AddX(d, IDC_PLOT_MAXIMUM);
        d.PressButton(IDC_PLOT_DONT_RUN);
    });
    ParameterPlot dialog(*doc, nullptr);
    // The result is the same as for Cancel, so a caller can't tell the two apart by it; chosen
    // holds the parameter that was set up.
    EXPECT_EQ(dialog.DoModal(), ui::kIdCancel);
    EXPECT_EQ(dialog.chosen, c);
    SeriesSpec stored;
    // The edited range 1 to 4 is stored for c, while k stays the current series parameter.
    ASSERT_TRUE(doc->GetSeriesSpec(c, stored));
    EXPECT_EQ(stored.final, 4);
    EXPECT_EQ(doc->GetSeriesParam(), k);  // not made current
    ASSERT_EQ(doc->graphWindows.size(), 1u);
    COutputFrame* frame = doc->graphWindows.front();
    EXPECT_EQ(frame->paramPlot, c);
    ASSERT_EQ(frame->tab.GetCurrentPage()->yVars.size(), 1u);
    EXPECT_EQ(frame->tab.GetCurrentPage()->yVars[0].text(), "x(max)");
    EXPECT_TRUE(frame->runs.empty());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ParameterPlotTest, OpenedFromAPlotWindowItShowsItsSetupAndReusesIt) {
    COutputFrame* plot = PlotWindow();
    std::vector<YVarID> vars;
    // Output kind 3 is the maximum, as the text "x(max)" below confirms. The page must have its
    // variables before the dialog is built, since the dialog fills its Y list from them.
    vars.emplace_back(std::make_unique<SymID>(&doc->model->symbols[size_t(doc->model->find("x"))], 3), true, false);
    plot->tab.GetCurrentPage()->SetYVars(std::move(vars));
    dialogs.Expect(IDD_PARAMETER_PLOT, [&](ui::Dialog& dialog) {
        auto& d = dynamic_cast<ParameterPlot&>(dialog);
        EXPECT_EQ(d.series.GetParam(), k);
        EXPECT_EQ(Texts(d.yView.yList), (std::vector<std::string>{"x(max)"}));
        EXPECT_FALSE(d.newWindow.GetCheck());
        EXPECT_TRUE(d.newWindow.IsWindowEnabled());
        EXPECT_TRUE(d.runButton.IsWindowEnabled());
        d.PressButton(IDC_PLOT_RUN);
    });
    // Passing the window makes it the target from the start. It is unlocked and already has a Y
    // item, so Run is enabled without any input, and running reuses the window: the count stays at
    // 1.
    ParameterPlot dialog(*doc, plot);
    EXPECT_EQ(dialog.DoModal(), ui::kIdOk);
    EXPECT_EQ(doc->graphWindows.size(), 1u);
    EXPECT_EQ(dialog.target, plot);
}

}  // namespace
