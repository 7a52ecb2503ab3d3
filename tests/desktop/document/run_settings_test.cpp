// The run tools' settings kept by a document: a solver parameter's range
// checks, the series of batch runs per parameter and the tool settings the
// document copies and owns.
#include "desktop/document/run_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

#include "desktop/document/quorvel_doc.h"
#include "tests/support/platform/temp_profile.h"

namespace {

// The range is tested first, then guess 1, then guess 2, and the first failure is the one
// reported. With 1 to 5 and guesses 9 and -9 both are outside, so the outcome is 1. The guesses
// need not be in order: 3 and -4 are fine within -10 to 10.
TEST(OptParm, RangesAndGuessesAreTestedInOrderBeforeAnythingChanges) {
    // Every comparison with NaN is false, so a check that asks only whether a guess is below the
    // minimum or above the maximum would let it through. The test has to demand that the guess
    // lies inside.
    const double nan = std::nan("");
    struct Case {
        const char* name;
        double min, max, g1, g2;
        int outcome;  // 0 stored, -1 BadRange, else the guess BadGuess names
    } cases[] = {
        {"inside", 1, 5, 2, 4, 0},
        {"guesses at the limits", 1, 5, 1, 5, 0},
        {"one point", 1, 1, 1, 1, 0},
        {"second guess below the first", -10, 10, 3, -4, 0},
        {"minimum above maximum, guesses not looked at", 5, 1, 100, 100, -1},
        {"first guess below", 1, 5, 0.5, 4, 1},
        {"second guess above", 1, 5, 2, 6, 2},
        {"both outside: guess 1 first", 1, 5, 9, -9, 1},
        {"guess not a number", 1, 5, 3, nan, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static int marker;
        symbol* const sym = reinterpret_cast<symbol*>(&marker);  // never read
        OptParm p(sym);
        // Known good values to start from. A rejected set has to leave all four as they are here,
        // so a check that stored the range before testing the guesses would be caught.
        p.set(10, 20, 11, 19);
        int outcome = 0;
        try {
            p.set(c.min, c.max, c.g1, c.g2);
        } catch (const OptParm::BadRange&) {
            outcome = -1;
        } catch (const OptParm::BadGuess& e) {
            outcome = e.which;
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(p.sym, sym);
        if (c.outcome == 0) {
            EXPECT_EQ(p.min, c.min);
            EXPECT_EQ(p.max, c.max);
            EXPECT_EQ(p.guess1, c.g1);
            EXPECT_EQ(p.guess2, c.g2);
        } else {
            EXPECT_EQ(p.min, 10);
            EXPECT_EQ(p.max, 20);
            EXPECT_EQ(p.guess1, 11);
            EXPECT_EQ(p.guess2, 19);
        }
    }
}

TEST(OptParm, ARangeSetsTheGuessesToItsLimits) {
    OptParm p;
    p.setRange(2, 3);
    EXPECT_EQ(p.min, 2);
    EXPECT_EQ(p.max, 3);
    EXPECT_EQ(p.guess1, 2);
    EXPECT_EQ(p.guess2, 3);
    // The failed call must not store 4 as the new minimum, so the range stays 2 to 3.
    EXPECT_THROW(p.setRange(4, 3.5), OptParm::BadRange);
    EXPECT_EQ(p.min, 2);
    EXPECT_EQ(p.max, 3);
}

TEST(OptParm, ItsErrorsAreNoStandardExceptions) {
    // A handler for standard exceptions must let them pass to the dialog's
    // own handler.
    EXPECT_FALSE((std::is_base_of<std::exception, OptParm::Exception>::value));
    EXPECT_TRUE((std::is_base_of<OptParm::Exception, OptParm::BadRange>::value));
    EXPECT_TRUE((std::is_base_of<OptParm::Exception, OptParm::BadGuess>::value));
    OptParm p;
    bool passedStandardHandler = false;
    try {
        try {
            // The first guess, 2, lies outside 0 to 1 and raises BadGuess. The inner handler has
            // to let it pass; deriving the errors from std::exception would end it there
            // unnoticed.
            p.set(0, 1, 2, 0);
        } catch (const std::exception&) {
        }
    } catch (const OptParm::Exception&) {
        passedStandardHandler = true;
    }
    EXPECT_TRUE(passedStandardHandler);
}

TEST(DocumentRunSettings, SeriesAreKeptPerParameterAndForNone) {
    CQuorvelDoc doc;
    // Neither record belongs to a compiled model. They serve as keys only, told apart by their
    // addresses, and null is a key of its own for a series without a parameter.
    ParamRecord a, b;
    SeriesSpec spec;
    EXPECT_FALSE(doc.GetSeriesSpec(&a, spec));
    EXPECT_FALSE(doc.IsSeriesParam(nullptr));
    // The last argument says whether the parameter is also selected for the series. Passing false
    // stores the values only, so IsSeriesParam stays false for a until the second call passes
    // true.
    doc.SetSeriesSpec(&a, {SeriesSpec::kGeometric, 5, 1, 16}, false);
    doc.SetSeriesSpec(nullptr, {SeriesSpec::kArithmetic, 3, 0, 1}, true);
    EXPECT_TRUE(doc.IsSeriesParam(nullptr));
    EXPECT_FALSE(doc.IsSeriesParam(&a));
    ASSERT_TRUE(doc.GetSeriesSpec(&a, spec));
    EXPECT_EQ(spec.type, SeriesSpec::kGeometric);
    EXPECT_EQ(spec.count, 5);
    EXPECT_EQ(spec.final, 16);
    doc.SetSeriesSpec(&a, {SeriesSpec::kArithmetic, 2, 3, 4}, true);  // replaces
    ASSERT_TRUE(doc.GetSeriesSpec(&a, spec));
    EXPECT_EQ(spec.count, 2);
    EXPECT_TRUE(doc.IsSeriesParam(&a));
    EXPECT_FALSE(doc.GetSeriesSpec(&b, spec));
}

TEST(DocumentRunSettings, ToolSettingsAreCopiedIntoOneObjectOfEachKind) {
    CQuorvelDoc doc;
    EXPECT_EQ(doc.bvpInfo, nullptr);
    BVPInfo bvp;
    bvp.tolerance = 1e-3;
    bvp.conds.push_back({nullptr, 2.0, 5.0});
    doc.SetBVPInfo(bvp);
    ASSERT_NE(doc.bvpInfo, nullptr);
    // The second call has to assign into this object and not allocate another, so that a pointer
    // to the settings stays valid when they are changed.
    const BVPInfo* kept = doc.bvpInfo.get();
    bvp.tolerance = 1e-6;
    EXPECT_EQ(doc.bvpInfo->tolerance, 1e-3);  // a copy
    doc.SetBVPInfo(bvp);
    EXPECT_EQ(doc.bvpInfo.get(), kept);  // the same object, new contents
    EXPECT_EQ(doc.bvpInfo->tolerance, 1e-6);
    // One condition, not two: the new contents replace the old ones and are not added to them.
    ASSERT_EQ(doc.bvpInfo->conds.size(), 1u);

    CurveFitInfo fit;
    fit.fits.push_back({nullptr, 3, 0.5f});
    doc.SetCurveFitInfo(fit);
    EXPECT_EQ(doc.curveFitInfo->fits.at(0).dataset, 3);
    OptimizeInfo opt;
    opt.expression = "(x-1)^2";
    doc.SetOptimizeInfo(opt);
    EXPECT_EQ(doc.optimizeInfo->expression, "(x-1)^2");
    // Even settings that are all defaults create the object, so null means that the tool's
    // settings have never been stored.
    doc.SetSensitivityInfo(SensitivityInfo{});
    EXPECT_NE(doc.sensitivityInfo, nullptr);
}

TEST(SeriesSpecValues, ArithmeticAndGeometricSeriesRunFromTheInitialToTheFinalValue) {
    struct Case {
        int type;
        double initial, final;
        std::vector<double> values;
    };
    const Case cases[] = {
        {SeriesSpec::kArithmetic, 1, 2, {1, 1.5, 2}},
        {SeriesSpec::kArithmetic, 4, -4, {4, 0, -4}},
        {SeriesSpec::kGeometric, 1, 100, {1, 10, 100}},
        {SeriesSpec::kGeometric, -1, -100, {-1, -10, -100}},
    };
    for (const Case& c : cases) {
        SeriesSpec spec;
        spec.type = c.type;
        spec.count = int(c.values.size());
        spec.initial = c.initial;
        spec.final = c.final;
        // The final value is reached at index count - 1, so three values make two steps. From 4 to
        // -4 each step adds -4; from -1 to -100 each multiplies by 10, the square root of 100, and
        // the sign stays.
        for (int i = 0; i < spec.count; ++i) {
            SCOPED_TRACE(testing::Message() << c.type << " " << c.initial << " " << i);
            EXPECT_NEAR(spec.value(i), c.values[size_t(i)], 1e-12);
        }
        // The first value has to be exact, while the others may be off by rounding.
        EXPECT_EQ(spec.value(0), c.initial);
    }
}

TEST(BatchKinds, MeansNeedAFixedStepNoCustomDTAndNoSystemParameter) {
    test_support::TempProfile profile;
    struct Case {
        const char* equations;
        const char* param;  // null: "(None)"
        bool separate, mean;
    };
    const Case cases[] = {
        {"a = 2\nx' = -a * x\nINIT x = 1\n", nullptr, true, true},
        {"a = 2\nx' = -a * x\nINIT x = 1\n", "a", true, true},
        {"a = 2\nx' = -a * x\nINIT x = 1\n", "STOPTIME", true, false},
        // DT does not apply to a variable-step method.
        {"METHOD AUTO\na = 2\nx' = -a * x\nINIT x = 1\n", "a", true, false},
        {"METHOD AUTO\na = 2\nx' = -a * x\nINIT x = 1\n", "DT", false, false},
        {"METHOD AUTO\na = 2\nx' = -a * x\nINIT x = 1\n", "TOLERANCE", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.equations) + (c.param ? c.param : "(None)"));
        CQuorvelDoc doc;
        doc.equations->text = c.equations;
        // Needed before the look-up, as FindParam finds nothing until a model has been compiled.
        ASSERT_TRUE(doc.EnsureCompiled(false));
        const ParamRecord* rec = c.param ? doc.FindParam(c.param) : nullptr;
        // Without this check a misspelled name would give null and the case would quietly test
        // "(None)" instead.
        if (c.param) {
            ASSERT_NE(rec, nullptr);
        }
        // Separate runs need only a parameter that applies, so under AUTO just DT is refused.
        // Means ask for more: a passes with the default method but not under AUTO, and STOPTIME
        // fails even with a fixed step.
        EXPECT_EQ(doc.IsBatchKindAllowed(CQuorvelDoc::kBatchSeparate, rec), c.separate);
        EXPECT_EQ(doc.IsBatchKindAllowed(CQuorvelDoc::kBatchMean, rec), c.mean);
        EXPECT_EQ(doc.IsBatchKindAllowed(CQuorvelDoc::kBatchMeanSD, rec), c.mean);
        // Values just outside the known kinds are refused whatever the parameter is.
        EXPECT_FALSE(doc.IsBatchKindAllowed(3, rec));
        EXPECT_FALSE(doc.IsBatchKindAllowed(-1, rec));
    }
}

}  // namespace
