// Golden bytes of the instruction encoder and of the context's stack, call,
// jump and finishing operations. Each expected string was checked once with
// objdump -D -b binary -m i386:x86-64.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "x86/codegen.h"
#include "engine/precision.h"
#include "engine/xerr.h"

using namespace x86;

namespace {

// Turns the bytes from index `from` onward into upper-case pairs with one space between them. The
// separator depends on the output still being empty, not on k, so a dump that starts in the middle
// of the code has no leading space either; tests use that to look only at what the last operation
// added.
std::string hex(const std::vector<uint8_t>& bytes, size_t from = 0) {
    std::string s;
    // Room for a space, two digits and the terminating zero, the longest piece one byte produces.
    char buf[4];
    for (size_t k = from; k < bytes.size(); ++k) {
        std::snprintf(buf, sizeof buf, "%s%02X", s.empty() ? "" : " ", bytes[k]);
        s += buf;
    }
    return s;
}

// Each byte brings its own leading space, so the result can be appended to a string that already
// ends in a byte. An expectation that begins with no-ops has to drop the first character, as the
// long loop case does with substr(1).
std::string nops(int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += " 90";
    return s;
}

// Each no-op is one byte, so n is also the number of bytes by which a jump distance grows. The
// jump tests rely on this to land exactly on either side of the short range.
void emit_nops(codegen& cg, int n) {
    for (int k = 0; k < n; ++k) cg.emit(insn::op(0x90));
}

// An address that is only encoded: the tests build and compare code containing it, but none runs
// that code. Its eight bytes all differ, so a wrong byte order or a truncated immediate shows up
// in the expected string, where it appears lowest byte first.
const void* const fake_fn = reinterpret_cast<const void*>(0x1122334455667788);
const std::string fake_call = "48 B8 88 77 66 55 44 33 22 11 FF D0";  // mov rax, imm64; call rax

// One golden case: build drives a context that was just reset, and bytes is the whole code
// expected afterwards, including any stack adjustment the operations flushed.
struct Case {
    const char* name;
    std::function<void(codegen&)> build;
    std::string bytes;
};

// Builds each case in a fresh context and compares the code.
void check(const std::vector<Case>& cases, bool settle_stack) {
    // Every case gets a context of its own, so jumps, constants or claims of one case cannot reach
    // the next.
    for (const Case& c : cases) {
        codegen cg;
        cg.reset();
        // After reset both fields stand at -80, the spill area not yet reserved. Zeroing them
        // together removes that pending adjustment, so the expected strings need no leading add to
        // rsp. The two have to change together, because slots are computed from stack_offset while
        // the emitted add comes from pending_adjust.
        if (settle_stack) cg.pending_adjust = cg.stack_offset = 0;
        c.build(cg);
        // The code is read after build returns. Cases that call finish() are compared here too, so
        // their expected bytes include the release of the stack and the ret.
        EXPECT_EQ(hex(cg.code), c.bytes) << c.name;
    }
}

// Passes only if f throws an xerr with exactly the internal error's text. An xerr with another
// message, such as the one for an expression that is too complex, fails the comparison, and an
// exception of another type leaves this function and fails the test.
void expect_internal_error(const std::function<void()>& f, const char* what) {
    try {
        f();
        // Reached only when f returned normally; a gtest failure is recorded and the test goes on
        // with its next check.
        ADD_FAILURE() << what << ": no error";
    } catch (const xerr& e) {
        EXPECT_STREQ(e.what(), "internal code generator error") << what;
    }
}

// Values entering registers as the expression code generator makes them.
void load_one(codegen& cg) {
    // The register has to be reserved before the load is emitted: with eight values on the x87
    // stack, reserve_reg first stores the deepest one to a spill slot, and a load without that
    // would overflow the stack. push_result then turns the reservation into an operand, so
    // reserved falls back and in_regs rises.
    cg.reserve_reg();
    cg.emit(insn::op2(0xD9, 0xE8));  // fld1
    cg.push_result();
}

}  // namespace

// Addressing forms where the x86 encoding has exceptions. A base of rbp or r13 without
// displacement does not exist in ModRM, so a zero byte is added; rsp and r12 as base need a SIB
// byte. Displacements from -128 to 127 take one byte, others four. In [r12 + r13*8 + 16] the
// prefix 43 carries the high bits of index and base, and SIB EC is scale 8, index 5, base 4.
TEST(CodegenEncoding, InstructionForms) {
    const int64_t big = 0x1122334455667788;
    // The stack is settled so that each string holds nothing but the instruction under test. The
    // absolute forms are the exception: they spend a mov of the address into r11 first, so
    // whatever r11 held is lost.
    check({
              {"fld [rbp]: zero byte displacement", [](codegen& cg) { cg.emit(insn::op(0xDD, 0).mem(rbp, 0)); },
               "DD 45 00"},
              {"[rbp + 127]", [](codegen& cg) { cg.emit(insn::op(0xDD, 0).mem(rbp, 127)); }, "DD 45 7F"},
              {"[rbp + 128]", [](codegen& cg) { cg.emit(insn::op(0xDD, 0).mem(rbp, 128)); },
               "DD 85 80 00 00 00"},
              {"[rbp - 128]", [](codegen& cg) { cg.emit(insn::op(0xDD, 0).mem(rbp, -128)); }, "DD 45 80"},
              {"[rbp - 129]", [](codegen& cg) { cg.emit(insn::op(0xDD, 0).mem(rbp, -129)); },
               "DD 85 7F FF FF FF"},
              {"[rax]", [](codegen& cg) { cg.emit(insn::op(0xDD, 0).mem(rax, 0)); }, "DD 00"},
              {"[rsp]: SIB", [](codegen& cg) { cg.emit(insn::op(0xDD, 0).mem(rsp, 0)); }, "DD 04 24"},
              {"[rsp + 8]", [](codegen& cg) { cg.emit(insn::op(0xDD, 0).mem(rsp, 8)); }, "DD 44 24 08"},
              {"[rsp + 200]", [](codegen& cg) { cg.emit(insn::op(0xDD, 0).mem(rsp, 200)); },
               "DD 84 24 C8 00 00 00"},
              {"[r12]: SIB like rsp", [](codegen& cg) { cg.emit(insn::op(0xDD, 0).mem(r12, 0)); }, "41 DD 04 24"},
              {"[r13]: displacement like rbp", [](codegen& cg) { cg.emit(insn::op(0xDD, 0).mem(r13, 0)); },
               "41 DD 45 00"},
              {"[r11 + 8]", [](codegen& cg) { cg.emit(insn::op(0xDD, 0).mem(r11, 8)); }, "41 DD 43 08"},
              {"[rax + rcx]", [](codegen& cg) { cg.emit(insn::op(0xDD, 0).mem(rax, rcx, 1, 0)); }, "DD 04 08"},
              {"[rbp + rax]", [](codegen& cg) { cg.emit(insn::op(0xDD, 0).mem(rbp, rax, 1, 0)); },
               "DD 44 05 00"},
              {"[r12 + r13*8 + 16]", [](codegen& cg) { cg.emit(insn::op(0xDD, 0).mem(r12, r13, 8, 16)); },
               "43 DD 44 EC 10"},
              {"mov rax, [r11]", [](codegen& cg) { cg.emit(insn::op(0x8B, rax).wide().mem(r11, 0)); }, "49 8B 03"},
              {"mov r8, [rsp + 16]", [](codegen& cg) { cg.emit(insn::op(0x8B, r8).wide().mem(rsp, 16)); },
               "4C 8B 44 24 10"},
              {"add eax, ecx", [](codegen& cg) { cg.emit(insn::op(0x03, rax).rm(rcx)); }, "03 C1"},
              {"add r13, rax", [](codegen& cg) { cg.emit(insn::op(0x03, r13).wide().rm(rax)); }, "4C 03 E8"},
              {"imul eax, [rbp + 8], 24", [](codegen& cg) { cg.emit(insn::op(0x6B, rax).mem(rbp, 8).imm8(24)); },
               "6B 45 08 18"},
              {"imul eax, [rbp + 8], 1000",
               [](codegen& cg) { cg.emit(insn::op(0x69, rax).mem(rbp, 8).imm32(1000)); }, "69 45 08 E8 03 00 00"},
              {"faddp", [](codegen& cg) { cg.emit(insn::op2(0xDE, 0xC1)); }, "DE C1"},
              {"imul eax, [rbp + 4]", [](codegen& cg) { cg.emit(insn::op2(0x0F, 0xAF, rax).mem(rbp, 4)); },
               "0F AF 45 04"},
              {"movsd xmm1, [rsp + 8]",
               [](codegen& cg) { cg.emit(insn::op2(0x0F, 0x10, 1).prefix(0xF2).mem(rsp, 8)); }, "F2 0F 10 4C 24 08"},
              {"movsd [r12], xmm0",
               [](codegen& cg) { cg.emit(insn::op2(0x0F, 0x11, 0).prefix(0xF2).mem(r12, 0)); }, "F2 41 0F 11 04 24"},
              {"mov r11, imm64", [big](codegen& cg) { cg.emit(insn::opr(0xB8, r11).wide().imm64(big)); },
               "49 BB 88 77 66 55 44 33 22 11"},
              {"push r13", [](codegen& cg) { cg.emit(insn::opr(0x50, r13)); }, "41 55"},
              {"mov eax, 42", [](codegen& cg) { cg.emit(insn::opr(0xB8, rax).imm32(42)); }, "B8 2A 00 00 00"},
              {"or byte [rsp - 1], 4", [](codegen& cg) { cg.emit(insn::op(0x80, 1).mem(rsp, -1).imm8(4)); },
               "80 4C 24 FF 04"},
              {"mov r11, address",
               [](codegen& cg) { cg.load_address(r11, fake_fn); }, "49 BB 88 77 66 55 44 33 22 11"},
              {"fld [absolute] through r11", [](codegen& cg) { cg.emit_abs(insn::op(0xDD, 0), fake_fn, 4); },
               "49 BB 88 77 66 55 44 33 22 11 41 DD 43 04"},
              {"vbroadcastsd ymm15, xmm15: map 0F 38, REX.R and REX.B inverted",
               [](codegen& cg) { cg.emit(insn::of(op::VBROADCASTSD_Y_XM, 15).rm(15)); }, "C4 42 7D 19 FF"},
              {"vmovupd ymm1, [rax + r9*8]: REX.X needs three bytes",
               [](codegen& cg) { cg.emit(insn::of(op::VMOVUPD_Y_M, 1).mem(rax, r9, 8, 0)); }, "C4 A1 7D 10 0C C8"},
              {"vaddpd ymm9, ymm1, ymm2: REX.R alone fits two bytes",
               [](codegen& cg) { cg.emit(insn::of(op::VADDPD_Y_Y_YM, 9).src(1).rm(2)); }, "C5 75 58 CA"},
              {"vmovupd ymm0, [rbp]: zero byte displacement",
               [](codegen& cg) { cg.emit(insn::of(op::VMOVUPD_Y_M, 0).mem(rbp, 0)); }, "C5 FD 10 45 00"},
              // A packed run loop's operands: gathered by the loop's counter,
              // or through a table's offset in r11.
              {"vmovsd xmm2, [rdx + rcx*8 + 0x200a8]",
               [](codegen& cg) { cg.emit(insn::of(op::VMOVSD_X_M, 2).mem(rdx, rcx, 8, 0x200a8)); },
               "C5 FB 10 94 CA A8 00 02 00"},
              {"vmovsd [rdx + rcx*8 + 0x200a8], xmm2",
               [](codegen& cg) { cg.emit(insn::of(op::VMOVSD_M_X, 2).mem(rdx, rcx, 8, 0x200a8)); },
               "C5 FB 11 94 CA A8 00 02 00"},
              {"vmovhpd [rdx + rcx*8 + 0x1e130], xmm1",
               [](codegen& cg) { cg.emit(insn::of(op::VMOVHPD_M_X, 1).mem(rdx, rcx, 8, 0x1e130)); },
               "C5 F9 17 8C CA 30 E1 01 00"},
              {"vmovupd ymm1, [rdi + rcx + 0xd18]",
               [](codegen& cg) { cg.emit(insn::of(op::VMOVUPD_Y_M, 1).mem(rdi, rcx, 1, 0xd18)); },
               "C5 FD 10 8C 0F 18 0D 00 00"},
              {"vmovsd xmm2, [rdi + r11]: REX.X needs three bytes",
               [](codegen& cg) { cg.emit(insn::of(op::VMOVSD_X_M, 2).mem(rdi, r11, 1, 0)); }, "C4 A1 7B 10 14 1F"},
              {"vmovhpd xmm2, xmm2, [rdi + r11]",
               [](codegen& cg) { cg.emit(insn::of(op::VMOVHPD_X_X_M, 2).src(2).mem(rdi, r11, 1, 0)); },
               "C4 A1 69 16 14 1F"},
              {"vmovapd ymm0, ymm2: a carried value", [](codegen& cg) { cg.emit(insn::of(op::VMOVAPD_Y_Y, 0).rm(2)); },
               "C5 FD 28 C2"},
          },
          true);
    // Index number 4 without a REX bit means "no index" in a SIB byte, so rsp cannot be encoded
    // there. Nothing is encoded in the lambda: the error has to come while the operand is being
    // built.
    expect_internal_error([] { insn::op(0xDD, 0).mem(rax, rsp, 1, 0); }, "rsp as index");
    // SIB has two bits for the scale, which leaves only 1, 2, 4 and 8.
    expect_internal_error([] { insn::op(0xDD, 0).mem(rax, rcx, 3, 0); }, "scale 3");
}

