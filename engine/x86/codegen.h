#pragma once
// The code generation context: one per compilation, reset for each routine.
// It appends x86-64 machine code (x87 arithmetic) to one byte array, keeps the
// routine's constant pool, the bookkeeping of the machine stack, the jumps
// still to be patched, the operand stack of pending doubles and the unwind
// rows, and finishes everything into a codebuf.
//
// Machine stack. Let E be rsp at the routine's entry (pointing at the return
// address; E = 8 mod 16 by the System V ABI). At every point of the code the
// real rsp is E - 80 - stack_offset; pending_adjust is what the next flush()
// adds to rsp. The 80 bytes below E are the ten spill slots: slot k lies at
// [rsp + spill_slot(k)] = E - 80 + 8k wherever rsp stands. The first flush of
// a routine reserves them (both counters start at -80). Every push adds 8 to
// stack_offset, every pop subtracts 8. Only these operations move rsp, so the
// unwind rows stay exact: flush, push_reg, pop_reg, push_imm, call_abs,
// finish; never emit an instruction that moves rsp by other means. Data may
// be written below rsp only within the 128-byte red zone (signal handlers may
// use what lies deeper): reserve_slot and scratch_slot flush first when they
// would go deeper.
//
// Registers: rbp the data block, rbx a vector walker, r12 the destination
// pointer, r13 and r15 the loops' walks and indexes (callee-saved, so they
// survive calls), r14 a routine's second vector argument; rax, rcx, rdx
// scratch and index registers; r10/r11 hold 64-bit absolute addresses just
// before use (emit_abs, push_imm, call_abs use r11 or rax). Whoever keeps a
// value in a register across other code claims it (`claims`); partial
// element numbers are held on the machine stack (push_held).
//
// Encoder API (what code generation calls):
//   reset()                      start a routine (counters to -80, lists empty;
//                                use_trial, int_regs, flow_reads kept; double build: engine
//                                information "X86")
//   emit(insn) -> position       append one instruction; a RIP-relative pool
//                                reference (insn::rip) records its relocation
//   const_offset(bits)           pool byte offset of a double's bit pattern,
//                                added on first use, each pattern once
//   emit_const(insn, bits, extra)  the instruction against the pool constant
//   const_offset80(sign_exponent)  pool byte offset of the 80-bit power of two
//                                with that sign and biased exponent (16 bytes)
//   emit_abs(insn, address, extra, scratch)  mov scratch, imm64; insn [scratch + extra]
//   load_address(reg, address)   mov reg, imm64
//   cut_back(size)               drop code from size on (a failed integer attempt)
//   flush()                      add rsp, pending_adjust (REX.W 83/81 C4)
//   push_reg(r) / pop_reg(r)     flush; push/pop (8 bytes)
//   push_imm(v)                  flush; push imm32, or mov r11, imm64; push r11
//   reserve(n)                   pending_adjust -= n, nothing emitted
//   reserve_slot(n) -> disp      reserve n bytes below the deferred rsp and
//                                return their rsp displacement (call arguments
//                                stored with fstp, the saved FPU environment)
//   scratch_slot(n) -> disp      n bytes just below the deferred rsp, not reserved
//   spill_slot(k) -> disp        rsp displacement of spill slot k
//   load_arg(r, n)               mov r, <integer argument n> (rdi, rsi, rdx, rcx,
//                                r8, r9); store_double_arg(n, base, disp): movsd
//                                [base + disp], xmm<n>. Generated routines take
//                                System V register arguments; both are valid
//                                only before the routine's first call.
//   save_fpu_env / restore_fpu_env  fnstenv + stmxcsr into 32 reserved bytes and
//                                back (fldenv + ldmxcsr); around the root solver
//   enter_index / leave_index    nesting of element-number computations
//   push_held(r) / pop_held(r)   a value held on the stack across other code;
//                                taken back where the push left the stack
//   held_slot() -> disp          rsp displacement of the latest held value
//   call_abs(fn, sig, remove)    spill every register operand (a value still in
//                                flight, counted in `reserved`, is an internal
//                                error); flush with the padding that aligns rsp
//                                to 16; load the argument slots (8 bytes each,
//                                first at the lowest address) into rdi, rsi,
//                                rdx, rcx, r8, r9 / xmm0..xmm7 as sig says ('i'
//                                int, 'p' pointer, 'd' double); mov rax, imm64;
//                                call rax; the next flush removes `remove`
//                                bytes plus the padding
//   call_value(fn, sig, remove)  call_abs, then the double in xmm0 goes through a
//                                scratch slot onto the x87 stack as a register
//                                operand
//   call_library(fn)             fn(st(0)) for a run-time library routine
//                                double(double), the argument in flight on top:
//                                kept values are freed, the live registers below
//                                the argument are saved (as doubles) and
//                                reloaded, the value is left in flight; no operand
//                                may read a register the call changes
//   codegen_align_call(cg, n)    (double build) pad before n bytes of arguments
//                                are pushed, so the call needs no padding; returns
//                                the pad, which the caller adds to `remove`
// Every path into a jump target or a label arrives with the same machine
// stack, x87 registers, spill slots and operand stack, and code where a path
// joins is never taken back (cut_back); otherwise generation fails with an
// internal error.
// Jumps are named by handles (indexes into the context's jump list), never by
// raw positions: a short jump that turns out too far is widened to its 32-bit
// form when it is patched, the code behind it moves, and every recorded jump,
// label, relocation and unwind row is adjusted. So every jump, local ones
// included (min/max, the integer conversion), goes through emit_jump; a code
// position the caller noted moves when a jump before it is widened.
//   emit_jump(jump insn) -> handle   a jump (insn::jcc / insn::jmp) to patch later
//   branch(compare, jump) -> handle  spill; flush; compare; jump
//   jump_over(handle&, force)    end of a THEN branch: jump to the end, patch the
//                                branch's jump here, the handle becomes the new jump
//   join(handle, force)          end of an ELSE branch: patch the handle here
//   patch(handle)                the jump lands at the current end of code
//   label() -> handle            spill; flush; a target for loop_back
//   loop_back(test, label)       flush; test; jnz label (short when it fits)
//   finish() -> codebuf          checks; add rsp, stack_offset + 80; ret; the block
// Operand stack core (what the operations above rely on; the expression code
// generator adds the rest):
//   push_operand, pop_operand, reserve_reg, push_result, spill_all, force_top,
//   to_register, emit_operand(insn, operand, extra)
// Expression operations (the nodes' gencode and the routines use these; the
// top entry is b, the one below it a):
//   push_const(low, high) / push_const(v)   a constant, read from the pool
//   push_nan                     the signalling NaN 0x7FF0000020000000: loading
//                                it raises invalid and yields the quiet NaN
//                                the interpreter's NaN() gives
//   push_absolute(address), push_based(reg, disp), push_indexed(base, index)
//   load_int(reg, disp)          fild dword [reg + disp] as a register operand
//   all_const(n), pop_const()    constant folding
//   dup(n)                       a copy of the entry n below the top; a spilled
//                                entry's copy is its slot [rsp + d], valid until
//                                the stack bookkeeping changes (use it at once)
//   drop()                       discard the top entry
//   store_abs(address), store_based(reg, disp), store_indexed(base, index,
//   scale, disp)                       pop and store the double (fstp, or a copy
//                                through r10 that leaves the x87 stack alone)
//   copy_based(reg, disp)        store the top entry without popping it (fst, or
//                                the copy through r10)
//   copy_indexed(base, index, disp)  the same at [base + index + disp]
//   push_call_arg()              pop into the next 8-byte argument slot below
//                                the deferred rsp
//   add, sub, mul, div, neg      a op b; constants folded; each result is the
//                                double SSE computes (round_top)
//   round_top()                  st(0), an x87 result, to the double memory would
//                                hold it as (through a scratch slot); a store of
//                                it that follows at once drops the round trip
//   min, max                     the smaller / larger; with equal or unordered
//                                operands the result depends on where they lie
//   branch_if_zero() -> handle   pop; jump (32-bit) when it equals 0 or is NaN
//   call1(node, f), call2(node, f)  compile the node's arguments, call f (folded
//                                when all are constants)
//   call_doubles(f, n)           call f with the top n entries (a below b ...)
//   abs, round, floor, sqrt      inline emitters replacing the top entry by f(top)
//   sin, cos, tan, exp, ln, log10, arctan  the same through calls of the
//                                run-time library's routines that the
//                                interpreter calls (call_library); the rest of
//                                the x87 stack stays where it is
// Kept values (codegen_kept.cpp): doubles held in x87 registers below every
// operand-stack register, each exactly as memory holds it at [rbp + disp]
// (loaded from there, never a computed value, so reading the register gives
// the bits and flags reading the memory gives):
//   keep_based(disp)             with no operand pending and a register free:
//                                fld [rbp + disp], kept, and true; operations on
//                                a based operand at that displacement then read
//                                the register
//   kept_register(o, above)      st(i) of o's kept register when `above`
//                                registers lie over the kept ones, else -1
//   drop_kept()                  free every kept register (spill_all, the ends
//                                of branches, finish); reserve_reg frees the
//                                deepest one instead of spilling, so keeping
//                                never causes a spill; a store to a kept
//                                field retires its register
// Folding happens only when the operation raises none of the flags a run
// reports (invalid, overflow, division by zero); otherwise the operation is
// compiled, so the run raises the flag as the interpreter's would.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "x86/code_bytes.h"
#include "x86/codegen_error.h"
#include "x86/codebuf.h"
#include "x86/insn.h"
#include "x86/register_claims.h"
#include "x86/unwind.h"

