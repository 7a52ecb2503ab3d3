// The slider bar: the steps and values of its rows, a user's drags, arrow
// clicks and "10x", the Ctrl-release that changes without running, rows
// that do not apply, painting, the empty bar, rebuilding and double clicks.
#include "desktop/windows/params/slider_bar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/gfx/raster.h"
#include "platform/gfx/recording_dc.h"
#include "desktop/windows/params/slider_dialog.h"
#include "engine/numerics.h"
#include "platform/ui/display.h"
#include "platform/ui/scroll_bar.h"
#include "tests/desktop/windows/param_windows_fixture.h"

namespace {

// Builds slider bars from definitions placed in the document, works their controls as a user would
// and checks what reaches the parameters, the message queue and the screen. Bar() creates the
// window, the tests send it drags, clicks or raw messages, and Value() and PostedRuns() show the
// outcome. Slider positions are whole numbers from 0 to the range maximum, and ValueAt() turns a
// position into a parameter value. The expected positions rest on the fixture's starting values,
// such as k = 5 and c = 0.03.
class SliderBarTest : public ParamWindowsTest {
protected:
    void SetUp() override {
        ParamWindowsTest::SetUp();
        Compile();
    }
    // A linear definition for the parameter.
    SliderDef Linear(const std::string& name, double min, double max, double increment) {
        SliderDef def;
        // The definition holds a pointer to the parameter, so the object Param() returns must
        // outlive the definition and any bar made from it.
        def.param = &Param(name);
        def.min = min;
        def.max = max;
        def.increment = increment;
        return def;
    }
    // Stores the range as a logarithmic definition keeps it: logarithms of the magnitudes, with
    // the sign in a flag. For -0.2 to -20 by 1.1 this gives min -1.609, max 2.996, increment
    // 0.0953 and negative set. Neither limit may be 0, and both need the same sign, since only
    // that of min is looked at.
    SliderDef Logarithmic(const std::string& name, double min, double max, double multiplier) {
        SliderDef def = Linear(name, std::log(std::fabs(min)), std::log(std::fabs(max)), std::log(multiplier));
        def.logarithmic = true;
        def.negative = min < 0;
        return def;
    }
    // The definitions go into the document before the bar is created, as the bar makes its rows
    // from them. The document holds the bar; the returned reference is good only until the bar is
    // destroyed.
    SliderBar& Bar(std::vector<SliderDef> defs) {
        doc->sliders = std::move(defs);
        doc->CreateSliderBar();
        return *doc->sliderBar;
    }
    // The Run commands posted to the main frame so far, taken off the queue.
    int PostedRuns() {
        int runs = 0;
        ui::Message msg;
        // Peek removes each message whatever its kind, and those that are not Run commands are
        // dropped without being dispatched. A second call therefore counts only the runs posted
        // after the first.
        while (ui::MessageLoop::Main().Peek(msg, true))
            if (msg.id == ui::kMsgCommand && static_cast<uint32_t>(msg.wParam) == ID_MODEL_RUN) ++runs;
        return runs;
    }
};

TEST_F(SliderBarTest, StepsAreTheRangeOverTheIncrementBetweenOneAnd32767) {
    struct Case {
        double min, max, increment;
        int steps;
    };
    // The cases in turn: 10 / 0.1 is 100 steps; 0.04 / 0.1 is below one and becomes 1; a million
    // steps are cut to 32767; a falling range with a negative increment still counts 10; 1 / 0.3
    // gives 3 steps, so the real step is a third, not 0.3.
    const Case cases[] = {
        {0, 10, 0.1, 100}, {0, 0.04, 0.1, 1}, {0, 1e6, 1, 32767}, {10, 0, -1, 10}, {0, 1, 0.3, 3},
    };
    for (const Case& c : cases) {
        // A row can be set up on its own, without a bar around it.
        SliderBar::Slider row;
        row.Setup(Linear("k", c.min, c.max, c.increment));
        EXPECT_EQ(row.slider.GetRangeMax(), 0 + c.steps) << c.min << " " << c.max << " " << c.increment;
        // The last position reaches the maximum exactly.
        EXPECT_DOUBLE_EQ(row.ValueAt(c.steps), c.max);
        EXPECT_DOUBLE_EQ(row.ValueAt(0), c.min);
    }
}

TEST_F(SliderBarTest, ALogarithmicSliderGoesInFactorsOfItsMultiplier) {
    SliderBar::Slider row;
    row.Setup(Logarithmic("k", 0.1, 10, 1.1));
    // ln 100 / ln 1.1 is 48.3, which gives 48 steps. The limits are kept exact, so the real factor
    // per step is 100^(1/48), about 1.1007 and not 1.1.
    EXPECT_EQ(row.slider.GetRangeMax(), 48);
    for (int p : {0, 1, 12, 24, 47, 48})
        EXPECT_NEAR(row.ValueAt(p), 0.1 * std::pow(100.0, p / 48.0), 1e-12) << p;
    EXPECT_EQ(row.slider.GetPos(), 41);  // k = 5 lies at ln 50 / (ln 100 / 48) = 40.8
    // Setting up the same row again replaces its range. Both limits are negative here, so the
    // values come back with their sign although the definition holds logarithms of 0.2 and 20.
    row.Setup(Logarithmic("c", -0.2, -20, 1.1));
    EXPECT_EQ(row.logMode, -1);
    EXPECT_NEAR(row.ValueAt(0), -0.2, 1e-12);
    EXPECT_NEAR(row.ValueAt(row.slider.GetRangeMax()), -20, 1e-9);
}

TEST_F(SliderBarTest, ARowShowsItsParameterAtItsValue) {
    SliderBar& bar = Bar({Linear("k", 0, 10, 0.1), Linear("c", 0, 0.06, 0.001)});
    ASSERT_EQ(bar.rows.size(), 2u);
    EXPECT_EQ(bar.rows[0]->label, "k = ");
    // k is 5, which is 50 steps of 0.1 above 0; in the next row c is 0.03, or 30 steps of 0.001.
    EXPECT_EQ(bar.rows[0]->slider.GetPos(), 50);
    EXPECT_EQ(bar.rows[1]->slider.GetPos(), 30);
    for (int i = 0; i < 2; ++i) {
        // The three controls of a row share the row's index as their ID, so an ID tells the row
        // but not which kind of control it is.
        EXPECT_EQ(bar.rows[i]->slider.GetDlgCtrlID(), uint32_t(i));
        EXPECT_EQ(bar.rows[i]->spin.GetDlgCtrlID(), uint32_t(i));
        EXPECT_EQ(bar.rows[i]->tenTimes.GetDlgCtrlID(), uint32_t(i));
        EXPECT_EQ(bar.rows[i]->tenTimes.GetWindowText(), "10x");
    }
    EXPECT_EQ(bar.GetWindowText(), "a.qvl - Sliders");
    EXPECT_TRUE(bar.IsVisibleFlag());
    EXPECT_EQ(bar.GetClientRect().Width(), bar.rows[0]->valueRect.right + bar.frameWidth);
    // One frame lies above the first row and one below each row: with two rows that makes three
    // frames and two row heights.
    EXPECT_EQ(bar.GetClientRect().Height(), bar.frameHeight + 2 * (bar.rowHeight + bar.frameHeight));
}

TEST_F(SliderBarTest, ADragChangesTheParameterOnceAtTheReleaseAndRunsTheModel) {
    SliderBar& bar = Bar({Linear("k", 0, 10, 0.1)});
    SliderEx& slider = bar.rows[0]->slider;
    // The list holds the positions the thumb passes through, and the last is where it is released.
    // Only that one may count: position 80 is k = 8, with one run for the three moves.
    slider.DragThumb({60, 70, 80});
    EXPECT_DOUBLE_EQ(Value("k"), 8.0);
    EXPECT_EQ(PostedRuns(), 1);
    EXPECT_TRUE(doc->IsModified());
    // The flag is cleared so that the check after the second drag can tell whether that drag set
    // it again.
    doc->SetModifiedFlag(false);
    // Released where the value already is: nothing changes, nothing runs.
    slider.DragThumb({20, 80});
    EXPECT_DOUBLE_EQ(Value("k"), 8.0);
    EXPECT_EQ(PostedRuns(), 0);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(SliderBarTest, TheValueFollowsTheDragButTheParameterWaitsForTheRelease) {
    SliderBar& bar = Bar({Linear("k", 0, 10, 0.1)});
    // A listener in the Parameters window sees the one change.
    CParamView& view = Open();
    // The value edit shows the selected parameter, so k has to be selected before its text can
    // follow the slider.
    view.paramList.SelectByUser(IndexOf(view, "k"));
    ui::SliderCtrl& slider = bar.rows[0]->slider;
    // Press, move and release are sent one by one here, because DragThumb would finish the drag
    // before the state in the middle could be checked.
    slider.SendMessage(ui::kMsgLButtonDown, ui::kMkLButton, 0);
    slider.SetPos(90);
    // The scroll message tells the bar of the new position. Position 90 stands for 9, yet k and
    // the Parameters window must still show 5 until the button goes up.
    bar.SendMessage(ui::kMsgHScroll, ui::PackScroll(ui::kTbThumbTrack, 90), slider.GetSafeHwnd());
    EXPECT_DOUBLE_EQ(Value("k"), 5.0);
    EXPECT_EQ(view.valueEdit.GetWindowText(), "5");
    slider.SendMessage(ui::kMsgLButtonUp, 0, 0);
    EXPECT_DOUBLE_EQ(Value("k"), 9.0);
    EXPECT_EQ(view.valueEdit.GetWindowText(), "9");
}

TEST_F(SliderBarTest, ReleasingWithCtrlChangesTheParameterWithoutRunning) {
    SliderBar& bar = Bar({Linear("k", 0, 10, 0.1)});
    bar.rows[0]->slider.DragThumb({30}, ui::kMkControl);
    EXPECT_DOUBLE_EQ(Value("k"), 3.0);
    EXPECT_EQ(PostedRuns(), 0);
    EXPECT_TRUE(doc->IsModified());
    // The arrows follow the same rule as the thumb: one step up from 3.0 changes k to 3.1, and no
    // Run command is posted.
    bar.rows[0]->spin.ClickArrow(true, ui::kMkControl);
    EXPECT_DOUBLE_EQ(Value("k"), 3.1);
    EXPECT_EQ(PostedRuns(), 0);
}

TEST_F(SliderBarTest, TheArrowsMoveTheSliderOneStepAndRunAtTheRelease) {
    SliderBar& bar = Bar({Linear("k", 0, 10, 0.1)});
    SliderBar::Slider& row = *bar.rows[0];
    row.spin.ClickArrow(true);
    EXPECT_EQ(row.slider.GetPos(), 51);
    EXPECT_DOUBLE_EQ(Value("k"), 5.1);
    EXPECT_EQ(PostedRuns(), 1);
    row.spin.ClickArrow(false);
    row.spin.ClickArrow(false);
    EXPECT_EQ(row.slider.GetPos(), 49);
    EXPECT_DOUBLE_EQ(Value("k"), 4.9);
    // The count is 2 and not 3 because the earlier PostedRuns() already took the first run off the
    // queue.
    EXPECT_EQ(PostedRuns(), 2);
}

TEST_F(SliderBarTest, TenTimesCoversATenthOfTheRangeAroundTheValueAndUncheckingReturns) {
    SliderBar& bar = Bar({Linear("k", 0, 10, 0.1)});
    SliderBar::Slider& row = *bar.rows[0];
    row.slider.DragThumb({62});  // k = 6.2
    // A tenth of the range 0 to 10 is 1, laid half to each side of 6.2: 5.7 to 6.7. The 100 steps
    // stay, so each is now worth 0.01 and the value sits in the middle at 50.
    row.tenTimes.Click();
    EXPECT_EQ(row.tenTimes.GetCheck(), ui::kBstChecked);
    EXPECT_EQ(row.slider.GetRangeMax(), 100);
    EXPECT_EQ(row.slider.GetPos(), 50);
    EXPECT_NEAR(row.ValueAt(0), 5.7, 1e-12);
    EXPECT_NEAR(row.ValueAt(100), 6.7, 1e-12);
    // Position 60 now means 5.7 + 60 * 0.01 = 6.3, a value found again at position 63 once the
    // full range is back.
    row.slider.DragThumb({60});
    EXPECT_NEAR(Value("k"), 6.3, 1e-12);
    row.tenTimes.Click();
    EXPECT_EQ(row.tenTimes.GetCheck(), ui::kBstUnchecked);
    EXPECT_DOUBLE_EQ(row.ValueAt(0), 0);
    EXPECT_DOUBLE_EQ(row.ValueAt(100), 10);
    EXPECT_EQ(row.slider.GetPos(), 63);
}

TEST_F(SliderBarTest, TenTimesOnALogarithmicRowWorksInLogarithms) {
    SliderBar& bar = Bar({Logarithmic("c", 0.01, 1, 1.1)});
    SliderBar::Slider& row = *bar.rows[0];
    row.tenTimes.Click();
    const int steps = row.slider.GetRangeMax();
    // c = 0.03 is the middle of the new range in logarithms, that is, the geometric mean of its
    // ends. So the product of the two ends must be 0.03 squared.
    EXPECT_EQ(row.slider.GetPos(), steps / 2);
    // The same positions cover a tenth of the factor range around 0.03.
    EXPECT_NEAR(row.ValueAt(0) * row.ValueAt(steps), 0.03 * 0.03, 1e-12);
    // The full range spans a factor of 100. A tenth of its logarithm leaves a factor of 100^0.1,
    // about 1.585, so the row runs from about 0.0238 to 0.0378.
    EXPECT_NEAR(row.ValueAt(steps) / row.ValueAt(0), std::pow(100.0, 0.1), 1e-9);
}

TEST_F(SliderBarTest, RowsOfParametersThatDoNotApplyAreGreyedAndTheBarFollowsRuns) {
    SliderBar& bar = Bar({Linear("DT", 0.01, 0.1, 0.01), Linear("k", 0, 10, 0.1)});
    SliderBar::Slider &dt = *bar.rows[0], &k = *bar.rows[1];
    EXPECT_TRUE(dt.slider.IsWindowEnabled());
    // DT does not apply to this method, so all three controls of its row must go grey while k
    // stays usable.
    SetIntegrationMethod(*doc, model::iml().find("auto"));
    for (ui::Window* control : {static_cast<ui::Window*>(&dt.slider), static_cast<ui::Window*>(&dt.spin),
                                static_cast<ui::Window*>(&dt.tenTimes)})
        EXPECT_FALSE(control->IsWindowEnabled());
    EXPECT_TRUE(k.slider.IsWindowEnabled());
    bar.Enable(false);
    EXPECT_FALSE(k.slider.IsWindowEnabled());
    EXPECT_FALSE(k.spin.IsWindowEnabled());
    EXPECT_FALSE(k.tenTimes.IsWindowEnabled());
    // The end of a run enables the bar again, but each row still depends on whether its parameter
    // applies: k comes back and DT stays grey.
    windows.EndRunningState(*doc);
    EXPECT_TRUE(k.slider.IsWindowEnabled());
    EXPECT_FALSE(dt.slider.IsWindowEnabled());
}

TEST_F(SliderBarTest, PaintingShowsNamesAndValuesGreyWhereTheRowIsDisabled) {
    SliderBar& bar = Bar({Linear("DT", 0.01, 0.1, 0.01), Linear("k", 0, 10, 0.1)});
    SetIntegrationMethod(*doc, model::iml().find("auto"));
    gfx::RecordingDc dc;
    bar.Invalidate(true);
    // Painting into a recording context lets the test read the drawing calls and their order
    // instead of pixels.
    bar.Paint(dc);
    std::vector<std::string> texts;
    std::vector<int32_t> colours;
    for (const gfx::RecordedCall& call : dc.Calls()) {
        if (call.op == "TextOut") texts.push_back(call.text);
        if (call.op == "SetTextColor") colours.push_back(call.args[0]);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"DT = ", "0.02", "k = ", "5"}));
    // The text colour is set once per row and serves both name and value: grey for the disabled
    // DT, black for k.
    EXPECT_EQ(colours, (std::vector<int32_t>{0x808080, 0x000000}));
    EXPECT_EQ(dc.CallsNamed("FillRect").front().args.back(), 0xC0C0C0);
}

