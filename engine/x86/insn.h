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
//   no_op(length)              one no-op of 1 to 8 bytes (padding before a loop)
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
#include <cstring>

#include "x86/codegen_error.h"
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
    uint8_t vex_map = 0;  // 0 without a VEX prefix, else its map (1: 0F, 2: 0F 38, 3: 0F 3A)
    bool vex_l = false;   // 256-bit registers
    uint8_t vvvv = 0;     // the VEX form's first source register

    // The builders are defined here, inline: the code generator builds
    // every instruction it emits through them, most from a constant row, so
    // that the record is put together at compile time where it can be.
    static insn of(const x86::opcode& row, int reg = 0);
    static insn op(uint8_t opcode, int reg = 0);
    static insn op2(uint8_t opcode, uint8_t opcode2, int reg = 0);
    static insn opr(uint8_t opcode, int reg);
    static insn jcc(int cond, bool near);
    static insn jmp(bool near);
    static insn no_op(int length);

    insn& wide() {
        rex |= REX_W;
        return *this;
    }
    insn& prefix(uint8_t byte) {
        legacy = byte;
        return *this;
    }
    insn& rm(int reg);
    insn& mem(int base, int32_t d);
    insn& mem(int base, int index, int scale, int32_t d);
    insn& rip(int32_t pool_offset);
    insn& imm8(int v) { return immediate(v, IMM8); }
    insn& imm32(int32_t v) { return immediate(v, IMM32); }
    insn& imm64(int64_t v) { return immediate(v, IMM64); }
    insn& src(int reg) {
        vvvv = static_cast<uint8_t>(reg & 15);
        return *this;
    }

    // The longest encoding of a record.
    static const int max_length = 24;
    // Writes the encoded bytes to out (room for max_length) and returns
    // their length; disp_at is where the displacement field starts (-1
    // without one). Inline, so that where the record is known while the
    // generator is compiled (nearly every instruction it emits comes from
    // a constant row) the encoding folds down to the fields that vary.
    [[gnu::always_inline]] int encode_to(uint8_t* out, int& disp_at) const;

    // The encoded bytes: length, and where the displacement field starts
    // (-1 without one).
    struct bytes {
        uint8_t b[max_length];
        int length;
        int disp_at;
    };
    bytes encode() const {
        bytes out;
        out.length = encode_to(out.b, out.disp_at);
        return out;
    }

private:
    // Takes the fields by value: a record whose address is never taken
    // stays in registers, and its encoding folds where it is known.
    static uint8_t* put_vex(uint8_t* p, uint8_t legacy, uint8_t rex, uint8_t map, bool l, uint8_t vvvv);
    // The low bytes of v, least significant first: the processor's own
    // order, so a copy of the value's first bytes.
    template <class T>
    static uint8_t* put(uint8_t* p, int64_t v) {
        const T low = static_cast<T>(v);
        std::memcpy(p, &low, sizeof low);
        return p + sizeof low;
    }
    insn& immediate(int64_t v, uint16_t kind) {
        imm = v;
        flags |= kind;
        return *this;
    }
    // The displacement part of a memory operand: none, 8 or 32 bits. A base
    // whose low bits are 5 (rbp, r13) has no form without displacement: mod
    // 00 with r/m 101 means RIP-relative, and as a SIB base it means no base.
    void set_disp(int base, int32_t d) {
        disp = d;
        if (!x86::fits8(d)) {
            modrm |= 0x80;
            flags |= DISP32;
        } else if (d != 0 || (base & 7) == 5) {
            modrm |= 0x40;
            flags |= DISP8;
        }
    }
};

inline insn insn::op(uint8_t opcode, int reg) {
    insn i;
    i.opcode = opcode;
    i.modrm = static_cast<uint8_t>((reg & 7) << 3);
    if (reg & 8) i.rex |= REX_R;
    return i;
}

inline insn insn::op2(uint8_t opcode, uint8_t opcode2, int reg) {
    insn i = op(opcode, reg);
    i.opcode2 = opcode2;
    i.flags |= OPCODE2;
    return i;
}

inline insn insn::opr(uint8_t opcode, int reg) {
    insn i;
    i.opcode = static_cast<uint8_t>(opcode + (reg & 7));
    if (reg & 8) i.rex |= REX_B;
    return i;
}

// Always inlined: the row is a constant at nearly every call, and its
// switch then folds away.
[[gnu::always_inline]] inline insn insn::of(const x86::opcode& row, int reg) {
    const int field = row.ext >= 0 ? row.ext : reg;
    insn i;
    switch (row.kind) {
    case x86::form::modrm:
        i = op(row.byte1, field);
        break;
    case x86::form::two_byte:
        i = op2(row.byte1, row.byte2, field);
        break;
    case x86::form::x87_pair:
        i = op2(row.byte1, static_cast<uint8_t>(row.byte2 + reg));
        break;
    case x86::form::reg_in_opcode:
        i = opr(row.byte1, reg);
        break;
    case x86::form::plain:
        i = op(row.byte1);
        break;
    case x86::form::vex128:
    case x86::form::vex256:
        i = op(row.byte2, field);
        i.vex_map = row.byte1 == 0x38 ? 2 : row.byte1 == 0x3A ? 3 : 1;
        i.vex_l = row.kind == x86::form::vex256;
        break;
    }
    if (row.prefix) i.prefix(row.prefix);
    return i;
}

