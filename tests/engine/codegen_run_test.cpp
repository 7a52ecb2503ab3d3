// Generated routines executed: constants from the pool, calls into C++ with
// integer and double arguments on an aligned stack, exceptions thrown by a
// helper through generated frames, and jumps too long for their short form.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "x86/codegen.h"
#include "engine/engine_info.h"
#include "engine/precision.h"
#include "engine/xerr.h"
#include "tests/support/platform/address_space.h"

using namespace x86;

// A probe in front of the argument helper records rsp at its entry, where the
// ABI requires rsp + 8 to be a multiple of 16.
extern "C" {
uintptr_t codegen_test_entry_rsp;
double codegen_test_args(int i0, double d0, int i1, double d1, int i2, double d2, int i3, double d3, int i4);
double codegen_test_probe(int i0, double d0, int i1, double d1, int i2, double d2, int i3, double d3, int i4);
}
// The section is pushed and popped so that what the compiler emits after this
// block stays in the section it chose.
asm(".pushsection .text\n"
    ".globl codegen_test_probe\n"
    ".type codegen_test_probe, @function\n"
    "codegen_test_probe:\n"
    "    movq %rsp, codegen_test_entry_rsp(%rip)\n"
    "    jmp codegen_test_args\n"
    ".size codegen_test_probe, .-codegen_test_probe\n"
    ".popsection\n");

namespace {

struct seen_args {
    int i[5];
    double d[4];
} seen;

uint64_t bits(double d) {
    uint64_t b;
    std::memcpy(&b, &d, 8);
    return b;
}

// fstp qword [base + disp] of the value a call left on the operand stack.
void store_result(codegen& cg, int base, int disp) {
    cg.pop_operand();
    cg.emit(insn::op(0xDD, 3).mem(base, disp));
    cg.reserved -= 1;
}

void fill(codegen& cg, int bytes) {
    for (int k = 0; k < bytes; ++k) cg.emit(insn::op(0x90));
}

int times_ten_or_throw(int x) {
    if (x == 2) throw xerr("helper refused 2");
    return 10 * x;
}

void throw_code(int code) { throw xerr("helper failed " + std::to_string(code)); }

// Saves every callee-saved register, overwrites each, then calls helper(7).
std::unique_ptr<codebuf> clobbering_caller(void (*helper)(int)) {
    const int saved[6] = {rbx, rbp, r12, r13, r14, r15};
    codegen cg;
    cg.reset();
    for (int r : saved) cg.push_reg(r);
    for (int r : saved) cg.emit(insn::opr(0xB8, r).wide().imm64(0x5A5A5A5A00000000 + r));
    cg.emit(insn::opr(0xB8, rax).imm32(7));
    cg.push_reg(rax);  // aligned: the call follows the push directly
    cg.call_abs(code_address(helper), "i", 8);
    for (int k = 5; k >= 0; --k) cg.pop_reg(saved[k]);
    return cg.finish();
}

std::unique_ptr<codebuf> inner_routine;

void call_inner(int) { inner_routine->function<void (*)()>()(); }

}  // namespace

extern "C" double codegen_test_args(int i0, double d0, int i1, double d1, int i2, double d2, int i3, double d3,
                                    int i4) {
    seen = {{i0, i1, i2, i3, i4}, {d0, d1, d2, d3}};
    return i0 + i1 + i2 + i3 + i4 + d0 + d1 + d2 + d3;
}

TEST(CodegenRun, ReturnsAConstant) {
    codegen cg;
    cg.reset();
    cg.emit(insn::opr(0xB8, rax).imm32(42));
    std::unique_ptr<codebuf> buf = cg.finish();
    EXPECT_EQ(buf->function<int (*)()>()(), 42);
}

