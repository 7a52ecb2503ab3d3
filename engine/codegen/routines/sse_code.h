#pragma once
// The machine code of an SSE routine as the translation of a step list
// emits it (see interp::translate_to_sse): memory operands reached from
// the data block's register or from base registers set as they are
// needed, operands indexed by the element loop's counter, the loops
// themselves (two elements a pass, or four in AVX registers), and the
// spare registers that keep values in memory.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/model.h"
#include "x86/insn.h"
#include "x86/unwind.h"

namespace interp {
enum class code : uint8_t;
}

namespace sse {

// The SSE instruction of each binary operator the translation takes
// (addition, subtraction, multiplication, division), or null.
const x86::opcode* arithmetic_of(interp::code mm);
// Whether a op b is b op a bit for bit. Addition and multiplication are,
// but for which of two NaN operands the result is; x87 and SSE choose
// differently there whatever the order.
bool commutes(const x86::opcode& arith);
// The packed AVX form of a scalar SSE operation an element loop or a packed
// run takes, or null.
const x86::opcode* packed_form(const x86::opcode& scalar);

// Registers: the operand stack from xmm0 up, two scratch registers, the
// sign mask and h; rdi the vector in, rsi the vector out, rdx the data
// block, rcx an element loop's counter, r11 a far operand's address, and
// rax, r9, r10 further base addresses.
const int STACK_REGS = 12;
const int SCRATCH = 12;
const int SCRATCH2 = 13;
const int SIGN_MASK = 14;
const int STEP = 15;
const int IN = x86::rdi;
const int OUT = x86::rsi;
const int DATA = x86::rdx;
const int LOOP = x86::rcx;
const int FAR = x86::r11;

bool fits32(int64_t v);

// A memory operand: [reg + disp], or the absolute address disp when reg is
// -1.
struct place {
    int reg;
    int64_t disp;
};

inline place absolute(const void* p) { return {-1, int64_t(reinterpret_cast<uintptr_t>(p))}; }

// One instruction recorded instead of emitted (sse_code::record): complete
// but for its memory operand, when it has one, which is `at`.
struct recorded_op {
    insn i;
    bool memory;
    place at;
};

// Whether two recordings are the same instructions but for where their
// memory operands lie (from the same register, or both absolute).
bool same_code(const std::vector<recorded_op>& a, const std::vector<recorded_op>& b);

class sse_code {
public:
    // f(h, in, out) with h in xmm15, -0.0 in xmm14, the data block's address
    // in rdx; the xmm registers from first_spare up keep values. With
    // `segmented` the code comes in segments (segment_entries), each of
    // which sets those registers up itself.
    sse_code(const char* data, int first_spare, bool segmented = false);

    // Segments: stretches of the code that a call may run on their own, for
    // a caller that interleaves the stretches of several routines. The
    // routine's entry runs them all, in order; the code at segment_entry()
    // is f(h, in, out, first, count), running `count` of them from `first`
    // (which the caller keeps in range). Emitted before the first segment,
    // for `count` segments, each of which then begins and ends here (or in
    // a piece joined here) before finish().
    void segment_entries(size_t count);
    // The start of the next segment: nothing kept, no base register but the
    // data block's. And the end of the segment begun.
    void segment();
    void end_segment();
    size_t segment_entry() const { return entry_at; }
    bool in_segments() const { return segmented; }

    // Code for later segments made apart from this segmented routine's (on
    // another thread), to be joined to it in order: it starts as a segment
    // starts here, the same spare registers and pinned value. Segments call
    // nothing, so a piece keeps no frame.
    sse_code piece() const;
    // Appends a piece (its segments, which follow those begun here): the
    // routine's code is then, byte for byte, what emitting the piece's
    // segments here would have made. What depends on where the piece lands
    // is placed now: the padding before its loops (loops start on 32-byte
    // boundaries), its segments' offsets, its pool's entries and the fields
    // that reach them.
    void join(const sse_code& piece);

    // The routine, returning; null when an operand lay out of reach.
    std::unique_ptr<codebuf, codebuf_release> finish();

    // An instruction as it is (the integer ones).
    void put(const insn& i);
    // The SSE instruction of `row` on register reg with register from, or
    // with the memory operand at p (when indexed, at its place for the
    // element whose index is rcx + bias), or at addr. In a four-wide loop
    // the packed AVX form of the same operation instead, on four elements
    // from rcx + bias, and a memory operand not indexed is one value for
    // all four; an operation that has no such form fails the loop.
    void op(const x86::opcode& row, int reg, int from);
    void op(const x86::opcode& row, int reg, place p, bool indexed = false);
    void op(const x86::opcode& row, int reg, const double* addr) { op(row, reg, absolute(addr)); }

    // The base registers other than the data block's hold nothing from
    // here on (code between used them for other addresses).
    void forget_bases();

