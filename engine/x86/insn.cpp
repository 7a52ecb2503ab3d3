// Building instruction records and encoding them into bytes.
#include "x86/insn.h"

#include "x86/codegen_error.h"

namespace {

// The displacement part of a memory operand: none, 8 or 32 bits. A base whose
// low bits are 5 (rbp, r13) has no form without displacement: mod 00 with
// r/m 101 means RIP-relative, and as a SIB base it means no base.
void set_disp(insn& i, int base, int32_t d) {
    i.disp = d;
    if (!x86::fits8(d)) {
        i.modrm |= 0x80;
        i.flags |= insn::DISP32;
    } else if (d != 0 || (base & 7) == 5) {
        i.modrm |= 0x40;
        i.flags |= insn::DISP8;
    }
}

void put(insn::bytes& out, int64_t v, int n) {
    for (int k = 0; k < n; ++k) out.b[out.length++] = static_cast<uint8_t>(v >> (8 * k));
}

}  // namespace

insn insn::of(const x86::opcode& row, int reg) {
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
        i.vex_map = row.byte1 == 0x38 ? 2 : 1;
        i.vex_l = row.kind == x86::form::vex256;
        break;
    }
    if (row.prefix) i.prefix(row.prefix);
    return i;
}

insn insn::op(uint8_t opcode, int reg) {
    insn i;
    i.opcode = opcode;
    i.modrm = static_cast<uint8_t>((reg & 7) << 3);
    if (reg & 8) i.rex |= REX_R;
    return i;
}

insn insn::op2(uint8_t opcode, uint8_t opcode2, int reg) {
    insn i = op(opcode, reg);
    i.opcode2 = opcode2;
    i.flags |= OPCODE2;
    return i;
}

insn insn::opr(uint8_t opcode, int reg) {
    insn i;
    i.opcode = static_cast<uint8_t>(opcode + (reg & 7));
    if (reg & 8) i.rex |= REX_B;
    return i;
}

insn insn::jcc(int cond, bool near) {
    using namespace x86;
    if (near) return op2(op::JCC_NEAR.byte1, static_cast<uint8_t>(op::JCC_NEAR.byte2 + (cond & 15))).imm32(0);
    return op(static_cast<uint8_t>(op::JCC_SHORT.byte1 + (cond & 15))).imm8(0);
}

insn insn::jmp(bool near) {
    using namespace x86;
    return near ? of(op::JMP_NEAR).imm32(0) : of(op::JMP_SHORT).imm8(0);
}

insn& insn::wide() {
    rex |= REX_W;
    return *this;
}

insn& insn::prefix(uint8_t byte) {
    legacy = byte;
    return *this;
}

insn& insn::rm(int reg) {
    modrm |= static_cast<uint8_t>(0xC0 | (reg & 7));
    if (reg & 8) rex |= REX_B;
    flags |= MODRM;
    return *this;
}

insn& insn::mem(int base, int32_t d) {
    modrm |= static_cast<uint8_t>(base & 7);
    if (base & 8) rex |= REX_B;
    flags |= MODRM;
    if ((base & 7) == 4) {  // rsp, r12: r/m 100 announces a SIB byte
        sib = 0x24;
        flags |= SIB;
    }
    set_disp(*this, base, d);
    return *this;
}

insn& insn::mem(int base, int index, int scale, int32_t d) {
    int bits = scale == 1 ? 0 : scale == 2 ? 1 : scale == 4 ? 2 : scale == 8 ? 3 : -1;
    if (bits < 0 || index == x86::rsp) internal_codegen_error();
    modrm |= 0x04;
    sib = static_cast<uint8_t>(bits << 6 | (index & 7) << 3 | (base & 7));
    if (index & 8) rex |= REX_X;
    if (base & 8) rex |= REX_B;
    flags |= MODRM | SIB;
    set_disp(*this, base, d);
    return *this;
}

insn& insn::rip(int32_t pool_offset) {
    modrm |= 0x05;
    disp = pool_offset;
    flags |= MODRM | DISP32 | RIPREL;
    return *this;
}

insn& insn::imm8(int v) {
    imm = v;
    flags |= IMM8;
    return *this;
}

insn& insn::imm32(int32_t v) {
    imm = v;
    flags |= IMM32;
    return *this;
}

insn& insn::imm64(int64_t v) {
    imm = v;
    flags |= IMM64;
    return *this;
}

insn& insn::src(int reg) {
    vvvv = static_cast<uint8_t>(reg & 15);
    return *this;
}

namespace {

// The VEX prefix in place of the legacy prefix, REX and the 0x0F escape:
// two bytes where REX.X, REX.B and REX.W are clear and the map is 0F,
// three otherwise. R, X, B and vvvv are stored inverted.
void put_vex(insn::bytes& out, const insn& i) {
    const int pp = i.legacy == 0x66 ? 1 : i.legacy == 0xF3 ? 2 : i.legacy == 0xF2 ? 3 : 0;
    const int tail = (~i.vvvv & 15) << 3 | (i.vex_l ? 4 : 0) | pp;
    const int r = (i.rex & insn::REX_R) ? 0 : 0x80;
    if (!(i.rex & (insn::REX_X | insn::REX_B | insn::REX_W)) && i.vex_map == 1) {
        out.b[out.length++] = 0xC5;
        out.b[out.length++] = static_cast<uint8_t>(r | tail);
        return;
    }
    out.b[out.length++] = 0xC4;
    out.b[out.length++] = static_cast<uint8_t>(r | ((i.rex & insn::REX_X) ? 0 : 0x40) |
                                               ((i.rex & insn::REX_B) ? 0 : 0x20) | i.vex_map);
    out.b[out.length++] = static_cast<uint8_t>(((i.rex & insn::REX_W) ? 0x80 : 0) | tail);
}

}  // namespace

insn::bytes insn::encode() const {
    bytes out;
    out.length = 0;
    out.disp_at = -1;
    if (vex_map) {
        put_vex(out, *this);
    } else {
        if (legacy) out.b[out.length++] = legacy;
        if (rex) out.b[out.length++] = static_cast<uint8_t>(0x40 | rex);
    }
    out.b[out.length++] = opcode;
    if (flags & OPCODE2) out.b[out.length++] = opcode2;
    if (flags & MODRM) {
        out.b[out.length++] = modrm;
        if (flags & SIB) out.b[out.length++] = sib;
        if (flags & (DISP8 | DISP32)) {
            out.disp_at = out.length;
            put(out, disp, (flags & DISP32) ? 4 : 1);
        }
    }
    if (flags & IMM64) put(out, imm, 8);
    else if (flags & (IMM8 | IMM32)) put(out, imm, (flags & IMM32) ? 4 : 1);
    return out;
}

bool operator==(const insn& a, const insn& b) {
    return a.flags == b.flags && a.legacy == b.legacy && a.rex == b.rex && a.opcode == b.opcode &&
           a.opcode2 == b.opcode2 && a.modrm == b.modrm && a.sib == b.sib && a.disp == b.disp && a.imm == b.imm &&
           a.vex_map == b.vex_map && a.vex_l == b.vex_l && a.vvvv == b.vvvv;
}
