// The machine code of an SSE routine: operands, base registers, the
// values spare registers keep, and element loops. In SSE a register holds
// exactly the double in memory, so a value kept is the value loaded.
#include "codegen/routines/sse_code.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "run/interpreter_program.h"
#include "x86/codebuf.h"
#include "x86/unwind.h"

namespace sse {

namespace {

using namespace x86;

const int BASE_REGS[] = {rax, r9, r10};

// The three-operand AVX form of a scalar operation (reg = a op b), or null.
const opcode* three_operand_scalar(const opcode& row) {
    if (&row == &op::ADDSD_X_XM) return &op::VADDSD_X_X_XM;
    if (&row == &op::MULSD_X_XM) return &op::VMULSD_X_X_XM;
    if (&row == &op::SUBSD_X_XM) return &op::VSUBSD_X_X_XM;
    if (&row == &op::DIVSD_X_XM) return &op::VDIVSD_X_X_XM;
    return nullptr;
}

// Whether the packed form takes reg as its first source too (reg = reg op x).
bool three_operand(const opcode& row) {
    return &row != &op::VMOVUPD_Y_M && &row != &op::VMOVUPD_M_Y && &row != &op::VMOVAPD_Y_Y;
}

}  // namespace

const opcode* arithmetic_of(interp::code mm) {
    switch (mm) {
    case interp::code::add_mm: return &op::ADDSD_X_XM;
    case interp::code::sub_mm: return &op::SUBSD_X_XM;
    case interp::code::mul_mm: return &op::MULSD_X_XM;
    case interp::code::div_mm: return &op::DIVSD_X_XM;
    default: return nullptr;
    }
}

bool commutes(const opcode& arith) { return &arith == &op::ADDSD_X_XM || &arith == &op::MULSD_X_XM; }

const opcode* packed_form(const opcode& row) {
    if (&row == &op::MOVSD_X_M) return &op::VMOVUPD_Y_M;
    if (&row == &op::MOVSD_M_X) return &op::VMOVUPD_M_Y;
    if (&row == &op::MOVAPD_X_XM) return &op::VMOVAPD_Y_Y;
    if (&row == &op::XORPD_X_XM) return &op::VXORPD_Y_Y_Y;
    if (&row == &op::ADDSD_X_XM) return &op::VADDPD_Y_Y_YM;
    if (&row == &op::MULSD_X_XM) return &op::VMULPD_Y_Y_YM;
    if (&row == &op::SUBSD_X_XM) return &op::VSUBPD_Y_Y_YM;
    if (&row == &op::DIVSD_X_XM) return &op::VDIVPD_Y_Y_YM;
    return nullptr;
}

bool sse_code::has_avx2() {
    // A local static's initialisation is safe when threads reach it at once.
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}

bool fits32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

sse_code::sse_code(const char* data, int first_spare, bool segmented)
    : data(data), segmented(segmented), first_kept(first_spare) {
    for (int r = first_spare; r < STACK_REGS; ++r) kept.push_back({nullptr, r});
    if (!segmented) set_up();
}

void sse_code::set_up() {
    put(insn::of(op::MOVAPD_X_XM, STEP).rm(0));
    put(insn::of(op::MOV_R_IMM, DATA).wide().imm64(int64_t(reinterpret_cast<uintptr_t>(data))));
    set_sign_mask();
    forget_bases();
}

// -0.0: the sign bit alone.
void sse_code::set_sign_mask() {
    put(insn::of(op::MOV_R_IMM, rax).wide().imm64(INT64_MIN));
    put(insn::of(op::MOVQ_X_RM, SIGN_MASK).wide().rm(rax));
}

namespace {

// What a call must keep of the routine's general registers (every other
// one it uses is set again before use); at entry the stack pointer is 8
// bytes off a 16-byte boundary, so after these three pushes it is on one.
const int CALL_KEPT[] = {IN, OUT, DATA};
const int CALL_PUSHES = 3;

// The frame below the pushes: the live registers and h, 16-byte aligned.
int32_t call_frame(int live) { return int32_t((8 * (live + 1) + 15) & ~15); }

}  // namespace

void sse_code::begin_call(int live) {
    call_live = live;
    int cfa = 8;
    for (const int r : CALL_KEPT) {
        put(insn::of(op::PUSH_R, r));
        frame.cfa(int(machine.size()), cfa += 8);
    }
    put(insn::of(op::SUB_RM_IMM32).wide().rm(rsp).imm32(call_frame(live)));
    frame.cfa(int(machine.size()), cfa + call_frame(live));
    for (int r = 0; r < live; ++r) put(insn::of(op::MOVSD_M_X, r).mem(rsp, 8 * r));
    put(insn::of(op::MOVSD_M_X, STEP).mem(rsp, 8 * live));
}

void sse_code::end_call(const void* fn, int result) {
    const int live = call_live;
    put(insn::of(op::MOV_R_IMM, rax).wide().imm64(int64_t(reinterpret_cast<uintptr_t>(fn))));
    put(insn::of(op::CALL_RM).rm(rax));
    if (result != 0) put(insn::of(op::MOVAPD_X_XM, result).rm(0));
    for (int r = 0; r < live; ++r) put(insn::of(op::MOVSD_X_M, r).mem(rsp, 8 * r));
    put(insn::of(op::MOVSD_X_M, STEP).mem(rsp, 8 * live));
    put(insn::of(op::ADD_RM_IMM32).wide().rm(rsp).imm32(call_frame(live)));
    int cfa = 8 + 8 * CALL_PUSHES;
    frame.cfa(int(machine.size()), cfa);
    for (int k = CALL_PUSHES - 1; k >= 0; --k) {
        put(insn::of(op::POP_R, CALL_KEPT[k]));
        frame.cfa(int(machine.size()), cfa -= 8);
    }
    set_sign_mask();
    forget_bases();
    forget_kept();
    if (pinned.addr) op(op::MOVSD_X_M, pinned.reg, pinned.addr);
}

void sse_code::forget_bases() { bases.assign(1, {DATA, reinterpret_cast<uintptr_t>(data)}); }

// r8 counts the segments still to run; the routine's own entry gives it -1,
// which no segment's decrement brings to zero.
void sse_code::segment_entries(size_t count) {
    put(insn::of(op::MOV_RM_IMM32).wide().rm(rcx).imm32(-1));
    put(insn::of(op::XOR_RM_R, rdx).rm(rdx));
    entry_at = machine.size();
    put(insn::of(op::MOV_RM_R, rcx).wide().rm(r8));
    // Jump to the code's start plus the segment's offset, from the pool,
    // with the registers the segments share set up.
    table_row = consts.size();
    segments = count;
    consts.resize(consts.size() + count);
    put_pool_address(r9, table_row);
    put(insn::of(op::MOV_R_RM, r9).wide().mem(r9, rdx, 8, 0));
    set_up();
    const int length = insn::of(op::LEA_R_M, rax).wide().rip(0).encode().length;
    put(insn::of(op::LEA_R_M, rax).wide().rip(-int32_t(machine.size() + size_t(length))));
    put(insn::of(op::ADD_R_RM, r9).wide().rm(rax));
    put(insn::of(op::JMP_RM).rm(r9));
}

void sse_code::segment() {
    segment_at.push_back(machine.size());
    forget_bases();
    forget_kept();
    if (pinned.addr) op(op::MOVSD_X_M, pinned.reg, pinned.addr);
}

// The next segment follows unless the count ran out.
void sse_code::end_segment() {
    put(insn::of(op::SUB_RM_IMM8).wide().rm(r8).imm8(1));
    put(insn::jcc(cc::ne, false).imm8(insn::of(op::RET).encode().length));
    put(insn::of(op::RET));
}

sse_code sse_code::piece() const {
    sse_code p(data, first_kept, true);
    if (pinned.addr) p.pin(pinned.addr);
    return p;
}

void sse_code::join(const sse_code& p) {
    // Each stretch of the piece between its paddings moves by one distance,
    // from the stretch's start: the padding before it is made here as it
    // would have been, at this code's length.
    std::vector<std::pair<size_t, int64_t>> moves{{0, int64_t(machine.size())}};
    size_t from = 0;
    for (const pad_at& d : p.pads) {
        machine.insert(machine.end(), p.machine.begin() + long(from), p.machine.begin() + long(d.at));
        align_loop();
        from = d.at + d.length;
        moves.emplace_back(from, int64_t(machine.size()) - int64_t(from));
    }
    machine.insert(machine.end(), p.machine.begin() + long(from), p.machine.end());
    // Positions lie in stretches (none in a padding): the last stretch that
    // starts at or before them.
    auto move = moves.begin();
    const auto moved = [&](size_t at) {
        while (move + 1 != moves.end() && (move + 1)->first <= at) ++move;
        return size_t(int64_t(at) + move->second);
    };
    for (const size_t at : p.segment_at) segment_at.push_back(moved(at));
    // A field is the pool entry's offset less the end of its instruction,
    // both moved (modulo 2^32, as put_pool_address computes it).
    move = moves.begin();
    const uint32_t pool = uint32_t(8 * consts.size());
    for (const int32_t r : p.relocs) {
        const size_t to = moved(size_t(r));
        uint32_t field;
        std::memcpy(&field, &machine[to], 4);
        field += pool - uint32_t(to - size_t(r));
        std::memcpy(&machine[to], &field, 4);
        relocs.push_back(int32_t(to));
    }
    consts.insert(consts.end(), p.consts.begin(), p.consts.end());
    reads.insert(reads.end(), p.reads.begin(), p.reads.end());
    unreachable = unreachable || p.unreachable;
    bases = p.bases;
    kept = p.kept;
}

std::unique_ptr<codebuf, codebuf_release> sse_code::finish() {
    if (unreachable) return nullptr;
    for (size_t j = 0; j < segments && j < segment_at.size(); ++j) consts[table_row + j] = segment_at[j];
    put(insn::of(op::RET));
    return std::unique_ptr<codebuf, codebuf_release>(new codebuf(machine, consts, relocs, frame));
}

void sse_code::put(const insn& i) {
    if (recording) return recording->push_back({i, false, {}});
    const insn::bytes b = i.encode();
    machine.insert(machine.end(), b.b, b.b + b.length);
}

void sse_code::op(const opcode& row, int reg, int from) {
    if (!wide) return put(insn::of(row, reg).rm(from));
    const opcode* w = packed_form(row);
    if (!w) {
        wide_failed = true;
        return;
    }
    insn i = insn::of(*w, reg);
    if (three_operand(*w)) i.src(reg);
    put(i.rm(from));
}

bool sse_code::combined(const opcode& row, int reg, const double* a, const double* b) {
    const int from = kept_in(a);
    const opcode* v = three_operand_scalar(row);
    if (from < 0 || wide || !v || !has_avx2()) return false;
    const insn i = insn::of(*v, reg).src(from);
    if (const int k = kept_in(b); k >= 0) {
        put(insn(i).rm(k));
        return true;
    }
    note_read(absolute(b), false, row);
    put(i, absolute(b), false);
    return true;
}

void sse_code::note_read(place p, bool indexed, const opcode& row) {
    if (tracking && p.reg < 0 && !indexed && &row != &op::MOVSD_M_X) reads.push_back(uintptr_t(p.disp));
}

void sse_code::op(const opcode& row, int reg, place p, bool indexed) {
    note_read(p, indexed, row);
    if (!wide) return put(insn::of(row, reg), p, indexed);
    const opcode* w = packed_form(row);
    if (!w || (!indexed && w == &op::VMOVUPD_M_Y)) {
        wide_failed = true;
        return;
    }
    if (indexed) {
        insn i = insn::of(*w, reg);
        if (three_operand(*w)) i.src(reg);
        return put(i, p, true);
    }
    // One value for the four elements.
    if (w == &op::VMOVUPD_Y_M) return put(insn::of(op::VBROADCASTSD_Y_XM, reg), p, false);
    if (reg == SCRATCH2) {
        wide_failed = true;
        return;
    }
    put(insn::of(op::VBROADCASTSD_Y_XM, SCRATCH2), p, false);
    op(row, reg, SCRATCH2);
}

void sse_code::access(const insn& i, place p, bool reads) {
    if (reads) note_read(p);
    put(i, p, false);
}

void sse_code::pin(const double* addr) {
    if (kept.size() < 2 || pinned.addr) return;
    pinned = {addr, kept.back().reg};
    kept.pop_back();
    if (!segmented) op(op::MOVSD_X_M, pinned.reg, addr);  // else each segment loads it
}

void sse_code::broadcast_registers() {
    for (const kept_value& k : kept) put(insn::of(op::VBROADCASTSD_Y_XM, k.reg).rm(k.reg));
    if (pinned.addr) put(insn::of(op::VBROADCASTSD_Y_XM, pinned.reg).rm(pinned.reg));
    for (const int r : {SIGN_MASK, STEP}) put(insn::of(op::VBROADCASTSD_Y_XM, r).rm(r));
}

// The scalar code after the loop keeps the low lanes; clearing the upper
// ones spares it the processor's mixing of SSE and AVX states.
void sse_code::end_wide() {
    wide = false;
    put(insn::of(op::VZEROUPPER));
}

void sse_code::rewind(const mark_t& m) {
    machine.resize(m.machine);
    bases.resize(m.bases);
    consts.resize(m.consts);
    relocs.resize(m.relocs);
    reads.resize(m.reads);
    while (!pads.empty() && pads.back().at >= m.machine) pads.pop_back();
    unreachable = m.unreachable;
    wide = false;
    reserved = 0;
}

// The registers back in their first order too, so that what is kept next
// goes where it would in any other equation of a run. The spare registers
// are always the ones from the first up (the pinned one, the last, apart),
// each once (keep() only moves them), so in their first order they are
// those registers counted up.
void sse_code::forget_kept() {
    for (size_t i = 0; i < kept.size(); ++i) kept[i] = {nullptr, first_kept + int(i)};
}

void sse_code::put(insn i, place p, bool indexed) {
    if (recording) {
        if (indexed) recording_failed = true;
        recording->push_back({i, true, p});
        return;
    }
    int base = p.reg;
    int64_t disp = p.disp + (indexed ? 8 * bias : 0);
    if (base < 0) {
        const uintptr_t at = uintptr_t(disp);
        base = base_near(at);
        if (base >= 0) {
            disp = int64_t(at - base_address(base));
        } else {
            put(insn::of(op::MOV_R_IMM, FAR).wide().imm64(int64_t(at)));
            base = FAR;
            disp = 0;
        }
    }
    if (!fits32(disp)) unreachable = true;
    put(indexed ? i.mem(base, LOOP, 8, int32_t(disp)) : i.mem(base, int32_t(disp)));
}

int sse_code::base_near(uintptr_t at) {
    for (const base_value& b : bases)
        if (fits32(int64_t(at - b.address))) return b.reg;
    int reg = -1;
    for (const int r : BASE_REGS)
        if (!(reserved & (1u << r)) && base_address(r) == 0) {
            reg = r;
            break;
        }
    if (reg < 0) return -1;
    put(insn::of(op::MOV_R_IMM, reg).wide().imm64(int64_t(at)));
    bases.push_back({reg, at});
    return reg;
}

uintptr_t sse_code::base_address(int reg) const {
    for (const base_value& b : bases)
        if (b.reg == reg) return b.address;
    return 0;
}

void sse_code::load(int reg, const double* addr) {
    if (const int k = kept_in(addr); k >= 0)
        op(op::MOVAPD_X_XM, reg, k);
    else
        op(op::MOVSD_X_M, reg, addr);
}

int sse_code::loaded(const double* addr) {
    if (const int k = kept_in(addr); k >= 0) return k;
    const int reg = keep(addr);
    op(op::MOVSD_X_M, reg, addr);
    return reg;
}

void sse_code::operand(const opcode& row, int reg, const double* addr) {
    if (const int k = kept_in(addr); k >= 0)
        op(row, reg, k);
    else
        op(row, reg, addr);
}

int sse_code::kept_in(const double* addr) const {
    if (addr && addr == pinned.addr) return pinned.reg;
    for (const kept_value& k : kept)
        if (k.addr == addr) return k.reg;
    return -1;
}

sse_code::kept_list sse_code::kept_values() const {
    kept_list k;
    for (const kept_value& v : kept) k.emplace_back(v.addr, v.reg);
    return k;
}

void sse_code::set_kept(const kept_list& k) {
    kept.clear();
    for (const auto& [addr, reg] : k) kept.push_back({addr, reg});
}

int sse_code::keep(const double* addr) {
    if (kept.empty() || frozen) return SCRATCH;
    size_t i = 0;
    while (i + 1 < kept.size() && kept[i].addr != addr) ++i;
    if (kept[i].addr != addr) i = 0;
    kept_value k = kept[i];
    kept.erase(kept.begin() + long(i));
    k.addr = addr;
    kept.push_back(k);
    return k.reg;
}

// The routine's block starts on a page, so that an offset from the start
// that is a multiple of 32 is one in memory too. A loop that starts there
// spans as few of the processor's 32-byte fetch windows as its length
// allows, and its speed no longer depends on the code before it (a
// 1,000-equation chain's run loops, 48 bytes further on, ran 11 % slower).
void sse_code::align_loop() {
    const size_t to = 32;
    const size_t length = (to - machine.size() % to) % to;
    if (!recording) pads.push_back({machine.size(), length});
    for (size_t pad = length; pad > 0;) {
        const size_t n = std::min<size_t>(pad, 8);
        put(insn::no_op(int(n)));
        pad -= n;
    }
}

// jnz start, after the counter's addition.
void sse_code::loop_back(size_t start) {
    insn jump = insn::jcc(cc::ne, true);
    const int length = jump.encode().length;
    put(jump.imm32(int32_t(int64_t(start) - int64_t(machine.size() + size_t(length)))));
}

}  // namespace sse
