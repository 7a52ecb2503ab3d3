// The machine code of an SSE routine: operands, base registers, the
// values spare registers keep, and element loops. In SSE a register holds
// exactly the double in memory, so a value kept is the value loaded.
#include "codegen/routines/sse_code.h"

#include <iterator>

#include "x86/codebuf.h"
#include "x86/unwind.h"

namespace sse {

namespace {

using namespace x86;

const int BASE_REGS[] = {rax, r9, r10};

}  // namespace

bool fits32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

place absolute(const void* p) { return {-1, int64_t(reinterpret_cast<uintptr_t>(p))}; }

sse_code::sse_code(const char* data, int first_spare) {
    for (int r = first_spare; r < STACK_REGS; ++r) kept.push_back({nullptr, r});
    put(insn::of(op::MOVAPD_X_XM, STEP).rm(0));
    put(insn::of(op::MOV_R_IMM, DATA).wide().imm64(int64_t(reinterpret_cast<uintptr_t>(data))));
    // -0.0: the sign bit alone.
    put(insn::of(op::MOV_R_IMM, rax).wide().imm64(INT64_MIN));
    put(insn::of(op::MOVQ_X_RM, SIGN_MASK).wide().rm(rax));
    saved_area_at = machine.size();
    put(insn::of(op::MOV_R_IMM, SAVED).wide().imm64(0));  // the area is known only once sized
    bases.push_back({DATA, reinterpret_cast<uintptr_t>(data)});
}

std::unique_ptr<codebuf, codebuf_release> sse_code::finish(const double* saved_area) {
    if (unreachable) return nullptr;
    put(insn::of(op::RET));
    const uint64_t area = reinterpret_cast<uintptr_t>(saved_area);
    for (size_t i = 0; i < 8; ++i) machine[saved_area_at + 2 + i] = uint8_t(area >> (8 * i));
    return std::unique_ptr<codebuf, codebuf_release>(new codebuf(machine, {}, {}, unwind_info()));
}

void sse_code::put(const insn& i) {
    const insn::bytes b = i.encode();
    machine.insert(machine.end(), b.b, b.b + b.length);
}

void sse_code::put(insn i, const double* addr) { put(i, absolute(addr)); }

void sse_code::put(insn i, place p, bool indexed) {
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
    if (bases.size() > std::size(BASE_REGS)) return -1;
    const int reg = BASE_REGS[bases.size() - 1];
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
        put(insn::of(op::MOVAPD_X_XM, reg).rm(k));
    else
        put(insn::of(op::MOVSD_X_M, reg), addr);
}

int sse_code::loaded(const double* addr) {
    if (const int k = kept_in(addr); k >= 0) return k;
    const int reg = keep(addr);
    put(insn::of(op::MOVSD_X_M, reg), addr);
    return reg;
}

void sse_code::operand(insn i, const double* addr) {
    if (const int k = kept_in(addr); k >= 0)
        put(i.rm(k));
    else
        put(i, addr);
}

int sse_code::kept_in(const double* addr) const {
    for (const kept_value& k : kept)
        if (k.addr == addr) return k.reg;
    return -1;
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

// jnz start, after the counter's addition.
void sse_code::loop_back(size_t start) {
    insn jump = insn::jcc(cc::ne, true);
    const int length = jump.encode().length;
    put(jump.imm32(int32_t(int64_t(start) - int64_t(machine.size() + size_t(length)))));
}

}  // namespace sse
