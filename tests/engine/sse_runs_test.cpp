// Runs of consecutive equations of one shape take their fixed steps as one
// loop of SSE code over the equations' operands. The loop must give the
// interpreter's results to the bit wherever a run starts, ends or breaks,
// whatever strides or scatter its operands have, and where an equation
// reads what one before it in the same run wrote; and its code must not
// grow with the run. Models of over a thousand equations: smaller ones
// keep their own code. Where the interpreter has a rule of its own (zero
// denominators), the x87 code's steps are the yardstick.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "compiled_support.h"
#include "x87_steps.h"
#include "run/interpreter_program.h"
#include "codegen/routines/sse_code.h"
#include "x86/codebuf.h"

namespace {

using compiled_test::outcome;

// The equations of a model of n reservoirs (or about n equations).
using model_of = std::function<std::string(int n)>;

struct run_case {
    const char* name;
    model_of equations;
    bool repeats;  // one shape throughout: the code stays the same size as n grows
    bool by_x87 = false;  // held to the x87 code's steps, not to the interpreter
};

using reservoir_chain::chain;
using reservoir_chain::plain;
using reservoir_chain::r;

const run_case cases[] = {
    {"a chain", [](int n) { return chain(n, plain); }, true},
    {"a run broken by another shape in the middle",
     [](int n) { return chain(n, [n](int i) { return i == n / 2 ? "k*(" + r(i - 1) + " - " + r(i) + ")*2" : plain(i); }); },
     false},
    {"runs one shorter than a loop and as short as one, between other shapes",
     [](int n) {
         return chain(n, [](int i) { return i % 17 == 0 || i % 17 == 9 ? r(i - 1) + " - " + r(i) : plain(i); });
     },
     false},
    {"equations of the run's shape naming one value twice, or the parameter every other one multiplies by",
     [](int n) {
         return chain(n, [](int i) {
             return i % 97 == 0 ? "k*(" + r(i) + " - " + r(i) + ")" : i % 89 == 0 ? "k*(k - " + r(i) + ")" : plain(i);
         });
     },
     false},
    {"equations of alternating shapes",
     [](int n) { return chain(n, [](int i) { return i % 2 ? plain(i) : "(" + r(i - 1) + " - " + r(i) + ")*k"; }); },
     false},
    {"a run from the first equation to the last",
     [](int n) {
         std::ostringstream t;
         t << "k = 0.5\n";
         for (int i = 1; i <= n; ++i)
             t << "INIT " << r(i) << " = " << i << "\n" << r(i) << "' = k*(" << r(i == 1 ? n : i - 1) << " - " << r(i) << ")\n";
         return t.str();
     },
     true},
    {"converters reading the one the run stored before",
     [](int n) {
         std::ostringstream t;
         t << "INIT x = 1\nx' = c" << n << " - x\nc1 = x*0.5\n";
         for (int i = 2; i <= n; ++i) t << "c" << i << " = c" << i - 1 << "*0.9 + x\n";
         return t.str();
     },
     true},
    {"equations after a run reading what the run's later equations write",
     [](int n) {
         std::ostringstream t;
         t << "INIT x = 1\nx' = d1 - x*d" << n << "\n";
         for (int i = 1; i <= n; ++i) t << "c" << i << " = x*" << i << ".5\n";
         for (int i = 1; i <= n; ++i) t << "d" << i << " = c" << n + 1 - i << "*0.25 - x\n";
         return t.str();
     },
     true},
    {"constants differing from one equation to the next",
     [](int n) { return chain(n, [](int i) { return std::to_string(i % 7) + ".25*(" + r(i - 1) + " - " + r(i) + ")"; }); },
     true},
    {"operands in no order: some strided, some from a table",
     [](int n) {
         std::ostringstream t;
         for (int i = 1; i <= n; ++i) t << "k" << i << " = " << 1.0 / (i + 1) << "\n";
         for (int i = 1; i <= n; ++i) {
             const int far = (i * 37) % n + 1;
             t << "INIT " << r(i) << " = " << i % 3 << "\n"
               << r(i) << "' = k" << (i * 11) % n + 1 << "*(" << r(far) << " - " << r(i) << ") + k" << i << "\n";
         }
         return t.str();
     },
     true},
    {"flows that copy converters others read",
     [](int n) {
         std::ostringstream t;
         t << "INIT r0 = 1\nr0' = -r0\n";
         for (int g = 1; g < n; ++g)
             t << "k" << g << " = " << g % 7 + 1 << "\nc" << g << " = k" << g << "*(" << r(g - 1) << " - " << r(g)
               << ")\nINIT " << r(g) << " = " << g << "\n" << r(g) << "' = c" << g << "\n";
         t << "s = c1 + c" << n - 1 << "\n";
         return t.str();
     },
     false},
    {"an equation of the run that overflows",
     [](int n) {
         return chain(n, [n](int i) { return i == n - 3 ? "k*(" + r(i - 1) + "*1e300*1e300 - " + r(i) + ")" : plain(i); });
     },
     false},
    {"every equation dividing by zero",
     [](int n) { return chain(n, [](int i) { return r(i - 1) + "/(" + r(i) + " - " + r(i) + ")"; }); }, true, true},
};

const char* const methods[] = {"euler", "rk2", "rk4"};

std::string model_text(const run_case& c, const std::string& method, int n) {
    x87_steps::register_methods();
    return "METHOD " + method + "\nDT = 0.125\nSTOPTIME = 4\nDTOUT = 0.125\n" + c.equations(n);
}

// The SSE code of the trial and the advance of the model, run once
// compiled (null where a routine has none).
std::vector<const codebuf*> sse_code_of(const std::string& text, std::unique_ptr<model>& m) {
    m = compile(text, compiled_test::datasets());
    m->fast = true;
    matrix<result_t> out;
    model::run_info info;
    m->run(out, info, false);
    std::vector<const codebuf*> code;
    for (const interp::routine r : {interp::routine::trial, interp::routine::advance})
        code.push_back(interp::sse_for(*m, r) ? interp::list_for(*m, r, r == interp::routine::trial).sse.get() : nullptr);
    return code;
}

// Their size; 0 when either has none.
size_t sse_code_size(const std::string& text) {
    std::unique_ptr<model> m;
    size_t size = 0;
    for (const codebuf* c : sse_code_of(text, m)) {
        if (!c) return 0;
        size += c->code_size();
    }
    return size;
}

// Whether the trial's or the advance's SSE code has a packed run: the lane
// shift's vperm2f128 (VEX map 0F 3A, opcode 06, immediate 0x21).
bool has_packed_run(const std::string& text) {
    std::unique_ptr<model> m;
    for (const codebuf* c : sse_code_of(text, m)) {
        const uint8_t* b = c ? c->bytes() : nullptr;
        for (size_t k = 0; b && k + 6 <= c->code_size(); ++k)
            if (b[k] == 0xC4 && (b[k + 1] & 0x1F) == 3 && b[k + 3] == 0x06 && b[k + 5] == 0x21) return true;
    }
    return false;
}

// The model's compiled results against the interpreter's (or the x87
// steps') to the bit, n equations, stopping on exceptions and not.
void expect_interpreted_results(const run_case& c, const std::string& method, int n) {
    for (const bool stop_on_fpe : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(n) + " equations" +
                     (stop_on_fpe ? ", stopping on exceptions" : ""));
        const std::string text = model_text(c, method, n);
        ASSERT_NE(sse_code_size(text), 0u);
        const outcome expected =
            c.by_x87 ? compiled_test::run_once(model_text(c, method + "_x87", n), "", true, compiled_test::datasets(),
                                               stop_on_fpe)
                     : compiled_test::run_once(text, "", false, compiled_test::datasets(), stop_on_fpe);
        const outcome compiled = compiled_test::run_once(text, "", true, compiled_test::datasets(), stop_on_fpe);
        ASSERT_TRUE(compiled.compiled);
        compiled_test::expect_same(expected, compiled, compiled_test::same_bits, c.by_x87 ? "x87" : "interpreted",
                                   "SSE");
    }
}

