#pragma once
// One x86-64 instruction before encoding, and its encoding into bytes.
//
// A record is started from a row of the opcode table (x86/opcodes.h) and,
// for a form whose ModRM reg field names a register, that register; then
// completed by chaining:
//
//   insn::of(op::FLD_M64).mem(x86::rbp, 16)              fld qword [rbp + 16]
//   insn::of(op::MOV_R_RM, x86::rax).wide().mem(x86::r11, 0)   mov rax, [r11]
//   insn::of(op::ADD_R_RM, x86::rax).rm(x86::rcx)        add eax, ecx
//   insn::of(op::ADD_RM_IMM8).rm(x86::rax).imm8(-8)      add eax, -8
//   insn::of(op::FADDP)                                  faddp (no ModRM)
//   insn::of(op::FLD_STI, 2)                             fld st(2)
//   insn::of(op::PUSH_R, x86::r13)                       push r13 (register in the opcode)
//   insn::of(op::FADD_M64).rip(offset)                   fadd qword [constant pool + offset]
//
// Builders:
//   of(row, reg)               the row's opcode, extension and prefix; reg is
//                              the register of the reg field, of the opcode
//                              (reg_in_opcode) or the x87 register (x87_pair)
//   op(opcode, reg)            one-byte opcode, reg field = reg (REX.R for r8..r15)
//   op2(opcode, opcode2, reg)  two-byte opcode (0x0F xx, or an x87 register form)
//   opr(opcode, reg)           opcode + low bits of reg (REX.B for r8..r15)
//   jcc(cond, near), jmp(near) a jump with displacement 0, for codegen's jump list
//   wide()                     REX.W: 64-bit operand size (every pointer operation)
//   prefix(byte)               a legacy prefix emitted first (0xF2 for movsd, 0x66)
//   rm(reg)                    register operand: mod 11
//   mem(base, disp)            [base + disp]: no displacement when it is 0 (except
//                              rbp/r13), 8 bits in -128..127, else 32; rsp/r12
//                              carry the SIB byte 0x24
//   mem(base, index, scale, disp)  [base + index * scale + disp] through a SIB byte
//   rip(pool_offset)           a double in the routine's constant pool, addressed
//                              RIP-relative; codegen::emit records the relocation
//   imm8 / imm32 / imm64       immediates
//   src(reg)                   a VEX form's first source register (VEX.vvvv):
//                              insn::of(op::VADDPD_Y_Y_YM, 1).src(2).rm(3) is
//                              vaddpd ymm1, ymm2, ymm3
// Records are plain values; mistakes in a record (an index of rsp, a scale
// other than 1, 2, 4, 8) raise "internal code generator error".
#include <cstdint>

#include "x86/opcodes.h"

namespace x86 {
// The processor's register numbers; 8..15 need a REX bit.
enum reg : int {
    rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi, r8, r9, r10, r11, r12, r13, r14, r15
};

// Condition codes: the low nibble of jcc (0x70 + cc, 0x0F 0x80 + cc).
namespace cc {
enum cond : int { o, no, b, ae, e, ne, be, a, s, ns, p, np, l, ge, le, g };
}

// Whether a displacement or immediate fits the 8-bit form.
inline bool fits8(int64_t v) { return v >= -128 && v <= 127; }

// The System V integer argument registers, in order (n from 0 to 5).
inline int int_arg(int n) {
    static const int regs[6] = {rdi, rsi, rdx, rcx, r8, r9};
    return regs[n];
}
}  // namespace x86

struct insn {
    // Which optional parts are emitted.
    enum : uint16_t {
        OPCODE2 = 0x01,
        MODRM = 0x02,
        SIB = 0x04,
        DISP8 = 0x08,
        DISP32 = 0x10,
        IMM8 = 0x20,
        IMM32 = 0x40,
        IMM64 = 0x80,
        RIPREL = 0x100,  // disp is an offset into the constant pool
    };
    // REX bits; the prefix byte is 0x40 | rex, emitted when rex is not 0.
    enum : uint8_t { REX_W = 0x08, REX_R = 0x04, REX_X = 0x02, REX_B = 0x01 };

    uint16_t flags = 0;
    uint8_t legacy = 0;  // legacy prefix, 0 for none; in a VEX form its pp field
    uint8_t rex = 0;
    uint8_t opcode = 0;
    uint8_t opcode2 = 0;
    uint8_t modrm = 0;
    uint8_t sib = 0;
    int32_t disp = 0;
    int64_t imm = 0;
    uint8_t vex_map = 0;  // 0 without a VEX prefix, else its map (1: 0F, 2: 0F 38)
    bool vex_l = false;   // 256-bit registers
    uint8_t vvvv = 0;     // the VEX form's first source register

    static insn of(const x86::opcode& row, int reg = 0);
    static insn op(uint8_t opcode, int reg = 0);
    static insn op2(uint8_t opcode, uint8_t opcode2, int reg = 0);
    static insn opr(uint8_t opcode, int reg);
    static insn jcc(int cond, bool near);
    static insn jmp(bool near);

    insn& wide();
    insn& prefix(uint8_t byte);
    insn& rm(int reg);
    insn& mem(int base, int32_t d);
    insn& mem(int base, int index, int scale, int32_t d);
    insn& rip(int32_t pool_offset);
    insn& imm8(int v);
    insn& imm32(int32_t v);
    insn& imm64(int64_t v);
    insn& src(int reg);

    // The encoded bytes: length, and where the displacement field starts
    // (-1 without one).
    struct bytes {
        uint8_t b[24];
        int length;
        int disp_at;
    };
    bytes encode() const;
};

// Whether two records are the same instruction, field by field.
bool operator==(const insn& a, const insn& b);
inline bool operator!=(const insn& a, const insn& b) { return !(a == b); }
