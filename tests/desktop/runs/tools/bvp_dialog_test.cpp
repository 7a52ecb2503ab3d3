// The Boundary Value ODE dialog: the entries it starts from, conditions and
// their STARTTIME check, unknowns with ranges from their values, the range
// check, the OK button's state, the tolerance, and the stored settings.
#include "desktop/runs/tools/bvp_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "tests/desktop/runs/solver_fixture.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace {

// k, n and z are positive, negative and zero to cover the three ways a default range is formed. x
// brings a rate and an initial value, and y is a variable that is not a parameter.
constexpr const char kModel[] =
    "STARTTIME = 0\nSTOPTIME = 10\nDT = 0.5\nx' = -k * x\nINIT x = 1\nk = 2\nn = -3\nz = 0\ny = 2 * x\n";

using runs_test::Find;
using runs_test::Texts;

class BVPDialogTest : public runs_test::SolverTest {
protected:
    void SetUp() override {
        SolverTest::SetUp();
        Compile(kModel);
    }
    // Runs the dialog with the script; its result.
    int Run(std::function<void(BVPDialog&)> script) {
        // The script is captured by value and runs inside DoModal. It has to finish by pressing a
        // button that closes the dialog. Since each call builds a new dialog, settings pass from
        // one to the next only through the document.
        dialogs.Expect(IDD_BOUNDARY_VALUE, [script](ui::Dialog& d) { script(static_cast<BVPDialog&>(d)); });
        BVPDialog dialog(doc);
        return dialog.DoModal();
    }
    static void AddUnknown(BVPDialog& d, const std::string& name) {
        d.available.SelectByUser(Find(d.available, name));
        d.PressButton(IDC_BVP_ADD_UNKNOWN);
    }
    // A condition on x.
    static void AddCondition(BVPDialog& d, const std::string& value, const std::string& time) {
        // Entry 1 is x, because the list starts with its rate x'.
        d.variables.SetCurSel(1);
        d.value.SetWindowText(value);
        d.time.SetWindowText(time);
        d.PressButton(IDC_BVP_ADD_CONDITION);
    }
    static bool Enabled(BVPDialog& d, uint32_t id) { return d.GetDlgItem(id)->IsWindowEnabled(); }

    test_support::ScriptedDialogs dialogs;
};