    // A call out of straight-line code (neither recorded nor in a loop) of
    // fn(xmm0, xmm1), whose result comes back in xmm0. begin_call() keeps
    // the operand stack's registers below `live`, h and the vector and
    // data block registers in a frame of the routine's own (16-byte
    // aligned at the call); the caller then puts the arguments into xmm0
    // and xmm1; end_call() calls fn, moves its result into `result` (a
    // register at or above `live`, or xmm0) and sets the rest back: the
    // sign mask and the pinned value again, no spare register keeping
    // anything, base registers but the data block's set anew where needed.
    void begin_call(int live);
    void end_call(const void* fn, int result);
    bool recording_now() const { return recording != nullptr; }

    // A base register in 32-bit reach of `at`, set to it where none is and
    // one is free (the code then sets it here); -1 when none is.
    int base_near(uintptr_t at);

    // reg = *addr.
    void load(int reg, const double* addr);
    // A register holding *addr: a spare one that keeps it, or one loaded,
    // which keeps it from then on (the scratch register when none is
    // spare).
    int loaded(const double* addr);
    // The operation with *addr as its right operand.
    void operand(const x86::opcode& row, int reg, const double* addr);
    // reg = *a row *b in one three-operand AVX instruction, where a spare
    // register keeps *a (no copy of it into reg first) and the processor
    // runs AVX2 (asked once); the same operation, so the same result and
    // flags. False, with nothing emitted, where not.
    bool combined(const x86::opcode& row, int reg, const double* a, const double* b);
    // The spare register keeping *addr, or -1.
    int kept_in(const double* addr) const;
    // The value pin() gave a register of its own, or null; and that register
    // (-1 for none).
    const double* pinned_address() const { return pinned.addr; }
    int pinned_register() const { return pinned.addr ? pinned.reg : -1; }
    // An instruction as it is but for its memory operand, at p (a packed
    // run's lane-by-lane accesses); `reads` when it loads from there.
    void access(const insn& i, place p, bool reads);
    // The register that is to keep *addr from now on: the one that kept it,
    // else the spare register kept longest, else the scratch register.
    int keep(const double* addr);
    size_t spare_registers() const { return kept.size(); }
    // What each spare register keeps (null: nothing), the one kept longest
    // first; set_kept() makes the registers keep such a list from here on
    // (the same registers, in any order), for code that is reached from two
    // places holding the same values.
    using kept_list = std::vector<std::pair<const double*, int>>;
    kept_list kept_values() const;
    void set_kept(const kept_list& k);
    // The addresses the code reads from memory, one at a time (not indexed
    // by an element loop's counter), in no order: from track_reads(true)
    // on.
    void track_reads(bool t) { tracking = t; }
    // A read of recorded code that is put in place of access()'s.
    void note_read(place p) {
        if (tracking && p.reg < 0) reads.push_back(uintptr_t(p.disp));
    }
    const std::vector<uintptr_t>& memory_reads() const { return reads; }
    // The last spare register holds *addr for the whole routine, loaded
    // here (in segmented code, at each segment's start): for a value the
    // routine reads often and never writes (a parameter every equation of a
    // chain multiplies by). Nothing when fewer than two spare registers are
    // left.
    void pin(const double* addr);
    // While frozen (in an element loop, whose code runs many times) what
    // the spare registers keep stays as it is.
    void freeze(bool f) { frozen = f; }

    // body() for n indices from `first` in steps of dir, two a pass (the
    // first alone when n is odd): rcx counts to 0, the end, and bias is set
    // for each copy of body's code. False when body() is, or the indices
    // pass the 32-bit limits.
    template <class Body>
    bool unrolled(int64_t first, int64_t n, int32_t dir, Body body);

    // body() for n indices from `first` upwards, four a pass, n a multiple
    // of 4: rcx counts to 0 as in unrolled(), and every operation is the
    // packed form of its scalar one (op()), so each element sees the same
    // operations in the same order as one at a time. The values the spare
    // registers keep, h and the sign mask are copied to all four lanes
    // first; the upper lanes are cleared after the loop. False when body()
    // is, an operation has no packed form, or the indices pass the 32-bit
    // limits: the caller then rewinds to a mark taken before.
    template <class Body>
    bool four_wide(int64_t first, int64_t n, Body body);

    // While a list is given, instructions go to it instead of the code;
    // an operand indexed by an element loop fails the recording.
    void record(std::vector<recorded_op>* to) {
        recording = to;
        recording_failed = false;
    }
    bool recorded_cleanly() const { return !recording_failed; }
    // The spare registers keep nothing from here on, and are taken again in
    // the order they were at first.
    void forget_kept();