// The padding before a loop: one instruction of each length, in the forms
// the processors' manuals recommend.
TEST(CodegenEncoding, NoOpsOfEachLength) {
    // Entry length - 1 is the form of that length. From three bytes on it is the 0F 1F
    // instruction, stretched by a longer displacement or a SIB byte; the six-byte form is the
    // five-byte one behind a 66 prefix.
    const char* const forms[] = {"90", "66 90", "0F 1F 00", "0F 1F 40 08", "0F 1F 44 00 08", "66 0F 1F 44 00 08",
                                 "0F 1F 80 00 01 00 00", "0F 1F 84 00 00 01 00 00"};
    for (int length = 1; length <= 8; ++length) {
        SCOPED_TRACE(length);
        const insn::bytes b = insn::no_op(length).encode();
        // The length has to be right before the bytes are compared, since it says how many bytes
        // of b.b are valid. ASSERT ends the test here instead of comparing leftovers.
        ASSERT_EQ(b.length, length);
        EXPECT_EQ(hex(std::vector<uint8_t>(b.b, b.b + b.length)), forms[length - 1]);
    }
    // Lengths above eight are refused rather than shortened, so a caller that needs more padding
    // has to combine several instructions.
    expect_internal_error([] { insn::no_op(9); }, "nine bytes");
}

