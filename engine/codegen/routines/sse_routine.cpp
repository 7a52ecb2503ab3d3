// The trial and advance routines of plain scalar arithmetic as SSE code,
// translated from the interpreter's step lists, for fixed steps to take in
// place of the x87 code (run/sse_steps.h says when their results are the
// same).
//
// A value the code stores or loads stays in a spare register for the
// loads after it: in SSE a register holds exactly the double in memory.
// A flow that copies a value the routine stores once, before it, is
// stored with that value (the routine never reads its vector out).
// Each reservoir value an advance changes is first copied to the list's
// saved values, so that a step can be put back.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/model.h"
#include "engine/symbol.h"
#include "run/interpreter_program.h"
#include "x86/codebuf.h"
#include "x86/insn.h"
#include "x86/unwind.h"

namespace interp {

namespace {

using namespace x86;

// Registers: the operand stack from xmm0 up, two scratch registers, the
// sign mask and h; rdi the vector in, rsi the vector out, rdx the data
// block, r8 the saved reservoir values, r11 a far operand's address.
const int STACK_REGS = 12;
const int SCRATCH = 12;
const int SCRATCH2 = 13;
const int SIGN_MASK = 14;
const int STEP = 15;
const int IN = rdi;
const int OUT = rsi;
const int DATA = rdx;
const int SAVED = r8;
const int FAR = r11;

// The SSE instruction of each binary operator the translation takes.
const opcode* arithmetic_of(code mm) {
    switch (mm) {
    case code::add_mm: return &op::ADDSD_X_XM;
    case code::sub_mm: return &op::SUBSD_X_XM;
    case code::mul_mm: return &op::MULSD_X_XM;
    case code::div_mm: return &op::DIVSD_X_XM;
    default: return nullptr;
    }
}

// Whether a op b is b op a bit for bit. Addition and multiplication are,
// but for which of two NaN operands the result is; x87 and SSE choose
// differently there whatever the order.
bool commutes(const opcode& arith) { return &arith == &op::ADDSD_X_XM || &arith == &op::MULSD_X_XM; }

class sse_translation {
public:
    sse_translation(step_list& l, const char* data) : list(l), data(data) {
        // Registers above the deepest point of the operand stack hold values.
        for (int r = int(list.stack.size()) + 1; r < STACK_REGS; ++r) kept.push_back({nullptr, r});
        find_copied_flows();
    }

    // The code, or null when a step is not one the translation takes.
    std::unique_ptr<codebuf, codebuf_release> translate() {
        if (list.threaded) return nullptr;  // its codes are gone
        prologue();
        for (const step& s : list.steps)
            if (!translate(s)) return nullptr;
        epilogue();
        list.saved.assign(saved.size(), 0.0);
        list.saved_at = saved;
        patch_saved_area();
        return std::unique_ptr<codebuf, codebuf_release>(new codebuf(machine, {}, {}, unwind_info()));
    }

private:
    bool translate(const step& s) {
        if (int(s.op) < int(code::load)) return binary(s);
        switch (s.op) {
        case code::load:
        case code::load0:
            if (depth == STACK_REGS) return false;
            load(depth++, s.a);
            return true;
        case code::neg:
            if (depth < 1) return false;
            put(insn::of(op::XORPD_X_XM, top()).rm(SIGN_MASK));
            return true;
        case code::store:
            if (depth != 1) return false;
            store(--depth, s.dest);
            return true;
        case code::flow:
            if (depth != 1) return false;
            flow(--depth, s);
            return true;
        case code::flow_load:
            if (!copied_with_store(s)) flow(loaded(s.a), s);
            return true;
        case code::trial_reservoir: reservoir(s, &s.rec->next); return true;
        case code::advance_reservoir:
            save(&s.rec->value);
            reservoir(s, &s.rec->value);
            return true;
        // Batch headers: the steps they head follow them.
        case code::flow_loads:
        case code::trial_reservoirs:
        case code::advance_reservoirs:
        case code::end: return true;
        default: return false;
        }
    }

