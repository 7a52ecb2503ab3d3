// Calls of the run-time library (SIN, COS, TAN, EXP, LOGN, LOG10, ARCTAN)
// from generated code: the x87 registers live below the argument come back
// exactly, whatever their number; kept values give
// way to the call; and whole runs with calls in every kind of place agree with
// the interpreter bit for bit, flags and stops on them included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "codegen_expr_support.h"
#include "compiled_support.h"
#include "engine/enode.h"
#include "engine/parser.h"
#include "engine/symbol.h"
#include "engine/tokenizer.h"
#include "engine/xerr.h"

namespace {

using compiled_test::outcome;

const char* const functions[] = {"SIN", "COS", "TAN", "EXP", "LOGN", "LOG10", "ARCTAN"};

double library_value(const std::string& f, double x) {
    if (f == "SIN") return std::sin(x);
    if (f == "COS") return std::cos(x);
    if (f == "TAN") return std::tan(x);
    if (f == "EXP") return std::exp(x);
    if (f == "LOGN") return std::log(x);
    if (f == "LOG10") return std::log10(x);
    return std::atan(x);
}

bool same_bits(double x, double y) {
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
    return x == y && std::signbit(x) == std::signbit(y);
}

// A stand-in for a library routine: what the x87 stack held during the
// call, and whether the call came with rsp aligned to 16 (its frame address
// is rsp at the call less the return address).
uint16_t tags_in_call;
bool aligned_call;

double doubled(double x) {
    tags_in_call = x87_tag_word();
    aligned_call = (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) & 15) == 0;
    return 2 * x;
}

// n registers live and `kept` kept values below the argument: the routine
// runs with an empty x87 stack, and the registers come back in their order.
TEST(LibraryCallEmitter, EmptyStackDuringTheCallAndRegistersBack) {
    double data[3] = {1.25, -2.5, 3.75};
    for (int kept : {0, 1, 3}) {
        for (int n = 0; n <= 7; ++n) {
            SCOPED_TRACE(std::to_string(n) + " live, " + std::to_string(kept) + " kept");
            std::unique_ptr<codebuf> code = compile_routine([&](codegen& cg) {
                for (int j = 0; j < kept; ++j) cg.keep_based(8 * j);
                for (int j = 0; j < n; ++j) {
                    cg.push_const(j * 0.5 + 0.25);
                    cg.to_register();
                }
                cg.push_based(x86::rbp, 8 * (n % 3));
                cg.force_top();
                cg.call_library(code_address(doubled));
                cg.push_result();
                // c0 - (c1 - (... - value)): any two registers exchanged
                // change the result.
                for (int j = 0; j < n; ++j) cg.sub();
                cg.store_based(x86::r12, 0);
            });
            tags_in_call = 0;
            aligned_call = false;
            const run_result r = run_routine(*code, reinterpret_cast<char*>(data));
            double expect = 2 * data[n % 3];
            for (int j = n; j-- > 0;) expect = (j * 0.5 + 0.25) - expect;
            EXPECT_EQ(tags_in_call, 0xFFFF);
            EXPECT_TRUE(aligned_call);
            EXPECT_EQ(r.value, expect);
            EXPECT_EQ(r.tags, 0xFFFF);
        }
    }
}

// An operand still to be read through a register that the call changes (or
// through rsp, which the call moves) would be read wrong afterwards: the
// generator refuses such a call rather than emit it.
TEST(LibraryCallEmitter, RefusesOperandsThroughChangedRegisters) {
    const operand pending[] = {{operand::based, x86::rax, 0},
                               {operand::indexed, x86::r13, x86::rcx},
                               {operand::based, x86::rsp, 8}};
    for (const operand& o : pending) {
        codegen cg;
        cg.reset();
        cg.push_operand(o);
        cg.push_based(x86::rbp, 0);
        cg.force_top();
        try {
            cg.call_library(code_address(doubled));
            ADD_FAILURE() << "register " << o.a << ": no error";
        } catch (const xerr& e) {
            EXPECT_STREQ(e.what(), "internal code generator error");
        }
    }
}

// Expressions of a small model compiled into routines of their own.
class LibraryCallCode : public ::testing::Test {
protected:
    void SetUp() override {
        m = compile("a = 0.75\nbig = 1e150\nk = -3\nfa = 0\nfb = 0\nINIT r = 1\nr' = -r\n");
        m->nstates = m->interp_init();
    }