// One row per entry of the opcode table, each a sample of the form with the
// bytes the assembler gives for the instruction in the comment.
TEST(CodegenEncoding, OpcodeTable) {
    // A table row together with a sample built from it. The row is kept as a pointer so that the
    // check after the loop can compare identity and position, not merely equal contents.
    struct row_case {
        const x86::opcode* row;
        insn sample;
        const char* bytes;
    };
    // The order of these cases has to follow op::all, so a row added to the table needs its case
    // at the same place here. Rows for memory or immediate groups supply the opcode extension
    // themselves: AND_RM8_IMM8 on [rsp-7] gives ModRM 64, whose middle three bits are the
    // extension 4. Rows over st(i) add i to the second byte, so FLD_STI with 3 is D9 C3.
    const row_case cases[] = {
        {&op::ADD_R_RM, insn::of(op::ADD_R_RM, rcx).wide().mem(rdx, 0), "48 03 0A"},  // add rcx, qword ptr [rdx]
        {&op::OR_R_RM, insn::of(op::OR_R_RM, rax).mem(rcx, 0), "0B 01"},  // or eax, dword ptr [rcx]
        {&op::SBB_R_RM, insn::of(op::SBB_R_RM, rcx).mem(rbp, 8), "1B 4D 08"},  // sbb ecx, dword ptr [rbp+8]
        {&op::SUB_R_RM, insn::of(op::SUB_R_RM, rax).wide().mem(r10, 0), "49 2B 02"},  // sub rax, qword ptr [r10]
        {&op::XOR_RM_R, insn::of(op::XOR_RM_R, rax).mem(rbp, 8), "31 45 08"},  // xor dword ptr [rbp+8], eax
        {&op::CMP_R_RM, insn::of(op::CMP_R_RM, rax).mem(rbp, 16), "3B 45 10"},  // cmp eax, dword ptr [rbp+16]
        {&op::PUSH_R, insn::of(op::PUSH_R, r13), "41 55"},  // push r13
        {&op::POP_R, insn::of(op::POP_R, rbx), "5B"},  // pop rbx
        {&op::MOVSXD_R_RM, insn::of(op::MOVSXD_R_RM, r10).wide().mem(rbp, 200), "4C 63 95 C8 00 00 00"},  // movsxd r10, dword ptr [rbp+200]
        {&op::PUSH_IMM32, insn::of(op::PUSH_IMM32).imm32(0x12345), "68 45 23 01 00"},  // push 0x12345
        {&op::IMUL_R_RM_IMM32, insn::of(op::IMUL_R_RM_IMM32, rax).mem(rbp, 8).imm32(1000), "69 45 08 E8 03 00 00"},  // imul eax, dword ptr [rbp+8], 1000
        {&op::IMUL_R_RM_IMM8, insn::of(op::IMUL_R_RM_IMM8, rcx).wide().rm(rcx).imm8(24), "48 6B C9 18"},  // imul rcx, rcx, 24
        {&op::JCC_SHORT, insn::of(op::JCC_SHORT).imm8(0), "70 00"},  // jo rel8
        {&op::OR_RM8_IMM8, insn::of(op::OR_RM8_IMM8).mem(rsp, -7).imm8(4), "80 4C 24 F9 04"},  // or byte ptr [rsp-7], 4
        {&op::AND_RM8_IMM8, insn::of(op::AND_RM8_IMM8).mem(rsp, -7).imm8(0xF3), "80 64 24 F9 F3"},  // and byte ptr [rsp-7], 0xf3
        {&op::ADD_RM_IMM32, insn::of(op::ADD_RM_IMM32).wide().rm(rsp).imm32(-200), "48 81 C4 38 FF FF FF"},  // add rsp, -200
        {&op::AND_RM_IMM32, insn::of(op::AND_RM_IMM32).rm(r10).imm32(0x7FF), "41 81 E2 FF 07 00 00"},  // and r10d, 0x7ff
        {&op::SUB_RM_IMM32, insn::of(op::SUB_RM_IMM32).wide().rm(rdx).imm32(300), "48 81 EA 2C 01 00 00"},  // sub rdx, 300
        {&op::XOR_RM_IMM32, insn::of(op::XOR_RM_IMM32).rm(r11).imm32(0x7FFFFFFF), "41 81 F3 FF FF FF 7F"},  // xor r11d, 0x7fffffff
        {&op::CMP_RM_IMM32, insn::of(op::CMP_RM_IMM32).wide().rm(rcx).imm32(0x10000000), "48 81 F9 00 00 00 10"},  // cmp rcx, 0x10000000
        {&op::ADD_RM_IMM8, insn::of(op::ADD_RM_IMM8).wide().rm(rbx).imm8(8), "48 83 C3 08"},  // add rbx, 8
        {&op::SUB_RM_IMM8, insn::of(op::SUB_RM_IMM8).wide().rm(rcx).imm8(8), "48 83 E9 08"},  // sub rcx, 8
        {&op::TEST_RM8_R, insn::of(op::TEST_RM8_R, rax).rm(rax), "84 C0"},  // test al, al
        {&op::TEST_RM_R, insn::of(op::TEST_RM_R, rcx).wide().rm(rcx), "48 85 C9"},  // test rcx, rcx
        {&op::MOV_RM_R, insn::of(op::MOV_RM_R, r14).wide().mem(rbp, 8), "4C 89 75 08"},  // mov qword ptr [rbp+8], r14
        {&op::MOV_R_RM, insn::of(op::MOV_R_RM, r12).wide().mem(rbp, 40), "4C 8B 65 28"},  // mov r12, qword ptr [rbp+40]
        {&op::LEA_R_M, insn::of(op::LEA_R_M, rcx).wide().mem(rbp, 1000), "48 8D 8D E8 03 00 00"},  // lea rcx, [rbp+1000]
        {&op::NOP, insn::of(op::NOP), "90"},  // nop
        {&op::MOV_R_IMM, insn::of(op::MOV_R_IMM, r11).wide().imm64(0x1122334455667788), "49 BB 88 77 66 55 44 33 22 11"},  // movabs r11, 0x1122334455667788
        {&op::SHL_RM_IMM8, insn::of(op::SHL_RM_IMM8).rm(rax).imm8(3), "C1 E0 03"},  // shl eax, 3
        {&op::SHR_RM_IMM8, insn::of(op::SHR_RM_IMM8).wide().rm(r10).imm8(52), "49 C1 EA 34"},  // shr r10, 52
        {&op::SAR_RM_IMM8, insn::of(op::SAR_RM_IMM8).wide().rm(rcx).imm8(63), "48 C1 F9 3F"},  // sar rcx, 63
        {&op::RET, insn::of(op::RET), "C3"},  // ret
        {&op::MOV_RM_IMM32, insn::of(op::MOV_RM_IMM32).mem(rbp, 12).imm32(0), "C7 45 0C 00 00 00 00"},  // mov dword ptr [rbp+12], 0
        {&op::FADD_STI, insn::of(op::FADD_STI, 2), "D8 C2"},  // fadd st, st(2)
        {&op::FMUL_STI, insn::of(op::FMUL_STI, 7), "D8 CF"},  // fmul st, st(7)
        {&op::FCOM_STI, insn::of(op::FCOM_STI, 1), "D8 D1"},  // fcom st(1)
        {&op::FSUB_STI, insn::of(op::FSUB_STI, 1), "D8 E1"},  // fsub st, st(1)
        {&op::FSUBR_STI, insn::of(op::FSUBR_STI, 3), "D8 EB"},  // fsubr st, st(3)
        {&op::FDIV_STI, insn::of(op::FDIV_STI, 4), "D8 F4"},  // fdiv st, st(4)
        {&op::FDIVR_STI, insn::of(op::FDIVR_STI, 5), "D8 FD"},  // fdivr st, st(5)
        {&op::FLD_STI, insn::of(op::FLD_STI, 3), "D9 C3"},  // fld st(3)
        {&op::FXCH_STI, insn::of(op::FXCH_STI, 1), "D9 C9"},  // fxch st(1)
        {&op::FCHS, insn::of(op::FCHS), "D9 E0"},  // fchs
        {&op::FABS, insn::of(op::FABS), "D9 E1"},  // fabs
        {&op::FLDZ, insn::of(op::FLDZ), "D9 EE"},  // fldz
        {&op::FDECSTP, insn::of(op::FDECSTP), "D9 F6"},  // fdecstp
        {&op::FINCSTP, insn::of(op::FINCSTP), "D9 F7"},  // fincstp
        {&op::FSQRT, insn::of(op::FSQRT), "D9 FA"},  // fsqrt
        {&op::FRNDINT, insn::of(op::FRNDINT), "D9 FC"},  // frndint
        {&op::FLDENV_M, insn::of(op::FLDENV_M).mem(rsp, 16), "D9 64 24 10"},  // fldenv [rsp+16]
        {&op::FLDCW_M16, insn::of(op::FLDCW_M16).mem(rsp, -8), "D9 6C 24 F8"},  // fldcw word ptr [rsp-8]
        {&op::FNSTENV_M, insn::of(op::FNSTENV_M).mem(rsp, 16), "D9 74 24 10"},  // fnstenv [rsp+16]
        {&op::FNSTCW_M16, insn::of(op::FNSTCW_M16).mem(rsp, -8), "D9 7C 24 F8"},  // fnstcw word ptr [rsp-8]
        {&op::FUCOMPP, insn::of(op::FUCOMPP), "DA E9"},  // fucompp
        {&op::FILD_M32, insn::of(op::FILD_M32).mem(rbp, 24), "DB 45 18"},  // fild dword ptr [rbp+24]
        {&op::FLD_M80, insn::of(op::FLD_M80).mem(rsp, 8), "DB 6C 24 08"},  // fld tbyte ptr [rsp+8]
        {&op::FSTP_M80, insn::of(op::FSTP_M80).mem(rsp, 18), "DB 7C 24 12"},  // fstp tbyte ptr [rsp+18]
        {&op::FADD_M64, insn::of(op::FADD_M64).mem(rbp, 16), "DC 45 10"},  // fadd qword ptr [rbp+16]
        {&op::FMUL_M64, insn::of(op::FMUL_M64).mem(r11, 0), "41 DC 0B"},  // fmul qword ptr [r11]
        {&op::FCOM_M64, insn::of(op::FCOM_M64).mem(rsp, 8), "DC 54 24 08"},  // fcom qword ptr [rsp+8]
        {&op::FCOMP_M64, insn::of(op::FCOMP_M64).mem(rbx, 0), "DC 1B"},  // fcomp qword ptr [rbx]
        {&op::FSUB_M64, insn::of(op::FSUB_M64).mem(rbp, 16), "DC 65 10"},  // fsub qword ptr [rbp+16]
        {&op::FSUBR_M64, insn::of(op::FSUBR_M64).mem(rbp, 16), "DC 6D 10"},  // fsubr qword ptr [rbp+16]
        {&op::FDIV_M64, insn::of(op::FDIV_M64).mem(rbp, 16), "DC 75 10"},  // fdiv qword ptr [rbp+16]
        {&op::FDIVR_M64, insn::of(op::FDIVR_M64).mem(rbp, 16), "DC 7D 10"},  // fdivr qword ptr [rbp+16]
        {&op::FLD_M64, insn::of(op::FLD_M64).mem(r13, 0), "41 DD 45 00"},  // fld qword ptr [r13+0]
        {&op::FST_M64, insn::of(op::FST_M64).mem(r14, 8), "41 DD 56 08"},  // fst qword ptr [r14+8]
        {&op::FSTP_M64, insn::of(op::FSTP_M64).mem(r12, 8), "41 DD 5C 24 08"},  // fstp qword ptr [r12+8]
        {&op::FFREE_STI, insn::of(op::FFREE_STI, 7), "DD C7"},  // ffree st(7)
        {&op::FSTP_STI, insn::of(op::FSTP_STI, 1), "DD D9"},  // fstp st(1)
        {&op::FUCOM_STI, insn::of(op::FUCOM_STI, 1), "DD E1"},  // fucom st(1)
        {&op::FADDP, insn::of(op::FADDP), "DE C1"},  // faddp st(1), st
        {&op::FMULP, insn::of(op::FMULP), "DE C9"},  // fmulp st(1), st
        {&op::FSUBP, insn::of(op::FSUBP), "DE E9"},  // fsubp st(1), st
        {&op::FDIVP, insn::of(op::FDIVP), "DE F9"},  // fdivp st(1), st
        {&op::FNSTSW_AX, insn::of(op::FNSTSW_AX), "DF E0"},  // fnstsw ax
        {&op::JMP_NEAR, insn::of(op::JMP_NEAR).imm32(0), "E9 00 00 00 00"},  // jmp rel32
        {&op::JMP_SHORT, insn::of(op::JMP_SHORT).imm8(0), "EB 00"},  // jmp rel8
        {&op::TEST_RM8_IMM8, insn::of(op::TEST_RM8_IMM8).rm(rsp).imm8(0x41), "F6 C4 41"},  // test ah, 0x41
        {&op::NOT_RM, insn::of(op::NOT_RM).rm(rcx), "F7 D1"},  // not ecx
        {&op::NEG_RM, insn::of(op::NEG_RM).wide().rm(rax), "48 F7 D8"},  // neg rax
        {&op::INC_RM, insn::of(op::INC_RM).mem(rbp, 20), "FF 45 14"},  // inc dword ptr [rbp+20]
        {&op::CALL_RM, insn::of(op::CALL_RM).rm(r11), "41 FF D3"},  // call r11
        {&op::JMP_RM, insn::of(op::JMP_RM).rm(r9), "41 FF E1"},  // jmp r9
        {&op::MOVSD_X_M, insn::of(op::MOVSD_X_M, 1).mem(rsp, 8), "F2 0F 10 4C 24 08"},  // movsd xmm1, qword ptr [rsp+8]
        {&op::MOVSD_M_X, insn::of(op::MOVSD_M_X, 0).mem(rbp, 32), "F2 0F 11 45 20"},  // movsd qword ptr [rbp+32], xmm0
        {&op::NOP_RM, insn::of(op::NOP_RM).mem(rax, rax, 1, 8), "0F 1F 44 00 08"},  // nop dword ptr [rax+rax+8]
        {&op::MOVAPD_X_XM, insn::of(op::MOVAPD_X_XM, 13).rm(15), "66 45 0F 28 EF"},  // movapd xmm13, xmm15
        {&op::CVTSI2SD_X_RM, insn::of(op::CVTSI2SD_X_RM, 3).rm(rcx), "F2 0F 2A D9"},  // cvtsi2sd xmm3, ecx
        {&op::CVTSD2SI_R_M, insn::of(op::CVTSD2SI_R_M, r10).wide().mem(rsp, -8), "F2 4C 0F 2D 54 24 F8"},  // cvtsd2si r10, qword ptr [rsp-8]
        {&op::CMOVNE_R_RM, insn::of(op::CMOVNE_R_RM, rax).rm(rcx), "0F 45 C1"},  // cmovne eax, ecx
        {&op::XORPD_X_XM, insn::of(op::XORPD_X_XM, 3).rm(14), "66 41 0F 57 DE"},  // xorpd xmm3, xmm14
        {&op::ADDSD_X_XM, insn::of(op::ADDSD_X_XM, 12).rm(13), "F2 45 0F 58 E5"},  // addsd xmm12, xmm13
        {&op::MULSD_X_XM, insn::of(op::MULSD_X_XM, 13).mem(rdi, 16), "F2 44 0F 59 6F 10"},  // mulsd xmm13, qword ptr [rdi+16]
        {&op::SUBSD_X_XM, insn::of(op::SUBSD_X_XM, 0).mem(rdx, 1000), "F2 0F 5C 82 E8 03 00 00"},  // subsd xmm0, qword ptr [rdx+1000]
        {&op::DIVSD_X_XM, insn::of(op::DIVSD_X_XM, 1).rm(2), "F2 0F 5E CA"},  // divsd xmm1, xmm2
        {&op::MOVQ_X_RM, insn::of(op::MOVQ_X_RM, 14).wide().rm(rax), "66 4C 0F 6E F0"},  // movq xmm14, rax
        {&op::JCC_NEAR, insn::of(op::JCC_NEAR).imm32(0), "0F 80 00 00 00 00"},  // jo rel32
        {&op::LDMXCSR_M32, insn::of(op::LDMXCSR_M32).mem(rsp, 28), "0F AE 54 24 1C"},  // ldmxcsr dword ptr [rsp+28]
        {&op::STMXCSR_M32, insn::of(op::STMXCSR_M32).mem(rsp, 28), "0F AE 5C 24 1C"},  // stmxcsr dword ptr [rsp+28]
        {&op::IMUL_R_RM, insn::of(op::IMUL_R_RM, r13).wide().rm(r10), "4D 0F AF EA"},  // imul r13, r10
        // VEX forms: two-byte prefix where no REX.X, REX.B or REX.W is needed, else three bytes.
        {&op::VMOVUPD_Y_M, insn::of(op::VMOVUPD_Y_M, 1).mem(rax, rcx, 8, 16), "C5 FD 10 4C C8 10"},  // vmovupd ymm1, [rax+rcx*8+16]
        {&op::VMOVUPD_M_Y, insn::of(op::VMOVUPD_M_Y, 12).mem(r9, rcx, 8, -8), "C4 41 7D 11 64 C9 F8"},  // vmovupd [r9+rcx*8-8], ymm12
        {&op::VMOVAPD_Y_Y, insn::of(op::VMOVAPD_Y_Y, 13).rm(15), "C4 41 7D 28 EF"},  // vmovapd ymm13, ymm15
        {&op::VXORPD_Y_Y_Y, insn::of(op::VXORPD_Y_Y_Y, 3).src(3).rm(14), "C4 C1 65 57 DE"},  // vxorpd ymm3, ymm3, ymm14
        {&op::VADDPD_Y_Y_YM, insn::of(op::VADDPD_Y_Y_YM, 12).src(12).rm(13), "C4 41 1D 58 E5"},  // vaddpd ymm12, ymm12, ymm13
        {&op::VMULPD_Y_Y_YM, insn::of(op::VMULPD_Y_Y_YM, 13).src(13).mem(rdi, 16), "C5 15 59 6F 10"},  // vmulpd ymm13, ymm13, [rdi+16]
        {&op::VSUBPD_Y_Y_YM, insn::of(op::VSUBPD_Y_Y_YM, 0).src(0).mem(r10, rcx, 8, 1000),
         "C4 C1 7D 5C 84 CA E8 03 00 00"},  // vsubpd ymm0, ymm0, [r10+rcx*8+1000]
        {&op::VDIVPD_Y_Y_YM, insn::of(op::VDIVPD_Y_Y_YM, 1).src(2).rm(3), "C5 ED 5E CB"},  // vdivpd ymm1, ymm2, ymm3
        {&op::VZEROUPPER, insn::of(op::VZEROUPPER), "C5 F8 77"},  // vzeroupper
        {&op::VADDSD_X_X_XM, insn::of(op::VADDSD_X_X_XM, 0).src(2).rm(3), "C5 EB 58 C3"},  // vaddsd xmm0, xmm2, xmm3
        {&op::VMULSD_X_X_XM, insn::of(op::VMULSD_X_X_XM, 0).src(0).rm(11), "C4 C1 7B 59 C3"},  // vmulsd xmm0, xmm0, xmm11
        {&op::VSUBSD_X_X_XM, insn::of(op::VSUBSD_X_X_XM, 0).src(2).rm(3), "C5 EB 5C C3"},  // vsubsd xmm0, xmm2, xmm3
        {&op::VDIVSD_X_X_XM, insn::of(op::VDIVSD_X_X_XM, 1).src(4).mem(rdx, 0x148), "C5 DB 5E 8A 48 01 00 00"},  // vdivsd xmm1, xmm4, qword ptr [rdx+0x148]
        {&op::VBROADCASTSD_Y_XM, insn::of(op::VBROADCASTSD_Y_XM, 13).mem(rdx, 8), "C4 62 7D 19 6A 08"},  // vbroadcastsd ymm13, qword ptr [rdx+8]
        {&op::VMOVSD_X_M, insn::of(op::VMOVSD_X_M, 3).mem(rdx, 0x168), "C5 FB 10 9A 68 01 00 00"},  // vmovsd xmm3, qword ptr [rdx+0x168]
        {&op::VMOVSD_M_X, insn::of(op::VMOVSD_M_X, 12).mem(r9, 8), "C4 41 7B 11 61 08"},  // vmovsd qword ptr [r9+8], xmm12
        {&op::VMOVHPD_X_X_M, insn::of(op::VMOVHPD_X_X_M, 3).src(3).mem(rdx, 0x1a8), "C5 E1 16 9A A8 01 00 00"},  // vmovhpd xmm3, xmm3, qword ptr [rdx+0x1a8]
        {&op::VMOVHPD_M_X, insn::of(op::VMOVHPD_M_X, 13).mem(rsi, 24), "C5 79 17 6E 18"},  // vmovhpd qword ptr [rsi+24], xmm13
        {&op::VSHUFPD_Y_Y_YM, insn::of(op::VSHUFPD_Y_Y_YM, 1).src(2).rm(3).imm8(5), "C5 ED C6 CB 05"},  // vshufpd ymm1, ymm2, ymm3, 5
        {&op::VPERM2F128_Y_Y_YM, insn::of(op::VPERM2F128_Y_Y_YM, 12).src(2).rm(13).imm8(0x21), "C4 43 6D 06 E5 21"},  // vperm2f128 ymm12, ymm2, ymm13, 0x21
        {&op::VINSERTF128_Y_Y_XM, insn::of(op::VINSERTF128_Y_Y_XM, 0).src(0).rm(1).imm8(1), "C4 E3 7D 18 C1 01"},  // vinsertf128 ymm0, ymm0, xmm1, 1
        {&op::VEXTRACTF128_XM_Y, insn::of(op::VEXTRACTF128_XM_Y, 4).rm(13).imm8(1), "C4 C3 7D 19 E5 01"},  // vextractf128 xmm13, ymm4, 1
    };
    // Collects the rows in the order the cases ran, for comparison with the table once all
    // encodings have been checked.
    std::vector<const x86::opcode*> covered;
    for (const row_case& c : cases) {
        // The sample is encoded directly, without a context, so no stack adjustment or pool
        // relocation can take part in the bytes.
        const insn::bytes b = c.sample.encode();
        EXPECT_EQ(hex(std::vector<uint8_t>(b.b, b.b + b.length)), c.bytes) << c.row->name;
        covered.push_back(c.row);
    }
    // op::all holds pointers to the rows, so comparing the two vectors finds a row without a case,
    // a case listed twice and a case out of order.
    std::vector<const x86::opcode*> table(std::begin(op::all), std::end(op::all));
    EXPECT_EQ(covered, table) << "one case per row, in table order";
}