class SseRuns : public ::testing::TestWithParam<const char*> {};

TEST_P(SseRuns, GiveTheInterpretedResultsToTheBit) {
    for (const run_case& c : cases)
        for (const int n : {1030, 1301}) expect_interpreted_results(c, GetParam(), n);
}

// Where the processor has AVX2, a large list's runs of chains take four
// equations a pass (one in each lane), in loops: the lanes join values the
// equations one to four before computed, the reservoirs gathered from their
// records and scattered back. Chains whose length is no multiple of four
// leave the last equations to the scalar code. A d/dt chain's flows run two
// equations behind their reservoirs' trial values.
std::string chain_with(int n, bool ddt, const std::function<std::string(int)>& init,
                       const std::function<std::string(int)>& flow) {
    std::ostringstream t;
    t << "k = 0.5\nINIT r1 = 100\nr1' = -k*r1\n";
    for (int i = 2; i <= n; ++i) {
        t << "INIT " << r(i) << " = " << init(i) << "\n";
        if (ddt)
            t << "d/dt(" << r(i) << ") = " << flow(i) << "\n";
        else
            t << r(i) << "' = " << flow(i) << "\n";
    }
    return t.str();
}

// Reservoir i's flow reading the reservoir `back` before it.
std::string reading_back(int i, int back) { return "k*(" + r(i > back ? i - back : 1) + " - " + r(i) + ")"; }