TEST(CodegenRun, ReadsItsConstantPool) {
    codegen cg;
    cg.reset();
    cg.push_reg(rbp);
    cg.load_arg(rbp, 0);
    cg.emit_const(insn::op(0xDD, 0), bits(2.5));  // fld 2.5
    cg.emit_const(insn::op(0xDC, 1), bits(2.5));  // fmul 2.5: the same pool entry
    cg.emit(insn::op(0xDD, 3).mem(rbp, 0));       // fstp [rbp]
    cg.emit_const(insn::op(0x8B, rax), bits(3.0), 4);  // mov eax, high word of 3.0
    cg.emit(insn::op(0x89, rax).mem(rbp, 8));
    cg.pop_reg(rbp);
    EXPECT_EQ(cg.consts.size(), 2u);
    EXPECT_EQ(cg.relocs.size(), 3u);
    std::unique_ptr<codebuf> buf = cg.finish();
    double out[2] = {0, 0};
    buf->function<void (*)(double*)>()(out);
    EXPECT_EQ(out[0], 6.25);
    uint32_t high;
    std::memcpy(&high, &out[1], 4);
    EXPECT_EQ(high, 0x40080000u);
}

// Arguments laid out in 8-byte slots, pushed or stored below the deferred
// stack pointer, under every alignment the stack can have before the call.
TEST(CodegenRun, CallsAHelperWithAlignedStackAndArgumentsInRegisters) {
    const int64_t slots[9] = {-3, int64_t(bits(0.5)), 20, int64_t(bits(-1.25)), 300, int64_t(bits(1e100)),
                              4000, int64_t(bits(7.0)), 50000};
    for (int dummies = 0; dummies < 4; ++dummies) {
        for (bool deferred : {false, true}) {
            SCOPED_TRACE("dummies " + std::to_string(dummies) + (deferred ? " deferred" : " pushed"));
            codegen cg;
            cg.reset();
            cg.push_reg(rbp);
            cg.push_reg(rbx);
            cg.load_arg(rbp, 0);
            for (int k = 0; k < dummies; ++k) cg.push_imm(0);
            const int pad = codegen_align_call(cg, 72);
            for (int k = 8; k >= 0; --k) {
                if (deferred) {
                    const int at = cg.reserve_slot(8);
                    cg.emit(insn::opr(0xB8, rax).wide().imm64(slots[k]));
                    cg.emit(insn::op(0x89, rax).wide().mem(rsp, at));
                } else {
                    cg.push_imm(slots[k]);
                }
            }
            cg.call_value(code_address(&codegen_test_probe), "ididididi", pad + 72);
            store_result(cg, rbp, 0);
            cg.pending_adjust += 8 * dummies;  // removed together with the arguments
            cg.pop_reg(rbx);
            cg.pop_reg(rbp);
            std::unique_ptr<codebuf> buf = cg.finish();

            codegen_test_entry_rsp = 1;
            double out = 0;
            buf->function<void (*)(double*)>()(&out);
            EXPECT_EQ((codegen_test_entry_rsp + 8) % 16, 0u);
            EXPECT_EQ(seen.i[0], -3);
            EXPECT_EQ(seen.i[1], 20);
            EXPECT_EQ(seen.i[2], 300);
            EXPECT_EQ(seen.i[3], 4000);
            EXPECT_EQ(seen.i[4], 50000);
            EXPECT_EQ(seen.d[0], 0.5);
            EXPECT_EQ(seen.d[1], -1.25);
            EXPECT_EQ(seen.d[2], 1e100);
            EXPECT_EQ(seen.d[3], 7.0);
            EXPECT_EQ(out, 54317 + 0.5 - 1.25 + 1e100 + 7.0);
        }
    }
}