// Stack changes are collected in pending_adjust and emitted as one add to rsp when an instruction
// needs rsp to be exact. After reset 80 bytes are pending for the spill area, hence the add of B0
// (-80) before the first push. Reserving 120 more makes -200, which no longer fits a signed byte
// and takes the 32-bit form.
TEST(CodegenEncoding, StackBookkeeping) {
    check({
              {"first flush reserves the spill area", [](codegen& cg) { cg.flush(); }, "48 83 C4 B0"},
              {"a 32-bit adjustment", [](codegen& cg) { cg.reserve(120), cg.flush(); }, "48 81 C4 38 FF FF FF"},
              {"adjustments merge into one add",
               [](codegen& cg) {
                   // A push moves rsp itself, so what is pending has to be emitted before it. The
                   // first push flushes the -80; the two reservations then add up to -24 (E8),
                   // which goes out as a single add before the second push.
                   cg.push_reg(rbx);
                   cg.reserve(16);
                   cg.reserve(8);
                   cg.push_reg(rbp);
               },
               "48 83 C4 B0 53 48 83 C4 E8 55"},
              {"push and pop of r13", [](codegen& cg) { cg.push_reg(r13), cg.pop_reg(r13); }, "48 83 C4 B0 41 55 41 5D"},
              {"push imm32", [](codegen& cg) { cg.push_imm(5); }, "48 83 C4 B0 68 05 00 00 00"},
              {"push of a negative imm32", [](codegen& cg) { cg.push_imm(-2); }, "48 83 C4 B0 68 FE FF FF FF"},
              {"push of a 64-bit value goes through r11",
               [](codegen& cg) { cg.push_imm(0x123456789); },
               "49 BB 89 67 45 23 01 00 00 00 48 83 C4 B0 41 53"},
              {"arguments from their registers",
               [](codegen& cg) {
                   // Integer arguments 0, 1 and 2 arrive in rdi, rsi and rdx. Copying them
                   // registers-to-registers touches no stack, so the pending reservation is not
                   // flushed and does not appear in the bytes.
                   cg.load_arg(rbp, 0);
                   cg.load_arg(r13, 1);
                   cg.load_arg(r14, 2);
               },
               "48 8B EF 4C 8B EE 4C 8B F2"},
              {"a double argument stored", [](codegen& cg) { cg.store_double_arg(0, rbp, 16); }, "F2 0F 11 45 10"},
              {"FPU and SSE environment after a push",
               [](codegen& cg) {
                   // The push has flushed the reservation, so the environment goes directly below
                   // rsp without moving it: 28 bytes of x87 environment at rsp - 32 and the four
                   // bytes of MXCSR at rsp - 4 fill 32 bytes exactly. The restore reads the same
                   // offsets, which holds only while rsp stands where it did at the save.
                   cg.push_reg(rbx);
                   cg.save_fpu_env();
                   cg.restore_fpu_env();
               },
               "48 83 C4 B0 53 D9 74 24 E0 0F AE 5C 24 FC D9 64 24 E0 0F AE 54 24 FC"},
              {"environment beyond the red zone flushes first",
               [](codegen& cg) {
                   // With 120 bytes pending, the environment would begin at rsp - 152, outside the
                   // 128 bytes below rsp that the System V ABI protects from signal handlers. The
                   // adjustment is therefore emitted first (88 is -120), after which the offsets
                   // -32 and -4 apply again.
                   cg.reserve(40);  // pending -120
                   cg.save_fpu_env();
               },
               "48 83 C4 88 D9 74 24 E0 0F AE 5C 24 FC"},
              {"nested element numbers emit nothing: their partial results are held values",
               [](codegen& cg) {
                   // Entering and leaving only track the nesting. The calls have to balance: a
                   // leave without an enter and a level still open at finish() are both internal
                   // errors.
                   cg.enter_index();
                   cg.enter_index();
                   cg.leave_index();
                   cg.leave_index();
               },
               ""},
              {"held values come back last in, first out",
               [](codegen& cg) {
                   // The registers popped into need not be those pushed: here the value of rdx
                   // arrives in rcx and the value of rax in r10. What has to match is the order
                   // and the stack position.
                   cg.push_held(rax);
                   cg.push_held(rdx);
                   cg.pop_held(rcx);
                   cg.pop_held(r10);
               },
               "48 83 C4 B0 50 52 59 41 5A"},
          },
          false);

    // The same bookkeeping seen through its fields instead of the emitted bytes, step by step on
    // one context.
    codegen cg;
    cg.reset();
    // stack_offset is the distance from the real rsp up to the spill area. Before the reservation
    // is emitted the area lies 80 bytes below rsp, so the offset is negative.
    EXPECT_EQ(cg.stack_offset, -80);
    EXPECT_EQ(cg.pending_adjust, -80);
    EXPECT_EQ(cg.spill_slot(0), -80);  // below rsp before the reservation
    cg.push_reg(rbx);
    cg.push_reg(rbp);
    cg.push_reg(r12);
    // The first push flushes the reservation, which brings the offset from -80 to 0, and three
    // pushes of eight bytes then make 24.
    EXPECT_EQ(cg.stack_offset, 24);
    EXPECT_EQ(cg.spill_slot(0), 24);  // E - 80 wherever rsp stands
    // Slot k lies at stack_offset + 8 * k, here 24 + 72. Slot 9 is the last one: ten slots of
    // eight bytes fill the 80 bytes.
    EXPECT_EQ(cg.spill_slot(9), 96);
    cg.reserve(16);
    // The slot lies below everything reserved so far: 16 bytes were pending, eight more make -24.
    // The offset is relative to the rsp of this moment, so it has to be used before the next
    // flush.
    EXPECT_EQ(cg.reserve_slot(8), -24);
    // A scratch slot is taken below the pending reservation, -24 - 4 = -28, and unlike
    // reserve_slot it claims no room that a later call would have to remove.
    EXPECT_EQ(cg.scratch_slot(4), -28);
    // Reservations change only what is pending. As long as nothing is flushed rsp has not moved,
    // and the spill slots keep their offsets.
    EXPECT_EQ(cg.stack_offset, 24);

    expect_internal_error([&] { cg.leave_index(); }, "leaving an element number never entered");
}

