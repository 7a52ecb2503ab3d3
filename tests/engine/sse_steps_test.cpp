// Fixed steps by the SSE code of the trial and advance must give the x87
// code's results to the bit: stored values, step counts, flags and errors,
// also where an intermediate leaves the range of doubles, where values are
// subnormal (steps the SSE code keeps), and where steps stop on an
// exception. The x87 results come from the same built-in
// steps under another method record, which the SSE steps do not take.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "compiled_support.h"
#include "x87_steps.h"
#include "run/interpreter_program.h"

namespace {

using compiled_test::outcome;

const char* const methods[] = {"euler", "rk2", "rk4"};

struct sse_case {
    const char* name;
    const char* equations;
    bool translated;  // the trial and advance have SSE code
};

const char* const settings = "DT = 0.01\nSTOPTIME = 2\nDTOUT = 0.1\n";

// Every operator form, kept values and their eviction, and values that
// leave the range of normal doubles in every way.
const sse_case cases[] = {
    {"lorenz", "s = 10\nr = 28\nb = 8/3\nINIT x = 1\nINIT y = 1\nINIT z = 1\n"
               "x' = s*(y - x)\ny' = x*(r - z) - y\nz' = x*y - b*z\n", true},
    {"lorenz d/dt", "s = 10\nr = 28\nb = 8/3\nINIT x = 1\nINIT y = 1\nINIT z = 1\n"
                    "d/dt(x) = s*(y - x)\nd/dt(y) = x*(r - z) - y\nd/dt(z) = x*y - b*z\n", true},
    {"operand forms", "INIT x = 0.5\nINIT y = 2\nc = (x - y)/(y*y + 1)\nd = -(y/x) - 3/(y + x*x + 1)\n"
                      "x' = c - d*(x - -y)/(1 + c*c)\ny' = 2 - (x + y)*(x/(y*y + 4)) - c\n", true},
    {"converters others read", "INIT x = 1\nINIT y = 0\nv = x*y - 0.5\nw = v*v - x\nx' = -w*0.1\ny' = v + w\n", true},
    {"more values than spare registers",
     "INIT a = 1\nINIT b = 2\nINIT c = 3\nINIT d = 4\nINIT e = 5\nINIT f = 6\nINIT g = 7\nINIT h = 8\n"
     "INIT i = 9\nINIT j = 10\nINIT l = 11\nINIT m = 12\n"
     "a' = b - a\nb' = c - b\nc' = d - c\nd' = e - d\ne' = f - e\nf' = g - f\ng' = h - g\nh' = i - h\n"
     "i' = j - i\nj' = l - j\nl' = m - l\nm' = a - m\n", true},
    {"a deep operand stack", "INIT x = 1\nx' = 1/((x + 1)*((x - 2)*((x + 3)*((x - 4)*((x + 5)*((x - 6)*((x + 7)*"
                             "((x - 8)*((x + 9)*((x - 10)*(x + 11))))))))))) - x\n",
     true},
    {"deeper than the registers", "INIT x = 1\nx' = 1/((x + 1)*((x - 2)*((x + 3)*((x - 4)*((x + 5)*((x - 6)*((x + 7)*"
                                  "((x - 8)*((x + 9)*((x - 10)*((x + 11)*((x - 12)*((x + 13)*(x - 14)))))))))))))) - x\n",
     false},
    {"overflow that comes back", "INIT x = 1\nx' = x*1e300*1e300/1e300/1e300\n", true},
    {"underflow that comes back", "INIT x = 1\nx' = x*1e-300*1e-300/1e-300/1e-300\n", true},
    {"overflow from some step on", "INIT x = 0\nINIT y = 1\nx' = 1\ny' = (y + x*1e307*10)/1e307/10\n", true},
    {"subnormal values", "INIT x = 1e-310\nx' = -x*0.7\n", true},
    {"zero denominator", "INIT x = 1\nINIT y = 1\nx' = 1/(y - 1)\ny' = 0\n", true},
    {"zero over zero", "INIT x = 1\nx' = (x - x)/(x - x)\n", true},
    {"a chain through subnormal values", "k = 0.5\nINIT r1 = 100\nINIT r2 = 0\nINIT r3 = 0\nINIT r4 = 0\n"
                                         "INIT r5 = 0\nINIT r6 = 0\nINIT r7 = 0\nINIT r8 = 0\n"
                                         "r1' = -k*r1\nr2' = k*(r1 - r2)*1e-200\nr3' = k*(r2 - r3)*1e-200\n"
                                         "r4' = k*(r3 - r4)\nr5' = k*(r4 - r5)\nr6' = k*(r5 - r6)\n"
                                         "r7' = k*(r6 - r7)\nr8' = k*(r7 - r8)\n", true},
    {"a chain of one shape whose first trial value is read far behind",
     "k = 0.5\ns = r1 + r3*2\n"
     "INIT r1 = 100\nINIT r2 = 0\nINIT r3 = 0\nINIT r4 = 0\nINIT r5 = 0\nINIT r6 = 0\n"
     "INIT r7 = 0\nINIT r8 = 0\nINIT r9 = 0\nINIT r10 = 0\nINIT r11 = 0\nINIT r12 = 0\n"
     "INIT r13 = 0\nINIT r14 = 0\nINIT r15 = 0\nINIT r16 = 0\nr1' = -k*r1\nr2' = k*(r1 - r2)\n"
     "r3' = k*(r2 - r3)\nr4' = k*(r3 - r4)\nr5' = k*(r4 - r5)\nr6' = k*(r5 - r6)\n"
     "r7' = k*(r6 - r7)\nr8' = k*(r7 - r8)\nr9' = k*(r8 - r9)\nr10' = k*(r9 - r10)\n"
     "r11' = k*(r10 - r11)\nr12' = k*(r11 - r12)\nr13' = k*(r12 - r13)\nr14' = k*(r13 - r14)\n"
     "r15' = k*(r14 - r15)\nr16' = k*(r15 - r16) + r1*0.001\n",
     true},
    {"an array chain", "k = 0.5\nINIT r[1] = 100\nINIT r[2..8] = 0\nr'[1] = -k*r[1]\nr'[2..8] = k*(r[i - 1] - r[i])\n",
     true},
    {"array converters, constant and shifted indices, a descending range",
     "INIT x[1..5] = 1\nc[1..5] = x[i]*x[1] - x[5] + x[2.5]\nd[5..2] = 2 + c[i - 1] - (1 + i - 1 - 1)\nd[1] = 0\n"
     "x'[1..5] = d[i] - 0.5*x[i]*x[i]\n",
     true},
    {"elements read outside element loops", "INIT x[1..3] = 1\ns = x[1] + x[3]*2\nx'[1..3] = s - x[i]\n", true},
    {"array flows of their own", "INIT x[1..3] = 1\nd/dt(x[1..3]) = -x[i]*0.5 + i\n", true},
    {"the loop index as a number", "INIT x[1..4] = 1\nx'[1..4] = -i*x[i] + (5 - i)/(i + 1) - x[i]*(i - 1)\n", true},
    {"several arrays an equation reads", "INIT a[1..50] = 1\nINIT b[1..50] = 2\nINIT c[1..50] = 3\nINIT d[1..50] = 4\n"
                                         "a'[1..50] = b[i] - a[i] + c[i] - d[i]\nb'[1..50] = a[i] - b[i]\n"
                                         "c'[1..50] = d[i] - c[i]\nd'[1..50] = a[i] - d[i] + b[i]\n",
     true},
    {"subnormal elements", "INIT x[1..3] = 1e-310*i\nx'[1..3] = -x[i]*0.7\n", true},
    // Where the processor has AVX2, element loops of four or more run four
    // elements at a time and the rest one or two at a time.
    {"four elements at a time, and the rest", "k = 0.3\nINIT a[1..9] = 1\nINIT b[1..4] = 2\nINIT e[1..6] = 3\n"
                                             "c[1..9] = -(a[i]/(a[2] + 0.5))*k - a[9]\na'[1..9] = c[i] - a[i]*a[i]*0.1\n"
                                             "b'[1..4] = k - b[i]/(1 + b[i])\ne'[1..6] = (a[i] - e[i])*k + b[2]\n",
     true},
    {"a converter that reads its own elements",
     "INIT x[1..8] = 1\nc[1] = x[1]\nc[2..8] = c[i - 1]*0.5 + x[i]\nx'[1..8] = c[i] - x[i]\n", true},
    {"zero denominators four at a time", "INIT x[1..8] = 1\nx'[1..8] = 1/(x[i] - 1)\n", true},
    {"overflow four at a time", "INIT x[1..8] = 1\nx'[1..8] = x[i]*1e300*1e300/1e300/1e300\n", true},
    {"subnormal elements four at a time", "INIT x[1..10] = 1e-310*i\nd/dt(x[1..10]) = -x[i]*0.7\n", true},
    {"array limits", "INIT x[1..3] = 1\nLIMIT x <= 3\nx'[1..3] = x[i]\n", false},
    {"an index past the array", "INIT x[1..4] = 1\nx'[1..4] = x[i + 1] - x[i]\n", false},
    {"an index the loop index counts down", "INIT x[1..4] = 1\nx'[1..4] = x[5 - i] - x[i]\n", false},
    {"an index of a variable", "n = 2\nINIT x[1..4] = 1\nx'[1..4] = x[n] - x[i]\n", false},
    {"two dimensions", "INIT x[1..2, 1..2] = 1\nx'[1..2, 1..2] = -x[i, j]\n", false},
    {"limits", "INIT x = 1\nLIMIT x <= 3\nx' = x\n", false},
    {"powers", "INIT x = 1\nx' = x^0.5\n", true},
    {"powers in every form", "INIT x = 1.5\nINIT y = 0.25\nc = x^2 + y^0.5\nd = 2^(-x) + (x*y)^(y + 1)\n"
                             "x' = -0.3*x^1.5 + y^2*c - (1 + d)^(x*0.1)\ny' = 0.1 - (x*y)^0.7 + c^(-1)/(4 + d)\n", true},
    {"a power below a deep operand stack",
     "INIT x = 0.5\nx' = 1/((x + 1)*((x - 2)*((x + 3)*((x - 4)*((x + 5)*(x^1.5 - 6)))))) - x\n", true},
    {"powers that overflow and fail", "INIT x = 1\nx' = 10^(400*x) - (x - 2)^0.5\n", true},
    {"powers in element loops", "INIT x[1..4] = 1\nx'[1..4] = -x[i]^1.5\n", false},
    {"conditions", "INIT x = 1\nx' = IF x > 2 THEN -1 ELSE 1\n", false},
};

std::string model_text(const sse_case& c, const std::string& method) {
    return "METHOD " + method + "\n" + settings + c.equations;
}

// The model under the method's x87 record and under the method itself: the
// same outcome, to the bit.
void expect_x87_results(const std::string& method, const std::string& text, bool stop_on_fpe) {
    const outcome x87 = compiled_test::run_once("METHOD " + method + "_x87\n" + text, "", true,
                                                compiled_test::datasets(), stop_on_fpe);
    const outcome sse =
        compiled_test::run_once("METHOD " + method + "\n" + text, "", true, compiled_test::datasets(), stop_on_fpe);
    ASSERT_TRUE(sse.compiled);
    compiled_test::expect_same(x87, sse, compiled_test::same_bits, "x87", "SSE");
}

class SseSteps : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { x87_steps::register_methods(); }
};