class element_proof;
class f1node;
class f2node;

// One entry of the expression code generator's operand stack: a double that
// is pending, not yet consumed by an instruction.
struct operand {
    enum kind_t : int {
        in_reg = 0,    // in an x87 register or, once spilled, in a spill slot;
                       // a = a bound of its magnitude when one is known
                       // (at_most_one, at_most_1024), 0 when not
        constant = 1,  // bit pattern: a = low 32 bits, b = high 32 bits; read from the pool
        absolute = 2,  // a double at the 64-bit address a (reached through r11)
        based = 3,     // a double at [register a + b]
        indexed = 4,   // a double at [register a + register b + d] (scale 1), d in a's upper 32 bits
    };

    static const int64_t at_most_one = 1;
    static const int64_t at_most_1024 = 2;

    int kind;
    int64_t a;
    int32_t b;

    // An indexed operand at [base + index + d].
    static operand indexed_at(int base, int index, int32_t d) {
        return {indexed, int64_t(uint64_t(uint32_t(d)) << 32 | uint32_t(base)), index};
    }
    int indexed_base() const { return int(uint32_t(uint64_t(a))); }
    int32_t indexed_disp() const { return int32_t(uint32_t(uint64_t(a) >> 32)); }

    // The constant's bit pattern.
    uint64_t bits() const {
        return static_cast<uint32_t>(a) | static_cast<uint64_t>(static_cast<uint32_t>(b)) << 32;
    }
};

