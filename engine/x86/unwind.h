#pragma once
// Unwind information of the routine being generated, so that an exception
// thrown by a function that generated code calls passes through the
// generated frame to the C++ caller.
//
// The generator reports every change of the stack pointer (the canonical
// frame address is rsp + an offset that the stack bookkeeping knows at every
// point) and every push and pop of a register; the first push of a
// callee-saved register is where the caller's value lies. finish() turns the
// rows into .eh_frame data (one CIE, one FDE, a zero terminator), which the
// codebuf registers with the unwinder.
#include <cstddef>
#include <cstdint>
#include <vector>

class unwind_info {
public:
    unwind_info() { clear(); }
    void clear();

    // From code position pos on, the frame address is rsp + offset.
    void cfa(int pos, int offset);
    // The push that ends at pos stored reg at frame address - slot.
    void pushed(int pos, int reg, int slot);
    // The pop that ends at pos loaded reg from frame address - slot.
    void popped(int pos, int reg, int slot);
    // Bytes were inserted into the code at position at: what stood there moves.
    void shift(int at, int bytes);
    // Whether a row lies beyond code position pos.
    bool rows_after(int pos) const;

    // The .eh_frame data for code_size bytes of code that start code_offset
    // bytes from the data's first byte (negative: the code lies before it).
    // Addresses are PC-relative, so the data can be built before the block
    // exists.
    std::vector<uint8_t> eh_frame(int64_t code_offset, uint32_t code_size) const;

private:
    enum op_t : uint8_t { set_cfa, saved, restored };
    struct row {
        int pos;
        op_t op;
        uint8_t reg;  // DWARF register number
        int value;
    };
    std::vector<row> rows;
    int save_slot[16];  // where each callee-saved register was saved; 0 when not
};
