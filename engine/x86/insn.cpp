// The VEX prefix of an instruction record, and the comparison of records.
#include "x86/insn.h"

// The VEX prefix in place of the legacy prefix, REX and the 0x0F escape:
// two bytes where REX.X, REX.B and REX.W are clear and the map is 0F,
// three otherwise. R, X, B and vvvv are stored inverted.
uint8_t* insn::put_vex(uint8_t* p, uint8_t legacy, uint8_t rex, uint8_t map, bool l, uint8_t vvvv) {
    const int pp = legacy == 0x66 ? 1 : legacy == 0xF3 ? 2 : legacy == 0xF2 ? 3 : 0;
    const int tail = (~vvvv & 15) << 3 | (l ? 4 : 0) | pp;
    const int r = (rex & REX_R) ? 0 : 0x80;
    if (!(rex & (REX_X | REX_B | REX_W)) && map == 1) {
        *p++ = 0xC5;
        *p++ = static_cast<uint8_t>(r | tail);
        return p;
    }
    *p++ = 0xC4;
    *p++ = static_cast<uint8_t>(r | ((rex & REX_X) ? 0 : 0x40) | ((rex & REX_B) ? 0 : 0x20) | map);
    *p++ = static_cast<uint8_t>(((rex & REX_W) ? 0x80 : 0) | tail);
    return p;
}

bool operator==(const insn& a, const insn& b) {
    return a.flags == b.flags && a.legacy == b.legacy && a.rex == b.rex && a.opcode == b.opcode &&
           a.opcode2 == b.opcode2 && a.modrm == b.modrm && a.sib == b.sib && a.disp == b.disp && a.imm == b.imm &&
           a.vex_map == b.vex_map && a.vex_l == b.vex_l && a.vvvv == b.vvvv;
}
