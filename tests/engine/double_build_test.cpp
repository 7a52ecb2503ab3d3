// What the double-precision build does differently from the single build,
// checked in both: each test asserts the behaviour of the build it runs in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "x86/codegen.h"
#include "engine/chemrxn.h"
#include "engine/debug_log.h"
#include "engine/engine_info.h"
#include "engine/numerics.h"
#include "engine/parser.h"
#include "engine/precision.h"
#include "run_support.h"

namespace {

static_assert(std::is_same<result_t, std::conditional<ENGINE_DOUBLE_BUILD, double, float>::type>::value,
              "the double build stores its results in doubles");
static_assert(std::is_same<decltype(&model::run), bool (model::*)(matrix<result_t>&, model::run_info&, bool)>::value,
              "a run fills a matrix of the build's result type");

std::unique_ptr<enode> parse_alone(const std::string& text) {
    std::istringstream in(text);
    tokenizer tk(in, 0, nullptr);
    parser p(tk);
    return p.parse_expr();
}

// Results keep every bit of a double only in the double build.
TEST(DoubleBuild, ResultsCarryTheBuildsPrecision) {
    model_run r("third = 1/3\nx' = third\nINIT x = third\nSTOPTIME = 0\n", {"third", "x"});
    ASSERT_TRUE(r.run());
    ASSERT_EQ(r.out.rows, 1);
    const double third = 1.0 / 3;
    EXPECT_EQ(r.last("third"), as_result(third));
    EXPECT_EQ(double(r.last("x")) == third, bool(ENGINE_DOUBLE_BUILD));
}

// The single build's interpreter replaces a zero denominator by 1e-13; the
// double build divides plainly, so the run sees the exceptions of x / 0.
TEST(DoubleBuild, InterpretedDivisionByZero) {
    model_run r("z = 0\nq = 2/z\nn = 0/z\nx' = q\nINIT x = 0\nSTOPTIME = 1\nDT = 0.5\n", {"q", "n"});
    r.m->fast = false;
    const bool completed = r.run();
    ASSERT_GE(r.out.rows, 1);
#if ENGINE_DOUBLE_BUILD
    EXPECT_FALSE(completed);  // stop_on_fpe ends the run at its first poll
    EXPECT_EQ(r.info.steps, 0);
    EXPECT_EQ(r.at(0, "q"), INFINITY);
    EXPECT_TRUE(std::isnan(r.at(0, "n")));
    EXPECT_EQ(r.info.fpflags, FPF_DIVBYZERO | FPF_INVALID);
#else
    EXPECT_TRUE(completed);
    EXPECT_EQ(r.info.steps, 2);
    EXPECT_EQ(r.at(0, "q"), as_result(2 / 1e-13));
    EXPECT_EQ(r.at(0, "n"), 0);
    EXPECT_EQ(r.info.fpflags, 0);
#endif
}

// Three ordering messages name the symbol in the double build.
TEST(DoubleBuild, OrderingMessagesThatNameTheSymbol) {
    struct Case {
        const char* text;
        const char* single;
        const char* dbl;
    };
    const std::vector<Case> cases = {
        {"a = 1\nspeed' = a", "Symbol's initializer equation is missing",
         "Initializer equation is missing for symbol <speed>"},
        {"INIT level = 1", "Symbol's integrator or next equation is missing",
         "Integrator or next equation is missing for <level>"},
        {"LIMIT Rate >= 0", "Symbol has no defining equation", "Symbol <Rate> has no defining equation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const caught_error e = error_of([&] { compile(c.text); });
        EXPECT_EQ(e.message, ENGINE_DOUBLE_BUILD ? c.dbl : c.single);
        EXPECT_TRUE(e.parse);
    }
}

// A stateful builtin evaluated on its own (no model, as an expression
// evaluator does) refuses at its call instead of reading through a null
// model; the single build mends the same fault the same way.
TEST(DoubleBuild, StatefulBuiltinWithoutModel) {
    const std::vector<std::string> calls = {"INIT(5)", "RANDOM(0, 1)", "NORMAL(0, 1)", "BINOMIAL(10, 0.5)",
                                            "POISSON(3)", "DELAY(x, 2)"};
    for (const std::string& call : calls) {
        SCOPED_TRACE(call);
        std::unique_ptr<enode> tree = parse_alone("1 + " + call);
        const caught_error e = error_of([&] { tree->eval(); });
        EXPECT_EQ(e.message, "no model context");
        EXPECT_TRUE(e.parse);
        EXPECT_EQ(e.start, 4);
        EXPECT_EQ(e.length, int(call.size()));
    }
}

// Counts its polls and runs a hook at each.
class poll_counter : public model::notify {
public:
    explicit poll_counter(std::function<void()> on_poll = nullptr) : hook(std::move(on_poll)) {}
    bool halt_requested() override {
        ++polls;
        if (hook) hook();
        return false;
    }
    int polls = 0;
    std::function<void()> hook;
};

// The halt flag is cleared when a run starts and polled before every step,
// after the floating-point status and the notify object.
TEST(DoubleBuild, HaltFlagClearedAtRunStartAndPolledLast) {
    model_run r("x' = -x\nINIT x = 1\nDT = 0.25\nSTOPTIME = 1\nMETHOD euler\n", {"TIME", "x"});
    model* m = r.m.get();

    m->halt = true;  // a halt asked before the run has no effect on it
    EXPECT_TRUE(r.run());
    EXPECT_EQ(r.info.steps, 4);

    // Set during the third poll of the notify object: that very poll stops
    // the run, since the flag is read after the notify object.
    poll_counter third([&] {
        if (third.polls == 3) m->halt = true;
    });
    m->notify_obj = &third;
    EXPECT_FALSE(r.run());
    EXPECT_EQ(third.polls, 3);
    EXPECT_EQ(r.info.steps, 2);
    EXPECT_EQ(r.out.rows, 3);

    // A floating-point exception at the starting state is seen first: the
    // notify object is never asked.
    model_run bad("x' = sqrt(x - 2)\nINIT x = 1\nDT = 0.25\nSTOPTIME = 1\n", {"TIME", "x"});
    poll_counter never;
    bad.m->notify_obj = &never;
    EXPECT_FALSE(bad.run());
    EXPECT_EQ(never.polls, 0);
    EXPECT_EQ(bad.info.fpflags, FPF_INVALID);
}

std::vector<std::string>& logged() {
    static std::vector<std::string> lines;
    return lines;
}

void capture(const char* text) { logged().push_back(text); }

// One "new model" line per constructed model in the double build, written
// before anything is read, so a model that fails to compile logs it too.
TEST(DoubleBuild, NewModelDebugLogLine) {
    logged().clear();
    debug_log::set_sink(&capture);
    compile("x = 1");
    error_of([] { compile("x = "); });
    debug_log::set_sink(nullptr);
    compile("y = 2");  // no sink: dropped
    const std::vector<std::string> expected =
        ENGINE_DOUBLE_BUILD ? std::vector<std::string>{"new model\n", "new model\n"} : std::vector<std::string>{};
    EXPECT_EQ(logged(), expected);
}

// Rate constants and initial concentrations keep the build's precision.
TEST(DoubleBuild, ReactionConstantsAndInitialValues) {
    static_assert(std::is_same<decltype(chemrxn::rxn::kf), result_t>::value, "kf follows the results");
    static_assert(std::is_same<decltype(chemrxn::rxn::kr), result_t>::value, "kr follows the results");
    std::unique_ptr<chemrxn::generator> set(chemrxn::generator::create());
    chemrxn::rxn r;
    r.number = 1;
    r.left = chemrxn::parse("A");
    r.right = chemrxn::parse("B");
    r.kf = chemrxn::real_t(0.1);
    r.kr = chemrxn::real_t(1.0 / 3);
    set->add(r);
    set->setInit("a", chemrxn::real_t(0.1));
    EXPECT_EQ(double(set->getInit("A")) == 0.1, bool(ENGINE_DOUBLE_BUILD));
    EXPECT_EQ(double(set->get(1).kr) == 1.0 / 3, bool(ENGINE_DOUBLE_BUILD));
    // Written with six significant digits either way.
    EXPECT_EQ(set->get(1).getKrEqn(), "K1r = 0.333333");
    EXPECT_NE(set->generate(1).find("INIT A = 0.1\n"), std::string::npos);
}

// The engine information text reads "unknown (x86?)" until the code
// generator first starts a routine; the double build then says "X86". A
// fresh process sees the text as the library starts with it.
TEST(DoubleBuildDeathTest, EngineInformationBeforeAndAfterCodeGeneration) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Everything is destroyed before the child exits.
    const auto texts_as_expected = [] {
        const std::string before = engine_info();
        const bool generated = compile("x' = 1\nINIT x = 0")->init_code != nullptr;
        const std::string compiled = engine_info();
        codegen cg;
        cg.reset();
        const std::string after = engine_info();
        const bool ok = before == "unknown (x86?)" && compiled == (generated && ENGINE_DOUBLE_BUILD ? "X86" : before) &&
                        after == (ENGINE_DOUBLE_BUILD ? "X86" : "unknown (x86?)");
        if (!ok) std::fprintf(stderr, "texts: [%s] [%s] [%s]\n", before.c_str(), compiled.c_str(), after.c_str());
        return ok;
    };
    EXPECT_EXIT(std::exit(texts_as_expected() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