class codegen {
public:
    static const int spill_count = 10;
    static const int spill_bytes = 8 * spill_count;
    static const int red_zone = 128;
    static const int fpu_env_bytes = 32;  // fnstenv's 28 bytes, then MXCSR

    codegen();

    bool use_trial;  // symbol loads read trial values
    int int_regs;    // integer registers (eax, ecx, edx) held by index code
    int flow_reads;  // NETFLOW reads of the header's flow vector compiled so far
    code_bytes code;
    std::vector<uint64_t> consts;
    std::vector<int32_t> relocs;  // RIP-relative pool fields in code
    std::vector<operand> operands;
    int reserved;  // x87 registers held by values not yet on the operand stack
    int in_regs;   // operand-stack entries in x87 registers
    int spilled;   // operand-stack entries in spill slots
    int stack_offset;
    int pending_adjust;
    int index_depth;  // nesting of element-number computations

    // The general registers that hold values later code still reads (see
    // register_claims.h).
    register_claims claims;

    // Kept values, deepest first: the rbp displacement, -1 once written.
    std::vector<int32_t> kept;
    bool keep_based(int32_t disp);
    int kept_register(const operand& o, int above) const {
        if (o.kind != operand::based || o.a != x86::rbp || o.b < 0 || kept.empty()) return -1;
        return kept_register_of(o.b, above);
    }
    void drop_kept();

    // The element references that the element loop being generated has
    // proved in range (null outside such a loop).
    const element_proof* proven = nullptr;

    void reset();