TEST_F(BVPDialogTest, StartsFromTheModelsVariablesAndParameters) {
    Run([&](BVPDialog& d) {
        // The reservoir's rate symbol is a displayed variable too.
        EXPECT_EQ(Texts(d.variables), (std::vector<std::string>{"x'", "x", "y"}));
        EXPECT_EQ(d.variables.GetCurSel(), 0);
        EXPECT_EQ(Texts(d.available), (std::vector<std::string>{"INIT x", "k", "n", "z"}));
        EXPECT_EQ(d.tolerance.GetWindowText(), "0.001");
        // The counts of conditions and unknowns are equal here, both zero, but OK also needs at
        // least one condition.
        EXPECT_FALSE(Enabled(d, IDOK));  // no conditions at all
        EXPECT_FALSE(Enabled(d, IDC_BVP_REMOVE_CONDITION));
        EXPECT_FALSE(Enabled(d, IDC_BVP_ADD_UNKNOWN));
        EXPECT_FALSE(Enabled(d, IDC_BVP_MIN));
        d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(doc.bvpInfo, nullptr);
}

TEST_F(BVPDialogTest, NewUnknownsGetRangesFromTheirValues) {
    Run([&](BVPDialog& d) {
        struct Case {
            const char* name;
            const char* min;
            const char* max;
        } cases[] = {{"k", "0", "20"}, {"n", "-30", "0"}, {"z", "-1", "1"}};
        // A positive value v gives the range from 0 to 10v, a negative one from 10v to 0, and zero
        // gives -1 to 1. So k = 2 becomes 0 to 20, and n = -3 becomes -30 to 0.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            AddUnknown(d, c.name);
            EXPECT_EQ(d.minimum.GetWindowText(), c.min);
            EXPECT_EQ(d.maximum.GetWindowText(), c.max);
            // A parameter in use stays in the list, disabled, so it cannot be added twice and the
            // other entries keep their places.
            EXPECT_FALSE(d.available.GetItem(Find(d.available, c.name))->enabled);
            EXPECT_FALSE(Enabled(d, IDC_BVP_ADD_UNKNOWN));
            EXPECT_TRUE(Enabled(d, IDC_BVP_REMOVE_UNKNOWN));
        }
        // The unknowns were added in the order k, n, z, so item 1 is n. Its two guesses start at
        // the two ends of its range.
        const auto* n = static_cast<BVPDialog::PItem*>(d.unknowns.GetItem(1));
        EXPECT_EQ(n->min, -30);
        EXPECT_EQ(n->guess1, -30);
        EXPECT_EQ(n->guess2, 0);
        // Removing gives the parameter back, selected.
        d.unknowns.SelectByUser(1);
        d.PressButton(IDC_BVP_REMOVE_UNKNOWN);
        EXPECT_EQ(Texts(d.unknowns), (std::vector<std::string>{"k", "z"}));
        EXPECT_TRUE(d.available.GetItem(Find(d.available, "n"))->enabled);
        EXPECT_EQ(d.available.GetCurSel(), Find(d.available, "n"));
        // After the removal no unknown is selected, so the range fields have nothing to edit.
        EXPECT_FALSE(Enabled(d, IDC_BVP_MIN));
        d.PressButton(IDCANCEL);
    });
}

TEST_F(BVPDialogTest, ConditionsAtOrAfterStartTimeAreAddedAndOKFollowsTheCounts) {
    Run([&](BVPDialog& d) {
        AddCondition(d, "2.5", "10");
        AddCondition(d, "1", "0");  // exactly STARTTIME
        boxes.Expect(ui::LoadString(IDS_CONDITION_BEFORE_START), ui::Button::Ok);
        // Just below STARTTIME, so it is refused: the list keeps two entries and the focus goes to
        // the time field for correction.
        AddCondition(d, "1", "-0.001");
        EXPECT_EQ(Texts(d.conditions), (std::vector<std::string>{"x(10) = 2.5", "x(0) = 1"}));
        EXPECT_EQ(ui::Window::GetFocus(), &d.time);
        AddUnknown(d, "k");
        EXPECT_FALSE(Enabled(d, IDOK));  // 2 conditions, 1 unknown
        AddUnknown(d, "n");
        EXPECT_TRUE(Enabled(d, IDOK));
        // Removing a condition puts it back into the fields.
        d.conditions.SelectByUser(0);
        d.PressButton(IDC_BVP_REMOVE_CONDITION);
        EXPECT_EQ(d.value.GetWindowText(), "2.5");
        EXPECT_EQ(d.time.GetWindowText(), "10");
        // One condition is left against two unknowns; OK needs the counts to match.
        EXPECT_FALSE(Enabled(d, IDOK));
        d.PressButton(IDCANCEL);
    });
}

TEST_F(BVPDialogTest, OKRefusesAConditionBeforeARaisedStartTime) {
    BVPInfo stored;
    stored.conds.push_back({Sym("y"), 3, 0.5});
    stored.params.push_back(Range("k", 0, 5));
    stored.tolerance = 1e-4;
    doc.SetBVPInfo(stored);
    // The stored condition at time 0.5 was valid while STARTTIME was 0. Raising it to 1 makes
    // settings that were once accepted invalid when the dialog loads them.
    Param("STARTTIME") = 1;
    const int result = Run([&](BVPDialog& d) {
        EXPECT_EQ(Texts(d.conditions), (std::vector<std::string>{"y(0.5) = 3"}));
        EXPECT_EQ(d.tolerance.GetWindowText(), "1e-4");
        // The button's state depends on the counts alone, here one and one. The times are checked
        // only when OK is pressed.
        EXPECT_TRUE(Enabled(d, IDOK));
        boxes.Expect(ui::LoadString(IDS_CONDITION_BEFORE_START), ui::Button::Ok);
        d.PressButton(IDOK);
        EXPECT_FALSE(d.HasEnded());
        // The offending condition is left selected, so the Remove button can act on it at once.
        EXPECT_EQ(d.conditions.GetCurSel(), 0);
        EXPECT_TRUE(Enabled(d, IDC_BVP_REMOVE_CONDITION));
        d.PressButton(IDCANCEL);
    });
    EXPECT_EQ(result, ui::kIdCancel);
}

TEST_F(BVPDialogTest, AnUnknownWhoseParameterIsGoneIsDroppedSilently) {
    BVPInfo stored;
    // y never appears among the available parameters, so it acts like a parameter that a later
    // compile has removed.
    OptParm gone(Sym("y"));  // a variable, no parameter
    gone.setRange(0, 1);
    stored.params = {gone, Range("n", -5, 0)};
    doc.SetBVPInfo(stored);
    Run([&](BVPDialog& d) {
        EXPECT_EQ(Texts(d.unknowns), (std::vector<std::string>{"n"}));
        EXPECT_FALSE(d.available.GetItem(Find(d.available, "n"))->enabled);
        d.PressButton(IDCANCEL);
    });
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(BVPDialogTest, TheRangeIsCheckedBeforeTheSelectionMoves) {
    Run([&](BVPDialog& d) {
        AddUnknown(d, "k");
        AddUnknown(d, "n");
        d.unknowns.SelectByUser(0);
        d.minimum.SetWindowText("5");
        // A minimum of 5 above a maximum of 1 is no range. Leaving k for n must be refused,
        // because moving the selection is what stores the fields into the item.
        d.maximum.SetWindowText("1");
        boxes.Expect(kBadRangeText, ui::Button::Ok);
        d.unknowns.SelectByUser(1);
        // The selection returns to k with the focus in the minimum field, so the bad numbers stay
        // on screen to be corrected.
        EXPECT_EQ(d.unknowns.GetCurSel(), 0);
        EXPECT_EQ(ui::Window::GetFocus(), &d.minimum);
        d.maximum.SetWindowText("6");
        d.unknowns.SelectByUser(1);
        const auto* k = static_cast<BVPDialog::PItem*>(d.unknowns.GetItem(0));
        EXPECT_EQ(k->min, 5);
        EXPECT_EQ(k->max, 6);
        // With 5 to 6 stored in k, the fields now show the range of n.
        EXPECT_EQ(d.minimum.GetWindowText(), "-30");
        d.PressButton(IDCANCEL);
    });
}

TEST_F(BVPDialogTest, OKRefusesAToleranceOfZeroThenStoresTheSettings) {
    const int result = Run([&](BVPDialog& d) {
        AddCondition(d, "0.5", "2");
        AddUnknown(d, "k");
        // The newly added unknown is the selected one, so this edits the range of k. The selection
        // never moves afterwards, which leaves it to OK to store the 1.
        d.minimum.SetWindowText("1");
        d.tolerance.SetWindowText("0");
        boxes.Expect(ui::LoadString(IDS_TOLERANCE_NOT_POSITIVE), ui::Button::Ok);
        d.PressButton(IDOK);
        // A refused OK leaves the dialog open with its entries intact, so correcting the tolerance
        // and pressing OK again is enough.
        EXPECT_FALSE(d.HasEnded());
        EXPECT_EQ(ui::Window::GetFocus(), &d.tolerance);
        d.tolerance.SetWindowText("1e-5");
        d.PressButton(IDOK);
    });
    EXPECT_EQ(result, ui::kIdOk);
    ASSERT_NE(doc.bvpInfo, nullptr);
    ASSERT_EQ(doc.bvpInfo->conds.size(), 1u);
    EXPECT_EQ(doc.bvpInfo->conds[0].var, Sym("x"));
    EXPECT_EQ(doc.bvpInfo->conds[0].value, 0.5);
    EXPECT_EQ(doc.bvpInfo->conds[0].time, 2);
    ASSERT_EQ(doc.bvpInfo->params.size(), 1u);
    EXPECT_EQ(doc.bvpInfo->params[0].sym, Sym("k"));
    EXPECT_EQ(doc.bvpInfo->params[0].min, 1);  // the edited range, checked on OK
    EXPECT_EQ(doc.bvpInfo->params[0].max, 20);
    EXPECT_EQ(doc.bvpInfo->tolerance, 1e-5);
}

}  // namespace
