// Graph > Axis Settings: what the Scales page shows for fixed, automatic and
// empty axes, the automatic scale under the Log box that leaves the axis as
// it was, the checks on leaving the page, the Labels page's Default boxes,
// what OK and Cancel do to the page, and the page the sheet opens on.
#include "desktop/windows/graph/axis_pages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "desktop/document/common/tab_dialog.h"
#include "tests/desktop/windows/graph_interaction_fixture.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace graph_page_test {
namespace {

// The scripted dialogs are matched by template id, and this one stands for the whole sheet, not
// for one of its pages.
constexpr uint32_t kSheet = 0;  // the sheet's own template id
constexpr int kScales = 0, kLabels = 1;

// The page holds runs of x (1 down to about 0.135) against TIME (0 to 4)
// on the left axis; nothing is on the right axis.
class AxisSettingsTest : public GraphInteractionTest {
protected:
    // Opens the sheet on that page (-1: the one remembered) with the script.
    void Run(int start, std::function<void(ui::PropertySheet&)> script) {
        // The script is registered first because AxisSettings runs the sheet and returns only when
        // it has ended. Each script therefore has to close the sheet itself, by OK or Cancel, and
        // the checks placed after Run see what was left behind.
        dialogs.Expect(kSheet, [&](ui::Dialog& d) { script(dynamic_cast<ui::PropertySheet&>(d)); });
        page->AxisSettings(start);
    }
    static AxisScales& ScalesPage(ui::PropertySheet& sheet) {
        EXPECT_TRUE(sheet.SetActivePage(kScales));
        // The cast to a reference throws if the page at this index is of another class, so the
        // tests never go on with the wrong page.
        return dynamic_cast<AxisScales&>(*sheet.GetPage(kScales));
    }
    static AxisLabels& LabelsPage(ui::PropertySheet& sheet) {
        EXPECT_TRUE(sheet.SetActivePage(kLabels));
        return dynamic_cast<AxisLabels&>(*sheet.GetPage(kLabels));
    }
    // Minimum, maximum and divisions as the page shows them, and whether
    // they are enabled.
    struct Shown {
        std::vector<std::string> texts;
        bool enabled;
    };
    static Shown ShownScale(const AxisScales& s, int axis) {
        // Reads the texts from the controls, not from the axis, so a test can compare what is
        // shown with what is stored.
        return {{s.minEdit[axis].GetWindowText(), s.maxEdit[axis].GetWindowText(),
                 s.divisionsEdit[axis].GetWindowText()},
                s.minEdit[axis].IsWindowEnabled() && s.maxEdit[axis].IsWindowEnabled() &&
                    s.divisionsEdit[axis].IsWindowEnabled()};
    }
    static void ExpectShown(const AxisScales& s, int axis, std::vector<std::string> texts, bool enabled) {
        const Shown shown = ShownScale(s, axis);
        EXPECT_EQ(shown.texts, texts) << "axis " << axis;
        // Enabled means all three edits together, so one disabled edit is enough for false.
        EXPECT_EQ(shown.enabled, enabled) << "axis " << axis;
    }
    // Computed scales, whose limits carry rounding noise.
    static bool NearScale(const ScaleSpec& a, const ScaleSpec& b) {
        // The count has to be equal and only the limits get a tolerance. It is absolute, which
        // suits the small limits used here.
        return a.divisions == b.divisions && std::fabs(a.min - b.min) < 1e-12 && std::fabs(a.max - b.max) < 1e-12;
    }
    static bool Checked(const ui::ButtonCtrl& box) { return box.GetCheck() == ui::kBstChecked; }
    static void ExpectWholeTextFocused(ui::EditCtrl& edit) {
        // Starts from values that cannot be right, so the check fails if the selection is not
        // filled in. The whole text is selected so that typing replaces it.
        int start = -1, end = -1;
        edit.GetSel(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, int(edit.GetWindowText().size()));
        EXPECT_EQ(ui::Window::GetFocus(), &edit);
    }
    void ExpectAxis(int axis, bool automatic, bool logarithmic, ScaleSpec scale) {
        // Reads the stored fields and never calls GetScale, which could compute a new scale and
        // hide a change made by the dialog.
        Plot::Axis& a = Axis(axis);
        EXPECT_EQ(a.automatic, automatic) << "axis " << axis;
        EXPECT_EQ(a.logarithmic, logarithmic) << "axis " << axis;
        EXPECT_TRUE(SameScale(a.scale, scale))
            << "axis " << axis << ": " << a.scale.divisions << " " << a.scale.min << " " << a.scale.max;
    }