    // The binary operators in their thirteen forms, with the operands in
    // the order the interpreter gives them.
    bool binary(const step& s) {
        const int form = int(s.op) % FORM_COUNT;
        const opcode* arith = arithmetic_of(code(int(s.op) - form));
        if (!arith) return false;
        const bool pushes = form == FORM_MM || form == FORM_MM0;
        const bool stores = !pushes && form >= FORM_MMD;
        // The stack entries the form takes, the left operand's register.
        const int taken = (form == FORM_SS || form == FORM_SSD || form == FORM_SSF) ? 2
                          : (form == FORM_MM || form == FORM_MM0 || form == FORM_MMD || form == FORM_MMF) ? 0 : 1;
        if (depth < taken || (pushes && depth == STACK_REGS) || (stores && depth != taken)) return false;
        int left;
        switch (form) {
        case FORM_MM:
        case FORM_MM0:
        case FORM_MMD:
        case FORM_MMF:
            left = pushes ? depth : SCRATCH;
            load(left, s.a);
            operand(insn::of(*arith, left), s.b);
            break;
        case FORM_SM:
        case FORM_SMD:
        case FORM_SMF:
            left = top();
            operand(insn::of(*arith, left), s.b);
            break;
        case FORM_MS:
        case FORM_MSD:
        case FORM_MSF:
            if (commutes(*arith)) {
                left = top();
                operand(insn::of(*arith, left), s.a);
                break;
            }
            left = SCRATCH;
            load(left, s.a);
            put(insn::of(*arith, left).rm(top()));
            if (!stores) put(insn::of(op::MOVAPD_X_XM, top()).rm(left));
            break;
        default:  // the _ss forms
            left = depth - 2;
            put(insn::of(*arith, left).rm(top()));
            break;
        }
        depth += pushes ? 1 : form == FORM_SS ? -1 : 0;
        if (stores) {
            depth -= taken;
            if (form >= FORM_MMF)
                flow(left, s);
            else
                store(left, s.dest);
        }
        return true;
    }

    // *target = rec->value + h * in[slot], the product as in[slot] * h.
    void reservoir(const step& s, double* target) {
        const double* value = &s.rec->value;
        if (target == value) {  // an advance, which saved the value first
            const int v = loaded(value);
            product(SCRATCH2, s);
            put(insn::of(op::ADDSD_X_XM, v).rm(SCRATCH2));
            put(insn::of(op::MOVSD_M_X, v), target);
            return;
        }
        const int r = keep(target);
        product(r, s);
        operand(insn::of(op::ADDSD_X_XM, r), value);
        put(insn::of(op::MOVSD_M_X, r), target);
    }

    // reg = in[slot] * h.
    void product(int reg, const step& s) {
        put(insn::of(op::MOVSD_X_M, reg).mem(IN, slot_disp(s)));
        put(insn::of(op::MULSD_X_XM, reg).rm(STEP));
    }

    // Keeps a value the routine changes, for the way back.
    void save(double* value) {
        put(insn::of(op::MOVSD_M_X, loaded(value)).mem(SAVED, int32_t(saved.size() * 8)));
        saved.push_back(value);
    }

    // out[slot] = reg.
    void flow(int reg, const step& s) { put(insn::of(op::MOVSD_M_X, reg).mem(OUT, slot_disp(s))); }

    // reg = *addr.
    void load(int reg, const double* addr) {
        if (const int k = kept_in(addr); k >= 0)
            put(insn::of(op::MOVAPD_X_XM, reg).rm(k));
        else
            put(insn::of(op::MOVSD_X_M, reg), addr);
    }

    // A register holding *addr: kept, or loaded into a spare one (or the
    // scratch register, when none is spare).
    int loaded(const double* addr) {
        if (const int k = kept_in(addr); k >= 0) return k;
        const int reg = keep(addr);
        put(insn::of(op::MOVSD_X_M, reg), addr);
        return reg;
    }

    // The operation with *addr as its right operand.
    void operand(insn i, const double* addr) {
        if (const int k = kept_in(addr); k >= 0)
            put(i.rm(k));
        else
            put(i, addr);
    }

    // *addr = reg, which a spare register then keeps if a step reads it.
    void store(int reg, double* addr) {
        put(insn::of(op::MOVSD_M_X, reg), addr);
        if (const auto c = copied.find(addr); c != copied.end()) flow(reg, *c->second);
        if (!read.count(addr)) return;
        const int k = keep(addr);
        if (k != SCRATCH && k != reg) put(insn::of(op::MOVAPD_X_XM, k).rm(reg));
    }

    int kept_in(const double* addr) const {
        for (const kept_value& k : kept)
            if (k.addr == addr) return k.reg;
        return -1;
    }