    void set(const std::string& name, double v) { m->scalar(m->symbols[m->find(name)])->value = v; }

    run_result run(const std::string& text) {
        std::istringstream in(text);
        tokenizer tk(in);
        parser p(tk);
        std::unique_ptr<enode> e = p.parse_expr();
        symbol_list deps;
        stateful_list stateful;
        e->resolve(m.get(), &deps, &stateful, nullptr);
        std::unique_ptr<codebuf> code = compile_expression(*e);
        return run_routine(*code, m->data);
    }

    std::unique_ptr<model> m;
};

// n computed values live at the innermost point, where `inner` stands, then
// scaled back: with scale "big" each lies near the top of the double range,
// so a live value that came back wrong would change the result or turn it
// infinite.
std::string live_values(int n, const std::string& inner, const std::string& scale) {
    std::string s, close;
    for (int j = 0; j < n; ++j) {
        s += scale + " * (" + scale + " * " + std::to_string(j + 2) + ") * k - (";
        close += ")";
    }
    return "(" + s + inner + close + ") / " + scale + " / " + scale;
}

TEST_F(LibraryCallCode, LiveRegistersComeBackExactly) {
    for (const char* f : functions) {
        for (double x : {0.75, 2.5, -0.5, 40.0}) {
            set("a", x);
            set("fa", library_value(f, x));
            for (int n = 0; n <= 6; ++n) {
                SCOPED_TRACE(std::string(f) + " of " + std::to_string(x) + ", live " + std::to_string(n));
                // The same arithmetic with the function's value read from
                // memory: no call, nothing saved.
                const run_result called = run(live_values(n, std::string(f) + "(a)", "big"));
                const run_result read = run(live_values(n, "fa", "big"));
                EXPECT_TRUE(same_bits(called.value, read.value)) << called.value << " vs " << read.value;
                EXPECT_EQ(called.tags, 0xFFFF);
                fp_clear_status();
                library_value(f, x);
                EXPECT_EQ(called.flags, read.flags | fp_read_status());
                if (n > 0 && !std::isnan(read.value)) {
                    EXPECT_TRUE(std::isfinite(called.value));
                }
            }
        }
    }
}

// Earlier calls' values and large computed values live by turns below a
// call: each slot saved in the wrong place would change the result or make
// it infinite.
TEST_F(LibraryCallCode, CallValuesAndComputedValuesLiveByTurns) {
    for (const char* f : functions) {
        SCOPED_TRACE(f);
        set("fa", library_value(f, 0.75));
        set("fb", library_value(f, 1.75));
        for (int n = 1; n <= 6; ++n) {
            std::string called = std::string(f) + "(a + 1)", read = "fb";
            for (int j = n; j-- > 0;) {
                const std::string wide = "big * (big * " + std::to_string(j + 2) + ") * k";
                called = (j % 2 ? std::string(f) + "(a)" : wide) + " - (" + called + ")";
                read = (j % 2 ? std::string("fa") : wide) + " - (" + read + ")";
            }
            const run_result c = run("(" + called + ") / big / big"), r = run("(" + read + ") / big / big");
            EXPECT_TRUE(same_bits(c.value, r.value)) << n << ": " << c.value << " vs " << r.value;
            EXPECT_TRUE(std::isfinite(c.value)) << n;
            EXPECT_EQ(c.tags, 0xFFFF);
        }
    }
}

// Seven registers live below the argument fill the x87 stack; deeper values
// spill as before, and every library call still sees the values it left.
TEST_F(LibraryCallCode, CallsUnderAFullStack) {
    for (const char* f : functions) {
        SCOPED_TRACE(f);
        const double x = 0.75, inner = library_value(f, x) * library_value(f, x + library_value(f, x));
        set("fa", inner);
        for (int n = 6; n <= 9; ++n) {
            const run_result called = run(live_values(n, std::string(f) + "(a) * " + f + "(a + " + f + "(a))", "a"));
            const run_result read = run(live_values(n, "fa", "a"));
            EXPECT_TRUE(same_bits(called.value, read.value)) << n << ": " << called.value << " vs " << read.value;
            EXPECT_EQ(called.tags, 0xFFFF);
        }
    }
}

