// Optimisation: the objective at the end of a run, the parameter chooser's
// guesses and checks, the Optimize dialog's checks, and the command on the
// worker.
#include "desktop/runs/tools/optimise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "desktop/runs/tools/run_after.h"
#include "desktop/runs/run_state.h"
#include "desktop/runs/tools/simplex.h"
#include "resources/resource_ids.h"
#include "tests/desktop/runs/solver_fixture.h"
#include "tests/support/platform/scripted_dialogs.h"

namespace {

// Starting from 1 over unit time, y ends at exp(-k), so (y - 0.5)^2 is least where k = ln 2, about
// 0.693. The equation does not use p, q or z; they give the chooser a positive, a negative and a
// zero value to guess from.
constexpr const char kDecay[] =
    "METHOD RK4\nSTARTTIME = 0\nSTOPTIME = 1\nDT = 0.01\ny' = -k * y\nINIT y = 1\nk = 1\np = 4\nq = -4\nz = 0\n";

using runs_test::Find;

class OptimiseTest : public runs_test::SolverTest {
protected:
    void SetUp() override {
        SolverTest::SetUp();
        Compile(kDecay);
    }
    // The script is queued before DoModal so that it is waiting when the dialog opens. Each script
    // ends the dialog itself, by Cancel or by an OK that passes the checks.
    int Run(std::function<void(OptimizeDialog&)> script) {
        dialogs.Expect(IDD_OPTIMIZE, [script](ui::Dialog& d) { script(static_cast<OptimizeDialog&>(d)); });
        OptimizeDialog dialog(doc);
        return dialog.DoModal();
    }
    static void Choose(OptimizeDialog& d, const std::string& name) {
        d.view.available.SelectByUser(Find(d.view.available, name));
        d.PressButton(IDC_OPT_ADD);
    }
    // The order is minimum, guess 1, guess 2, maximum, and the expected lists below rely on it.
    static std::vector<std::string> Fields(OptimizeDialog& d) {
        return {d.view.minimum.GetWindowText(), d.view.guess1.GetWindowText(), d.view.guess2.GetWindowText(),
                d.view.maximum.GetWindowText()};
    }
    static bool OkEnabled(OptimizeDialog& d) { return d.GetDlgItem(IDOK)->IsWindowEnabled(); }