TEST(CodegenRun, ExceptionFromAHelperReachesTheCaller) {
    // Many routines come and go: each registers and deregisters its frame.
    for (int round = 0; round < 50; ++round) {
        std::unique_ptr<codebuf> buf = clobbering_caller(&throw_code);
        // Values the caller keeps in callee-saved registers across the call
        // must come back intact from the unwinding.
        volatile long seed = round;
        long a = seed + 1, b = seed * 3, c = seed + 5, d = seed * 7, e = seed + 11, f = seed * 13;
        asm volatile("" : "+r"(a), "+r"(b), "+r"(c), "+r"(d), "+r"(e), "+r"(f));
        std::string msg;
        try {
            buf->function<void (*)()>()();
        } catch (const xerr& x) {
            msg = x.what();
        }
        ASSERT_EQ(msg, "helper failed 7");
        EXPECT_EQ(a + b + c + d + e + f, 26 * round + 17);
    }
}

TEST(CodegenRun, ExceptionPassesThroughNestedGeneratedFrames) {
    inner_routine = clobbering_caller(&throw_code);
    std::unique_ptr<codebuf> outer = clobbering_caller(&call_inner);
    std::string msg;
    try {
        outer->function<void (*)()>()();
    } catch (const xerr& x) {
        msg = x.what();
    }
    inner_routine.reset();
    EXPECT_EQ(msg, "helper failed 7");
}

// IF x THEN (IF x <> 1 THEN a call; 200 bytes; a pool constant) ELSE 200
// bytes: the short jumps are widened after the call was generated, and the
// call must still unwind, its unwind rows moved with it.
TEST(CodegenRun, LongForwardJumpsUseTheLongForm) {
    codegen cg;
    cg.reset();
    cg.push_reg(rbx);
    cg.load_arg(rbx, 0);
    int p = cg.branch(insn::op(0x85, rbx).rm(rbx), insn::jcc(cc::e, false));
    cg.emit(insn::opr(0xB8, rax).imm32(100));
    const int skip = cg.branch(insn::op(0x83, 7).rm(rbx).imm8(1), insn::jcc(cc::e, false));
    ASSERT_TRUE(cg.is_short(p));
    ASSERT_TRUE(cg.is_short(skip));
    cg.push_reg(rbx);
    cg.call_abs(code_address(&times_ten_or_throw), "i", 8);
    cg.flush();  // an unwind row right behind the call
    fill(cg, 200);
    cg.patch(skip);
    cg.emit_const(insn::op(0x03, rax), 0x0000000500000003);  // add eax, 3
    cg.jump_over(p, false);
    fill(cg, 200);
    cg.emit(insn::opr(0xB8, rax).imm32(2));
    cg.join(p, false);
    cg.pop_reg(rbx);
    std::unique_ptr<codebuf> buf = cg.finish();
    for (int jump = 0; jump < 3; ++jump) EXPECT_FALSE(cg.is_short(jump)) << jump;

    auto f = buf->function<int (*)(long)>();
    EXPECT_EQ(f(0), 2);
    EXPECT_EQ(f(1), 103);
    EXPECT_EQ(f(3), 33);
    try {
        f(2);
        ADD_FAILURE() << "no exception";
    } catch (const xerr& x) {
        EXPECT_STREQ(x.what(), "helper refused 2");
    }
}

TEST(CodegenRun, EngineInformation) {
    codegen cg;
    cg.reset();
#if ENGINE_DOUBLE_BUILD
    EXPECT_STREQ(engine_info(), "X86");
#else
    EXPECT_STREQ(engine_info(), "unknown (x86?)");
#endif
}

#if !defined(__SANITIZE_ADDRESS__)
// With the address space exhausted no block can be mapped.
TEST(CodegenRunDeathTest, OutOfMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            codegen cg;
            cg.reset();
            cg.emit(insn::opr(0xB8, rax).imm32(1));
            std::string warm(4096, 'x');  // the error's own allocation needs no new memory
            warm.clear();
            test_support::LimitAddressSpace(0);
            try {
                cg.finish();
            } catch (const xerr& e) {
                std::_Exit(std::strcmp(e.what(), "code generator out of memory") == 0 ? 0 : 1);
            }
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(0), "");
}
#endif