TEST_F(SliderBarTest, AMovingSliderDrawsItsValueAtOnceOnGrey) {
    SliderBar& bar = Bar({Linear("k", 0, 10, 0.1)});
    // Any waiting paint is done first, so what the value box shows afterwards comes from the
    // slider's movement.
    bar.UpdateWindow();
    const ui::Rect box = bar.rows[0]->valueRect;
    bar.rows[0]->slider.SendMessage(ui::kMsgLButtonDown, ui::kMkLButton, 0);
    bar.rows[0]->slider.SetPos(73);
    bar.SendMessage(ui::kMsgHScroll, ui::PackScroll(ui::kTbThumbTrack, 73), bar.rows[0]->slider.GetSafeHwnd());
    std::set<gfx::Color> seen;
    const gfx::Raster& pixels = bar.Surface().Pixels();
    for (int32_t y = box.top; y < box.bottom; ++y)
        for (int32_t x = box.left; x < box.right; ++x) seen.insert(pixels.ColorAt(x, y));
    EXPECT_TRUE(seen.count(0xC0C0C0));
    EXPECT_TRUE(seen.count(0x000000));  // the digits of 7.3
    // Exactly two colours means that the old digits were cleared to grey and the new text has no
    // blended edges.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(SliderBarTest, WithoutDefinitionsTheBarIsACaptionSizedEmptyWindow) {
    SliderBar& bar = Bar({});
    const int caption = ui::GetSystemMetrics(ui::kSmCyCaption);
    EXPECT_TRUE(bar.rows.empty());
    EXPECT_EQ(bar.GetClientRect().Width(), 5 * caption);
    EXPECT_EQ(bar.GetClientRect().Height(), caption);
    // The user cannot resize it.
    const ui::Rect r = bar.GetWindowRect();
    // The window is asked to grow by 300 each way, but its client height must stay at one caption.
    bar.MoveWindow({r.left, r.top, r.left + 300, r.top + 300});
    EXPECT_EQ(bar.GetClientRect().Height(), caption);
}