    test_support::ScriptedDialogs dialogs;
};

TEST_F(AxisSettingsTest, TheScalesPageShowsFixedAutomaticAndEmptyAxes) {
    // A fixed scale with 4 divisions, unlike the 8 the automatic rule gives for 0..4, so the page
    // shows which of the two it took.
    Axis(Plot::kX).SetScale({4, 0, 4});
    Run(kScales, [&](ui::PropertySheet& sheet) {
        EXPECT_EQ(sheet.GetWindowText(), "Axis Settings");
        ASSERT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.GetPage(kScales)->GetTitle(), "Scales");
        EXPECT_EQ(sheet.GetPage(kLabels)->GetTitle(), "Labels");
        AxisScales& s = ScalesPage(sheet);
        EXPECT_FALSE(Checked(s.autoBox[Plot::kX]));
        EXPECT_TRUE(Checked(s.autoBox[Plot::kLeftY]));
        EXPECT_TRUE(Checked(s.autoBox[Plot::kRightY]));
        for (int axis = 0; axis < Plot::kAxisCount; ++axis) EXPECT_FALSE(Checked(s.logBox[axis]));
        ExpectShown(s, Plot::kX, {"0", "4", "4"}, true);
        // The data 0.135..1 are covered by 0.1..1 in steps of 0.1. The edits are filled but
        // disabled, since the limits follow the data.
        ExpectShown(s, Plot::kLeftY, {"0.1", "1", "9"}, false);
        // No curve on the right axis: an automatic scale without divisions.
        ExpectShown(s, Plot::kRightY, {"", "", ""}, false);
        sheet.PressButton(IDCANCEL);
    });
    // Looking at the page and cancelling must leave the fixed record and the document as they
    // were.
    ExpectAxis(Plot::kX, false, false, {4, 0, 4});
    EXPECT_TRUE(Axis(Plot::kLeftY).automatic);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(AxisSettingsTest, TheAutomaticScaleUnderTheLogBoxLeavesTheAxisAsItWas) {
    Axis(Plot::kX).SetScale({4, 0, 4});
    // Computes the left scale before the sheet opens, so there is a known state to compare with
    // afterwards.
    ASSERT_TRUE(NearScale(Axis(Plot::kLeftY).GetScale(), {9, 0.1, 1}));
    Run(kScales, [&](ui::PropertySheet& sheet) {
        AxisScales& s = ScalesPage(sheet);
        // An automatic axis: the scale it would compute logarithmically.
        s.logBox[Plot::kLeftY].Click();
        // The data from 0.135 to 1 lie within one decade, so the logarithmic scale has the same
        // limits but a single division.
        ExpectShown(s, Plot::kLeftY, {"0.1", "1", "1"}, false);
        EXPECT_TRUE(Axis(Plot::kLeftY).automatic);
        EXPECT_FALSE(Axis(Plot::kLeftY).logarithmic);
        // The scale was tried out on the axis itself and its settings put back. It is left marked
        // as not current, so the next GetScale computes the linear one again.
        EXPECT_FALSE(Axis(Plot::kLeftY).valid);
        EXPECT_TRUE(NearScale(Axis(Plot::kLeftY).GetScale(), {9, 0.1, 1}));
        s.logBox[Plot::kLeftY].Click();
        ExpectShown(s, Plot::kLeftY, {"0.1", "1", "9"}, false);
        // A fixed axis under Auto: the automatic scale, the fixed record kept.
        s.autoBox[Plot::kX].Click();
        // TIME runs from 0 to 4, which the automatic rule divides into 8 steps of 0.5, while the
        // fixed record below still has 4.
        ExpectShown(s, Plot::kX, {"0", "4", "8"}, false);
        ExpectAxis(Plot::kX, false, false, {4, 0, 4});
        EXPECT_FALSE(Axis(Plot::kX).valid);
        s.logBox[Plot::kX].Click();
        // The 0 in TIME has no logarithm, so the scale starts from the smallest non-zero time and
        // covers the decade 1..10.
        ExpectShown(s, Plot::kX, {"1", "10", "1"}, false);
        ExpectAxis(Plot::kX, false, false, {4, 0, 4});
        EXPECT_FALSE(Axis(Plot::kX).valid);
        // Auto off again: the axis's own record, editable and selected.
        s.autoBox[Plot::kX].Click();
        // The 4 divisions come from the axis, not from the automatic scale shown a moment ago, so
        // trying Auto loses nothing.
        ExpectShown(s, Plot::kX, {"0", "4", "4"}, true);
        ExpectWholeTextFocused(s.minEdit[Plot::kX]);
        // Log without Auto changes nothing shown.
        s.logBox[Plot::kX].Click();
        // Without Auto the numbers are the user's own. They are checked against the logarithm only
        // on leaving the page.
        ExpectShown(s, Plot::kX, {"0", "4", "4"}, true);
        sheet.PressButton(IDCANCEL);
    });
    ExpectAxis(Plot::kX, false, false, {4, 0, 4});
    EXPECT_TRUE(NearScale(Axis(Plot::kLeftY).GetScale(), {9, 0.1, 1}));
    EXPECT_FALSE(Axis(Plot::kLeftY).logarithmic);
}

TEST_F(AxisSettingsTest, OKAppliesTheSwitchesAndScalesAndMarksTheDocument) {
    Axis(Plot::kX).SetScale({4, 0, 4});
    // Lays the page out and clears the stale mark, so that the mark found at the end can only come
    // from OK.
    page->UpdateWindow();
    ASSERT_FALSE(page->LayoutStale());
    // Starts from an unmodified document for the same reason.
    doc->SetModifiedFlag(false);
    Run(kScales, [&](ui::PropertySheet& sheet) {
        AxisScales& s = ScalesPage(sheet);
        s.logBox[Plot::kLeftY].Click();  // under Auto
        // Two clicks bring the box back to manual, which shows that passing through Auto does not
        // stop later edits from being taken.
        s.autoBox[Plot::kX].Click();
        s.autoBox[Plot::kX].Click();  // manual again
        s.minEdit[Plot::kX].SetWindowText("1");
        // The edits take expressions: 2 * 3 is stored as the maximum 6.
        s.maxEdit[Plot::kX].SetWindowText("2 * 3");
        s.divisionsEdit[Plot::kX].SetWindowText("5");
        // An axis without curves can be given a fixed scale too; its edits start empty and all
        // three have to be filled.
        s.autoBox[Plot::kRightY].Click();
        s.minEdit[Plot::kRightY].SetWindowText("-1");
        s.maxEdit[Plot::kRightY].SetWindowText("1");
        s.divisionsEdit[Plot::kRightY].SetWindowText("4");
        sheet.PressButton(IDOK);
        // The script is still running here, so the sheet reports its end before Run returns.
        EXPECT_TRUE(sheet.HasEnded());
    });
    ExpectAxis(Plot::kX, false, false, {5, 1, 6});
    ExpectAxis(Plot::kRightY, false, false, {4, -1, 1});
    EXPECT_TRUE(Axis(Plot::kLeftY).automatic);
    EXPECT_TRUE(Axis(Plot::kLeftY).logarithmic);
    // The axis stayed automatic, so only the switch was applied, and the scale now follows the
    // logarithmic rule with one division.
    EXPECT_TRUE(NearScale(Axis(Plot::kLeftY).GetScale(), {1, 0.1, 1}));
    EXPECT_TRUE(page->LayoutStale());
    EXPECT_TRUE(doc->IsModified());
    // The page that was active when the sheet closed is remembered for the next opening.
    EXPECT_EQ(COutputView::AxisSettingsPage(), kScales);
}

TEST_F(AxisSettingsTest, LeavingTheScalesPageChecksEveryAxisThatIsNotAutomatic) {
    struct Case {
        const char* min;
        const char* max;
        const char* divisions;
        bool log;
        const char* message;  // null: accepted
        int edit;             // 0 minimum, 1 maximum, 2 divisions
        int accepted;         // the divisions taken
    };
    // The first failing check decides the message. For -1 and -0.5 with Log both limits are wrong
    // and the minimum is named; for 1 and 0 with Log the sign is reported, not the order.
    // Divisions are rounded before the test of 1 to 100: 0.6 becomes 1 and 100.4 becomes 100, but
    // 0.4 becomes 0 and 100.6 becomes 101, which are refused.
    const Case cases[] = {
        {"0", "10", "5", true, "Minimum must be greater than zero.", 0, 0},
        {"-1", "-0.5", "5", true, "Minimum must be greater than zero.", 0, 0},
        {"1", "0", "5", true, "Maximum must be greater than zero.", 1, 0},
        {"5", "5", "5", false, "Maximum must be greater than minimum.", 1, 0},
        {"6", "5", "5", false, "Maximum must be greater than minimum.", 1, 0},
        {"0", "1", "0.6", false, nullptr, 0, 1},
        {"0", "1", "100.4", false, nullptr, 0, 100},
        {"1", "100", "2", true, nullptr, 0, 2},
        {"0", "1", "100.6", false, "Number of divisions must be between 1 and 100.", 2, 0},
        {"0", "1", "0.4", false, "Number of divisions must be between 1 and 100.", 2, 0},
        {"0", "1", "-3", false, "Number of divisions must be between 1 and 100.", 2, 0},
    };
    // A fixed scale turns Auto off, so the edits are enabled and get checked.
    Axis(Plot::kLeftY).SetScale({4, 0, 4});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " " + c.max + " " + c.divisions + (c.log ? " log" : ""));
        doc->SetModifiedFlag(false);
        Run(kScales, [&](ui::PropertySheet& sheet) {
            AxisScales& s = ScalesPage(sheet);
            if (c.log) s.logBox[Plot::kLeftY].Click();
            s.minEdit[Plot::kLeftY].SetWindowText(c.min);
            s.maxEdit[Plot::kLeftY].SetWindowText(c.max);
            s.divisionsEdit[Plot::kLeftY].SetWindowText(c.divisions);
            if (!c.message) {
                sheet.PressButton(IDOK);
                EXPECT_TRUE(sheet.HasEnded());
                // Leaves only the script; the checks after Run still follow for this case.
                return;
            }
            // Leaving for the Labels page, then OK: both refused.
            boxes.Expect(c.message, ui::Button::Ok);
            // Changing the page runs the same checks as OK, so wrong values cannot be left behind
            // on a hidden page.
            EXPECT_FALSE(sheet.SetActivePage(kLabels));
            EXPECT_EQ(sheet.GetActiveIndex(), kScales);
            // One expectation answers one message box, so the second refusal needs its own.
            boxes.Expect(c.message, ui::Button::Ok);
            sheet.PressButton(IDOK);
            EXPECT_FALSE(sheet.HasEnded());
            ui::EditCtrl* edits[] = {&s.minEdit[Plot::kLeftY], &s.maxEdit[Plot::kLeftY],
                                     &s.divisionsEdit[Plot::kLeftY]};
            // The user lands on the wrong value with its text selected, ready to be typed over.
            ExpectWholeTextFocused(*edits[c.edit]);
            // A refused sheet stays open, so it has to be cancelled before Run can return.
            sheet.PressButton(IDCANCEL);
        });
        if (c.message) {
            ExpectAxis(Plot::kLeftY, false, false, {4, 0, 4});
            EXPECT_FALSE(doc->IsModified());
        } else {
            // The accepted texts are plain numbers, so the standard conversion gives the values
            // the page must have stored.
            const double min = std::stod(c.min), max = std::stod(c.max);
            ExpectAxis(Plot::kLeftY, false, c.log, {c.accepted, min, max});
            // An accepted case has changed the axis, so the next one starts again from the same
            // scale. SetScale does not touch the logarithmic switch, which is therefore reset
            // separately.
            Axis(Plot::kLeftY).SetScale({4, 0, 4});
            Axis(Plot::kLeftY).logarithmic = false;
        }
    }
}