inline insn insn::jcc(int cond, bool near) {
    using namespace x86;
    if (near) return op2(op::JCC_NEAR.byte1, static_cast<uint8_t>(op::JCC_NEAR.byte2 + (cond & 15))).imm32(0);
    return op(static_cast<uint8_t>(op::JCC_SHORT.byte1 + (cond & 15))).imm8(0);
}

inline insn insn::jmp(bool near) {
    using namespace x86;
    return near ? of(op::JMP_NEAR).imm32(0) : of(op::JMP_SHORT).imm8(0);
}

// nop and 66 nop, then nop with a memory operand (never accessed) in
// growing encodings: the forms processors decode as one instruction.
inline insn insn::no_op(int length) {
    using namespace x86;
    switch (length) {
    case 1: return of(op::NOP);
    case 2: return of(op::NOP).prefix(0x66);
    case 3: return of(op::NOP_RM).mem(rax, 0);
    case 4: return of(op::NOP_RM).mem(rax, 8);
    case 5: return of(op::NOP_RM).mem(rax, rax, 1, 8);
    case 6: return of(op::NOP_RM).prefix(0x66).mem(rax, rax, 1, 8);
    case 7: return of(op::NOP_RM).mem(rax, 256);
    case 8: return of(op::NOP_RM).mem(rax, rax, 1, 256);
    default: internal_codegen_error();
    }
}

inline insn& insn::rm(int reg) {
    modrm |= static_cast<uint8_t>(0xC0 | (reg & 7));
    if (reg & 8) rex |= REX_B;
    flags |= MODRM;
    return *this;
}

inline insn& insn::mem(int base, int32_t d) {
    modrm |= static_cast<uint8_t>(base & 7);
    if (base & 8) rex |= REX_B;
    flags |= MODRM;
    if ((base & 7) == 4) {  // rsp, r12: r/m 100 announces a SIB byte
        sib = 0x24;
        flags |= SIB;
    }
    set_disp(base, d);
    return *this;
}

inline insn& insn::mem(int base, int index, int scale, int32_t d) {
    int bits = scale == 1 ? 0 : scale == 2 ? 1 : scale == 4 ? 2 : scale == 8 ? 3 : -1;
    if (bits < 0 || index == x86::rsp) internal_codegen_error();
    modrm |= 0x04;
    sib = static_cast<uint8_t>(bits << 6 | (index & 7) << 3 | (base & 7));
    if (index & 8) rex |= REX_X;
    if (base & 8) rex |= REX_B;
    flags |= MODRM | SIB;
    set_disp(base, d);
    return *this;
}

inline insn& insn::rip(int32_t pool_offset) {
    modrm |= 0x05;
    disp = pool_offset;
    flags |= MODRM | DISP32 | RIPREL;
    return *this;
}

inline int insn::encode_to(uint8_t* out, int& disp_at) const {
    // The fields are read once, before any byte is written: a byte store
    // may alias the record as far as the compiler knows, and would make it
    // read every field again after each store.
    const uint16_t f = flags;
    const uint8_t fields[] = {legacy, rex, opcode, opcode2, modrm, sib};
    const int32_t d = disp;
    const int64_t v = imm;
    uint8_t* p = out;
    disp_at = -1;
    if (vex_map) {
        p = put_vex(p, fields[0], fields[1], vex_map, vex_l, vvvv);
    } else {
        if (fields[0]) *p++ = fields[0];
        if (fields[1]) *p++ = static_cast<uint8_t>(0x40 | fields[1]);
    }
    *p++ = fields[2];
    if (f & OPCODE2) *p++ = fields[3];
    if (f & MODRM) {
        *p++ = fields[4];
        if (f & SIB) *p++ = fields[5];
        if (f & (DISP8 | DISP32)) {
            disp_at = static_cast<int>(p - out);
            p = (f & DISP32) ? put<int32_t>(p, d) : put<int8_t>(p, d);
        }
    }
    if (f & IMM64) p = put<int64_t>(p, v);
    else if (f & IMM32) p = put<int32_t>(p, v);
    else if (f & IMM8) p = put<int8_t>(p, v);
    return static_cast<int>(p - out);
}

// Whether two records are the same instruction, field by field.
bool operator==(const insn& a, const insn& b);
inline bool operator!=(const insn& a, const insn& b) { return !(a == b); }