// A call may overwrite the registers in which the routine received its own arguments, so they have
// to be copied before the first one. After it the context refuses to read them instead of
// generating code that picks up leftovers.
TEST(CodegenEncoding, ArgumentsAreReadOnlyBeforeTheFirstCall) {
    codegen cg;
    cg.reset();
    cg.call_abs(fake_fn, "", 0);
    expect_internal_error([&] { cg.load_arg(rbx, 0); }, "integer argument after a call");
    expect_internal_error([&] { cg.store_double_arg(0, rbp, 0); }, "double argument after a call");
    // The refusal lasts for one routine; reset makes the argument registers readable again.
    cg.reset();
    EXPECT_NO_THROW(cg.load_arg(rbx, 0));
}

// Arguments lie on the stack in eight-byte slots, the first at the lowest address. call_abs spills
// register operands, pads the stack to 16 bytes, flushes, and loads each slot into the next
// register of its kind as the string directs: i and p take integer registers, d takes xmm
// registers. The padding and argument bytes are not removed at once but left as a positive
// pending_adjust, to be merged with a later change.
TEST(CodegenEncoding, Calls) {
    check({
              {"no argument: the reservation carries the alignment",
               [](codegen& cg) {
                   // On entry the return address leaves rsp eight bytes off a 16-byte boundary.
                   // With the 80 bytes of the spill area that makes 88, so eight bytes of padding
                   // join the reservation in one add of -88 (A8).
                   cg.call_abs(fake_fn, "", 0);
                   EXPECT_EQ(cg.pending_adjust, 8);
               },
               "48 83 C4 A8 " + fake_call},
              {"two pushed integer arguments, already aligned",
               [](codegen& cg) {
                   // Return address 8, spill area 80, rbx 8 and arguments 16 make 112, a multiple
                   // of 16, so no padding is needed. The arguments are pushed last to first: the 1
                   // lies at [rsp] and goes to rdi, the 2 at [rsp + 8] to rsi.
                   cg.push_reg(rbx);
                   cg.push_imm(2);
                   cg.push_imm(1);
                   cg.call_abs(fake_fn, "ii", 16);
                   EXPECT_EQ(cg.pending_adjust, 16);
               },
               "48 83 C4 B0 53 68 02 00 00 00 68 01 00 00 00 48 8B 3C 24 48 8B 74 24 08 " + fake_call},
              {"one argument: padded below it",
               [](codegen& cg) {
                   // Here 8 + 80 + 8 + 8 = 104 needs eight bytes of padding. As the argument is
                   // already pushed, the padding goes below it, and the argument is read from [rsp
                   // + 8] instead of [rsp].
                   cg.push_reg(rbx);
                   cg.push_imm(1);
                   cg.call_abs(fake_fn, "p", 8);
                   EXPECT_EQ(cg.pending_adjust, 16);
               },
               "48 83 C4 B0 53 68 01 00 00 00 48 83 C4 F8 48 8B 7C 24 08 " + fake_call},
              {"deferred arguments and padding in one add",
               [](codegen& cg) {
                   // The argument is written at [rsp - 8] while its room is only pending. The call
                   // then moves rsp down by 16, eight for the argument and eight for padding, so
                   // the same bytes are at [rsp + 8] when xmm0 is loaded.
                   cg.push_reg(rbx);
                   const int at = cg.reserve_slot(8);
                   cg.emit(insn::op(0xDD, 3).mem(rsp, at));  // fstp qword: a double argument
                   cg.call_abs(fake_fn, "d", 8);
                   EXPECT_EQ(cg.pending_adjust, 16);
               },
               "48 83 C4 B0 53 DD 5C 24 F8 48 83 C4 F0 F2 0F 10 44 24 08 " + fake_call},
              {"integers and doubles take their own registers in order",
               [](codegen& cg) {
                   // Five integers and four doubles alternate, and each kind counts its registers
                   // separately, while the stack offset grows by eight for either kind. The total
                   // is 8 + 80 + 16 + 72 = 176, already aligned, so the only add is the 72 bytes
                   // of arguments.
                   cg.push_reg(rbx);
                   cg.push_reg(rbp);
                   cg.reserve(72);
                   cg.call_abs(fake_fn, "ididididi", 72);
               },
               "48 83 C4 B0 53 55 48 83 C4 B8 48 8B 3C 24 F2 0F 10 44 24 08 48 8B 74 24 10 F2 0F 10 4C 24 18 "
               "48 8B 54 24 20 F2 0F 10 54 24 28 48 8B 4C 24 30 F2 0F 10 5C 24 38 4C 8B 44 24 40 " +
                   fake_call},
              {"register operands are spilled before the call",
               [](codegen& cg) {
                   // The callee expects an empty x87 stack and may overwrite it, so both values go
                   // to their slots first: the top to slot 1 at -72, the deeper one to slot 0 at
                   // -80. These stores come before the add, hence the negative offsets.
                   load_one(cg);
                   load_one(cg);
                   cg.call_abs(fake_fn, "", 0);
                   EXPECT_EQ(cg.in_regs, 0);
                   EXPECT_EQ(cg.spilled, 2);
               },
               "D9 E8 D9 E8 DD 5C 24 B8 DD 5C 24 B0 48 83 C4 A8 " + fake_call},
              {"a double result through a scratch slot onto the x87 stack",
               [](codegen& cg) {
                   // The result arrives in xmm0, while operands live on the x87 stack, and there
                   // is no direct move between the two. It goes through memory at [rsp + 8]: 16
                   // bytes of padding and argument are waiting to be removed, and a scratch slot
                   // of eight ends just below that limit, 16 - 8.
                   cg.push_reg(rbx);
                   cg.push_imm(1);
                   cg.call_value(fake_fn, "i", 8);
                   EXPECT_EQ(cg.operands.size(), 1u);
                   EXPECT_EQ(cg.in_regs, 1);
                   // The register reserved for the load has become the operand counted above, so
                   // nothing is left in flight.
                   EXPECT_EQ(cg.reserved, 0);
               },
               "48 83 C4 B0 53 68 01 00 00 00 48 83 C4 F8 48 8B 7C 24 08 " + fake_call +
                   " F2 0F 11 44 24 08 DD 44 24 08"},
          },
          false);

    codegen cg;
    cg.reset();
    // A register reserved without push_result is a value still being made. It is not an operand
    // yet, so the call cannot spill it and has to refuse.
    cg.reserve_reg();
    expect_internal_error([&] { cg.call_abs(fake_fn, "", 0); }, "a value in flight at a call");
    cg.reset();
    // Integer arguments have six registers; a seventh would have to be passed on the stack, which
    // call_abs does not do.
    expect_internal_error([&] { cg.call_abs(fake_fn, "iiiiiii", 56); }, "seven integer arguments");
    cg.reset();
    expect_internal_error([&] { cg.call_abs(fake_fn, "x", 8); }, "unknown argument kind");
}