TEST_F(AxisSettingsTest, TextThatIsNoNumberIsRefusedOnItsEdit) {
    // An unfinished expression and an empty text give the same message, since both end where an
    // operand is needed. 1e999 is well formed but beyond the largest double.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {{"1 +", "expect 'identifier'"}, {"1e999", "value is not finite"}, {"", "expect 'identifier'"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Run(kScales, [&](ui::PropertySheet& sheet) {
            AxisScales& s = ScalesPage(sheet);
            // Turns Auto off, since the edits of an automatic axis are not read. The minimum and
            // divisions keep valid numbers from the automatic scale, so only the maximum can fail.
            s.autoBox[Plot::kX].Click();
            s.maxEdit[Plot::kX].SetWindowText(c.text);
            boxes.Expect(c.message, ui::Button::Ok);
            sheet.PressButton(IDOK);
            EXPECT_FALSE(sheet.HasEnded());
            EXPECT_EQ(ui::Window::GetFocus(), &s.maxEdit[Plot::kX]);
            sheet.PressButton(IDCANCEL);
        });
        // Auto was off on the page only; after Cancel the axis never learned of it.
        EXPECT_TRUE(Axis(Plot::kX).automatic);
    }
}

TEST_F(AxisSettingsTest, AutomaticAxesAreNeverChecked) {
    Run(kScales, [&](ui::PropertySheet& sheet) {
        AxisScales& s = ScalesPage(sheet);
        s.logBox[Plot::kLeftY].Click();
        // Each axis gets a text that would be refused on a manual one: a minimum of 0 under Log,
        // an empty maximum and 1000 divisions.
        s.minEdit[Plot::kLeftY].SetWindowText("0");
        s.maxEdit[Plot::kRightY].SetWindowText("");
        s.divisionsEdit[Plot::kX].SetWindowText("1000");
        // OK is pressed from the other page, so the Scales page has to pass its checks on being
        // left.
        EXPECT_TRUE(sheet.SetActivePage(kLabels));
        sheet.PressButton(IDOK);
        EXPECT_TRUE(sheet.HasEnded());
    });
    // No message was shown, which proves that the three texts were passed over and not corrected.
    EXPECT_TRUE(boxes.Shown().empty());
    for (int axis = 0; axis < Plot::kAxisCount; ++axis) EXPECT_TRUE(Axis(axis).automatic);
    EXPECT_TRUE(Axis(Plot::kLeftY).logarithmic);
    EXPECT_EQ(COutputView::AxisSettingsPage(), kLabels);
}