TEST_P(SseSteps, GiveTheX87ResultsToTheBit) {
    const std::string method = GetParam();
    for (const sse_case& c : cases)
        for (const bool stop_on_fpe : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (stop_on_fpe ? ", stopping on exceptions" : ""));
            expect_x87_results(method, settings + std::string(c.equations), stop_on_fpe);
        }
}

// Long stretches between rows, where the flags are read once for a batch
// of steps: a step that raises a flag in the middle of a batch, kept steps
// after it, batches cut short by the rows, a stop on the exception.
TEST_P(SseSteps, BatchesOfStepsGiveTheX87ResultsToTheBit) {
    // y's flow overflows an intermediate while t is within 0.02 of 10, and
    // is a small normal number elsewhere.
    const char* const window = "INIT t = 0\nt' = 1\nw = 1/((t - 10)*(t - 10) + 1e-6)\n"
                               "INIT y = 1\ny' = 1e300/(w*1e305) - y*0.1\n";
    const char* const lorenz = "s = 10\nr = 28\nb = 8/3\nINIT x = 1\nINIT y = 1\nINIT z = 1\n"
                               "x' = s*(y - x)\ny' = x*(r - z) - y\nz' = x*y - b*z\n";
    const char* const subnormal = "INIT a[1..6] = 1e-300*i\na'[1..6] = -a[i]*3\nINIT x = 1e-305\nx' = -x*2\n";
    const struct {
        const char* name;
        const char* equations;
    } models[] = {{"an overflow in a window", window}, {"lorenz", lorenz}, {"into subnormal values", subnormal}};
    const std::string method = GetParam();
    for (const auto& c : models)
        for (const char* rows : {"DTOUT = 20\n", "DTOUT = 0.37\n", "DTOUT = 9.99\n"})
            for (const bool stop_on_fpe : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + ", " + rows + (stop_on_fpe ? "stopping on exceptions" : ""));
                expect_x87_results(method, std::string("DT = 0.01\nSTOPTIME = 20\n") + rows + c.equations, stop_on_fpe);
            }
}

