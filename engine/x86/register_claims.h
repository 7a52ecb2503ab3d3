#pragma once
// Which general registers hold a value that code generated later still
// reads, and for whom. A value that lives in a register across other
// emitters' code (a loop's element pointer, index or walk, a routine's
// vector) is claimed for as long as it lives; code that writes a register
// as scratch, and every call (which clobbers the caller-saved registers),
// first checks that nobody holds it. So one part of the generated code can
// never overwrite what another still holds without the generator noticing:
// a clash is an internal code generator error while the routine is
// generated. The table costs nothing at run time.
#include <cstdint>

#include "x86/codegen_error.h"
#include "x86/insn.h"

class register_claims {
public:
    enum holder : uint8_t {
        none,
        data_block,       // rbp: the routine's data block
        vector,           // rbx, r14: a routine's vector arguments
        element_pointer,  // r12: an element loop's destination
        flow_distance,    // r14: the converter loops that store flows too
        loop_index,       // r15: the proved loop's innermost index
        walk,             // r13: the proved loop's walk along an array
        whole_array,      // r12, r13, rcx, rdx: the loop over all elements
    };

    // reg holds h's value from now on; an error when another holds it.
    void claim(int reg, holder h) {
        if (by[at(reg)] != none) internal_codegen_error();
        by[reg] = h;
    }
    // h's value in reg is dead; an error unless h held it.
    void release(int reg, holder h) {
        expect(reg, h);
        by[reg] = none;
    }
    // h takes reg over from whoever held it, who has saved its value (a
    // push) and gets it back with give_back; returns that holder.
    holder take_over(int reg, holder h) {
        const holder before = by[at(reg)];
        by[reg] = h;
        return before;
    }
    void give_back(int reg, holder h, holder before) {
        expect(reg, h);
        by[reg] = before;
    }
    // Code about to read h's value from reg.
    void expect(int reg, holder h) const {
        if (by[at(reg)] != h) internal_codegen_error();
    }
    // Code about to overwrite reg as scratch.
    void scratch(int reg) const {
        if (by[at(reg)] != none) internal_codegen_error();
    }
    // A call is about to clobber every caller-saved register.
    void call() const {
        for (int reg : {x86::rax, x86::rcx, x86::rdx, x86::rsi, x86::rdi, x86::r8, x86::r9, x86::r10, x86::r11})
            scratch(reg);
    }
    bool held(int reg) const { return by[at(reg)] != none; }
    // The routine ends: its arguments die with it, and nothing else may be
    // held any more.
    void end_routine() {
        for (holder& h : by) {
            if (h == data_block || h == vector) h = none;
            if (h != none) internal_codegen_error();
        }
    }
    void clear() {
        for (holder& h : by) h = none;
    }

private:
    holder by[16] = {};

    static int at(int reg) {
        if (reg < 0 || reg >= 16) internal_codegen_error();
        return reg;
    }
};
