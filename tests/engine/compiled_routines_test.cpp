// The four compiled routines against the interpreted ones, routine by
// routine: the same data block, state count and vectors after each; the
// custom time step; exceptions thrown through generated frames; what
// generation refuses and what it leaves to the interpreter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "x86/codebuf.h"
#include "codegen_expr_support.h"
#include "compiled_support.h"
#include "engine/numerics.h"
#include "model/codegen_hook.h"
#include "run/interpreter.h"
#include "run/x87_control.h"

namespace {

// Every value of the data block that a routine writes: each symbol's value
// and next value, array elements included.
std::vector<double> snapshot(model& m) {
    std::vector<double> out;
    for (symbol& s : m.symbols) {
        if (s.is_array()) {
            const array_record* a = m.array(s);
            const int n = a->bytes / 8;
            if (!a->values) continue;
            out.insert(out.end(), a->values, a->values + n);
            out.insert(out.end(), a->nexts, a->nexts + n);
        } else {
            out.push_back(m.scalar(s)->value);
            out.push_back(m.scalar(s)->next);
        }
    }
    return out;
}

void expect_same_values(const std::vector<double>& interpreted, const std::vector<double>& compiled) {
    ASSERT_EQ(compiled.size(), interpreted.size());
    for (size_t i = 0; i < interpreted.size(); ++i)
        EXPECT_TRUE(compiled_test::same_value(interpreted[i], compiled[i]))
            << "value " << i << ": interpreted " << interpreted[i] << ", compiled " << compiled[i];
}

// One model twice, interpreted and compiled, driven routine by routine.
struct twin_models {
    explicit twin_models(const std::string& text) : interp(compile(text)), comp(compile(text)) {
        interp->fast = false;
        comp->fast = true;
    }

    template <class F>
    void both(F f) {
        f(*interp);
        f(*comp);
    }
    void expect_same_block() { expect_same_values(snapshot(*interp), snapshot(*comp)); }