// Two ways to align the same call. In the double build codegen_align_call inserts the padding
// before the arguments are pushed; otherwise it returns 0 and call_abs pads below them.
TEST(CodegenEncoding, DoubleBuildPadsBeforeTheArguments) {
    codegen cg;
    cg.reset();
    cg.push_reg(rbx);
    const int pad = codegen_align_call(cg, 8);
    cg.push_imm(1);
    // The padding is passed as part of the argument bytes, so the call counts it for alignment and
    // for the later removal. Leaving it out would leave rsp eight bytes too low after the call in
    // the double build.
    cg.call_abs(fake_fn, "i", pad + 8);
#if ENGINE_DOUBLE_BUILD
    // 8 + 80 + 8 and the coming argument of 8 make 104, so eight bytes are missing. With them
    // above the argument, it stays at [rsp] and is loaded from there.
    EXPECT_EQ(pad, 8);
    EXPECT_EQ(hex(cg.code), "48 83 C4 B0 53 48 83 C4 F8 68 01 00 00 00 48 8B 3C 24 " + fake_call);
#else
    // The padding appears after the push instead, and the argument is loaded from [rsp + 8].
    EXPECT_EQ(pad, 0);
    EXPECT_EQ(hex(cg.code), "48 83 C4 B0 53 68 01 00 00 00 48 83 C4 F8 48 8B 7C 24 08 " + fake_call);
#endif
    EXPECT_EQ(cg.pending_adjust, 16);  // either way the call removes padding and argument
}

// Forward jumps are emitted in the size asked for and patched once their target, the current end
// of the code, is known. If a short one does not reach, it is widened in place, the code behind it
// moves up, and every other distance and label that spans the inserted bytes has to be corrected.
// The cases compare complete bytes, so a distance left uncorrected shows.
TEST(CodegenEncoding, Jumps) {
    const insn test_eax = insn::op(0x85, rax).rm(rax);
    check({
              {"short branch patched",
               [&](codegen& cg) {
                   // branch emits the comparison and the conditional jump and returns the jump's
                   // handle, not a code position; the handle stays valid when the jump moves. The
                   // distance counts from the end of the jump, so three no-ops give 03.
                   const int p = cg.branch(insn::op(0x3B, rax).mem(rbp, 8), insn::jcc(cc::b, false));
                   emit_nops(cg, 3);
                   cg.patch(p);
               },
               "3B 45 08 72 03 90 90 90"},
              {"near branch patched",
               [&](codegen& cg) {
                   // Register number 4 in a byte instruction without REX is ah, so this tests a
                   // bit of ah. A jump asked for as near stays near although its distance is only
                   // 1.
                   const int p = cg.branch(insn::op(0xF6, 0).rm(4).imm8(0x40), insn::jcc(cc::ne, true));
                   emit_nops(cg, 1);
                   cg.patch(p);
               },
               "F6 C4 40 0F 85 01 00 00 00 90"},
              {"short jump over 127 bytes stays short",
               [&](codegen& cg) {
                   // 127 is the largest forward distance a signed byte holds, so the two-byte form
                   // remains.
                   const int p = cg.emit_jump(insn::jmp(false));
                   emit_nops(cg, 127);
                   cg.patch(p);
               },
               "EB 7F" + nops(127)},
              {"short jump over 128 bytes becomes a 32-bit one",
               [&](codegen& cg) {
                   // One byte more and the jump grows from two bytes to five. Its distance stays
                   // 128, because it is measured from the end of the jump and the growth lies
                   // before that.
                   const int p = cg.emit_jump(insn::jmp(false));
                   emit_nops(cg, 128);
                   cg.patch(p);
               },
               "E9 80 00 00 00" + nops(128)},
              {"short conditional jump over 200 bytes becomes 0F 8x",
               [&](codegen& cg) {
                   // The conditional form grows by four bytes, from two to six, and keeps its
                   // condition: 74 becomes 0F 84.
                   const int p = cg.branch(test_eax, insn::jcc(cc::e, false));
                   emit_nops(cg, 200);
                   cg.patch(p);
               },
               "85 C0 0F 84 C8 00 00 00" + nops(200)},
              {"then and else",
               [&](codegen& cg) {
                   // jump_over ends the first branch: it emits the jump past the else, lands the
                   // pending branch behind that jump, and leaves the new jump's handle in p for
                   // join. The branch therefore skips the no-op and the two-byte jump, 3 bytes.
                   int p = cg.branch(test_eax, insn::jcc(cc::e, false));
                   emit_nops(cg, 1);
                   cg.jump_over(p, false);
                   emit_nops(cg, 1);
                   cg.join(p, false);
               },
               "85 C0 74 03 90 EB 01 90"},
              {"near then and else",
               [&](codegen& cg) {
                   // The jump over the else is emitted near like the branch it replaces, so the
                   // branch skips 1 + 5 = 6 bytes and the second jump takes the 32-bit form for a
                   // distance of 1.
                   int p = cg.branch(test_eax, insn::jcc(cc::e, true));
                   emit_nops(cg, 1);
                   cg.jump_over(p, false);
                   emit_nops(cg, 1);
                   cg.join(p, false);
               },
               "85 C0 0F 84 06 00 00 00 90 E9 01 00 00 00 90"},
              {"a long else widens the jump over it and moves the else's start",
               [&](codegen& cg) {
                   // At join the jump over the else grows from two bytes to five. The branch was
                   // patched earlier with distance 3, and its target now lies three bytes further
                   // on, so it has to be raised to 6 after the fact.
                   int p = cg.branch(test_eax, insn::jcc(cc::e, false));
                   emit_nops(cg, 1);
                   cg.jump_over(p, false);
                   emit_nops(cg, 200);
                   cg.join(p, false);
               },
               "85 C0 74 06 90 E9 C8 00 00 00" + nops(200)},
              {"a long then widens the branch and the jump over the else moves",
               [&](codegen& cg) {
                   // The branch has to skip 130 + 2 = 132 bytes (84) and is widened when jump_over
                   // patches it. By then the jump over the else has been emitted and moves by four
                   // bytes, so join has to find it at its new place.
                   int p = cg.branch(test_eax, insn::jcc(cc::e, false));
                   emit_nops(cg, 130);
                   cg.jump_over(p, false);
                   emit_nops(cg, 1);
                   cg.join(p, false);
               },
               "85 C0 0F 84 84 00 00 00" + nops(130) + " EB 01 90"},
              {"widening an outer jump keeps an inner one exact",
               [&](codegen& cg) {
                   // The inner jump is patched first and lies wholly inside the outer one.
                   // Widening the outer jump moves the inner jump and its target alike, so its
                   // distance stays 2, while the outer one covers 2 + 132 = 134 bytes (86).
                   const int outer = cg.emit_jump(insn::jcc(cc::e, false));
                   const int inner = cg.emit_jump(insn::jcc(cc::ne, false));
                   emit_nops(cg, 2);
                   cg.patch(inner);
                   emit_nops(cg, 130);
                   cg.patch(outer);
               },
               "0F 84 86 00 00 00 75 02" + nops(132)},
              {"short loop back",
               [&](codegen& cg) {
                   // The loop's target is already known, so loop_back picks the size at once. The
                   // way back covers the no-op, the three-byte comparison and the two-byte jump
                   // itself: -6, or FA.
                   const int l = cg.label();
                   emit_nops(cg, 1);
                   cg.loop_back(insn::op(0x3B, rax).mem(rbp, 16), l);
               },
               "90 3B 45 10 75 FA"},
              {"long loop back",
               [&](codegen& cg) {
                   // A short jump would have to go back 200 + 3 + 2 = 205 bytes, beyond -128. The
                   // near form is four bytes longer and goes back 209, written as 2F FF FF FF.
                   const int l = cg.label();
                   emit_nops(cg, 200);
                   cg.loop_back(insn::op(0x3B, rax).mem(rbp, 16), l);
               },
               nops(200).substr(1) + " 3B 45 10 0F 85 2F FF FF FF"},
              {"widening a jump over a loop keeps the loop and its label exact",
               [&](codegen& cg) {
                   // The label is placed behind a two-byte jump that patch later widens to five,
                   // which moves the label from 2 to 5. The first loop moves as a whole and keeps
                   // -5 (FB). The second loop_back comes after the widening and must use the moved
                   // label: 133 bytes of code, 2 of test and 6 of jump make -141, ending in 73.
                   const int p = cg.emit_jump(insn::jmp(false));
                   const int l = cg.label();
                   emit_nops(cg, 1);
                   cg.loop_back(test_eax, l);
                   emit_nops(cg, 128);
                   cg.patch(p);
                   cg.loop_back(test_eax, l);
               },
               "E9 85 00 00 00 90 85 C0 75 FB" + nops(128) + " 85 C0 0F 85 73 FF FF FF"},
          },
          true);

    // Misuse of handles and instructions, each reported as an internal error instead of code with
    // a wrong distance.
    codegen cg;
    cg.reset();
    cg.pending_adjust = cg.stack_offset = 0;
    const int p = cg.emit_jump(insn::jmp(false));
    // Consumes the handle: the jump now has its target, so the second patch below finds nothing
    // left to settle.
    cg.patch(p);
    expect_internal_error([&] { cg.patch(p); }, "patching twice");
    expect_internal_error([&] { cg.patch(7); }, "no such jump");
    expect_internal_error([&] { cg.emit_jump(insn::op(0x90)); }, "not a jump");
    expect_internal_error([&] { cg.loop_back(insn::op(0x90), 3); }, "no such label");
}