TEST_F(AxisSettingsTest, DefaultShowsTheDefaultLabelGreyedAndUncheckingKeepsItEditable) {
    // A label of its own on the left axis, so that the page opens with one box unchecked and the
    // others checked.
    page->SetAxisLabel(Plot::kLeftY, "amount");
    Run(kLabels, [&](ui::PropertySheet& sheet) {
        EXPECT_EQ(sheet.GetActiveIndex(), kLabels);
        AxisLabels& l = LabelsPage(sheet);
        EXPECT_TRUE(Checked(l.defaultBox[Plot::kX]));
        EXPECT_EQ(l.labelEdit[Plot::kX].GetWindowText(), "TIME");
        EXPECT_FALSE(l.labelEdit[Plot::kX].IsWindowEnabled());
        EXPECT_FALSE(Checked(l.defaultBox[Plot::kLeftY]));
        EXPECT_EQ(l.labelEdit[Plot::kLeftY].GetWindowText(), "amount");
        EXPECT_TRUE(l.labelEdit[Plot::kLeftY].IsWindowEnabled());
        // The right axis has no curve to take a name from, so its default label is empty.
        EXPECT_EQ(l.labelEdit[Plot::kRightY].GetWindowText(), "");
        // Unchecking keeps the default text, now editable and selected.
        l.defaultBox[Plot::kX].Click();
        EXPECT_EQ(l.labelEdit[Plot::kX].GetWindowText(), "TIME");
        EXPECT_TRUE(l.labelEdit[Plot::kX].IsWindowEnabled());
        ExpectWholeTextFocused(l.labelEdit[Plot::kX]);
        l.labelEdit[Plot::kX].SetWindowText("time (s)");
        // Checking shows the default label again, greyed.
        l.defaultBox[Plot::kLeftY].Click();
        // The default is built from the curves: x is the variable drawn on the left axis. The text
        // amount is dropped.
        EXPECT_EQ(l.labelEdit[Plot::kLeftY].GetWindowText(), "x");
        EXPECT_FALSE(l.labelEdit[Plot::kLeftY].IsWindowEnabled());
        sheet.PressButton(IDOK);
    });
    EXPECT_FALSE(page->IsDefaultLabel(Plot::kX));
    // The edited text became the label although it started as a copy of the default.
    EXPECT_EQ(page->GetAxisLabel(Plot::kX), "time (s)");
    EXPECT_TRUE(page->IsDefaultLabel(Plot::kLeftY));
    EXPECT_EQ(page->GetAxisLabel(Plot::kLeftY), "x");
    EXPECT_TRUE(page->IsDefaultLabel(Plot::kRightY));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(AxisSettingsTest, CancelChangesNeitherTheLabelsNorTheDocument) {
    Run(kLabels, [&](ui::PropertySheet& sheet) {
        AxisLabels& l = LabelsPage(sheet);
        // Unchecks the box first, as the text of a default label cannot be edited.
        l.defaultBox[Plot::kLeftY].Click();
        l.labelEdit[Plot::kLeftY].SetWindowText("other");
        sheet.PressButton(IDCANCEL);
    });
    EXPECT_TRUE(page->IsDefaultLabel(Plot::kLeftY));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(AxisSettingsTest, DoubleClicksAndTheMenuCommandOpenTheSheetOnTheirPage) {
    // Fixed scales keep the layout the same, so the clicks below hit the intended strips.
    Scales({4, 0, 4}, {5, 0, 1});
    const ::Plot& plot = page->GetPlot();
    // Half the height of the plot, so that a click at the left edge is beside the axis and not in
    // a corner.
    const int y = (plot.plotRect.top + plot.plotRect.bottom) / 2;
    const auto opensOn = [&](int expected) {
        // The expected page is captured by value, because the returned function runs later, when
        // the argument of opensOn is gone.
        return [this, expected](ui::Dialog& d) {
            auto& sheet = dynamic_cast<ui::PropertySheet&>(d);
            EXPECT_EQ(sheet.GetActiveIndex(), expected);
            EXPECT_EQ(sheet.GetActivePage()->GetTemplateId(), expected == kScales ? IDD_AXIS_SCALES : IDD_AXIS_LABELS);
            sheet.PressButton(IDCANCEL);
        };
    };
    dialogs.Expect(kSheet, opensOn(kLabels));
    // Between the outer and the inner rectangle lies the strip for the axis titles.
    DoubleClick({plot.outerRect.left + 1, y});  // on the axis label
    dialogs.Expect(kSheet, opensOn(kLabels));
    // The sheet was closed with Cancel the last time, and its page is remembered all the same.
    EXPECT_TRUE(page->ExecuteCommand(ID_GRAPH_AXIS_SETTINGS));  // the page last shown
    dialogs.Expect(kSheet, opensOn(kScales));
    // Between the inner rectangle and the plot lie the tick labels, which belong to the Scales
    // page.
    DoubleClick({plot.innerRect.left + 1, y});  // on the tick labels
    dialogs.Expect(IDD_CHOOSE_VARIABLES, [](ui::Dialog& d) { d.PressButton(IDCANCEL); });
    DoubleClick(Middle());  // on the plot
    dialogs.Expect(IDD_CHOOSE_VARIABLES, [](ui::Dialog& d) { d.PressButton(IDCANCEL); });
    EXPECT_TRUE(page->ExecuteCommand(ID_GRAPH_CHOOSE_VARIABLES));
    // The list has the order of showing, so it also proves that no double click opened a second
    // dialog.
    EXPECT_EQ(dialogs.Shown(), (std::vector<uint32_t>{kSheet, kSheet, kSheet, IDD_CHOOSE_VARIABLES,
                                                      IDD_CHOOSE_VARIABLES}));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(AxisSettingsTest, ParameterPlotIsThePagesOwnOnlyInAParameterPlotWindow) {
    // Without a parameter to plot against, the page answers false and shows nothing, which leaves
    // the command to others.
    EXPECT_FALSE(page->OnParameterPlot());
    EXPECT_TRUE(dialogs.Shown().empty());
    // With a parameter set on its frame, the same call is handled here and opens the dialog.
    Frame()->SetParamPlot(doc->FindParam("k"));
    dialogs.Expect(IDD_PARAMETER_PLOT, [](ui::Dialog& d) { d.PressButton(IDCANCEL); });
    EXPECT_TRUE(page->OnParameterPlot());
    EXPECT_EQ(dialogs.Shown(), (std::vector<uint32_t>{IDD_PARAMETER_PLOT}));
}

}  // namespace
}  // namespace graph_page_test