TEST_P(SseSteps, TranslatePlainArithmeticOnly) {
    for (const sse_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<model> m = compile(model_text(c, GetParam()), compiled_test::datasets());
        m->fast = true;
        matrix<result_t> out;
        model::run_info info;
        m->run(out, info, false);
        const bool both = interp::sse_for(*m, interp::routine::trial) && interp::sse_for(*m, interp::routine::advance);
        EXPECT_EQ(both, c.translated);
    }
}

// A chain of n scalar reservoirs whose flows follow one pattern, in which
// {p}, {c} and {n} name the reservoir before, this one and the one after,
// {q}, {s} and {t} those two, three and four before (the ends taking their
// own), {i} the reservoir's number, {v} a converter of the reservoir's own
// and {u} the one before's: runs of alike equations, which
// straight-line code takes four at a time where the processor has AVX2.
std::string chain_of(int n, const std::string& flow, const std::string& converter, const std::string& init) {
    const auto name = [n](int i) { return "r" + std::to_string(std::min(std::max(i, 1), n)); };
    const auto filled = [&](std::string t, int i) {
        const std::pair<const char*, std::string> marks[] = {
            {"{p}", name(i - 1)}, {"{c}", name(i)}, {"{n}", name(i + 1)}, {"{q}", name(i - 2)},
            {"{s}", name(i - 3)},   {"{t}", name(i - 4)}, {"{i}", std::to_string(i)},
            {"{v}", "v" + std::to_string(i)}, {"{u}", "v" + std::to_string(std::max(i - 1, 1))}};
        for (const auto& [mark, with] : marks)
            for (size_t at = t.find(mark); at != std::string::npos; at = t.find(mark, at + with.size()))
                t.replace(at, 3, with);
        return t;
    };
    std::string text = "k = 0.5\n";
    for (int i = 1; i <= n; ++i) {
        text += "INIT " + name(i) + " = " + filled(init, i) + "\n";
        if (!converter.empty()) text += "v" + std::to_string(i) + " = " + filled(converter, i) + "\n";
        text += filled(flow, i) + "\n";
    }
    return text;
}