// A flag the library routine raises stays raised after the call: NaN from
// the logarithm of a negative number, infinity from EXP of a large one, the
// pole of the logarithm.
TEST_F(LibraryCallCode, FlagsTheRoutineRaisesStayRaised) {
    struct flag_case {
        const char* text;
        int flags;
    };
    const flag_case cases[] = {
        {"a * 2 + LOGN(k)", FPF_INVALID},        {"a * 2 + (a * 3 - LOG10(k))", FPF_INVALID},
        {"a * 2 + EXP(big)", FPF_OVERFLOW},      {"a * 2 - (a * 3 + EXP(-k * 300))", FPF_OVERFLOW},
        {"a * 2 + LOGN(a - a)", FPF_DIVBYZERO},  {"SIN(big * big * big) + a * 2", FPF_OVERFLOW | FPF_INVALID},
        {"a * 2 + (a - COS(big * big * big))", FPF_OVERFLOW | FPF_INVALID},
    };
    for (const flag_case& c : cases) {
        SCOPED_TRACE(c.text);
        const run_result r = run(c.text);
        EXPECT_EQ(r.flags, c.flags);
        EXPECT_EQ(r.tags, 0xFFFF);
    }
}

// Whole runs, compiled against interpreted, with calls where nothing, one
// value or several values are live, after reservoir steps (the step kept),
// in element loops and index expressions, inside conditionals, as arguments
// of other calls, and raising the flags that stop runs.
const char* const call_models[] = {
    // Nothing live, then one computed value live, after the reservoir steps.
    "METHOD rk4\nSTOPTIME = 1\nDT = 0.125\nINIT x = 0.5\nINIT y = 1\n"
    "x' = SIN(y) - 0.1 * x + COS(TIME)\ny' = EXP(-x * x) - ARCTAN(y) + LOGN(1 + y * y) - TAN(0.1 * x)\n",
    // The step read again after calls that freed it.
    "METHOD rk4\nSTOPTIME = 1\nDT = 0.25\nINIT x = 1\nx' = SIN(x) * DT + COS(x) * DT\nINIT y = 2\n"
    "y' = LOG10(y + DT) - y * DT\n",
    // Several values live.
    "STOPTIME = 2\nDT = 0.25\nINIT x = 1\nx' = x * 0.5 + (x * 0.25 - (x * 0.125 + (x * 2 - (SIN(x) + "
    "x * (COS(x) - x * EXP(-x))))))\n",
    // Element loops, one and two dimensions, and calls in indexes.
    "METHOD rk4\nSTOPTIME = 1\nDT = 0.125\nn = 4\nINIT r[1..n] = i\nr'[1] = -SIN(r[1])\n"
    "r'[2..n] = 0.5 * (COS(r[i - 1]) - LOGN(1 + r[i] * r[i]))\n"
    "m[1..2, 1..3] = i * ARCTAN(j * TIME) + EXP(-i * j)\n"
    "s = r[1 + ROUND(2 * SIN(TIME) + 1)] + m[1 + ROUND(ABS(SIN(TIME))), 1 + ROUND(2 * EXP(-TIME))]\n",
    // Conditionals, MIN and MAX, calls as arguments of calls, LIMIT bounds.
    "STOPTIME = 2\nDT = 0.25\nINIT x = 0.5\nx' = IF SIN(x) > 0.4 THEN COS(x) ELSE EXP(-x) + TAN(x)\n"
    "c = MAX(SIN(TIME), COS(TIME)) + MIN(EXP(TIME), 2) + SIN(TIME) ^ 2 + MOD(EXP(TIME), 3)\n"
    "d = SIN(COS(EXP(-TIME))) + LOG10(1 + ARCTAN(TIME))\nLIMIT c <= 1 + SIN(TIME)\n",
    // The library routines' NaN and infinities, flags raised and carried on.
    "STOPTIME = 2\nDT = 0.5\nINIT x = 1\nx' = -x\ny = x * 2 + LOGN(x - 0.75)\n"
    "z = x * 3 - EXP(1000 * x)\nw = x + LOG10(TIME - 1)\n",
};

TEST(CompiledLibraryCall, RunsAgreeWithTheInterpreter) {
    for (const char* text : call_models) {
        SCOPED_TRACE(text);
        for (bool stop : {false, true}) {
            const outcome interpreted = compiled_test::run_once(text, "", false, compiled_test::datasets(), stop);
            const outcome compiled = compiled_test::run_once(text, "", true, compiled_test::datasets(), stop);
            EXPECT_TRUE(compiled.compiled) << "no compiled routines";
            compiled_test::expect_same(interpreted, compiled);
            EXPECT_EQ(x87_tag_word(), 0xFFFF);
        }
    }
}

}  // namespace