    std::unique_ptr<model> interp, comp;
};

const char* const routine_models[] = {
    // Descending and single-index equations, an element no equation covers,
    // array reservoirs with two flow equations, each with stateful nodes.
    "x[3..1] = i * 2 + TIME\nx[5] = 7\nINIT q[3..1] = i\nq'[3..1] = -q[i] + x[i]\nINIT q[4] = 1\nq'[4] = x[5]\n"
    "INIT r[1..5] = 0\nd/dt(r[1..3]) = DELAY(TIME * i, 0.5)\nd/dt(r[4..5]) = RANDOM(0, 1, 3) + NETFLOW(q[i - 3])\n",
    // Difference equations read by flows, clamped arrays and scalars.
    "INIT d[1..3] = i\nNEXT d[1..3] = d[i] * 1.5\nLIMIT d <= 4\nINIT s = 0\ns' = d[2] - s\nLIMIT s >= 0.1\n"
    "c = s * 3 + d[1]\nLIMIT c <= 2 + TIME\n",
    // A step root finder with a member, read by a reservoir: the trial
    // routine solves into the trial values.
    "GUESS r = 1\nROOTS r = y - q - 1\ny = r * r\nLIMIT r >= 0\nLIMIT r <= 10\nINIT q = 0\nq' = y\n",
    // Two-dimensional arrays and NETFLOW of a scalar reservoir.
    "INIT m[1..2, 1..3] = i * j\nm'[1..2, 1..3] = -m[i, j] * 0.5 + n\nn = NETFLOW(z)\nINIT z = 1\nz' = m[2, 3]\n",
};

TEST(CompiledRoutines, EachRoutineLeavesWhatTheInterpretedOneLeaves) {
    for (const char* text : routine_models) {
        SCOPED_TRACE(text);
        twin_models t(text);
        ASSERT_TRUE(t.comp->init_code && t.comp->flows_code && t.comp->trial_code && t.comp->advance_code);
        x87_control_guard run_mode(x87_control_guard::RUN_CONTROL_WORD);
        int states[2];
        int which = 0;
        t.both([&](model& m) { states[which++] = routines::init(m); });
        ASSERT_EQ(states[1], states[0]);
        t.expect_same_block();
        const int n = states[0];
        std::vector<double> k[2], f[2], s(static_cast<size_t>(n));
        for (int step = 0; step < 3; ++step) {
            which = 0;
            t.both([&](model& m) {
                k[which].assign(size_t(n), 0);
                routines::flows(m, k[which].data());
                ++which;
            });
            expect_same_values(k[0], k[1]);
            for (int i = 0; i < n; ++i) s[size_t(i)] = 0.5 * k[0][size_t(i)] + 0.25;
            which = 0;
            t.both([&](model& m) {
                f[which].assign(size_t(n), 0);
                routines::trial(m, 0.125, s.data(), f[which].data());
                ++which;
            });
            expect_same_values(f[0], f[1]);
            t.expect_same_block();
            bool taken[2];
            which = 0;
            t.both([&](model& m) {
                taken[which] = routines::advance(m, 0.125, s.data(), k[which].data());
                ++which;
            });
            EXPECT_TRUE(taken[0]);
            EXPECT_TRUE(taken[1]);
            expect_same_values(k[0], k[1]);
            t.expect_same_block();
        }
    }
}

// With NEXT DT = IF ok THEN a ELSE b: a rejected step changes nothing but DT
// (and the header's step and flows), a taken one sets DT to a.
TEST(CompiledRoutines, CustomTimeStepRetriesChangeOnlyDt) {
    const std::string text = "ok = 0\nx' = -x\nINIT x = 1\nINIT DT = 0.5\nNEXT DT = IF ok THEN 0.25 ELSE 0.125\n"
                             "y[1..2] = x * i\nINIT d = 1\nNEXT d = d + 1\n";
    for (bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "compiled" : "interpreted");
        std::unique_ptr<model> m = compile(text);
        m->fast = fast;
        x87_control_guard run_mode(x87_control_guard::RUN_CONTROL_WORD);
        const int n = routines::init(*m);
        ASSERT_EQ(n, 2);  // x and TIME
        std::vector<double> k(2, 7), s = {0.5, -0.5};
        routines::flows(*m, k.data());
        const std::vector<double> flows = k;
        const std::vector<char> block(m->data, m->data + m->data_size);
        const std::vector<double> values = snapshot(*m);

        EXPECT_FALSE(routines::advance(*m, 0.5, s.data(), k.data()));
        symbol& dt = m->symbols[model::SS_DT];
        EXPECT_EQ(m->scalar(dt)->value, 0.125);
        EXPECT_EQ(m->header()->step, 0.5);
        EXPECT_EQ(m->header()->flows, s.data());
        EXPECT_EQ(k, flows);
        m->scalar(dt)->value = 0.5;
        m->header()->step = 0;
        m->header()->flows = nullptr;
        EXPECT_EQ(std::memcmp(block.data(), m->data, block.size()), 0);
        expect_same_values(values, snapshot(*m));

        m->scalar(m->symbols[size_t(m->find("ok"))])->value = 1;
        EXPECT_TRUE(routines::advance(*m, 0.5, s.data(), k.data()));
        EXPECT_EQ(m->scalar(dt)->value, 0.25);
        EXPECT_EQ(m->scalar(m->symbols[size_t(m->find("d"))])->value, 2);
    }
}

