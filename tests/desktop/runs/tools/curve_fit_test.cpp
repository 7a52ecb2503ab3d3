// Curve fitting: the objective's entries and terms, fits of the decay and
// logistic models to their own data, the settings that the Java front end
// builds, the refusals before anything runs, and what the final run shows.
#include "desktop/runs/tools/curve_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "desktop/document/file/var_ids.h"
#include "desktop/runs/tools/run_after.h"
#include "desktop/runs/run_state.h"
#include "desktop/runs/tools/simplex.h"
#include "tests/desktop/runs/job_fixture.h"
#include "tests/desktop/runs/solver_fixture.h"

namespace {

// Tests curve fitting from the objective function up to the final run. Some tests call the
// evaluator directly, preparing it before asking for a value; others run the simplex job on the
// test's own thread or start a fit through the document's script calls, which hand it to the
// worker. The data mostly comes from the exact solution of the fitted model, so the right
// parameters are known beforehand. A fit started through the document ends by posting a message
// that decides which datasets and variables the final run shows.
constexpr const char kDecay[] = "METHOD RK4\nSTARTTIME = 0\nSTOPTIME = 10\nDT = 0.01\ny' = -k * y\nINIT y = 1\nk = 1\n";
constexpr const char kLogistic[] =
    "METHOD RK4\nSTARTTIME = 0\nSTOPTIME = 10\nDT = 0.01\ny' = r * y * (1 - y / K)\nINIT y = 1\nr = 1\nK = 5\n";

class CurveFitTest : public runs_test::SolverTest {
protected:
    // A dataset of f(t) at t = from, from + step, .. to.
    int AddDataset(const std::string& name, double from, double to, double step, std::function<double(double)> f) {
        std::vector<std::pair<double, double>> points;
        // The small allowance keeps the last point when rounding has pushed t slightly past the
        // end. From 0 to 10 in steps of 0.5 this gives 21 points.
        for (double t = from; t <= to + 1e-9; t += step) points.push_back({t, f(t)});
        return AddPoints(name, points);
    }
    // Column 0 takes the times and column 1 the values, both narrowed to float.
    int AddPoints(const std::string& name, const std::vector<std::pair<double, double>>& points) {
        matrix<float> table(static_cast<int>(points.size()), 2);
        for (size_t i = 0; i < points.size(); ++i) {
            table(static_cast<int>(i), 0) = static_cast<float>(points[i].first);
            table(static_cast<int>(i), 1) = static_cast<float>(points[i].second);
        }
        const int id = doc.datasets.add(name);
        doc.datasets.set1D(id, table, 0, 1);
        return id;
    }
    // The guesses the Curve Fit dialog gives a new parameter: half and one
    // and a half times its value.
    OptParm ViewGuesses(const std::string& name) {
        OptParm p(Sym(name));
        const double v = Param(name);
        // The huge limits leave the parameter practically unbounded. For k = 1 the two guesses are
        // 0.5 and 1.5.
        p.set(-1e100, 1e100, 0.5 * v, 1.5 * v);
        return p;
    }
    // Fits k of the compiled decay of y to #d = e^(-0.3 t) through the
    // script's calls, which start the fit on the worker.
    void StartDecayFit() {
        AddDataset("#d", 0, 10, 0.5, [](double t) { return std::exp(-0.3 * t); });
        // This must come first, because it replaces whatever settings exist, including fits and
        // parameters already added.
        doc.DefineCurveFitInfo(1e-6);
        doc.AddSingleFitToCurveFitInfo("y", "#d");
        doc.AddParamToCurveFitInfo("k", 0, 5, 0.5f, 1.5f);
        doc.DoCurveFit();
    }
    // Runs the fit with no completion message, so no final run follows and the test reads the
    // parameters straight afterwards.
    void Fit(const CurveFitInfo& info) {
        RunSimplex job(&doc, info.params, info.tolerance, new CurveFitEval(&doc, info), nullptr);
        RunHere(job);
    }
};

TEST_F(CurveFitTest, FitsTheDecayRateToItsData) {
    Compile(kDecay);
    CurveFitInfo info;
    info.singleVar = Sym("y");
    info.singleDataset = AddDataset("#d", 0, 10, 0.5, [](double t) { return std::exp(-0.3 * t); });
    info.params = {ViewGuesses("k")};
    info.tolerance = 1e-6;
    Fit(info);
    // What the method reaches at this tolerance: about 5e-8.
    EXPECT_NEAR(Param("k"), 0.3, 2e-7);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CurveFitTest, FitsBothLogisticParameters) {
    Compile(kLogistic);
    CurveFitInfo info;
    info.singleVar = Sym("y");
    // This is the logistic solution from y = 1 with r = 0.8 and K = 10, so both values can be
    // recovered.
    info.singleDataset = AddDataset("#d", 0, 10, 0.5, [](double t) { return 10 / (1 + 9 * std::exp(-0.8 * t)); });
    // K = 5 gives the guesses 2.5 and 7.5. The answer 10 lies outside them, so the method has to
    // move beyond its guesses.
    info.params = {ViewGuesses("r"), ViewGuesses("K")};
    info.tolerance = 1e-6;
    Fit(info);
    EXPECT_NEAR(Param("r"), 0.8, 0.008);
    EXPECT_NEAR(Param("K"), 10, 0.1);
}

TEST_F(CurveFitTest, PointsAtStartAndStopTimeTakePartAndTheOthersDoNot) {
    Compile(kDecay);
    CurveFitInfo info;
    info.singleVar = Sym("y");
    // The points at -1 and 11 lie outside the run, and their values are far enough from the curve
    // to spoil the result if they were counted.
    info.singleDataset = AddPoints("#d", {{-1, 5}, {0, 1}, {5, 0.5}, {10, 0.1}, {11, 7}});
    CurveFitEval eval(&doc, info);
    eval.prepare();
    ASSERT_EQ(eval.Entries().size(), 1u);
    EXPECT_EQ(eval.Entries()[0].first, 1);
    // Both indices are inclusive: points 1 to 3 are those at 0, 5 and 10.
    EXPECT_EQ(eval.Entries()[0].last, 3);
    EXPECT_EQ(eval.Entries()[0].column, 1);
    // y = e^-t: the deviations at 0, 5 and 10.
    const double expected = std::sqrt((std::pow(0.5 - std::exp(-5.0), 2) + std::pow(0.1 - std::exp(-10.0), 2)) / 3);
    // The term is a root mean square, about 0.29 here. The point at 0 has no deviation but still
    // counts in the divisor of 3.
    EXPECT_NEAR(eval.eval(), expected, 1e-5);
}

TEST_F(CurveFitTest, TwoFitsOnOneVariableGiveTwoWeightedTermsOverOneColumn) {
    Compile(kDecay);
    CurveFitInfo info;
    info.multiple = true;
    const int a = AddPoints("#a", {{0, 2}});  // deviation 1
    const int b = AddPoints("#b", {{0, 4}});  // deviation 3
    info.fits = {{Sym("y"), a, 1.0f}, {Sym("y"), b, 0.5f}};
    CurveFitEval eval(&doc, info);
    eval.prepare();
    ASSERT_EQ(eval.Entries().size(), 2u);
    EXPECT_EQ(eval.Entries()[0].column, eval.Entries()[1].column);
    // With one point each, the terms are the plain deviations |1 - 2| and |1 - 4|. The weight
    // multiplies the finished root, giving 2.5 in total.
    EXPECT_NEAR(eval.eval(), 1 + 0.5 * 3, 1e-6);
}

TEST_F(CurveFitTest, ADatasetAfterStopTimeIsDisjoint) {
    Compile(kDecay);
    CurveFitInfo info;
    info.singleVar = Sym("y");
    info.singleDataset = AddPoints("#d", {{11, 1}, {12, 2}});
    try {
        // The constructor itself throws, before any preparation or run.
        CurveFitEval eval(&doc, info);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Dataset \"#d\" is disjoint");
    }
}

