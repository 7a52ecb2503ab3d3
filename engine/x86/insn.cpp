// Encoding instruction records into bytes.
#include "x86/insn.h"

#include <cstring>

namespace {

// The VEX prefix in place of the legacy prefix, REX and the 0x0F escape:
// two bytes where REX.X, REX.B and REX.W are clear and the map is 0F,
// three otherwise. R, X, B and vvvv are stored inverted.
uint8_t* put_vex(uint8_t* p, const insn& i) {
    const int pp = i.legacy == 0x66 ? 1 : i.legacy == 0xF3 ? 2 : i.legacy == 0xF2 ? 3 : 0;
    const int tail = (~i.vvvv & 15) << 3 | (i.vex_l ? 4 : 0) | pp;
    const int r = (i.rex & insn::REX_R) ? 0 : 0x80;
    if (!(i.rex & (insn::REX_X | insn::REX_B | insn::REX_W)) && i.vex_map == 1) {
        *p++ = 0xC5;
        *p++ = static_cast<uint8_t>(r | tail);
        return p;
    }
    *p++ = 0xC4;
    *p++ = static_cast<uint8_t>(r | ((i.rex & insn::REX_X) ? 0 : 0x40) | ((i.rex & insn::REX_B) ? 0 : 0x20) | i.vex_map);
    *p++ = static_cast<uint8_t>(((i.rex & insn::REX_W) ? 0x80 : 0) | tail);
    return p;
}

// The low 1, 4 or 8 bytes of v, least significant first: the processor's
// own order, so a copy of the value's first bytes.
template <class T>
uint8_t* put(uint8_t* p, int64_t v) {
    const T low = static_cast<T>(v);
    std::memcpy(p, &low, sizeof low);
    return p + sizeof low;
}

}  // namespace

int insn::encode_to(uint8_t* out, int& disp_at) const {
    uint8_t* p = out;
    disp_at = -1;
    if (vex_map) {
        p = put_vex(p, *this);
    } else {
        if (legacy) *p++ = legacy;
        if (rex) *p++ = static_cast<uint8_t>(0x40 | rex);
    }
    *p++ = opcode;
    if (flags & OPCODE2) *p++ = opcode2;
    if (flags & MODRM) {
        *p++ = modrm;
        if (flags & SIB) *p++ = sib;
        if (flags & (DISP8 | DISP32)) {
            disp_at = static_cast<int>(p - out);
            p = (flags & DISP32) ? put<int32_t>(p, disp) : put<int8_t>(p, disp);
        }
    }
    if (flags & IMM64) p = put<int64_t>(p, imm);
    else if (flags & IMM32) p = put<int32_t>(p, imm);
    else if (flags & IMM8) p = put<int8_t>(p, imm);
    return static_cast<int>(p - out);
}

bool operator==(const insn& a, const insn& b) {
    return a.flags == b.flags && a.legacy == b.legacy && a.rex == b.rex && a.opcode == b.opcode &&
           a.opcode2 == b.opcode2 && a.modrm == b.modrm && a.sib == b.sib && a.disp == b.disp && a.imm == b.imm &&
           a.vex_map == b.vex_map && a.vex_l == b.vex_l && a.vvvv == b.vvvv;
}
