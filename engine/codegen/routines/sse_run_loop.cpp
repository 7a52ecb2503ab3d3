// A run of equations of one shape as one loop over their operands: the
// code of the first equation, recorded, with each memory operand replaced
// by where the operand of the equation the loop is at lies. The code of a
// large model that repeats itself then stays the size of one equation.
//
// Operands whose address (or displacement from the vector registers)
// moves by a constant stride from one equation to the next are indexed:
// by the counter rcx, which moves by u bytes a pass, where the stride is
// 1, 2, 4 or 8 times u, else by a pointer register of their own stride,
// advanced each pass. The others are read from a table in the constant
// pool, one row per equation, through a pointer register and r11.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "codegen/routines/sse_code.h"

namespace sse {

namespace {

using namespace x86;

const int LOOP_REGS[] = {rax, r9, r10};

// How the loop reaches one memory operand.
struct operand_plan {
    enum kind_t { fixed, counted, pointed, tabled } kind = fixed;
    int reg = -1;      // the pointer register (pointed)
    int scale = 1;     // of the counter (counted)
    int64_t disp = 0;  // from the base or pointer register
    int column = 0;    // in the table's rows (tabled)
};

// A pointer register and the stride it moves by.
struct pointer_reg {
    int base;  // the operand's register, -1 for addresses
    int64_t first, stride;
    int reg;
};

int scale_of(int64_t stride, int64_t u) {
    if (u <= 0 || stride % u) return 0;
    const int64_t s = stride / u;
    return s == 1 || s == 2 || s == 4 || s == 8 ? int(s) : 0;
}

}  // namespace

bool sse_code::run_loop(const std::vector<recorded_op>& ops, const std::vector<int64_t>& operands, int64_t n) {
    columns = 0;  // this loop's, also where there is nothing to loop
    if (ops.empty() || n < 1) return true;
    std::vector<place> at;  // each memory operand of the first equation
    for (const recorded_op& o : ops)
        if (o.memory) at.push_back(o.at);
    const size_t m = at.size();
    const auto value = [&](int64_t j, size_t k) { return operands[size_t(j) * m + k]; };

    // Each operand's stride from one equation to the next, and whether it
    // holds through the run (where not, the operand comes from a table).
    std::vector<int64_t> stride(m, 0);
    std::vector<char> strided(m, 1);
    for (size_t k = 0; k < m; ++k) {
        if (n > 1) stride[k] = value(1, k) - value(0, k);
        for (int64_t j = 2; j < n && strided[k]; ++j) strided[k] = value(j, k) - value(j - 1, k) == stride[k];
    }

    // The counter's step: the one that indexes the most operands. An
    // address reached by the counter is reached from the data block's
    // register, at both ends of the run.
    const uintptr_t data = bases.front().address;
    const auto countable = [&](size_t k, int64_t u) {
        const int s = scale_of(stride[k], u);
        if (!strided[k] || !s || !fits32(stride[k] * n)) return false;
        if (at[k].reg >= 0) return fits32(value(0, k) + stride[k] * n);
        const int64_t from = value(0, k) - int64_t(data);
        return fits32(from) && fits32(from + stride[k] * n);
    };
    // A candidate counted once: many operands share a stride, and the first
    // of the most counted wins either way.
    int64_t u = 1;
    size_t best = 0;
    std::vector<int64_t> tried;
    for (size_t k = 0; k < m; ++k)
        for (const int64_t d : {1, 2, 4, 8}) {
            const int64_t candidate = stride[k] / d;
            if (!strided[k] || stride[k] <= 0 || stride[k] % d) continue;
            if (std::find(tried.begin(), tried.end(), candidate) != tried.end()) continue;
            tried.push_back(candidate);
            size_t count = 0;
            for (size_t q = 0; q < m; ++q) count += countable(q, candidate);
            if (count > best) best = count, u = candidate;
        }
    if (!fits32(n * u)) return false;

    std::vector<operand_plan> plan(m);
    std::vector<pointer_reg> pointers;
    size_t free_regs = std::size(LOOP_REGS);
    for (size_t k = 0; k < m; ++k) {
        operand_plan& p = plan[k];
        const int64_t v = value(0, k);
        if (strided[k] && stride[k] == 0) {
            p.kind = operand_plan::fixed;
        } else if (countable(k, u)) {
            p.kind = operand_plan::counted;
            p.scale = scale_of(stride[k], u);
            p.disp = v - (at[k].reg >= 0 ? 0 : int64_t(data)) + stride[k] * n;
        } else if (strided[k] && fits32(stride[k])) {
            p.kind = operand_plan::pointed;
            for (const pointer_reg& r : pointers)
                if (r.base == at[k].reg && r.stride == stride[k] && fits32(v - r.first)) {
                    p.reg = r.reg;
                    p.disp = v - r.first;
                    break;
                }
            if (p.reg < 0) {
                if (free_regs == 0) return false;
                p.reg = LOOP_REGS[std::size(LOOP_REGS) - free_regs--];
                pointers.push_back({at[k].reg, v, stride[k], p.reg});
            }
        } else {
            p.kind = operand_plan::tabled;
            p.column = int(columns++);
        }
    }
    if (columns && free_regs == 0) return false;
    const int table = columns ? LOOP_REGS[std::size(LOOP_REGS) - free_regs--] : -1;

    // The loop's registers: no base register survives it.
    bases.resize(1);
    for (const pointer_reg& r : pointers) reserved |= 1u << r.reg;
    if (table >= 0) reserved |= 1u << table;
    for (const pointer_reg& r : pointers) {
        if (r.base < 0)
            put(insn::of(op::MOV_R_IMM, r.reg).wide().imm64(r.first));
        else
            put(insn::of(op::LEA_R_M, r.reg).wide().mem(r.base, int32_t(r.first)));
    }
    if (table >= 0) {
        const size_t row0 = consts.size();
        for (int64_t j = 0; j < n; ++j)
            for (size_t k = 0; k < m; ++k)
                if (plan[k].kind == operand_plan::tabled) consts.push_back(uint64_t(value(j, k)));
        put_pool_address(table, row0);
    }
    // The fixed addresses' base registers, set before the loop.
    for (size_t k = 0; k < m; ++k)
        if (plan[k].kind == operand_plan::fixed && at[k].reg < 0) base_near(uintptr_t(at[k].disp));
    put(insn::of(op::MOV_RM_IMM32).wide().rm(LOOP).imm32(int32_t(-n * u)));

    align_loop();
    const size_t top = machine.size();
    size_t k = 0;
    for (const recorded_op& o : ops) {
        if (!o.memory) {
            put(o.i);
            continue;
        }
        const operand_plan& p = plan[k];
        insn i = o.i;
        switch (p.kind) {
        case operand_plan::fixed: put(i, at[k], false); break;
        case operand_plan::counted:
            put(i.mem(at[k].reg >= 0 ? at[k].reg : DATA, LOOP, p.scale, int32_t(p.disp)));
            break;
        case operand_plan::pointed: put(i.mem(p.reg, int32_t(p.disp))); break;
        case operand_plan::tabled:
            put(insn::of(op::MOV_R_RM, FAR).wide().mem(table, int32_t(8 * p.column)));
            put(at[k].reg >= 0 ? i.mem(at[k].reg, FAR, 1, 0) : i.mem(FAR, 0));
            break;
        }
        ++k;
    }
    const auto advance = [&](int reg, int64_t by) {
        if (fits8(by))
            put(insn::of(op::ADD_RM_IMM8).wide().rm(reg).imm8(int(by)));
        else
            put(insn::of(op::ADD_RM_IMM32).wide().rm(reg).imm32(int32_t(by)));
    };
    for (const pointer_reg& r : pointers) advance(r.reg, r.stride);
    if (table >= 0) advance(table, int64_t(8 * columns));
    advance(LOOP, u);  // last: its flags end the loop
    loop_back(top);
    bases.resize(1);
    reserved = 0;
    return true;
}

void sse_code::replay(const std::vector<recorded_op>& ops) {
    for (const recorded_op& o : ops)
        if (o.memory)
            put(o.i, o.at, false);
        else
            put(o.i);
}

bool same_code(const std::vector<recorded_op>& a, const std::vector<recorded_op>& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k].i != b[k].i || a[k].memory != b[k].memory || (a[k].memory && a[k].at.reg != b[k].at.reg))
            return false;
    return true;
}

// reg = the address of the pool's entry, RIP-relative: the pool follows the
// code, so the field is completed once the code's size is known.
void sse_code::put_pool_address(int reg, size_t pool_index) {
    const insn i = insn::of(op::LEA_R_M, reg).wide().rip(int32_t(8 * pool_index));
    const insn::bytes b = i.encode();
    const size_t start = machine.size();
    put(i);
    int32_t field = int32_t(8 * pool_index) - int32_t(start + size_t(b.length));
    for (int q = 0; q < 4; ++q) machine[start + size_t(b.disp_at) + size_t(q)] = uint8_t(uint32_t(field) >> (8 * q));
    relocs.push_back(int32_t(start + size_t(b.disp_at)));
}

}  // namespace sse
