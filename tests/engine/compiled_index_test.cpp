// The array index code: integer code for the usual index forms, the
// floating-point fall-back, the conversion's agreement with round_int, and
// element numbers that agree with the interpreter where 32-bit arithmetic
// would wrap.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "x86/codegen.h"
#include "codegen/index/index_code.h"
#include "codegen_expr_support.h"
#include "compiled_support.h"
#include "engine/numerics.h"
#include "nodes/operators.h"

namespace {

using namespace x86;

// A routine that converts the double at `in` with to_int into `reg` and
// stores it at out as a 32-bit integer; in a register first when asked.
std::unique_ptr<codebuf> conversion(const double* in, int reg, bool from_register) {
    return compile_routine([&](codegen& cg) {
        cg.push_absolute(in);
        if (from_register) cg.to_register();
        to_int(cg, reg);
        cg.emit(insn::op(0x89, reg).mem(r12, 0));  // mov [out], reg
    });
}

int32_t low_word(double d) {
    int32_t v;
    std::memcpy(&v, &d, 4);
    return v;
}

double with_sign(double v, bool negative) { return negative ? -std::fabs(v) : std::fabs(v); }

TEST(CompiledIndex, ConversionAgreesWithRoundIntAndRaisesNoFlag) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> values = {
        0, -0.0, 2.5, 3.5, -2.5, -3.5, 0.49999999999999994, 1.5, -1.5, 1e10, -1e10, 2147483647.0,
        2147483647.4, 2147483647.5, 2147483648.0, -2147483648.0, -2147483648.4, -2147483648.5, -2147483649.0,
        4294967295.0, 4294967296.0, -4294967296.0, 1e300, -1e300, inf, -inf, with_sign(nan, false),
        with_sign(nan, true), 5e-324,
    };
    static double in;
    for (bool from_register : {false, true})
        for (int reg : {int(rax), int(rcx), int(rdx)}) {
            std::unique_ptr<codebuf> code = conversion(&in, reg, from_register);
            for (double v : values) {
                SCOPED_TRACE(std::to_string(v) + (std::signbit(v) ? " (sign set)" : "") + " reg " +
                             std::to_string(reg) + (from_register ? " from a register" : " from memory"));
                in = v;
                const run_result r = run_routine(*code, nullptr);
                EXPECT_EQ(low_word(r.value), round_int(v));
                EXPECT_EQ(r.flags, 0);
                EXPECT_EQ(r.tags, 0xFFFF);
            }
        }
}

// index_to_eax of one expression tree, with loop index nodes bound to a
// model; the code bytes show which form was chosen.
class IndexCode : public ::testing::Test {
protected:
    IndexCode() : m(compile("")) {}

    enode_link index(int d) {
        fnode_index* n = new fnode_index(0, 1, d);
        n->mdl = m.get();
        return enode_link(n);
    }
    static enode_link constant(double v) { return enode_link(new cnode(0, 1, v)); }
    template <class N>
    static enode_link op(enode_link a, enode_link b) {
        return enode_link(new N(0, 1, std::move(a), std::move(b)));
    }

    std::vector<uint8_t> code_of(enode& e) {
        codegen cg;
        cg.reset();
        index_to_eax(cg, e);
        EXPECT_EQ(cg.int_regs, 0);
        return cg.code;
    }
    static bool has(const std::vector<uint8_t>& code, std::vector<uint8_t> bytes) {
        return std::search(code.begin(), code.end(), bytes.begin(), bytes.end()) != code.end();
    }
    static bool converts(const std::vector<uint8_t>& code) { return has(code, {0xF2, 0x4C, 0x0F, 0x2D}); }

    std::unique_ptr<model> m;
};

TEST_F(IndexCode, ConstantsAndLoopIndexesNeedOneInstruction) {
    enode_link three = constant(3.0);
    EXPECT_EQ(code_of(*three.get()), std::vector<uint8_t>({0xB8, 3, 0, 0, 0}));  // mov eax, 3
    enode_link j = index(1);
    EXPECT_EQ(code_of(*j.get()), std::vector<uint8_t>({0x8B, 0x45, 0x20}));  // mov eax, [rbp + index[1]]
    // 1.5 is no integer index: converted, here folded at compile time.
    enode_link half = constant(1.5);
    EXPECT_EQ(code_of(*half.get()), std::vector<uint8_t>({0xB8, 2, 0, 0, 0}));
    enode_link folded = op<fnode_sub>(op<fnode_mul>(constant(2), constant(5)), constant(3));
    EXPECT_EQ(code_of(*folded.get()), std::vector<uint8_t>({0xB8, 7, 0, 0, 0}));
}