const run_case packed_cases[] = {
    {"a d/dt chain",
     [](int n) { return chain_with(n, true, [](int i) { return std::to_string(i % 5); }, plain); }, true},
    {"flows reading two back", [](int n) {
         return chain_with(n, false, [](int i) { return std::to_string(i % 5); }, [](int i) { return reading_back(i, 2); });
     }, true},
    {"flows reading three back", [](int n) {
         return chain_with(n, false, [](int i) { return std::to_string(i % 5); }, [](int i) { return reading_back(i, 3); });
     }, true},
    {"d/dt flows reading two back (four back in the translation's order, the flows two behind)", [](int n) {
         return chain_with(n, true, [](int i) { return std::to_string(i % 5); }, [](int i) { return reading_back(i, 2); });
     }, true},
    {"subnormal values",
     [](int n) { return chain_with(n, false, [](int i) { return std::to_string(i % 7) + "e-310"; }, plain); }, true},
    {"squares that overflow in a few lanes", [](int n) {
         return chain_with(n, false, [](int i) { return i % 97 == 0 ? "1e200" : "0.5"; },
                           [](int i) { return "k*(" + r(i - 1) + "*" + r(i - 1) + " - " + r(i) + ")"; });
     }, true},
    // Looped runs take a group's code from the two before it where their
    // code depends alike on their steps: where who wrote a value changes
    // for a stretch or for one group, the code must change with it.
    {"flows reading two back, three back from the middle", [](int n) {
         return chain_with(n, false, [](int i) { return std::to_string(i % 5); },
                           [n](int i) { return reading_back(i, i < n / 2 ? 2 : 3); });
     }, true},
    {"every 97th flow reading three back, the others one", [](int n) {
         return chain_with(n, false, [](int i) { return std::to_string(i % 5); },
                           [](int i) { return reading_back(i, i % 97 ? 1 : 3); });
     }, true},
    {"one flow multiplying by a parameter of its own", [](int n) {
         return "k2 = 0.25\n" + chain_with(n, false, [](int i) { return std::to_string(i % 5); }, [](int i) {
                    return i == 501 ? "k2*(" + r(i - 1) + " - " + r(i) + ")" : plain(i);
                });
     }, true},
    {"zero over zero",
     [](int n) {
         return chain_with(n, false, [](int i) { return std::to_string(i % 3); },
                           [](int i) { return "(" + r(i - 1) + " - " + r(i - 1) + ")/(" + r(i) + " - " + r(i) + ")"; });
     }, true, true},
};

TEST_P(SseRuns, PackedRunLoopsGiveTheInterpretedResultsToTheBit) {
    for (const run_case& c : packed_cases) {
        if (sse::sse_code::has_avx2()) {
            SCOPED_TRACE(c.name);
            EXPECT_TRUE(has_packed_run(model_text(c, GetParam(), 1030)));
        }
        for (const int n : {1030, 1301}) expect_interpreted_results(c, GetParam(), n);
    }
    // The chains of the first table too, packed or not.
    EXPECT_TRUE(!sse::sse_code::has_avx2() || has_packed_run(model_text(cases[0], GetParam(), 1030)));
}

// A model of one shape throughout has code of one equation's size, with its
// loop, however many equations it has.
TEST_P(SseRuns, CodeDoesNotGrowWithARun) {
    const size_t chain_of_100 = sse_code_size(model_text(cases[0], GetParam(), 100));
    for (const run_case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t small = sse_code_size(model_text(c, GetParam(), 1100));
        const size_t large = sse_code_size(model_text(c, GetParam(), 3000));
        ASSERT_NE(small, 0u);
        // A large list's code comes in segments of 1,024 equations, each
        // with its own loop (a packed one: four equations' code, the values
        // of the four before loaded first): well under a byte an equation.
        if (c.repeats) {
            EXPECT_LE(large, small + (3000 - 1100) / 2);
        }
    }
    // A small model's own code, equation by equation.
    EXPECT_GT(chain_of_100, 100u * 40);
}

INSTANTIATE_TEST_SUITE_P(FixedMethods, SseRuns, ::testing::ValuesIn(methods));

}  // namespace