// Both paths of a conditional value have to end with the value in the same place. With true,
// jump_over and join first force the top operand into st(0), so the code behind the join sees one
// register operand whichever path ran.
TEST(CodegenEncoding, JumpOverAndJoinCarryTheValueInSt0) {
    codegen cg;
    cg.reset();
    cg.pending_adjust = cg.stack_offset = 0;
    int p = cg.branch(insn::op(0x85, rax).rm(rax), insn::jcc(cc::e, false));
    // Pushing a memory operand emits nothing; its load appears only when jump_over forces it. The
    // load therefore lies before the jump over the else, and the branch skips 3 + 2 = 5 bytes.
    cg.push_operand({operand::based, rbp, 8});
    cg.jump_over(p, true);  // fld [rbp + 8]
    // The else path starts from the state at the branch, without the value of the first path, so
    // the bookkeeping has to forget it here.
    EXPECT_EQ(cg.reserved, 0);
    EXPECT_TRUE(cg.operands.empty());
    cg.push_operand({operand::based, rbp, 16});
    cg.join(p, true);  // fld [rbp + 16]
    EXPECT_EQ(cg.in_regs, 1);
    EXPECT_EQ(cg.operands.size(), 1u);
    EXPECT_EQ(hex(cg.code), "85 C0 74 05 DD 45 08 EB 03 DD 45 10");
}

// Constants are addressed relative to the instruction pointer in a pool behind the code. The
// code's final size is unknown while instructions are emitted, so each field first counts as if
// the pool began at offset 0, and finish() adds the code size.
TEST(CodegenEncoding, ConstantPool) {
    codegen cg;
    cg.reset();
    const uint64_t two_and_half = 0x4004000000000000;  // 2.5
    const uint64_t three = 0x4008000000000000;
    cg.emit_const(insn::op(0xDD, 0), two_and_half);     // fld qword [pool + 0]
    cg.emit_const(insn::op(0xDC, 1), two_and_half);     // fmul qword [pool + 0]
    // The last argument is a byte offset into the constant. The 3.0 is the second pool entry, so
    // its high word lies at 8 + 4 = 12.
    cg.emit_const(insn::op(0x8B, rax), three, 4);       // mov eax, high word of 3.0
    cg.emit_const(insn::op(0x81, 7).imm32(5), three);  // cmp dword [pool + 8], 5: field before an immediate
    // The 2.5 is used twice and 3.0 twice, but equal bit patterns share one entry.
    ASSERT_EQ(cg.consts.size(), 2u);
    EXPECT_EQ(cg.consts[0], two_and_half);
    // Positions of the displacement fields in the code, not of the instructions. The provisional
    // values are target minus instruction end: 0 - 6 = -6, 0 - 12 = -12, 12 - 18 = -6 and 8 - 28 =
    // -20. The last one counts from behind its immediate, since the processor adds the address of
    // the next instruction.
    EXPECT_EQ(cg.relocs, (std::vector<int32_t>{2, 8, 14, 20}));
    // Fields are relative to the end of their instruction until finishing.
    EXPECT_EQ(hex(cg.code), "DD 05 FA FF FF FF DC 0D F4 FF FF FF 8B 05 FA FF FF FF 81 3D EC FF FF FF 05 00 00 00");

    std::unique_ptr<codebuf> buf = cg.finish();
    const uint8_t* b = buf->bytes();
    const size_t code_size = buf->code_size();
    // 28 bytes of instructions and the ret. Nothing was flushed, so no stack release is emitted.
    // The asserted sizes also bound the reads from the block below.
    ASSERT_EQ(code_size, 29u);  // with ret
    ASSERT_EQ(buf->pool_size(), 16u);
    // Each field now reaches its constant from the end of its instruction.
    struct Ref {
        int field, end, target;
    };
    // field is where the displacement lies, end the end of its instruction and target an offset in
    // the pool. For the first, -6 + 29 = 23, and 6 + 23 = 29 is the first byte behind the code.
    for (const Ref& r : std::vector<Ref>{{2, 6, 0}, {8, 12, 0}, {14, 18, 12}, {20, 28, 8}}) {
        int32_t d;
        // Copied bytewise because the field is not aligned.
        std::memcpy(&d, b + r.field, 4);
        EXPECT_EQ(r.end + d, static_cast<int>(code_size) + r.target) << "field at " << r.field;
    }
    uint64_t pool[2];
    std::memcpy(pool, b + code_size, 16);
    EXPECT_EQ(pool[0], two_and_half);
    EXPECT_EQ(pool[1], three);
}

// Values live in up to eight x87 registers and, beneath them, in spill slots numbered from the
// deepest value up. Operands in memory or the pool stay descriptions until something forces them
// into st(0).
TEST(CodegenEncoding, OperandStackCore) {
    codegen cg;
    cg.reset();
    for (int k = 0; k < 8; ++k) load_one(cg);
    EXPECT_EQ(cg.in_regs, 8);
    const size_t before = cg.code.size();
    // fdecstp turns the register stack so that the deepest value becomes st(0); fstp stores it at
    // rsp - 80 and its pop turns the stack back. The other seven keep their order and one register
    // is free.
    cg.reserve_reg();  // a ninth value: the deepest goes to slot 0
    EXPECT_EQ(hex(cg.code, before), "D9 F6 DD 5C 24 B0");
    EXPECT_EQ(cg.spilled, 1);
    EXPECT_EQ(cg.in_regs, 7);
    cg.reserved = 0;

    // Spilling stores the top into the highest new slot.
    cg.reset();
    // Values are stored from the top down because fstp can only pop st(0). The top goes to slot 2
    // at -64 and the deepest to slot 0 at -80, the same layout as when the deepest values are
    // spilled one by one.
    for (int k = 0; k < 3; ++k) load_one(cg);
    const size_t start = cg.code.size();
    cg.spill_all();
    EXPECT_EQ(hex(cg.code, start), "DD 5C 24 C0 DD 5C 24 B8 DD 5C 24 B0");
    // A spilled entry pops as its slot.
    operand o = cg.pop_operand();
    EXPECT_EQ(o.kind, operand::based);
    EXPECT_EQ(o.a, rsp);
    EXPECT_EQ(o.b, cg.spill_slot(2));

    // Forcing each kind into st(0).
    cg.reset();
    cg.pending_adjust = cg.stack_offset = 0;
    // The four are forced in reverse order of pushing, so the indexed load comes first in the code
    // and the constant last. The constant's field is -25 (E7), as its instruction ends at byte 25
    // and its pool entry is the first.
    cg.push_operand({operand::constant, 0, 0x3FF00000});
    cg.push_operand({operand::absolute, 0x1122334455667788, 0});
    cg.push_operand({operand::based, rbp, 24});
    cg.push_operand({operand::indexed, rax, rcx});
    for (int k = 0; k < 4; ++k) {
        cg.force_top();
        // force_top leaves its value as a reserved register. Clearing the count stands in for the
        // instruction that would use it up, so each round starts with nothing in flight.
        cg.reserved = 0;  // consumed
    }
    EXPECT_EQ(hex(cg.code), "DD 04 08 DD 45 18 49 BB 88 77 66 55 44 33 22 11 41 DD 03 DD 05 E7 FF FF FF");

    cg.reset();
    expect_internal_error([&] { cg.pop_operand(); }, "popping an empty stack");
    cg.reset();
    // Pushing does not look at the kind; it is only examined when the operand has to be turned
    // into an instruction, so the error comes from force_top.
    cg.push_operand({7, 0, 0});
    expect_internal_error([&] { cg.force_top(); }, "unknown operand kind");
    cg.reset();
    // This reservation stays open, since load_one reserves and pushes a register of its own.
    // spill_all can store only operands it knows, and a value in flight among them would end up in
    // the wrong slot.
    cg.reserve_reg();
    load_one(cg);
    expect_internal_error([&] { cg.spill_all(); }, "a value in flight above register operands");
}