TEST_F(IndexCode, IntegerArithmeticStaysInRegisters) {
    // 2*j - 1: movsxd rax, [rbp + index[1]]; imul rax, rax, 2; sub rax, 1;
    // then the saturation to 32 bits.
    enode_link e = op<fnode_sub>(op<fnode_mul>(constant(2), index(1)), constant(1));
    const std::vector<uint8_t> code = code_of(*e.get());
    EXPECT_FALSE(converts(code));
    EXPECT_TRUE(has(code, {0x48, 0x63, 0x45, 0x20, 0x48, 0x6B, 0xC0, 0x02, 0x48, 0x83, 0xE8, 0x01}));
    // Three registers at once: (i+1)*(j+1) + (i+2)*(j+2).
    enode_link three = op<fnode_add>(op<fnode_mul>(op<fnode_add>(index(0), constant(1)), op<fnode_add>(index(1), constant(1))),
                                     op<fnode_mul>(op<fnode_add>(index(0), constant(2)), op<fnode_add>(index(1), constant(2))));
    EXPECT_FALSE(converts(code_of(*three.get())));
}

TEST_F(IndexCode, FallsBackToFloatingPointWhenIntegersCannotDoIt) {
    // Four registers at once: (i+1)*((j+1)*((k+1)*(i+1))).
    enode_link four = op<fnode_mul>(
        op<fnode_add>(index(0), constant(1)),
        op<fnode_mul>(op<fnode_add>(index(1), constant(1)),
                      op<fnode_mul>(op<fnode_add>(index(2), constant(1)), op<fnode_add>(index(0), constant(1)))));
    EXPECT_TRUE(converts(code_of(*four.get())));
    enode_link quotient = op<fnode_div>(index(0), constant(2));
    EXPECT_TRUE(converts(code_of(*quotient.get())));
    // A sum whose constants do not fold into 32 bits: folded in floating
    // point and saturated as round_int saturates.
    enode_link big = op<fnode_add>(constant(2147483647), constant(10));
    EXPECT_EQ(code_of(*big.get()), std::vector<uint8_t>({0xB8, 0xFF, 0xFF, 0xFF, 0x7F}));
}

// Element numbers and index values compiled and interpreted, including the
// cases where 32-bit index arithmetic would wrap: arrays at the ends of the
// index range, sums and products beyond 32 bits, saturated indexes of
// multi-dimensional arrays, NaN indexes of either sign.
TEST(CompiledIndex, ElementsAgreeWithTheInterpreter) {
    const std::string text =
        "STOPTIME = 0\n"
        "hi[2147483645..2147483647] = i - 2147483640\n"
        "lo[-2147483648..-2147483646] = i + 2147483650\n"
        "a = hi[1e10] + lo[-1e10] * 10 + hi[2147483647.4] * 100 + lo[-2147483648.6] * 1000\n"
        "b = hi[-SQRT(-1)] + lo[SQRT(-1)] * 10\n"
        "w[1..2] = hi[i + 2147483646]\n"
        "v[1..2] = hi[i * 1073741824 + 2147483645]\n"
        "u[1..2] = lo[-i - 2147483647]\n"
        "c = hi[2147483647 + 10] + lo[-2147483648 - 10] * 10\n"
        "m[0..1, 0..1] = i * 2 + j + 1\n"
        "q = m[-1e10, 1]\n"
        "r[1..2] = m[i * 2147483647 * 2, 1]\n"
        "x[1..3] = i\n"
        "f = x[1.5] + x[2.5] * 10 + x[3.0] * 100 + x[0.5] * 1000\n"
        "n[1..3] = x[4 - i] + x[-(-i)] * 10 + x[(i + 0) / 1] * 100\n";
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop on fpe" : "no stop");
        auto run = [&](bool fast) {
            std::unique_ptr<model> mdl = compile(text);
            mdl->stop_on_fpe = stop;
            mdl->fast = fast;
            for (symbol& s : mdl->symbols) s.flags |= S_STORE;
            compiled_test::outcome o;
            o.compiled = mdl->init_code != nullptr;
            o.completed = mdl->run(o.out, o.info, false);
            return o;
        };
        const compiled_test::outcome interpreted = run(false), compiled = run(true);
        ASSERT_TRUE(compiled.compiled);
        compiled_test::expect_same(interpreted, compiled);
    }
}

}  // namespace