    // Encoding and constants. emit is inline: the encoder folds at each
    // call site that names a constant record.
    [[gnu::always_inline]] int emit(const insn& i) {
        const int start = static_cast<int>(code.size());
        uint8_t* b = code.room(insn::max_length);
        int disp_at;
        const int length = i.encode_to(b, disp_at);
        if (i.flags & insn::RIPREL) pool_reference(b + disp_at, start + disp_at, i.disp - (start + length));
        code.added(static_cast<size_t>(length));
        return start;
    }
    int const_offset(uint64_t bits);
    int const_offset80(uint16_t sign_exponent);
    void emit_const(insn i, uint64_t bits, int extra = 0);
    void emit_abs(insn i, const void* address, int extra = 0, int scratch = x86::r11);
    void load_address(int reg, const void* address);
    void cut_back(size_t size);
    // Whether code from size on may be taken back: no jump lands and no
    // label lies behind it, and the stack did not move there.
    bool can_cut_back(size_t size) const;

    // Machine stack.
    void flush();
    void push_reg(int reg);
    void pop_reg(int reg);
    void push_imm(int64_t value);
    void reserve(int bytes) { pending_adjust -= bytes; }
    int reserve_slot(int bytes);
    int scratch_slot(int bytes) {
        if (pending_adjust - bytes < -red_zone) flush();
        below_held(pending_adjust);
        return pending_adjust - bytes;
    }
    int spill_slot(int k) const { return stack_offset + 8 * k; }
    // A value held on the machine stack while other code is generated
    // (pushed from reg); held values are taken back last in, first out, and
    // only where the stack stands as the push left it. held_slot is the
    // rsp displacement of the latest one.
    void push_held(int reg);
    void pop_held(int reg);
    int held_slot() const;
    void load_arg(int reg, int n);
    void store_double_arg(int n, int base, int32_t disp);
    void save_fpu_env();
    void restore_fpu_env();
    void enter_index();
    void leave_index();

    // Calls out of generated code.
    void call_abs(const void* function, const char* sig, int remove);
    void call_value(const void* function, const char* sig, int remove);
    void call_library(const void* function);

    // Jumps and labels.
    int emit_jump(const insn& jump);
    int branch(const insn& compare, const insn& jump);
    void jump_over(int& jump, bool force);
    void join(int jump, bool force);
    void patch(int jump);
    int label();
    void loop_back(const insn& test, int label);
    bool is_short(int jump) const;

    // Operand stack core.
    void push_operand(const operand& o) { operands.push_back(o); }
    // The core is inline: every operation of an expression goes through it.
    operand pop_operand() {
        if (operands.empty()) internal_codegen_error();
        operand o = operands.back();
        operands.pop_back();
        if (o.kind != operand::in_reg) return o;
        if (in_regs < 1) return pop_spilled();
        // The consumer now owns st(0).
        --in_regs;
        ++reserved;
        return o;
    }
    void reserve_reg() {
        if (!kept.empty() || reserved + in_regs == 8) make_room();
        ++reserved;
    }
    void push_result() {
        if (reserved == 0) internal_codegen_error();
        --reserved;
        ++in_regs;
        operands.push_back({operand::in_reg, 0, 0});
    }
    void spill_all();
    void force_top();
    void to_register();
    // Inline, like emit: the instruction is nearly always a constant row.
    [[gnu::always_inline]] void emit_operand(insn i, const operand& o, int extra = 0) {
        switch (o.kind) {
        case operand::constant:
            return emit_const(i, o.bits(), extra);
        case operand::absolute:
            return emit_abs(i, reinterpret_cast<const void*>(o.a), extra);
        case operand::based:
            emit(i.mem(static_cast<int>(o.a), o.b + extra));
            return;
        case operand::indexed:
            emit(i.mem(o.indexed_base(), o.b, 1, o.indexed_disp() + extra));
            return;
        default:
            internal_codegen_error();
        }
    }