TEST_F(SliderBarTest, RebuildingDropsTheRowsBeyondTheDefinitionsAndResetsTheOthers) {
    SliderBar& bar = Bar({Linear("k", 0, 10, 0.1), Linear("c", 0, 0.06, 0.001)});
    // The handles are read beforehand, because the second row object no longer exists after
    // Rebuild().
    const ui::Handle second = bar.rows[1]->slider.GetSafeHwnd();
    const ui::Handle first = bar.rows[0]->slider.GetSafeHwnd();
    bar.rows[0]->tenTimes.Click();
    doc->sliders = {Linear("z", -1, 1, 0.1)};
    bar.Rebuild();
    ASSERT_EQ(bar.rows.size(), 1u);
    EXPECT_FALSE(ui::Window::IsWindow(second));
    EXPECT_EQ(bar.rows[0]->slider.GetSafeHwnd(), first);  // the row stays, re-set
    EXPECT_EQ(bar.rows[0]->label, "z = ");
    // z is 0 in a range from -1 to 1, ten steps of 0.1 above the minimum. The 10x box checked
    // earlier must be cleared too, or the row would not show its full range.
    EXPECT_EQ(bar.rows[0]->slider.GetPos(), 10);
    EXPECT_EQ(bar.rows[0]->tenTimes.GetCheck(), ui::kBstUnchecked);
}