// Exceptions raised by functions that generated code calls pass through the
// generated frames to the caller of the run; the engine and the process go
// on, with the x87 stack empty and the caller's control word back.
TEST(CompiledRoutines, ExceptionsPassThroughGeneratedCode) {
    const uint16_t control = x87_control_word();
    std::unique_ptr<model> refused = compile("y = #data(TIME)\nINIT x = 0\nx' = y\n", null_client());
    ASSERT_TRUE(refused->init_code);
    matrix<result_t> out;
    model::run_info info;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(error_of([&] { refused->run(out, info, false); }).message, "#data: no such dataset");
        EXPECT_EQ(x87_control_word(), control);
        EXPECT_EQ(x87_tag_word(), 0xFFFF);
    }

    std::unique_ptr<model> sized = compile("n = 3\nx[1..n] = i * TIME\nINIT r[1..n] = 1\nr'[1..n] = -r[i]\n");
    ASSERT_TRUE(sized->init_code);
    for (symbol& s : sized->symbols) s.flags |= S_STORE;
    sized->symbols[size_t(sized->find("n"))].param() = 1e9;
    EXPECT_EQ(error_of([&] { sized->run(out, info, false); }).message, "too many array elements");
    EXPECT_EQ(x87_tag_word(), 0xFFFF);
    sized->symbols[size_t(sized->find("n"))].param() = 3;
    ASSERT_TRUE(sized->run(out, info, false));
    EXPECT_EQ(out.rows, 501);
    const double time = sized->scalar(sized->symbols[model::SS_TIME])->value;
    EXPECT_EQ(sized->array(sized->symbols[size_t(sized->find("x"))])->values[2], 3 * time);
}

// The clamp of a NaN follows the compiled min and max: with a constant lower
// limit the value becomes it, under an upper limit alone it stays NaN (the
// interpreter gives the upper limit in both cases).
TEST(CompiledRoutines, ClampOfNaNFollowsTheCompiledRule) {
    std::unique_ptr<model> m = compile("y = SQRT(-1)\nLIMIT y >= 0\nLIMIT y <= 10\nz = SQRT(-1)\nLIMIT z <= 10\n"
                                       "a[1..2] = SQRT(-i)\nLIMIT a >= 0\nLIMIT a <= 10\nb[1..2] = SQRT(-i)\n"
                                       "LIMIT b <= 10\nSTOPTIME = 0\n");
    m->stop_on_fpe = false;
    matrix<result_t> out;
    model::run_info info;
    ASSERT_TRUE(m->run(out, info, false));
    auto sym = [&](const char* name) -> symbol& { return m->symbols[size_t(m->find(name))]; };
    EXPECT_EQ(m->scalar(sym("y"))->value, 0);
    EXPECT_TRUE(std::isnan(m->scalar(sym("z"))->value));
    for (int e = 0; e < 2; ++e) {
        EXPECT_EQ(m->array(sym("a"))->values[e], 0);
        EXPECT_TRUE(std::isnan(m->array(sym("b"))->values[e]));
    }
}

// A node kind without code generation leaves the model to the interpreter.
class opaque_node : public enode {
public:
    opaque_node() : enode(-1, -1) {}
    void resolve(model*, symbol_list*, stateful_list*, symbol*) override {}
    int deps(symbol_list&) override { return 0; }
    void symrefs(inode_list&) override {}
    double eval() override { return 42; }
};

TEST(CompiledRoutines, NodesWithoutCodeLeaveTheInterpreterToRun) {
    std::unique_ptr<model> m = compile("y = 1 + TIME\nSTOPTIME = 0\n");
    ASSERT_TRUE(m->init_code);
    symbol& y = m->symbols[size_t(m->find("y"))];
    y.value_eq.front().expr.reset(new opaque_node);
    generate_routines(*m);
    EXPECT_FALSE(m->init_code || m->flows_code || m->trial_code || m->advance_code);
    y.flags |= S_STORE;
    matrix<result_t> out;
    model::run_info info;
    ASSERT_TRUE(m->run(out, info, false));
    EXPECT_EQ(out(0, 0), 42);
}

// Generation errors other than a missing code generator refuse the model.
TEST(CompiledRoutines, ExpressionTooComplexRefusesTheModel) {
    auto nested = [](int n) {
        std::string e = "a * b";
        for (int i = 1; i < n; ++i) e = "a * b + (" + e + ")";
        return "a = TIME\nb = 2 * TIME\ny = " + e + "\n";
    };
    EXPECT_NE(compile(nested(18))->init_code, nullptr);
    EXPECT_EQ(error_of([&] { compile(nested(19)); }).message, "expression too complex");
}

}  // namespace
