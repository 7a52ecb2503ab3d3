// The Sliders dialog: what it lists, the ranges it proposes, the checks of
// the current slider with their messages, Add and Remove, and the
// definitions it stores; Define Sliders creating, rebuilding and removing
// the slider bar.
#include "desktop/windows/params/slider_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "desktop/windows/params/slider_bar.h"
#include "tests/desktop/windows/param_windows_fixture.h"

namespace {

using Script = std::function<void(SliderDialog&)>;

// Opens the Sliders dialog through DefineSliders() with a script waiting for it, then checks what
// the dialog showed, refused or stored in the document. Define() queues the script, which works
// the controls through Add() and SetRange() and must leave by OK or Cancel. Checks inside a script
// see the dialog's own state; checks after Define() see what reached the document and its slider
// bar. Message boxes are queued in the same way, before the action that raises them.
class SliderDialogTest : public ParamWindowsTest {
protected:
    void SetUp() override {
        ParamWindowsTest::SetUp();
        Compile();
    }
    // Runs Define Sliders with the script in the dialog; the script ends it.
    void Define(int selectFirst, Script script) {
        // The script has to be queued before DefineSliders(), because the dialog runs inside that
        // call. The check on Pending() afterwards proves that the dialog really opened.
        dialogs.Expect(IDD_SLIDERS, [script](ui::Dialog& d) { script(static_cast<SliderDialog&>(d)); });
        DefineSliders(*doc, selectFirst);
        EXPECT_EQ(dialogs.Pending(), 0u);
    }
    // Finds a parameter's index in the list by name, since the entries depend on the integration
    // method. The result is -1 when it is not listed, so only names known to be there may be
    // passed on to GetItem().
    static int Entry(const SliderDialog& d, const std::string& name) {
        for (int i = 0; i < d.paramList.GetCount(); ++i)
            if (static_cast<SliderDialog::PItem*>(d.paramList.GetItem(i))->param->sym->name == name) return i;
        return -1;
    }
    // Add works on the selected entry, so the selection has to come first.
    static void Add(SliderDialog& d, const std::string& name) {
        d.paramList.SelectByUser(Entry(d, name));
        d.addButton.Click();
    }
    // The texts are only typed in here. They are evaluated and checked when the dialog accepts
    // them with OK or the user moves to another slider.
    static void SetRange(SliderDialog& d, const char* min, const char* max, const char* step) {
        d.minEdit.SetWindowText(min);
        d.maxEdit.SetWindowText(max);
        d.stepEdit.SetWindowText(step);
    }
    static std::vector<std::string> Range(const SliderDialog& d) {
        return {d.minEdit.GetWindowText(), d.maxEdit.GetWindowText(), d.stepEdit.GetWindowText()};
    }
    // Presses OK on a range that must be refused with the message; the
    // dialog stays open and is cancelled.
    void ExpectRefused(SliderDialog& d, ui::ResourceId message, ui::EditCtrl& offending) {
        // The box appears while PressButton() is running, so its answer must be waiting
        // beforehand.
        boxes.Expect(ui::LoadString(message), ui::Button::Ok);
        d.PressButton(IDOK);
        EXPECT_FALSE(d.HasEnded());
        EXPECT_EQ(ui::Window::GetFocus(), &offending);
        int start = 0, end = 0;
        // The whole text of the offending field is selected, ready to be typed over. For an empty
        // field both ends are 0.
        offending.GetSel(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, static_cast<int>(offending.GetWindowText().size()));
    }
    // Takes the numbers as the document stores them, not as a user types them: a logarithmic
    // slider needs logarithms here, and a falling range a negative increment. The negative flag is
    // left for the caller to set.
    SliderDef Def(const std::string& name, double min, double max, double increment, bool log = false) {
        SliderDef def;
        def.param = &Param(name);
        def.min = min;
        def.max = max;
        def.increment = increment;
        def.logarithmic = log;
        return def;
    }
};

using Texts = std::vector<std::string>;

TEST_F(SliderDialogTest, ANewSliderProposesARangeFromTheParametersValue) {
    struct Case {
        const char* name;
        Texts range;
    };
    // A value other than 0 gives 0 to twice the value: k = 5 gives 0 to 10, c = 0.03 gives 0 to
    // 0.06. That would be empty for z = 0, which gets -1 to 1 instead.
    const Case cases[] = {{"k", {"0", "10", "0.1"}}, {"c", {"0", "0.06", "0.001"}}, {"z", {"-1", "1", "0.1"}}};
    for (const Case& c : cases) {
        Define(-1, [&](SliderDialog& d) {
            Add(d, c.name);
            EXPECT_EQ(Range(d), c.range) << c.name;
            EXPECT_EQ(d.linearButton.GetCheck(), ui::kBstChecked);
            EXPECT_EQ(d.stepLabel.GetWindowText(), "&Increment:");
            EXPECT_EQ(d.rangeBox.GetWindowText(), std::string(c.name) + ":");
            // A parameter that has a slider is disabled in the list, and Add with it, so it cannot
            // be given a second one.
            EXPECT_FALSE(d.paramList.GetItem(Entry(d, c.name))->enabled);
            EXPECT_FALSE(d.addButton.IsWindowEnabled());
            d.PressButton(IDCANCEL);
        });
    }
    EXPECT_TRUE(doc->sliders.empty());  // Cancel stores nothing
    EXPECT_EQ(doc->sliderBar, nullptr);
}

TEST_F(SliderDialogTest, SwitchingToLogarithmicProposesATenthToTenTimesWithMultiplier11) {
    // With k = 2 the logarithmic proposal is 2 / 10 to 2 * 10, and the linear one 0 to 4.
    doc->SetParam(Param("k").sym, 2, false);
    Define(-1, [&](SliderDialog& d) {
        Add(d, "k");
        d.logButton.Click();
        EXPECT_EQ(Range(d), (Texts{"0.2", "20", "1.1"}));
        EXPECT_EQ(d.stepLabel.GetWindowText(), "Mult&iplier:");
        EXPECT_EQ(d.logButton.GetCheck(), ui::kBstChecked);
        EXPECT_EQ(d.linearButton.GetCheck(), ui::kBstUnchecked);
        // The typed 30 differs from the proposal, so it would be lost if the second click on the
        // same button worked out the range anew.
        d.maxEdit.SetWindowText("30");
        d.logButton.Click();  // the kind already set changes nothing
        EXPECT_EQ(Range(d), (Texts{"0.2", "30", "1.1"}));
        d.linearButton.Click();
        // Changing the kind does make a new proposal from the value, and the typed maximum is
        // dropped.
        EXPECT_EQ(Range(d), (Texts{"0", "4", "0.1"}));
        d.PressButton(IDCANCEL);
    });
}

TEST_F(SliderDialogTest, ANegativeLogarithmicRangeIsStoredInLogarithmsWithTheNegativeFlag) {
    Define(-1, [&](SliderDialog& d) {
        Add(d, "k");
        d.logButton.Click();
        // The range is set after the click on Logarithmic, since that click overwrites the three
        // fields with its own proposal.
        SetRange(d, "-0.2", "-20", "1.1");
        d.PressButton(IDOK);
        EXPECT_TRUE(d.HasEnded());
    });
    ASSERT_EQ(doc->sliders.size(), 1u);
    const SliderDef& def = doc->sliders[0];
    EXPECT_EQ(def.param, &Param("k"));
    EXPECT_TRUE(def.logarithmic);
    EXPECT_TRUE(def.negative);
    // The magnitudes are stored as logarithms and the sign goes into the flag. The increment is
    // positive because the magnitude grows from 0.2 to 20.
    EXPECT_DOUBLE_EQ(def.min, std::log(0.2));
    EXPECT_DOUBLE_EQ(def.max, std::log(20.0));
    EXPECT_DOUBLE_EQ(def.increment, std::log(1.1));
    ASSERT_NE(doc->sliderBar, nullptr);  // the first definition makes the bar
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(SliderDialogTest, ALinearRangeDownwardsIsStoredWithANegativeIncrement) {
    Define(-1, [&](SliderDialog& d) {
        Add(d, "k");
        SetRange(d, "10", "0", "1");
        d.PressButton(IDOK);
    });
    ASSERT_EQ(doc->sliders.size(), 1u);
    EXPECT_EQ(doc->sliders[0].min, 10);
    EXPECT_EQ(doc->sliders[0].max, 0);
    // The user types the step without a sign, and the dialog takes the direction from the limits.
    // The negative flag stays false, as it is not used for a falling linear range.
    EXPECT_EQ(doc->sliders[0].increment, -1);
    EXPECT_FALSE(doc->sliders[0].negative);
    SliderBar::Slider& row = *doc->sliderBar->rows[0];
    EXPECT_EQ(row.slider.GetRangeMax(), 10);
    // Position 0 is the first limit given, even when it is the larger one, so moving right lowers
    // the value from 10 to 0.
    EXPECT_DOUBLE_EQ(row.ValueAt(0), 10);
    EXPECT_DOUBLE_EQ(row.ValueAt(10), 0);
}

TEST_F(SliderDialogTest, InvalidRangesAreRefusedWithTheirMessages) {
    struct Case {
        bool log;
        const char *min, *max, *step;
        ui::ResourceId message;
        int offending;  // 0 minimum, 1 maximum, 2 increment
    };
    // Linear ranges need two different limits and a step above 0. Logarithmic ones need different
    // limits of the same sign, neither of them 0, and a multiplier other than 1, whose logarithm
    // would be 0. Each field must also be a readable expression with a finite value: 1e400 is
    // beyond the range of a double, and an empty text is no expression.
    const Case cases[] = {
        {false, "3", "3", "1", IDS_LINEAR_SLIDER_LIMITS, 0},  {false, "0", "3", "0", IDS_LINEAR_SLIDER_INCREMENT, 2},
        {false, "0", "3", "-1", IDS_LINEAR_SLIDER_INCREMENT, 2}, {true, "-1", "1", "1.1", IDS_LOG_SLIDER_LIMITS, 0},
        {true, "0", "10", "1.1", IDS_LOG_SLIDER_LIMITS, 0},    {true, "2", "2", "1.1", IDS_LOG_SLIDER_LIMITS, 0},
        {true, "1", "10", "1", IDS_LOG_SLIDER_MULTIPLIER, 2},  {false, "x(", "3", "1", IDS_INVALID_EXPRESSION, 0},
        {false, "0", "1e400", "1", IDS_EXPRESSION_NOT_FINITE, 1}, {false, "0", "3", "", IDS_INVALID_EXPRESSION, 2},
    };
    for (const Case& c : cases) {
        Define(-1, [&](SliderDialog& d) {
            Add(d, "k");
            if (c.log) d.logButton.Click();
            SetRange(d, c.min, c.max, c.step);
            // The order matches the offending index of the cases: minimum, maximum, step.
            ui::EditCtrl* edits[] = {&d.minEdit, &d.maxEdit, &d.stepEdit};
            ExpectRefused(d, c.message, *edits[c.offending]);
            d.PressButton(IDCANCEL);
        });
        EXPECT_TRUE(doc->sliders.empty()) << c.min << " " << c.max << " " << c.step;
    }
    EXPECT_EQ(boxes.Pending(), 0u);
}

TEST_F(SliderDialogTest, AnInvalidCurrentSliderKeepsTheSelection) {
    doc->sliders = {Def("k", 0, 10, 0.1), Def("c", 0, 0.06, 0.001)};
    Define(0, [&](SliderDialog& d) {
        EXPECT_EQ(d.sliderList.GetCurSel(), 0);
        d.minEdit.SetWindowText("x(");
        boxes.Expect("Invalid expression.", ui::Button::Ok);
        // Leaving a slider checks it first. The minimum cannot be read, so the list must go back
        // to entry 0 and current must not move.
        d.sliderList.SelectByUser(1);
        EXPECT_EQ(d.sliderList.GetCurSel(), 0);
        EXPECT_EQ(d.current, 0);
        d.minEdit.SetWindowText("1");
        // With a readable minimum the same selection succeeds, and the fields now show the range
        // of c.
        d.sliderList.SelectByUser(1);
        EXPECT_EQ(d.current, 1);
        EXPECT_EQ(Range(d), (Texts{"0", "0.06", "0.001"}));
        d.PressButton(IDOK);
    });
    ASSERT_EQ(doc->sliders.size(), 2u);
    EXPECT_EQ(doc->sliders[0].min, 1);  // read when the user left it
}

TEST_F(SliderDialogTest, TheDialogShowsTheDefinitionsAsTheUserGaveThem) {
    // Both ranges fall, so their stored increments are negative. The dialog has to turn them back
    // into what a user would type: -20 to -0.2 by 1.1, and 0.06 to 0 by 0.001, with the steps
    // shown without a sign.
    doc->sliders = {Def("k", std::log(20.0), std::log(0.2), -std::log(1.1), true), Def("c", 0.06, 0, -0.001)};
    doc->sliders[0].negative = true;
    SetIntegrationMethod(*doc, model::iml().find("auto"));
    // The second argument of DefineSliders() picks the slider shown first, here the one for c.
    Define(1, [&](SliderDialog& d) {
        EXPECT_EQ(Entry(d, "DT"), -1);  // not applicable to the method
        EXPECT_GE(Entry(d, "TOLERANCE"), 0);
        EXPECT_FALSE(d.paramList.GetItem(Entry(d, "k"))->enabled);
        EXPECT_FALSE(d.paramList.GetItem(Entry(d, "c"))->enabled);
        EXPECT_TRUE(d.paramList.GetItem(Entry(d, "z"))->enabled);
        EXPECT_FALSE(d.addButton.IsWindowEnabled());
        EXPECT_EQ(d.sliderList.GetCurSel(), 1);
        EXPECT_EQ(Range(d), (Texts{"0.06", "0", "0.001"}));
        d.sliderList.SelectByUser(0);
        EXPECT_EQ(Range(d), (Texts{"-20", "-0.2", "1.1"}));
        EXPECT_EQ(d.logButton.GetCheck(), ui::kBstChecked);
        d.PressButton(IDCANCEL);
    });
}

TEST_F(SliderDialogTest, RemovingASliderGivesItsParameterBack) {
    doc->sliders = {Def("k", 0, 10, 0.1)};
    Define(0, [&](SliderDialog& d) {
        d.minEdit.SetWindowText("x(");  // a removed slider is not checked
        d.removeButton.Click();
        EXPECT_EQ(d.sliderList.GetCount(), 0);
        EXPECT_EQ(d.current, -1);
        EXPECT_TRUE(d.paramList.GetItem(Entry(d, "k"))->enabled);
        // The parameter given back is selected at once and Add is enabled, so a click on Add would
        // give it a slider again.
        EXPECT_EQ(d.paramList.GetCurSel(), Entry(d, "k"));
        EXPECT_TRUE(d.addButton.IsWindowEnabled());
        EXPECT_FALSE(d.removeButton.IsWindowEnabled());
        EXPECT_FALSE(d.minEdit.IsWindowEnabled());
        EXPECT_EQ(Range(d), (Texts{"", "", ""}));
        EXPECT_EQ(d.rangeBox.GetWindowText(), "");
        // The focus moves to the parameter list, as the Remove button just clicked is now
        // disabled.
        EXPECT_EQ(ui::Window::GetFocus(), &d.paramList);
        d.PressButton(IDCANCEL);
    });
    // The slider was removed only in the dialog's own list; after Cancel the document still has
    // its definition.
    EXPECT_EQ(doc->sliders.size(), 1u);
}

TEST_F(SliderDialogTest, DoubleClicksAddAndRemove) {
    Define(-1, [&](SliderDialog& d) {
        // A double click on a parameter does the work of Add, and one on a slider that of Remove.
        d.paramList.DoubleClickByUser(Entry(d, "z"));
        EXPECT_EQ(d.sliderList.GetCount(), 1);
        d.paramList.DoubleClickByUser(Entry(d, "z"));  // disabled now: nothing
        EXPECT_EQ(d.sliderList.GetCount(), 1);
        d.sliderList.DoubleClickByUser(0);
        EXPECT_EQ(d.sliderList.GetCount(), 0);
        d.PressButton(IDCANCEL);
    });
}

TEST_F(SliderDialogTest, OkWithoutSlidersRemovesTheBarAndOkWithSlidersRebuildsIt) {
    doc->sliders = {Def("k", 0, 10, 0.1)};
    doc->CreateSliderBar();
    Define(0, [&](SliderDialog& d) {
        Add(d, "c");
        d.PressButton(IDOK);
    });
    ASSERT_NE(doc->sliderBar, nullptr);
    EXPECT_EQ(doc->sliderBar->rows.size(), 2u);
    // Cleared so that the last check shows the mark set by the second dialog and not by the first.
    doc->SetModifiedFlag(false);
    Define(0, [&](SliderDialog& d) {
        d.removeButton.Click();
        // The remaining slider is selected explicitly, so the second removal does not depend on
        // what the dialog selects after the first.
        d.sliderList.SelectByUser(0);
        d.removeButton.Click();
        d.PressButton(IDOK);
    });
    EXPECT_TRUE(doc->sliders.empty());
    // OK with an empty list also destroys the bar, so no empty window is left behind.
    EXPECT_EQ(doc->sliderBar, nullptr);
    EXPECT_TRUE(doc->IsModified());
}

}  // namespace

namespace {

TEST_F(SliderDialogTest, TheDocumentReachesTheWindowsThroughItsSeam) {
    CParamView& view = Open();
    doc->sliders = {Def("k", 0, 10, 0.1)};
    doc->CreateSliderBar();
    WindowServices& seam = TheWindows();
    // A change written straight into the model reaches both windows.
    Param("k").sym->param() = 3;
    view.paramList.SelectByUser(IndexOf(view, "k"));
    // Writing to the model directly tells no window, so the edit and the slider change only
    // through ParamChanged(). At 4 the slider stands at 4 / 0.1 = 40.
    Param("k").sym->param() = 4;
    seam.ParamChanged(*doc, Param("k").sym);
    EXPECT_EQ(view.valueEdit.GetWindowText(), "4");
    EXPECT_EQ(doc->sliderBar->rows[0]->slider.GetPos(), 40);
    // A method changed behind the windows' backs.
    doc->model->method = model::iml().find("auto");
    seam.FillParameters(doc->paramWindow);
    EXPECT_EQ(IndexOf(view, "DT"), -1);
    doc->sliders = {Def("DT", 0.01, 0.1, 0.01), Def("k", 0, 10, 0.1)};
    seam.RebuildSliderBar(doc->sliderBar);
    EXPECT_EQ(doc->sliderBar->rows.size(), 2u);
    // Rebuilding also works out which rows apply: DT is grey under "auto", and
    // UpdateSliderEnabled() alone brings it back under "euler", without another rebuild.
    EXPECT_FALSE(doc->sliderBar->rows[0]->slider.IsWindowEnabled());
    doc->model->method = model::iml().find("euler");
    seam.UpdateSliderEnabled(doc->sliderBar);
    EXPECT_TRUE(doc->sliderBar->rows[0]->slider.IsWindowEnabled());
    // The two dialogs are answered in the order they are queued: OK makes RunSliderDialog() return
    // true, Cancel makes it return false.
    dialogs.Expect(IDD_SLIDERS, [](ui::Dialog& d) { d.PressButton(IDOK); });
    dialogs.Expect(IDD_SLIDERS, [](ui::Dialog& d) { d.PressButton(IDCANCEL); });
    EXPECT_TRUE(seam.RunSliderDialog(*doc, 1));
    EXPECT_FALSE(seam.RunSliderDialog(*doc, -1));
}

}  // namespace
