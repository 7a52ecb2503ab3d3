// The checked model run of every evaluation: floating-point exceptions
// before halts, a user's stop as an empty failure, engine errors with their
// own text, and the text of floating-point flags.
#include "desktop/runs/evaluators.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <type_traits>

#include "tests/desktop/runs/solver_fixture.h"

namespace {

// Answers yes whenever the engine asks, so a run is stopped as if by a user, without a second
// thread or any timing.
class HaltAlways : public model::notify {
public:
    bool halt_requested() override { return true; }
};

enum class Kind { kNone, kMath, kFail };

// One evaluation: what failed and its message.
std::pair<Kind, std::string> Outcome(Evaluator::MinEval& eval) {
    // The failure types are caught by name. An exception of another type passes through and fails
    // the test instead of being recorded as a Kind.
    try {
        eval.eval();
    } catch (const Evaluator::ExMath& e) {
        return {Kind::kMath, e.message()};
    } catch (const Evaluator::ExFail& e) {
        return {Kind::kFail, e.message()};
    }
    return {Kind::kNone, ""};
}

using EvaluatorTest = runs_test::SolverTest;

// At TIME 0 the root is taken of -0.5, which raises the invalid flag, and stop_on_fpe makes that
// end the run too. Both a math failure and a plain one could then be reported; the test requires
// the math one, with the flag's name in the text.
TEST_F(EvaluatorTest, AFloatingPointExceptionThatAlsoEndsTheRunIsAMathFailure) {
    Compile("STARTTIME = 0\nSTOPTIME = 1\nDT = 0.25\nx = SQRT(TIME - 0.5)\n");
    doc.model->stop_on_fpe = true;
    runs_test::FakeMin eval(doc.model, [] { return 0.0; });
    const auto outcome = Outcome(eval);
    EXPECT_EQ(outcome.first, Kind::kMath);
    EXPECT_EQ(outcome.second, "Floating-point exception(s): invalid");
}

TEST_F(EvaluatorTest, AStoppedRunFailsWithAnEmptyTextAndNoBox) {
    Compile(runs_test::kParamsOnly);
    HaltAlways halt;
    doc.model->notify_obj = &halt;
    runs_test::FakeMin eval(doc.model, [] { return 0.0; });
    const auto outcome = Outcome(eval);
    // The observer is a local of this test while the model belongs to the fixture's document, so
    // the pointer is cleared before the observer goes out of scope.
    doc.model->notify_obj = nullptr;
    EXPECT_EQ(outcome.first, Kind::kFail);
    EXPECT_EQ(outcome.second, "");
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(EvaluatorTest, AnEngineErrorFailsWithExactlyTheEngineText) {
    Compile("STARTTIME = 0\nSTOPTIME = 1\nDT = 0.5\nx = #missing(TIME)\n");
    std::string engineText;
    // The expected text is taken from the engine itself by running the same model directly, so the
    // test does not depend on its wording.
    try {
        matrix<result_t> m;
        model::run_info info;
        doc.model->run(m, info, false);
    } catch (const std::exception& e) {
        engineText = e.what();
    }
    // An empty text is what a user's stop gives. Without this check, a direct run that did not
    // fail would leave nothing meaningful to compare with.
    ASSERT_FALSE(engineText.empty());
    runs_test::FakeMin eval(doc.model, [] { return 0.0; });
    const auto outcome = Outcome(eval);
    EXPECT_EQ(outcome.first, Kind::kFail);
    EXPECT_EQ(outcome.second, engineText);
}

TEST_F(EvaluatorTest, ASuccessfulRunFillsTheMatrixWithTheStoredSymbols) {
    Compile("STARTTIME = 0\nSTOPTIME = 1\nDT = 0.25\nx = 2 * TIME\n");
    // Only the two symbols flagged below are to be stored, which gives the two columns. The rows
    // are the start and four steps of 0.25, five in all, so row 4 holds TIME 1 and x = 2 * 1.
    doc.model->clear_results();
    Sym("TIME")->flags |= S_STORE;
    Sym("x")->flags |= S_STORE;
    runs_test::FakeMin eval(doc.model, [] { return 0.0; });
    EXPECT_EQ(Outcome(eval).first, Kind::kNone);
    ASSERT_EQ(eval.results.rows, 5);
    ASSERT_EQ(eval.results.cols, 2);
    EXPECT_FLOAT_EQ(eval.results(4, 0), 1.0f);
    EXPECT_FLOAT_EQ(eval.results(4, 1), 2.0f);
}

TEST(EvaluatorFailures, FlagsAreNamedInOrderAndNoFailureIsAStandardException) {
    // 5 is 4 + 1, two flags, whose names are joined by a space with the lower bit's first; 2 is a
    // single flag.
    EXPECT_EQ(Evaluator::ExMath(5).message(), "Floating-point exception(s): invalid divide by zero");
    EXPECT_EQ(Evaluator::ExMath(2).message(), "Floating-point exception(s): overflow");
    EXPECT_EQ(Evaluator::ExFail("boom").message(), "boom");
    EXPECT_FALSE((std::is_base_of<std::exception, Evaluator::Exception>::value));
    bool passed = false;
    // The inner handler would swallow the failure if it were a standard exception. passed becomes
    // true only when the throw gets by it and reaches the outer handler.
    try {
        try {
            throw Evaluator::ExFail("");
        } catch (const std::exception&) {
        }
    } catch (const Evaluator::Exception&) {
        passed = true;
    }
    EXPECT_TRUE(passed);
}

}  // namespace