TEST_F(CurveFitTest, TheJavaEntryPointsBuildTheSettings) {
    Compile(kDecay);
    const int d = AddPoints("#d", {{0, 1}});
    doc.AddParamToCurveFitInfo("k", 0.1f, 2, 0.5f, 1.5f);  // creates the settings
    ASSERT_NE(doc.curveFitInfo, nullptr);
    EXPECT_EQ(doc.curveFitInfo->tolerance, 0.001);
    // The limit arrives as a float and is widened to double, so 0.1f does not become the double
    // 0.1.
    EXPECT_NEAR(doc.curveFitInfo->params[0].min, 0.100000001490116, 1e-15);
    EXPECT_NE(doc.curveFitInfo->params[0].min, 0.1);
    EXPECT_EQ(doc.curveFitInfo->params[0].min, static_cast<double>(0.1f));
    // The minimum 2 lies above the maximum 1.
    EXPECT_THROW(doc.AddParamToCurveFitInfo("k", 2, 1, 1, 1), OptParm::BadRange);
    // The second guess, 3, lies above the maximum 1.
    EXPECT_THROW(doc.AddParamToCurveFitInfo("k", 0, 1, 0.5f, 3), OptParm::BadGuess);
    EXPECT_THROW(doc.AddParamToCurveFitInfo("nothing", 0, 1, 0, 1), OptParm::Exception);
    // The three rejected calls added nothing.
    EXPECT_EQ(doc.curveFitInfo->params.size(), 1u);

    // Dataset names are matched without regard to case, so #D finds #d.
    doc.AddSingleFitToCurveFitInfo("y", "#D");
    EXPECT_EQ(doc.curveFitInfo->singleVar, Sym("y"));
    EXPECT_EQ(doc.curveFitInfo->singleDataset, d);
    EXPECT_FALSE(doc.curveFitInfo->multiple);
    // Names that do not resolve clear the earlier choice instead of leaving y and #d in place.
    doc.AddSingleFitToCurveFitInfo("k", "#none");  // a parameter is no variable
    EXPECT_EQ(doc.curveFitInfo->singleVar, nullptr);
    EXPECT_EQ(doc.curveFitInfo->singleDataset, -1);

    // An unknown dataset adds no fit, yet the call still switches the settings to multiple fits.
    doc.AddMultipleFitToCurveFitInfo("y", "#missing", 2);
    EXPECT_TRUE(doc.curveFitInfo->fits.empty());
    EXPECT_TRUE(doc.curveFitInfo->multiple);
    doc.AddMultipleFitToCurveFitInfo("y", "#d", 0.1f);
    ASSERT_EQ(doc.curveFitInfo->fits.size(), 1u);
    EXPECT_EQ(doc.curveFitInfo->fits[0].weight, 0.1f);

    doc.DefineCurveFitInfo(1e-4);  // replaces everything
    EXPECT_TRUE(doc.curveFitInfo->params.empty());
    EXPECT_TRUE(doc.curveFitInfo->fits.empty());
    EXPECT_FALSE(doc.curveFitInfo->multiple);
    EXPECT_EQ(doc.curveFitInfo->singleDataset, -1);
    EXPECT_EQ(doc.curveFitInfo->tolerance, 1e-4);
}

