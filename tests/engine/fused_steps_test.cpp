// A large model's RK4 and RK2 steps run the segments of their SSE routines
// interleaved, each stage a few segments behind the one before it. Wherever
// an equation reads what another segment writes (the next one, far ahead,
// far behind, scattered, converters of other segments, a value every
// segment reads), the results must be the interpreter's to the bit, so
// the order must wait for every such segment; and a plain chain must
// really be interleaved, not run stage after stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "compiled_support.h"
#include "run/fused_steps.h"
#include "run/interpreter_program.h"
#include "scoped_setting.h"

namespace {

using compiled_test::outcome;
using interp::fused_steps;
using reservoir_chain::chain;
using reservoir_chain::plain;
using reservoir_chain::r;

// Five segments of the trial and more.
const int N = 5000;

struct fused_case {
    const char* name;
    std::string equations;
};

std::string converters_segments_apart() {
    std::ostringstream t;
    t << "k = 0.5\n";
    for (int i = 1; i <= N; ++i)
        t << "INIT " << r(i) << " = " << i % 5 << "\n"
          << "c" << i << " = k*" << r(i) << (i > 2000 ? " + c" + std::to_string(i - 2000) + "*0.25" : "") << "\n"
          << r(i) << "' = c" << i << " - " << r(i) << "*0.125\n";
    return t.str();
}

std::string copied_converters() {
    std::ostringstream t;
    t << "INIT r0 = 1\nr0' = -r0\n";
    for (int g = 1; g < N; ++g)
        t << "k" << g << " = " << g % 7 + 1 << "\nc" << g << " = k" << g << "*(" << r(g - 1) << " - " << r(g) << ")\nINIT "
          << r(g) << " = " << g << "\n" << r(g) << "' = c" << g << "\n";
    return t.str();
}

std::string scattered() {
    std::ostringstream t;
    t << "k = 0.5\n";
    for (int i = 1; i <= N; ++i)
        t << "INIT " << r(i) << " = " << i % 3 << "\n"
          << r(i) << "' = k*(" << r((i * 37) % N + 1) << " - " << r(i) << ")\n";
    return t.str();
}

std::string ring() {
    std::ostringstream t;
    t << "k = 0.5\n";
    for (int i = 1; i <= N; ++i)
        t << "INIT " << r(i) << " = " << i % 4 << "\n" << r(i) << "' = k*(" << r(i == 1 ? N : i - 1) << " - " << r(i) << ")\n";
    return t.str();
}

const fused_case cases[] = {
    {"a chain", chain(N, plain)},
    {"flows reading reservoirs far ahead",
     chain(N, [](int i) { return "k*(" + r(std::min(N, i + 2500)) + " - " + r(i) + ")"; })},
    {"flows reading reservoirs far behind",
     chain(N, [](int i) { return "k*(" + r(std::max(1, i - 3000)) + " - " + r(i) + ")"; })},
    {"flows reading scattered reservoirs", scattered()},
    {"the first flow reading the last reservoir", ring()},
    {"converters reading converters stored segments before", converters_segments_apart()},
    {"flows that copy converters", copied_converters()},
    {"a converter of the last reservoir that every flow reads",
     chain(N, [](int i) { return plain(i) + " + c"; }) + "c = " + r(N) + "*0.25\n"},
    {"an equation that overflows halfway",
     chain(N, [](int i) { return i == N / 2 ? "k*(" + r(i - 1) + "*1e300*1e300 - " + r(i) + ")" : plain(i); })},
};

std::string model_text(const std::string& method, const std::string& equations) {
    return "METHOD " + method + "\nDT = 0.125\nSTOPTIME = 4\nDTOUT = 0.125\n" + equations;
}

// The interleaved order the model's compiled run took: empty for none.
std::vector<fused_steps::run_of> order_of(const std::string& text) {
    std::unique_ptr<model> m = compile(text, compiled_test::datasets());
    m->fast = true;
    matrix<result_t> out;
    model::run_info info;
    m->run(out, info, false);
    if (!m->programs || !m->programs->fused) return {};
    return m->programs->fused->order();
}

class FusedSteps : public ::testing::TestWithParam<const char*> {};

// A method, and for RK4 the entries of the rings of its k2 and k3.
struct fused_setting {
    const char* method;
    int ring;
};

// RK4's k2 and k3 in rings so small that the order must wait before it
// writes over their entries (or, where it cannot, does without), and in
// whole vectors (the models are shorter than the usual ring); RK2 has no
// rings. Each setting is a test of its own, so that each stays short.
const fused_setting SETTINGS[] = {{"rk2", 0}, {"rk4", 3072}, {"rk4", 2048}, {"rk4", 0}};

std::string setting_name(const ::testing::TestParamInfo<fused_setting>& info) {
    const fused_setting& s = info.param;
    if (std::string(s.method) == "rk2") return s.method;
    return std::string(s.method) + (s.ring ? "_rings_of_" + std::to_string(s.ring) : "_whole_vectors");
}

class FusedResults : public ::testing::TestWithParam<fused_setting> {};

// The compiled run, which must itself have run interleaved, against the
// interpreted one.
TEST_P(FusedResults, GiveTheInterpretedResultsToTheBit) {
    const scoped_setting<int> sized(fused_steps::ring_size, GetParam().ring);
    for (const fused_case& c : cases)
        for (const bool stop_on_fpe : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (stop_on_fpe ? ", stopping on exceptions" : ""));
            const std::string text = model_text(GetParam().method, c.equations);
            const outcome interpreted = compiled_test::run_once(text, "", false, compiled_test::datasets(), stop_on_fpe);
            std::unique_ptr<model> m = compiled_test::set_up(text, "", true, compiled_test::datasets(), stop_on_fpe);
            const outcome compiled = compiled_test::run_caught(*m);
            ASSERT_TRUE(compiled.compiled);
            ASSERT_TRUE(m->programs && m->programs->fused && !m->programs->fused->order().empty()) << "not interleaved";
            compiled_test::expect_same(interpreted, compiled, compiled_test::same_bits, "interpreted", "fused");
        }
}