TEST_P(SseSteps, RunsOfAlikeEquationsGiveTheX87ResultsToTheBit) {
    const struct {
        const char* name;
        const char* flow;
        const char* converter;
        const char* init;
    } chains[] = {
        {"a chain", "{c}' = k*({p} - {c})", "", "{i}*0.5"},
        {"a chain of flows of their own", "d/dt({c}) = k*({p} - {c})", "", "{i}*0.5"},
        {"a chain the other way", "{c}' = k*({n} - {c})", "", "{i}*0.5"},
        {"flows reading the first reservoir", "{c}' = k*({p} - {c}) + 0.25*r1 - 0.125*{p}*{c}", "", "{i}*0.5"},
        {"flows reading reservoirs two to four back", "{c}' = k*({p} - {c}) + 0.01*({q} - {s}) + 0.001*{t}", "",
         "{i}*0.5"},
        {"flows of their own reading two back", "d/dt({c}) = k*({q} - {c})", "", "{i}*0.5"},
        {"every operand form", "{c}' = 0.5/(1 + {p}*{p}) - {c}/(2 + {p}) - -(3/({c} + 4)) + ({p} - {c})*({c} - 2)",
         "", "{i}*0.25"},
        {"a constant of each equation's own", "{c}' = {i}*0.1*({p} - {c}) + {i}", "", "1"},
        {"converters the next equation reads", "{c}' = {v} - {u}*0.5", "k*({p} - {c})", "{i}"},
        {"subnormal values", "{c}' = k*({p} - {c})*1e-200", "", "1e-310*{i}"},
        {"overflow that comes back", "{c}' = {p}*1e300*1e300/1e300/1e300 - {c}", "", "{i}"},
        {"zero over zero", "{c}' = ({p} - {p})/({c} - {c})", "", "{i}"},
        // Slots two apart: the vectors in and out read and written lane by lane.
        {"two chains side by side", "INIT b{i} = {i}\nb{i}' = k*({p} - b{i})\n{c}' = k*(b{i} - {c}) - 0.1*{p}", "",
         "{i}*0.5"},
    };
    const std::string method = GetParam();
    for (const auto& c : chains)
        for (const int n : {9, 22, 40})
            for (const bool stop_on_fpe : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(n) + " reservoirs" +
                             (stop_on_fpe ? ", stopping on exceptions" : ""));
                expect_x87_results(method, settings + chain_of(n, c.flow, c.converter, c.init), stop_on_fpe);
            }
}