TEST_F(CurveFitTest, FitsThatCannotStartAreRefusedWithAMessageAndNothingRuns) {
    Compile(kDecay);
    WorkerServices runs(*worker, *dialog);
    AddPoints("#d", {{0, 1}, {5, 0.2}});
    doc.DoCurveFit();  // no settings: nothing at all
    // Each case builds its own incomplete settings and names the message expected for them.
    struct Case {
        const char* name;
        std::function<void()> build;
        const char* text;
    } cases[] = {
        {"no variable", [&] { doc.AddParamToCurveFitInfo("k", 0, 2, 0.5f, 1.5f); }, "No fit variable is defined."},
        {"no parameters", [&] { doc.AddSingleFitToCurveFitInfo("y", "#d"); }, "No fit parameters are defined."},
        {"every dataset unknown", [&] {
             doc.AddParamToCurveFitInfo("k", 0, 2, 0.5f, 1.5f);
             // The unknown dataset leaves the list of fits empty, so the message is the same as
             // with no variable at all.
             doc.AddMultipleFitToCurveFitInfo("y", "#gone", 1);
         }, "No fit variable is defined."},
        {"disjoint", [&] {
             doc.AddParamToCurveFitInfo("k", 0, 2, 0.5f, 1.5f);
             doc.AddSingleFitToCurveFitInfo("y", "#late");
         }, "Dataset \"#late\" is disjoint"},
    };
    // The builders look names up when they are called, so adding this after the table is early
    // enough. Its one point at 20 lies beyond STOPTIME = 10.
    AddPoints("#late", {{20, 1}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from empty settings, so nothing carries over from the case before.
        doc.DefineCurveFitInfo(0.001);
        c.build();
        boxes.Expect(c.text, ui::Button::Ok);
        doc.DoCurveFit();
        // The refusal comes before the document is marked as running and before the worker gets a
        // job.
        EXPECT_EQ(app.runningDoc, nullptr);
        EXPECT_TRUE(worker->idle.isSet());
    }
}

TEST_F(CurveFitTest, TheFinalRunShowsTheDatasetsThenTheVariables) {
    Compile("STARTTIME = 0\nSTOPTIME = 1\nDT = 0.5\nu = TIME\nv = 2 * TIME\nw = 3\n");
    const int d0 = AddPoints("#a", {{0, 1}});
    const int d1 = AddPoints("#b", {{0, 1}});
    CurveFitInfo info;
    info.multiple = true;
    // Three fits name two datasets and two variables, out of order and with repeats, so sorting
    // and the removal of duplicates both show.
    info.fits = {{Sym("w"), d1, 1}, {Sym("u"), d0, 1}, {Sym("w"), d0, 1}};
    // The single fit is filled in as well, to show that it is ignored while multiple fits are on.
    info.singleVar = Sym("v");
    info.singleDataset = d1;
    doc.SetCurveFitInfo(info);
    CQuorvelDoc::QMRunAfterCurveFit message(&doc);
    std::vector<VarID*> vars;
    message.collect(vars);
    // Two datasets and two variables remain, without v.
    ASSERT_EQ(vars.size(), 4u);
    // Datasets come first, in order of their ids.
    EXPECT_TRUE(vars[0]->equals(DatID(&doc.datasets, std::min(d0, d1))));
    EXPECT_TRUE(vars[1]->equals(DatID(&doc.datasets, std::max(d0, d1))));
    // Variables follow their order in the model, not the order of the fits, so the expectation is
    // worked out from the model.
    const bool uFirst = doc.model->find("u") < doc.model->find("w");
    EXPECT_TRUE(vars[2]->equals(SymID(Sym(uFirst ? "u" : "w"))));
    EXPECT_TRUE(vars[3]->equals(SymID(Sym(uFirst ? "w" : "u"))));
    // The collected ids belong to the caller, which has to delete them.
    for (VarID* v : vars) delete v;

    // Settings changed after the message was made (while its fit ran) do
    // not change what it shows; a message made now shows the single fit.
    doc.curveFitInfo->multiple = false;
    // The pointers left in the vector have been deleted and must go before it is used again.
    vars.clear();
    message.collect(vars);
    EXPECT_EQ(vars.size(), 4u);
    for (VarID* v : vars) delete v;
    CQuorvelDoc::QMRunAfterCurveFit single(&doc);
    vars.clear();
    single.collect(vars);
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_TRUE(vars[0]->equals(DatID(&doc.datasets, d1)));
    EXPECT_TRUE(vars[1]->equals(SymID(Sym("v"))));
    for (VarID* v : vars) delete v;
}

using CurveFitThreads = CurveFitTest;

TEST_F(CurveFitThreads, TheJavaFitRunsOnTheWorkerAndPostsTheCompletion) {
    Compile(kDecay);
    // Must be in place before the fit starts, since the fit runs on the worker.
    WorkerServices runs(*worker, *dialog);
    StartDecayFit();
    EXPECT_EQ(app.runningDoc, &doc);
    EXPECT_EQ(dialog->mode, RunDialog::kStatusMode);
    // The parameter is read once the worker is idle, when the fit has finished writing it.
    ASSERT_TRUE(worker->idle.wait(30000));
    EXPECT_NEAR(Param("k"), 0.3, 2e-7);
    ASSERT_EQ(PostedOf<CQuorvelDoc::QMRunAfterCurveFit>(), 1);

    // The final run shows the dataset and the fitted variable.
    CQuorvelDoc::QMRunAfter* after = nullptr;
    for (QMsg* m : app.posted)
        if (auto* a = dynamic_cast<CQuorvelDoc::QMRunAfterCurveFit*>(m)) after = a;
    // Marks the end of the queue before executing, so that the search below sees just the messages
    // of the final run.
    const size_t next = app.posted.size();
    after->Execute();
    EXPECT_TRUE(Called("ShowRunSet(#d,y)"));
    ASSERT_TRUE(worker->idle.wait(30000));
    const RCPtr<::Run> final = ExecuteUntilPendingRun(next);
    ASSERT_TRUE(final);
    // Column 0 of the last row is the time, so the final run reached STOPTIME.
    EXPECT_NEAR(final->matrix(final->matrix.rows - 1, 0), 10, 1e-3);
}

TEST_F(CurveFitThreads, AFitRequestWhileAFitRunsIsRefusedAndTheRunningFitEndsWhereItShould) {
    // z is stored before y in no way the fit asks for: a second evaluator
    // that marked it would make the running fit compare z with the data.
    Compile("METHOD RK4\nSTARTTIME = 0\nSTOPTIME = 10\nDT = 0.0005\ny' = -k * y\nINIT y = 1\nk = 1\n"
            "z = 100 + TIME\n");
    // The model's DT of 0.0005 makes 20000 steps per run, which keeps the fit busy long enough for
    // a second request to meet it.
    WorkerServices runs(*worker, *dialog);
    StartDecayFit();
    ASSERT_EQ(app.runningDoc, &doc);
    // The fit has begun its evaluations (and published its markings).
    ASSERT_TRUE(runs_test::WaitFor([&] { return dialog->runCounter.load() >= 2 || worker->idle.isSet(); }));

    // The document is found busy before its settings are examined; otherwise the unknown #z would
    // bring up a different message.
    boxes.Expect("Cannot run \"Model1\" because \"Model1\" is already running.", ui::Button::Ok);
    doc.AddSingleFitToCurveFitInfo("z", "#z");
    doc.DoCurveFit();
    // Without this check, a fit that finished early would let the test pass without having tried
    // the refusal.
    ASSERT_TRUE(worker->IsBusy()) << "the fit ended before the second request; nothing was tested";
    EXPECT_EQ(app.runningDoc, &doc);
    EXPECT_EQ(dialog->mode, RunDialog::kStatusMode);

    ASSERT_TRUE(worker->idle.wait(60000));
    EXPECT_NEAR(Param("k"), 0.3, 2e-7);
    EXPECT_TRUE(Errors().empty());
    // Its final run shows what the fit fitted, not the settings as changed.
    ASSERT_EQ(PostedOf<CQuorvelDoc::QMRunAfterCurveFit>(), 1);
    for (QMsg* m : app.posted) {
        auto* after = dynamic_cast<CQuorvelDoc::QMRunAfterCurveFit*>(m);
        if (!after) continue;
        std::vector<VarID*> vars;
        after->collect(vars);
        // The message still names the fit as it was started, although the document's settings now
        // name z.
        ASSERT_EQ(vars.size(), 2u);
        EXPECT_EQ(vars[0]->text(), "#d");
        EXPECT_TRUE(vars[1]->equals(SymID(Sym("y"))));
        for (VarID* v : vars) delete v;
    }
}

}  // namespace