INSTANTIATE_TEST_SUITE_P(Settings, FusedResults, ::testing::ValuesIn(SETTINGS), setting_name);

// The plain chain keeps k2 and k3 in rings, even small ones, where its
// vectors are longer than a ring; flows that read reservoirs half a small
// ring ahead cannot have one, and do without.
TEST(FusedSteps, RingsWhereTheEntriesAllowThem) {
    const auto ring_of = [](const std::string& equations) {
        std::unique_ptr<model> m = compile(model_text("rk4", equations), compiled_test::datasets());
        m->fast = true;
        matrix<result_t> out;
        model::run_info info;
        m->run(out, info, false);
        return m->programs->fused->ring();
    };
    const std::string far_ahead = cases[1].equations;
    ASSERT_LT(N, fused_steps::ring_size);
    EXPECT_EQ(ring_of(chain(N, plain)), 0);
    const scoped_setting<int> small(fused_steps::ring_size, 3072);  // three segments' entries: the chain's stages only just fit
    EXPECT_EQ(ring_of(chain(N, plain)), 3072);
    EXPECT_EQ(ring_of(far_ahead), 0);
}

// Each stage of the chain's step waits for a segment or two of the stage
// before it, so the advance starts while the first trial is still at the
// start of the model.
TEST_P(FusedSteps, AChainRunsItsStagesAFewSegmentsApart) {
    const std::vector<fused_steps::run_of> order = order_of(model_text(GetParam(), chain(N, plain)));
    ASSERT_FALSE(order.empty());
    uint32_t first_trial_done = 0;
    for (const fused_steps::run_of& run : order) {
        if (run.stage == fused_steps::advance) break;
        if (run.stage == fused_steps::trial1) first_trial_done = run.first + run.count;
    }
    EXPECT_GE(first_trial_done, 1u);
    EXPECT_LE(first_trial_done, 5u);
}

INSTANTIATE_TEST_SUITE_P(Methods, FusedSteps, ::testing::Values("rk2", "rk4"));

TEST(FusedSteps, NoneForASmallModelOrEuler) {
    EXPECT_TRUE(order_of(model_text("rk4", chain(500, plain))).empty());
    EXPECT_TRUE(order_of(model_text("euler", chain(N, plain))).empty());
}

}  // namespace