// A flow of random shape over the marks chain_of fills in.
std::string random_flow(std::mt19937& random, int depth, bool converters) {
    static const char* const leaves[] = {"{p}", "{c}", "{n}", "{q}", "{s}", "{t}", "k", "{i}", "0.5", "r1", "{u}"};
    static const char* const ops[] = {" + ", " - ", " * ", " / "};
    const int leaf_count = converters ? 11 : 10;
    if (depth == 0 || random() % 10 < 3) return leaves[random() % leaf_count];
    std::string a = random_flow(random, depth - 1, converters);
    if (random() % 8 == 0) a = "-" + a;
    return "(" + a + ops[random() % 4] + random_flow(random, depth - 1, converters) + ")";
}

// Chains of random shapes (a fixed seed): whatever the packed runs take of
// them gives the x87 steps' results.
TEST_P(SseSteps, RandomRunsOfAlikeEquationsGiveTheX87ResultsToTheBit) {
    std::mt19937 random(20261225);
    const char* const inits[] = {"1", "0.5", "{i}", "1e-310"};
    for (int trial = 0; trial < 40; ++trial) {
        const bool converters = random() % 5 < 2;
        const int n = 9 + int(random() % 32);
        const std::string converter = converters ? random_flow(random, 2, false) : "";
        std::string flow = random_flow(random, 3, converters) + (converters ? " + 0.1*{v}" : "");
        flow = (random() % 5 < 2 ? "d/dt({c}) = " : "{c}' = ") + flow;
        const std::string text = "DT = 0.01\nSTOPTIME = 1\nDTOUT = 0.25\n" +
                                 chain_of(n, flow, converter, inits[random() % 4]);
        SCOPED_TRACE(text);
        expect_x87_results(GetParam(), text, false);
    }
}

INSTANTIATE_TEST_SUITE_P(FixedMethods, SseSteps, ::testing::ValuesIn(methods));

// Small models of scalars take their RK4 and RK2 steps whole, in one
// routine (so that the cases above hold whole steps to the x87 code's
// results, a batch put back and a stop on an exception included); larger
// models, arrays and Euler take the routines one by one.
TEST(SseSteps, WholeStepsWhereTheModelIsSmall) {
    const char* const lorenz = cases[0].equations;
    const char* const seven = "INIT a = 1\nINIT b = 2\nINIT c = 3\nINIT d = 4\nINIT e = 5\nINIT f = 6\nINIT g = 7\n"
                              "a' = b - a\nb' = c - b\nc' = d - c\nd' = e - d\ne' = f - e\nf' = g - f\ng' = a - g\n";
    const char* const eight = "INIT a = 1\nINIT b = 2\nINIT c = 3\nINIT d = 4\nINIT e = 5\nINIT f = 6\nINIT g = 7\n"
                              "INIT h = 8\na' = b - a\nb' = c - b\nc' = d - c\nd' = e - d\ne' = f - e\nf' = g - f\n"
                              "g' = h - g\nh' = a - h\n";
    const struct {
        const char* method;
        const char* equations;
        bool whole;
    } models[] = {
        {"rk4", lorenz, true},
        {"rk2", lorenz, true},
        {"euler", lorenz, false},
        {"rk4", seven, true},  // eight entries with TIME's
        {"rk4", eight, false},
        {"rk4", "INIT x[1..3] = 1\nx'[1..3] = -x[i]\n", false},
        {"rk4", "INIT x = 1\nx' = x^0.5\n", false},  // a call out of the step
    };
    for (const auto& c : models) {
        SCOPED_TRACE(std::string(c.method) + ": " + c.equations);
        std::unique_ptr<model> m =
            compile("METHOD " + std::string(c.method) + "\n" + settings + c.equations, compiled_test::datasets());
        m->fast = true;
        matrix<result_t> out;
        model::run_info info;
        ASSERT_TRUE(m->run(out, info, false));
        ASSERT_TRUE(m->programs);
        EXPECT_EQ(m->programs->whole.entry != nullptr, c.whole);
    }
}

// A custom DT rule can reject a step, which the SSE advance cannot.
TEST(SseSteps, NoSseAdvanceWithACustomDt) {
    std::unique_ptr<model> m =
        compile("METHOD rk4\nINIT x = 1\nx' = -x\nINIT DT = 0.5\nNEXT DT = IF 1 THEN 0.5 ELSE 0.25\n",
                compiled_test::datasets());
    m->fast = true;
    matrix<result_t> out;
    model::run_info info;
    m->run(out, info, false);
    EXPECT_EQ(interp::sse_for(*m, interp::routine::advance), nullptr);
}

}  // namespace
