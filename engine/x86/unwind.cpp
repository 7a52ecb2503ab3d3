#include "x86/unwind.h"

#include "x86/codegen_error.h"
#include "x86/insn.h"

namespace {

// DWARF numbers of the x86-64 registers, in the processor's order.
const uint8_t dwarf_reg[16] = {0, 2, 1, 3, 7, 6, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15};
const uint8_t return_column = 16;
const int data_align = -8;

bool callee_saved(int reg) {
    return reg == x86::rbx || reg == x86::rbp || (reg >= x86::r12 && reg <= x86::r15);
}

class writer {
public:
    std::vector<uint8_t> out;
    void u8(unsigned v) { out.push_back(static_cast<uint8_t>(v)); }
    void u16(unsigned v) { fixed(v, 2); }
    void u32(uint64_t v) { fixed(v, 4); }
    void uleb(uint64_t v) {
        do {
            uint8_t b = v & 0x7F;
            v >>= 7;
            u8(v ? b | 0x80 : b);
        } while (v);
    }
    void sleb(int64_t v) {
        for (;;) {
            uint8_t b = v & 0x7F;
            v >>= 7;  // arithmetic shift
            bool done = (v == 0 && !(b & 0x40)) || (v == -1 && (b & 0x40));
            u8(done ? b : b | 0x80);
            if (done) return;
        }
    }
    // Opens a length-prefixed record; close() pads it with DW_CFA_nop to a
    // multiple of 8 bytes and fills in the length.
    size_t open() {
        size_t at = out.size();
        u32(0);
        return at;
    }
    void close(size_t at) {
        while ((out.size() - at) % 8) u8(0);
        uint64_t length = out.size() - at - 4;
        for (int k = 0; k < 4; ++k) out[at + k] = static_cast<uint8_t>(length >> (8 * k));
    }

private:
    void fixed(uint64_t v, int n) {
        for (int k = 0; k < n; ++k) u8(static_cast<uint8_t>(v >> (8 * k)));
    }
};

void advance(writer& w, int delta) {
    if (delta <= 0) return;
    if (delta < 64) {
        w.u8(0x40 | delta);  // DW_CFA_advance_loc
    } else if (delta < 256) {
        w.u8(0x02);
        w.u8(delta);
    } else if (delta < 65536) {
        w.u8(0x03);
        w.u16(delta);
    } else {
        w.u8(0x04);
        w.u32(delta);
    }
}

}  // namespace

void unwind_info::clear() {
    rows.clear();
    for (int& s : save_slot) s = 0;
}

void unwind_info::cfa(int pos, int offset) { rows.push_back({pos, set_cfa, 0, offset}); }

void unwind_info::pushed(int pos, int reg, int slot) {
    if (!callee_saved(reg) || save_slot[reg]) return;
    // The CIE's data alignment factor expresses save slots in 8-byte units.
    if (slot % 8) internal_codegen_error();
    save_slot[reg] = slot;
    rows.push_back({pos, saved, dwarf_reg[reg], slot});
}

void unwind_info::popped(int pos, int reg, int slot) {
    if (!callee_saved(reg) || save_slot[reg] != slot) return;
    save_slot[reg] = 0;
    rows.push_back({pos, restored, dwarf_reg[reg], 0});
}

void unwind_info::shift(int at, int bytes) {
    for (row& r : rows)
        if (r.pos >= at) r.pos += bytes;
}

bool unwind_info::rows_after(int pos) const { return !rows.empty() && rows.back().pos > pos; }

std::vector<uint8_t> unwind_info::eh_frame(int64_t code_offset, uint32_t code_size) const {
    writer w;
    size_t cie = w.open();
    w.u32(0);  // CIE id
    w.u8(1);   // version
    w.u8('z');
    w.u8('R');
    w.u8(0);
    w.uleb(1);  // code alignment
    w.sleb(data_align);
    w.u8(return_column);
    w.uleb(1);    // augmentation data: the FDE pointer encoding
    w.u8(0x1B);   // DW_EH_PE_pcrel | DW_EH_PE_sdata4
    w.u8(0x0C);   // DW_CFA_def_cfa rsp, 8: at entry rsp points at the return address
    w.uleb(dwarf_reg[x86::rsp]);
    w.uleb(8);
    w.u8(0x80 | return_column);  // DW_CFA_offset: return address at CFA - 8
    w.uleb(1);
    w.close(cie);

    size_t fde = w.open();
    w.u32(fde + 4 - cie);  // distance back to the CIE
    w.u32(static_cast<uint64_t>(code_offset - static_cast<int64_t>(w.out.size())));
    w.u32(code_size);
    w.uleb(0);  // no augmentation data
    int loc = 0;
    for (const row& r : rows) {
        advance(w, r.pos - loc);
        if (r.pos > loc) loc = r.pos;
        if (r.op == set_cfa) {
            w.u8(0x0E);  // DW_CFA_def_cfa_offset
            w.uleb(r.value);
        } else if (r.op == saved) {
            w.u8(0x80 | r.reg);  // DW_CFA_offset
            w.uleb(r.value / -data_align);
        } else {
            w.u8(0xC0 | r.reg);  // DW_CFA_restore
        }
    }
    w.close(fde);
    w.u32(0);  // terminator
    return w.out;
}
