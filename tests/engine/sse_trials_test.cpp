// The variable-step methods' trials by the SSE code of the trial routine
// must give the x87 code's results to the bit: stored values, step counts,
// flags and errors, where a trial or the method's own arithmetic raises a
// checked flag (the step is taken again by the x87 code), where the flags
// were raised before, and for a plug-in method, whose trials are checked
// one at a time.
#include <gtest/gtest.h>

#include <string>

#include "compiled_support.h"
#include "scoped_setting.h"
#include "engine/plugin.h"
#include "run/interpreter_program.h"
#include "run/sse_trials.h"

namespace {

using compiled_test::outcome;

imeth_variable_fn stiff_step = nullptr;

// The built-in stiff method under a plug-in record of its own.
double forwarded_stiff(imc_context* c, double* h_next) { return stiff_step(c, h_next); }

int plugin_stiff() {
    static PLUGIN_IMETH record[] = {{"stiff_forwarded", "stiff, forwarded", nullptr, &forwarded_stiff, 0, 0, 0}};
    static const int index = [] {
        const PLUGIN_IMETH* stiff = model::iml().get(model::iml().find("stiff"));
        stiff_step = stiff->variable;
        record[0].nvec = stiff->nvec;
        record[0].nmat = stiff->nmat;
        record[0].flags = stiff->flags;
        model::iml().add(record, 1);
        return model::iml().find("stiff_forwarded");
    }();
    return index;
}

struct trial_case {
    const char* name;
    const char* equations;
};

const char* const settings = "STOPTIME = 20\nDTOUT = 2\nTOLERANCE = 1e-6\nDTMIN = 1e-6\nDTMAX = 1\n";

const trial_case cases[] = {
    {"robertson", "INIT y1 = 1\nINIT y2 = 0\nINIT y3 = 0\ny1' = -0.04*y1 + 1e4*y2*y3\n"
                  "y2' = 0.04*y1 - 1e4*y2*y3 - 3e7*y2^2\ny3' = 3e7*y2^2\n"},
    {"powers in every form", "INIT x = 1.5\nINIT y = 0.25\nc = x^2 + y^0.5\nd = 2^(-x) + (x*y)^(y + 1)\n"
                             "x' = -0.3*x^1.5 + y^2*c - (1 + d)^(x*0.1)\ny' = 0.1 - (x*y)^0.7 + c^(-1)/(4 + d)\n"},
    {"a power below a deep operand stack",
     "INIT x = 0.5\nx' = 1/((x + 1)*((x - 2)*((x + 3)*((x - 4)*((x + 5)*(x^1.5 - 6)))))) - x\n"},
    // x's flow divides by zero at the start; pow overflows while t is near 5.
    {"a zero denominator at the start", "INIT x = 1\nINIT y = 1\nx' = 1/(y - 1) - x\ny' = -0.5*y\n"},
    {"an overflowing power for a while", "INIT t = 0\nt' = 1\nINIT y = 1\ny' = 10^(400 - 80*(t - 5)^2)*1e-300 - y\n"},
    {"a negative base to a fractional power", "INIT x = 1\nx' = (x - 1.5)^0.5 - x\n"},
    {"subnormal values", "INIT x = 1e-310\nINIT y = 1\nx' = -x*0.7\ny' = x*1e300 - y\n"},
    // Twelve alike equations: the trial's code takes them four at a time.
    {"a chain", "k = 0.5\nINIT r1 = 1\nINIT r2 = 2\nINIT r3 = 3\nINIT r4 = 4\nINIT r5 = 5\nINIT r6 = 6\n"
                "INIT r7 = 7\nINIT r8 = 8\nINIT r9 = 9\nINIT r10 = 10\nINIT r11 = 11\nINIT r12 = 12\nINIT r13 = 13\n"
                "r1' = -k*r1\nr2' = k*(r1 - r2)\nr3' = k*(r2 - r3)\nr4' = k*(r3 - r4)\nr5' = k*(r4 - r5)\n"
                "r6' = k*(r5 - r6)\nr7' = k*(r6 - r7)\nr8' = k*(r7 - r8)\nr9' = k*(r8 - r9)\n"
                "r10' = k*(r9 - r10)\nr11' = k*(r10 - r11)\nr12' = k*(r11 - r12)\nr13' = k*(r12 - r13)\n"},
};

std::string model_text(const trial_case& c, const char* method) {
    return std::string("METHOD ") + method + "\n" + settings + c.equations;
}

outcome run(const std::string& text, bool stop_on_fpe, bool by_sse, int method = -1) {
    const scoped_setting<bool> scope(sse_trials::enabled, by_sse);
    std::unique_ptr<model> m = compile(text, compiled_test::datasets());
    for (symbol& s : m->symbols) s.flags |= S_STORE;
    if (method >= 0) m->method = method;
    m->fast = true;
    m->stop_on_fpe = stop_on_fpe;
    return compiled_test::run_caught(*m);
}

TEST(SseTrials, GiveTheX87ResultsToTheBit) {
    const int plugin = plugin_stiff();
    for (const trial_case& c : cases)
        for (const char* method : {"auto", "stiff", "stiff_forwarded"})
            for (const bool stop_on_fpe : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + ", " + method + (stop_on_fpe ? ", stopping on exceptions" : ""));
                const std::string text = model_text(c, method == std::string("stiff_forwarded") ? "stiff" : method);
                const int index = method == std::string("stiff_forwarded") ? plugin : -1;
                const outcome x87 = run(text, stop_on_fpe, false, index);
                const outcome sse = run(text, stop_on_fpe, true, index);
                ASSERT_TRUE(sse.compiled);
                compiled_test::expect_same(x87, sse, compiled_test::same_bits, "x87", "SSE");
            }
}

// The cases' trials have SSE code: what the test above holds is its.
TEST(SseTrials, PowersAreTranslated) {
    for (const trial_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<model> m = compile(model_text(c, "stiff"), compiled_test::datasets());
        m->fast = true;
        matrix<result_t> out;
        model::run_info info;
        m->run(out, info, false);
        EXPECT_NE(interp::sse_for(*m, interp::routine::trial), nullptr);
    }
}

}  // namespace