    // Expression operations (see the header comment).
    void push_const(uint32_t low, uint32_t high);
    void push_const(double v);
    void push_nan();
    void push_absolute(const void* address);
    void push_based(int reg, int32_t disp) { push_operand({operand::based, reg, disp}); }
    void push_indexed(int base, int index);
    void load_int(int reg, int32_t disp);
    bool all_const(int n) const {
        if (n > static_cast<int>(operands.size())) internal_codegen_error();
        for (int k = 1; k <= n; ++k)
            if (operands[operands.size() - k].kind != operand::constant) return false;
        return true;
    }
    double pop_const();
    void dup(int n);
    void drop();
    void store_abs(const void* address);
    void store_based(int reg, int32_t disp);
    void store_indexed(int base, int index, int scale, int32_t disp = 0);
    void copy_based(int reg, int32_t disp);
    void copy_indexed(int base, int index, int32_t disp = 0);
    void push_call_arg();
    void add();
    void sub();
    void mul();
    void div();
    void neg();
    void round_top();
    void drop_round_trip();  // the top entry, in st(0), is about to be stored
    void min();
    void max();
    int branch_if_zero();
    void call1(f1node& node, double (*function)(double));
    void call2(f2node& node, double (*function)(double, double));
    void call_doubles(const void* function, int n);

    // The mathematical builtins (see the header comment).
    void abs();
    void round();
    void floor();
    void sqrt();
    void exp();
    void ln();
    void log10();
    void sin();
    void cos();
    void tan();
    void arctan();

    std::unique_ptr<codebuf> finish();

private:
    // What every path that meets at a code position must agree on: the
    // machine stack and the operand stack's registers and spill slots.
    struct machine_state {
        int stack = 0, pending = 0, x87 = 0, spilled = 0;
        size_t operands = 0;
        bool operator==(const machine_state& o) const {
            return stack == o.stack && pending == o.pending && x87 == o.x87 && spilled == o.spilled &&
                   operands == o.operands;
        }
    };
    machine_state state() const { return {stack_offset, pending_adjust, reserved + in_regs, spilled, operands.size()}; }
    struct jump_rec {
        int pos;     // where the jump instruction starts
        int target;  // -1 until patched
        machine_state from;
    };
    struct label_rec {
        int pos;
        machine_state at;
    };
    std::vector<jump_rec> jumps;
    std::vector<label_rec> labels;
    std::vector<int> held;  // stack_offset right after each held push

    // A scratch or reserved slot that ends at rsp displacement `end` must
    // lie below every held value.
    void below_held(int end) const {
        if (!held.empty() && end > stack_offset - held.back()) internal_codegen_error();
    }
    bool target_after(int pos) const;
    std::unordered_map<uint64_t, int> const_index;
    // The 80-bit constants and their pool offsets, searched in a row: a
    // routine takes two or three (the arithmetic's scale factors).
    std::vector<std::pair<uint16_t, int>> const80_index;
    // The last round trip of st(0) through memory, while it ends the code.
    int round_start = -1;
    int round_end = -1;
    unwind_info frame;
    bool args_live;  // no call yet: the argument registers hold the arguments

    void pool_reference(uint8_t* field, int at, int32_t relative);
    operand pop_spilled();
    void make_room();
    int kept_register_of(int32_t disp, int above) const;
    int cfa_offset() const { return 88 + stack_offset; }
    void forget_kept(int reg, int32_t disp);
    void copy_top(const insn& fst, const insn& out);
    void stack_moved();
    void add_rsp(int amount);
    int jump_length(int pos) const;
    void resolve(int jump);
    void widen(int jump);
    void insert_bytes(int at, int count);
};

// Function addresses for call_abs.
template <class F>
const void* code_address(F* f) {
    return reinterpret_cast<const void*>(f);
}

int codegen_align_call(codegen& cg, int arg_bytes);

// Replaces the engine-information text that engine_info() returns; the
// argument must outlive the library (a literal).
void set_engine_info(const char* text);

// Constant folding: an operation whose operands are constants on top of the
// operand stack, computed while the code is generated. An operation that
// raises a flag the run reports (invalid, overflow, division by zero) is not
// folded: compiled, it raises the flag at run time as the interpreter's
// evaluation does. Folding leaves the generator's own floating-point
// environment as it was.

// When the top entry is a constant and f of it folds, replaces it by the
// result and returns true.
bool fold_top(codegen& cg, double (*f)(double));
// The same for the top two entries (a below b) and f(a, b).
bool fold_top(codegen& cg, double (*f)(double, double));

// Bytes that bring rsp to a multiple of 16 once offset is the stack
// bookkeeping (stack_offset after the next flush).
int call_padding(int offset);