    // The register that is to keep *addr from now on: the one that kept it,
    // else the spare register kept longest, else the scratch register.
    int keep(const double* addr) {
        if (kept.empty()) return SCRATCH;
        size_t i = 0;
        while (i + 1 < kept.size() && kept[i].addr != addr) ++i;
        if (kept[i].addr != addr) i = 0;
        kept_value k = kept[i];
        kept.erase(kept.begin() + long(i));
        k.addr = addr;
        kept.push_back(k);
        return k.reg;
    }

    // The flow_load steps that copy a value stored once, by a store or an
    // operator that stores, before them; the values steps read.
    void find_copied_flows() {
        std::unordered_map<const double*, int> stores;
        std::vector<const step*> after_one;
        for (const step& s : list.steps) {
            if (s.op == code::flow_load && stores[s.a] == 1) after_one.push_back(&s);
            if (const double* a = stored_by(s)) ++stores[a];
        }
        for (const step* f : after_one)
            if (stores[f->a] == 1) copied.emplace(f->a, f);
        for (const step& s : list.steps) {
            if (int(s.op) <= int(code::load0) || (s.op == code::flow_load && !copied_with_store(s))) {
                read.insert(s.a);
                read.insert(s.b);
            }
            if (s.op == code::trial_reservoir || s.op == code::advance_reservoir) read.insert(&s.rec->value);
        }
    }

    // The data block value a step stores, of those that store() stores.
    static const double* stored_by(const step& s) {
        if (s.op == code::store) return s.dest;
        if (int(s.op) >= int(code::load)) return nullptr;
        const int form = int(s.op) % FORM_COUNT;
        return form >= FORM_MMD && form <= FORM_SSD ? s.dest : nullptr;
    }

    bool copied_with_store(const step& s) const {
        const auto c = copied.find(s.a);
        return c != copied.end() && c->second == &s;
    }

    void prologue() {
        put(insn::of(op::MOVAPD_X_XM, STEP).rm(0));
        put(insn::of(op::MOV_R_IMM, DATA).wide().imm64(int64_t(reinterpret_cast<uintptr_t>(data))));
        // -0.0: the sign bit alone.
        put(insn::of(op::MOV_R_IMM, rax).wide().imm64(INT64_MIN));
        put(insn::of(op::MOVQ_X_RM, SIGN_MASK).wide().rm(rax));
        saved_area_at = int(machine.size());
        put(insn::of(op::MOV_R_IMM, SAVED).wide().imm64(0));
    }

    void epilogue() { put(insn::of(op::RET)); }

    // The saved values' area is known only once the list's is sized.
    void patch_saved_area() {
        const uint64_t area = reinterpret_cast<uintptr_t>(list.saved.data());
        for (int i = 0; i < 8; ++i) machine[size_t(saved_area_at + 2 + i)] = uint8_t(area >> (8 * i));
    }

    int top() const { return depth - 1; }

    static int32_t slot_disp(const step& s) { return s.slot * 8; }

    // The instruction with a memory operand at addr: relative to the data
    // block when in reach, else through r11.
    void put(insn i, const double* addr) {
        const int64_t offset = int64_t(reinterpret_cast<uintptr_t>(addr) - reinterpret_cast<uintptr_t>(data));
        if (offset >= INT32_MIN && offset <= INT32_MAX) {
            put(i.mem(DATA, int32_t(offset)));
            return;
        }
        put(insn::of(op::MOV_R_IMM, FAR).wide().imm64(int64_t(reinterpret_cast<uintptr_t>(addr))));
        put(i.mem(FAR, 0));
    }

    void put(const insn& i) {
        const insn::bytes b = i.encode();
        machine.insert(machine.end(), b.b, b.b + b.length);
    }

    struct kept_value {
        const double* addr;
        int reg;
    };

    step_list& list;
    const char* data;
    std::vector<uint8_t> machine;
    std::vector<kept_value> kept;  // the one kept longest first
    std::unordered_map<const double*, const step*> copied;  // by the value they copy
    std::unordered_set<const double*> read;
    std::vector<double*> saved;
    int depth = 0;
    int saved_area_at = 0;
};

}  // namespace

void translate_to_sse(model& m, step_list& list) {
    list.sse = sse_translation(list, m.data).translate();
    list.sse_entry = list.sse ? list.sse->function<sse_routine>() : nullptr;
}

}  // namespace interp