// The limits a user's expression can reach, reported with a message of their own instead of the
// internal error: eight registers and ten slots while computing, and the ten slots alone at a
// call, where no value may stay in a register.
TEST(CodegenEncoding, ExpressionTooComplex) {
    codegen cg;
    cg.reset();
    // From the ninth load on, each reservation spills the deepest value, so ten loads fill slots 0
    // to 9. The next reservation would need an eleventh slot.
    for (int k = 0; k < 18; ++k) load_one(cg);  // 8 in registers, 10 spilled
    EXPECT_EQ(cg.spilled, 10);
    try {
        cg.reserve_reg();
        ADD_FAILURE() << "a nineteenth value fitted";
    } catch (const xerr& e) {
        EXPECT_STREQ(e.what(), "expression too complex");
    }
    cg.reset();
    // Three values are already spilled, and the eight in registers would need slots 3 to 10, one
    // more than there are. Between calls the same eleven values are no problem.
    for (int k = 0; k < 11; ++k) load_one(cg);  // 8 in registers, 3 spilled
    try {
        cg.spill_all();
        ADD_FAILURE() << "eleven live values at a call";
    } catch (const xerr& e) {
        EXPECT_STREQ(e.what(), "expression too complex");
    }
}

// finish() gives back everything between rsp and the routine's entry in one add, then returns. If
// nothing was flushed, rsp has not moved and the ret stands alone.
TEST(CodegenEncoding, FinishEpilogue) {
    check({
              {"a routine that never pushes has no reservation", [](codegen& cg) { cg.finish(); }, "C3"},
              {"saved registers: reservation before, release after",
               [](codegen& cg) {
                   // Registers have to be popped in reverse order before finishing; what then
                   // remains is the spill area, released by an add of 80 (50).
                   cg.push_reg(rbx);
                   cg.push_reg(rbp);
                   cg.pop_reg(rbp);
                   cg.pop_reg(rbx);
                   cg.finish();
               },
               "48 83 C4 B0 53 55 5D 5B 48 83 C4 50 C3"},
              {"pending argument removal is covered by the release",
               [](codegen& cg) {
                   // The call leaves eight bytes of padding pending. They are merged with the 80
                   // of the spill area into one add of 88 (58).
                   cg.call_abs(fake_fn, "", 0);
                   cg.finish();
               },
               "48 83 C4 A8 " + fake_call + " 48 83 C4 58 C3"},
          },
          false);

    // States in which the generator lost track of something. Each one alone has to stop finish()
    // from handing out a routine.
    struct Leftover {
        const char* what;
        std::function<void(codegen&)> make;
    };
    for (const Leftover& l : std::vector<Leftover>{
             {"an operand", [](codegen& cg) { cg.push_operand({operand::based, rbp, 0}); }},
             {"an open element number", [](codegen& cg) { cg.enter_index(); }},
             {"a spilled value", [](codegen& cg) { cg.spilled = 1; }},
             {"a register value", [](codegen& cg) { cg.in_regs = 1; }},
             {"a reserved register", [](codegen& cg) { cg.reserve_reg(); }},
             {"an unpatched jump", [](codegen& cg) { cg.emit_jump(insn::jmp(true)); }},
         }) {
        codegen cg;
        cg.reset();
        l.make(cg);
        // The context is new for every entry, so the error can come only from the leftover named
        // in the message.
        expect_internal_error([&] { cg.finish(); }, l.what);
    }
}

// cut_back returns the code to an earlier length so that another way of generating the same thing
// can be tried. Relocations and jumps recorded behind the mark have to go with the bytes, or
// finishing would write into whatever replaced them.
TEST(CodegenEncoding, CutBackDropsAFailedAttempt) {
    codegen cg;
    cg.reset();
    cg.push_reg(rbx);
    // The push comes before the mark, so the attempt itself changes no stack state and may be
    // taken back.
    const size_t mark = cg.code.size();
    cg.emit(insn::opr(0xB8, rax).imm32(1));
    cg.emit_const(insn::op(0xDD, 0), 0x3FF0000000000000);
    cg.emit_jump(insn::jmp(false));
    cg.cut_back(mark);
    EXPECT_EQ(cg.code.size(), mark);
    EXPECT_TRUE(cg.relocs.empty());
    EXPECT_NO_THROW(cg.finish());  // the dropped jump is not left unpatched

    cg.reset();
    const size_t start = cg.code.size();
    // This push lies behind the mark and flushes the reservation as well. Dropping its bytes while
    // stack_offset and pending_adjust kept their new values would put every later slot offset
    // wrong, so the cut is refused.
    cg.push_reg(rbx);
    expect_internal_error([&] { cg.cut_back(start); }, "taking back a stack change");

    // Code behind which another path joins (the end of an IF) belongs to
    // that path too.
    cg.reset();
    cg.pending_adjust = cg.stack_offset = 0;
    const int over = cg.emit_jump(insn::jmp(false));
    // The patched jump lands two bytes behind this position. Cutting back to here would remove its
    // target.
    const size_t load = cg.code.size();
    emit_nops(cg, 2);
    cg.patch(over);
    EXPECT_FALSE(cg.can_cut_back(load));
    expect_internal_error([&] { cg.cut_back(load); }, "taking back code where a jump lands");
    // A label counts like a landing jump. Here both stand at the very end of the code, so not even
    // the last byte may be cut.
    cg.label();
    EXPECT_FALSE(cg.can_cut_back(cg.code.size() - 1));
}

// Whoever keeps a value in a register or on the stack while other code is
// generated holds it; code that would overwrite it fails to generate.
TEST(CodegenEncoding, HeldRegistersAndSlotsAreNotClobbered) {
    // All lambdas share this context by reference; the loop below resets it before each of them,
    // which also drops claims and held values left by the failed case before.
    codegen cg;
    // Each function sets up a holder and then performs the operation that clashes with it. Any
    // internal error inside satisfies the check, so the steps before the last have to be valid by
    // themselves.
    const std::vector<std::pair<const char*, std::function<void()>>> clashes = {
        {"a second holder", [&] { cg.claims.claim(r13, register_claims::walk), cg.claims.claim(r13, register_claims::walk); }},
        {"a release by another holder",
         [&] { cg.claims.claim(r12, register_claims::element_pointer), cg.claims.release(r12, register_claims::walk); }},
        {"a call while a loop holds rcx",
         [&] { cg.claims.claim(rcx, register_claims::whole_array), cg.call_abs(fake_fn, "", 0); }},
        {"a library call while a loop holds rdx",
         [&] {
             // The argument is in st(0), as the library call expects, so the claim on rdx is the
             // only thing in its way.
             cg.claims.claim(rdx, register_claims::whole_array);
             load_one(cg);
             cg.force_top();
             cg.call_library(fake_fn);
         }},
        {"min's status word while a loop holds rax",
         [&] {
             // The comparison reads the x87 status word through ax, which would destroy a loop's
             // value in rax.
             cg.claims.claim(rax, register_claims::whole_array);
             load_one(cg);
             load_one(cg);
             cg.min();
         }},
        {"a claim left at the routine's end", [&] { cg.claims.claim(r15, register_claims::loop_index), cg.finish(); }},
        {"a held value popped where the stack moved", [&] { cg.push_held(rax), cg.push_reg(rbx), cg.pop_held(rcx); }},
        {"a held value left at the routine's end", [&] { cg.push_held(rax), cg.finish(); }},
        {"a scratch slot reaching into a held value",
         [&] {
             // The held value occupies the eight bytes at rsp. With 16 bytes pending for removal,
             // the scratch slot would be placed at 16 - 8 = 8, no longer below the held value, so
             // it is refused.
             cg.push_held(rax);
             cg.pending_adjust = 16;
             cg.scratch_slot(8);
         }},
        {"paths joining with different operand stacks",
         [&] {
             cg.pending_adjust = cg.stack_offset = 0;
             // The operand stack as it stands here, empty, is what both paths have to return to
             // apart from the one value they hand over in st(0).
             int jump = cg.branch(insn::op(0x85, rax).rm(rax), insn::jcc(cc::e, false));
             cg.push_const(1.0);
             cg.push_const(2.0);
             cg.jump_over(jump, true);  // a THEN branch that leaves a second value behind
         }},
        {"paths joining with different stacks",
         [&] {
             // The jump remembers the stack at this point. Falling through reaches the target with
             // rbx pushed, jumping reaches it without, so no single set of offsets would be right
             // behind the patch.
             const int jump = cg.emit_jump(insn::jcc(cc::e, false));
             cg.push_reg(rbx);
             cg.patch(jump);
         }},
        {"an unbalanced loop body",
         [&] {
             // The body leaves one value more than it found. Every turn would push another, so the
             // state at loop_back has to equal the state at the label.
             const int top = cg.label();
             load_one(cg);
             cg.loop_back(insn::op(0x85, rax).rm(rax), top);
         }},
    };
    for (const auto& c : clashes) {
        cg.reset();
        expect_internal_error(c.second, c.first);
    }

    // What a loop holds in callee-saved registers survives calls, and
    // released registers are free again.
    cg.reset();
    // r12 and r15 are callee-saved, so the call below keeps them, in contrast to rcx and rdx in
    // the clashes above.
    cg.claims.claim(r12, register_claims::element_pointer);
    cg.claims.claim(r15, register_claims::loop_index);
    EXPECT_NO_THROW(cg.call_abs(fake_fn, "", 0));
    cg.claims.release(r12, register_claims::element_pointer);
    cg.claims.release(r15, register_claims::loop_index);
    // Claimed after the call: the same register would have made call_abs fail while held.
    cg.claims.claim(rcx, register_claims::whole_array);
    cg.claims.release(rcx, register_claims::whole_array);
    cg.push_held(rax);
    cg.push_reg(rbx);
    // The push of rbx put eight bytes below the held value, so it is now read at [rsp + 8]. The
    // offset follows rsp and has to be asked for again after each stack change.
    EXPECT_EQ(cg.held_slot(), 8);
    // The held value can be popped only when rsp is back where push_held left it, so rbx has to go
    // first.
    cg.pop_reg(rbx);
    cg.pop_held(rcx);
    // Succeeds only because every claim was released and the held value was popped; either one
    // left over would be an internal error here.
    EXPECT_NO_THROW(cg.finish());
}