    test_support::ScriptedDialogs dialogs;
};

TEST_F(OptimiseTest, MinimisesAnExpressionOfTheFinalValues) {
    OptParm k(Sym("k"));
    k.set(-1e100, 1e100, 0.5, 1.5);
    // The guesses 0.5 and 1.5 lie on either side of ln 2. The job takes over the evaluator, and
    // the null last argument means that no completion message is posted.
    RunSimplex job(&doc, {k}, 1e-6, new OptimizeEval(doc.model, "(y - 0.5)^2"), nullptr);
    RunHere(job);
    EXPECT_NEAR(Param("k"), std::log(2.0), 1e-4);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(OptimiseTest, ChosenParametersGetGuessesFromTheirValues) {
    Run([&](OptimizeDialog& d) {
        EXPECT_FALSE(OkEnabled(d));
        // The guesses are half and one and a half times the value: 4 gives 2 and 6, and -4 gives
        // -2 and -6, so guess 1 may be the larger. Zero would give two equal guesses and a simplex
        // with no extent, so it gets -1 and 1 instead.
        struct Case {
            const char* name;
            std::vector<std::string> fields;
        } cases[] = {
            {"p", {"-1e+100", "2", "6", "1e+100"}},
            {"q", {"-1e+100", "-2", "-6", "1e+100"}},
            {"z", {"-1e+100", "-1", "1", "1e+100"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Choose(d, c.name);
            EXPECT_EQ(Fields(d), c.fields);
            // A chosen parameter stays in the available list but is disabled, so the user cannot
            // choose it twice.
            EXPECT_FALSE(d.view.available.GetItem(Find(d.view.available, c.name))->enabled);
            EXPECT_EQ(ui::Window::GetFocus(), &d.view.chosen);
        }
        // By now z is the selected parameter and fills the edits, so the numbers for q are read
        // from its own list item.
        const auto* q = static_cast<OptParmView::PItem*>(d.view.chosen.GetItem(1));
        EXPECT_EQ(q->guess1, -2);
        EXPECT_EQ(q->guess2, -6);
        EXPECT_EQ(q->min, -1e100);
        EXPECT_FALSE(OkEnabled(d));  // no expression yet
        d.expression.TypeText("y");
        EXPECT_TRUE(OkEnabled(d));
        // Each removal moves the remaining items up, so index 0 is selected afresh every time.
        d.view.chosen.SelectByUser(0);
        d.PressButton(IDC_OPT_REMOVE);
        d.view.chosen.SelectByUser(0);
        d.PressButton(IDC_OPT_REMOVE);
        d.view.chosen.SelectByUser(0);
        d.PressButton(IDC_OPT_REMOVE);
        // The expression is still "y", so it is the empty parameter list that disables OK.
        EXPECT_FALSE(OkEnabled(d));
        EXPECT_EQ(Fields(d), (std::vector<std::string>{"", "", "", ""}));
        d.PressButton(IDCANCEL);
    });
}

TEST_F(OptimiseTest, ABadRangeIsReportedOnTheMinimumWhereverTheCheckRuns) {
    Run([&](OptimizeDialog& d) {
        Choose(d, "p");
        Choose(d, "q");
        d.view.chosen.SelectByUser(0);
        d.expression.SetWindowText("y");
        // The message box has to be expected before the action that runs the check, so each call
        // covers exactly one refused action.
        auto badRange = [&] {
            d.view.minimum.SetWindowText("5");
            d.view.maximum.SetWindowText("1");
            boxes.Expect(kBadRangeText, ui::Button::Ok);
        };
        badRange();
        d.view.chosen.SelectByUser(1);  // selecting another
        // The refused selection goes back to p, whose range is the bad one.
        EXPECT_EQ(d.view.chosen.GetCurSel(), 0);
        EXPECT_EQ(ui::Window::GetFocus(), &d.view.minimum);
        badRange();
        d.view.chosen.SelectByUser(0);
        Choose(d, "z");  // adding one
        // Still only p and q: the check runs before z is added.
        EXPECT_EQ(d.view.chosen.GetCount(), 2);
        badRange();
        d.PressButton(IDOK);
        EXPECT_FALSE(d.HasEnded());
        d.PressButton(IDCANCEL);
    });
}

TEST_F(OptimiseTest, AGuessAtTheMaximumIsInsideAndOneAboveIsReportedOnItsEdit) {
    Run([&](OptimizeDialog& d) {
        Choose(d, "p");
        d.expression.SetWindowText("y");
        d.view.minimum.SetWindowText("0");
        d.view.maximum.SetWindowText("10");
        // Guess 1 is still 2, inside 0 to 10, so guess 2 is the only value at fault.
        d.view.guess2.SetWindowText("10.000001");
        boxes.Expect(kBadGuessText, ui::Button::Ok);
        d.PressButton(IDOK);
        EXPECT_FALSE(d.HasEnded());
        EXPECT_EQ(ui::Window::GetFocus(), &d.view.guess2);
        d.view.guess2.SetWindowText("10");
        d.PressButton(IDOK);
        EXPECT_TRUE(d.HasEnded());
    });
    // An accepted OK stores the settings in the document and marks it modified.
    ASSERT_NE(doc.optimizeInfo, nullptr);
    EXPECT_EQ(doc.optimizeInfo->params.at(0).guess2, 10);
    EXPECT_EQ(doc.optimizeInfo->expression, "y");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(OptimiseTest, AnExpressionThatDoesNotParseIsReportedWithItsRange) {
    std::string parserText;
    // The expected text comes from the parser itself, so the test does not depend on its wording.
    try {
        ParseExpression("y + * 2", doc.model);
    } catch (const std::exception& e) {
        parserText = e.what();
    }
    Run([&](OptimizeDialog& d) {
        Choose(d, "k");
        d.expression.SetWindowText("y + * 2");
        boxes.Expect(parserText, ui::Button::Ok);
        d.PressButton(IDOK);
        EXPECT_FALSE(d.HasEnded());
        EXPECT_EQ(ui::Window::GetFocus(), &d.expression);
        int start = 0, end = 0;
        d.expression.GetSel(start, end);
        // The selection covers the "*" at offset 4, with the end exclusive.
        EXPECT_EQ(start, 4);
        EXPECT_EQ(end, 5);
        // With the expression mended, the zero tolerance is the only thing left to report.
        d.expression.SetWindowText("y");
        d.tolerance.SetWindowText("0");
        boxes.Expect(ui::LoadString(IDS_TOLERANCE_NOT_POSITIVE), ui::Button::Ok);
        d.PressButton(IDOK);
        EXPECT_FALSE(d.HasEnded());
        d.PressButton(IDCANCEL);
    });
    // Cancel stores nothing, even after refused OKs.
    EXPECT_EQ(doc.optimizeInfo, nullptr);
}

using OptimiseThreads = OptimiseTest;

TEST_F(OptimiseThreads, TheCommandMinimisesOnTheWorkerWithoutAFinalRun) {
    WorkerServices runs(*worker, *dialog);
    dialogs.Expect(IDD_OPTIMIZE, [](ui::Dialog& base) {
        auto& d = static_cast<OptimizeDialog&>(base);
        Choose(d, "k");
        d.expression.SetWindowText("(y - 0.5)^2");
        d.tolerance.SetWindowText("1e-6");
        d.PressButton(IDOK);
    });
    ASSERT_TRUE(doc.ExecuteCommand(ID_OPTIMIZE));
    EXPECT_EQ(app.runningDoc, &doc);
    // The parameter is read only once the worker is idle, when the job can no longer be changing
    // it.
    ASSERT_TRUE(worker->idle.wait(30000));
    EXPECT_NEAR(Param("k"), std::log(2.0), 1e-4);
    EXPECT_EQ(PostedOf<CQuorvelDoc::QMRunAfter>(), 0);
}

}  // namespace