    // One equation's recorded code as a loop over n equations of its shape:
    // the k-th memory operand of equation j is operands[j * m + k] (an
    // address, or a displacement from the operand's register), m the
    // memory operands of `ops`. Each equation runs the same instructions in
    // the same order as its own code would, one equation after the other,
    // so an equation reads what those before it stored. Operands that move
    // by a constant stride are indexed by the loop's counter or a pointer
    // register, the others read from a table in the constant pool. False,
    // with nothing emitted, when the loop needs more registers than there
    // are.
    bool run_loop(const std::vector<recorded_op>& ops, const std::vector<int64_t>& operands, int64_t n);
    // The operands the last run loop read from its table: those whose
    // places move by no stride it can follow.
    size_t table_columns() const { return columns; }
    // Recorded code as it is, its memory operands where they were recorded.
    void replay(const std::vector<recorded_op>& ops);

    // Whether the processor runs AVX2 (asked once).
    static bool has_avx2();

    // The code so far, to go back to.
    struct mark_t {
        size_t machine, bases, consts, relocs, reads;
        bool unreachable;
    };
    mark_t mark() const {
        return {machine.size(), bases.size(), consts.size(), relocs.size(), reads.size(), unreachable};
    }
    void rewind(const mark_t& m);

    // rcx + bias: the index of the element an indexed operand is at.
    int64_t bias = 0;

private:
    void put(insn i, place p, bool indexed);
    void set_up();
    void note_read(place p, bool indexed, const x86::opcode& row);
    void broadcast_registers();
    void end_wide();
    void align_loop();
    void loop_back(size_t start);
    uintptr_t base_address(int reg) const;
    void put_pool_address(int reg, size_t pool_index);

    struct kept_value {
        const double* addr;
        int reg;
    };
    struct base_value {
        int reg;
        uintptr_t address;
    };
    // Padding before a loop: where it starts and its length.
    struct pad_at {
        size_t at, length;
    };

    void set_sign_mask();

    std::vector<uint8_t> machine;
    const char* data;
    bool segmented;
    size_t entry_at = 0;    // segment_entry()
    size_t table_row = 0;   // the segments' offsets in the constant pool
    size_t segments = 0;    // segment_entries()' count
    std::vector<size_t> segment_at;  // where each segment begun starts
    std::vector<pad_at> pads;        // align_loop()'s
    std::vector<kept_value> kept;  // the one kept longest first
    int first_kept;                // the lowest spare register
    kept_value pinned{nullptr, -1};
    bool tracking = false;
    std::vector<uintptr_t> reads;  // memory_reads()
    std::vector<base_value> bases;
    bool frozen = false;
    bool wide = false;         // in a four-wide loop
    bool wide_failed = false;  // an operation of it has no packed form
    bool unreachable = false;  // an operand lies beyond 32-bit displacements
    std::vector<recorded_op>* recording = nullptr;
    bool recording_failed = false;
    unsigned reserved = 0;         // base registers a run loop holds (bits by register number)
    std::vector<uint64_t> consts;  // the constant pool: run loops' tables
    size_t columns = 0;            // table_columns()
    std::vector<int32_t> relocs;   // RIP-relative fields, relative to the code's end
    unwind_info frame;             // the calls' pushes and frames
    int call_live = 0;             // begin_call's registers
};

template <class Body>
bool sse_code::unrolled(int64_t first, int64_t n, int32_t dir, Body body) {
    const int64_t end = first + n * dir;
    if (!fits32(end + dir) || !fits32(first - end)) return false;
    put(insn::of(x86::op::MOV_RM_IMM32).wide().rm(LOOP).imm32(int32_t(first - end)));
    bias = end;
    if (n % 2) {
        if (!body()) return false;
        if (n == 1) return true;
        put(insn::of(x86::op::ADD_RM_IMM8).wide().rm(LOOP).imm8(dir));
    }
    const size_t start = machine.size();
    if (!body()) return false;
    bias = end + dir;
    if (!body()) return false;
    put(insn::of(x86::op::ADD_RM_IMM8).wide().rm(LOOP).imm8(2 * dir));
    loop_back(start);
    return true;
}

template <class Body>
bool sse_code::four_wide(int64_t first, int64_t n, Body body) {
    const int64_t end = first + n;
    if (n < 4 || n % 4 || !fits32(end + 4) || !fits32(first - end)) return false;
    broadcast_registers();
    put(insn::of(x86::op::MOV_RM_IMM32).wide().rm(LOOP).imm32(int32_t(first - end)));
    bias = end;
    wide = true;
    wide_failed = false;
    const size_t start = machine.size();
    const bool translated = body();
    put(insn::of(x86::op::ADD_RM_IMM8).wide().rm(LOOP).imm8(4));
    loop_back(start);
    end_wide();
    return translated && !wide_failed;
}

}  // namespace sse