TEST_F(SliderBarTest, AChangeMadeElsewhereMovesTheSlider) {
    SliderBar& bar = Bar({Linear("k", 0, 10, 0.1)});
    // Setting the parameter through the document, not the bar, must still move the thumb: 2.5 /
    // 0.1 is position 25.
    doc->SetParam(Param("k").sym, 2.5, false);
    EXPECT_EQ(bar.rows[0]->slider.GetPos(), 25);
    doc->SetParam(Param("k").sym, 99, false);  // clamped by the control
    EXPECT_EQ(bar.rows[0]->slider.GetPos(), 100);
    doc->SetParam(Param("c").sym, 1, false);  // no row
    EXPECT_EQ(bar.rows[0]->slider.GetPos(), 100);
}

TEST_F(SliderBarTest, ADoubleClickOpensTheSlidersDialogAtTheRowUnderThePointer) {
    SliderBar& bar = Bar({Linear("k", 0, 10, 0.1), Linear("c", 0, 0.06, 0.001)});
    std::vector<int> selected;
    auto record = [&selected](ui::Dialog& dialog) {
        selected.push_back(static_cast<SliderDialog&>(dialog).current);
        dialog.EndDialog(ui::kIdCancel);
    };
    // One expected dialog for each double click; the script notes the slider that is current on
    // opening and cancels, so the definitions stay as they are.
    for (int i = 0; i < 3; ++i) dialogs.Expect(IDD_SLIDERS, record);
    // A row and the frame after it form the pitch, so the pointer's height divided by it gives the
    // row: 1 falls in row 0 and pitch + 1 in row 1.
    const int32_t pitch = bar.rowHeight + bar.frameHeight;
    bar.SendMessage(ui::kMsgLButtonDblClk, 0, ui::PackPoint(10, 1));
    bar.SendMessage(ui::kMsgLButtonDblClk, 0, ui::PackPoint(10, pitch + 1));
    bar.SendMessage(ui::kMsgLButtonDblClk, 0, ui::PackPoint(10, 10 * pitch));  // below the rows: the last
    EXPECT_EQ(selected, (std::vector<int>{0, 1, 1}));
}

TEST_F(SliderBarTest, ClosingTheBarLetsTheDocumentKeepItsPlace) {
    SliderBar& bar = Bar({Linear("k", 0, 10, 0.1)});
    bar.SetRect({40, 30, 41, 31});
    // The rectangle read back is the reference, not the one asked for: only its left and top are
    // checked against the request, as the bar decides its own size.
    const ui::Rect placed = bar.GetRect();
    EXPECT_EQ(placed.left, 40);
    EXPECT_EQ(placed.top, 30);
    // The document saves the rectangle and clears its pointer to the bar, so the reference must
    // not be used from here on. The next CreateSliderBar() puts the new bar at the saved place.
    bar.DestroyWindow();
    EXPECT_EQ(doc->sliderBar, nullptr);
    EXPECT_EQ(doc->sliderRect, placed);
    doc->CreateSliderBar();
    EXPECT_EQ(doc->sliderBar->GetRect(), placed);
}

}  // namespace
