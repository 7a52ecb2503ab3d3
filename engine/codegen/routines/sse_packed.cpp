// Packed runs of alike scalar equations (see sse_packed.h).
//
// Each equation of the run is a lane: equations 4g to 4g + 3 are the four
// lanes of group g, and each step of the equations' common shape is one
// packed operation on the four. A lane reads a value from memory where the
// packed order and the equations' own order agree on whether the run has
// written it yet and no equation just before computed it; else from the
// register that computed it, where that is the same lane of its group or a
// lane up to four to the left (the four values shifted, the first lanes
// from the group before); else the run is left to the scalar code. Every
// value the run writes is written once, so the register a value was
// computed into holds it until two groups later. A looped run's group whose
// translation would be the group before's moved on by its strides takes
// that code without a translation of its own (packer::group_code): large
// models then translate at about the scalar run loops' cost.
#include "codegen/routines/sse_packed.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "engine/datablock.h"
#include "x86/insn.h"

namespace interp {

namespace {

using namespace x86;
using namespace sse;

const int LANES = PACKED_LANES;

// A looped run's period: the groups after which its code repeats. A group
// reads the registers the one before computed into and frees those of the
// one before that, so the registers come round again after a few groups
// (carried registers make it one group).
const size_t MAX_PERIOD = 8;
const size_t PROBE_GROUPS = 3 * MAX_PERIOD;
// The values a looped run's group may carry to the next in registers of
// their own.
const size_t MAX_CARRIED = 4;
// The group of the values the equations before a run computed: the one
// before the first, whatever the lanes compare its number with.
const size_t PRELOADED = size_t(-1);

// A value's four places, one per lane.
struct lanes {
    place at[LANES];

    bool same() const {
        for (int l = 1; l < LANES; ++l)
            if (at[l].reg != at[0].reg || at[l].disp != at[0].disp) return false;
        return true;
    }
    // One after the other in memory, so one 32-byte access.
    bool contiguous() const {
        for (int l = 1; l < LANES; ++l)
            if (at[l].reg != at[0].reg || at[l].disp != at[0].disp + 8 * l) return false;
        return true;
    }
};

// Where the run writes a value: the equation's group and lane, and the
// step's position in the equation.
struct writer {
    size_t group;
    int lane;
    size_t pos;
};

// The key of out[slot] in the writers' table: odd, which no value's
// address is.
uintptr_t slot_key(int32_t slot) { return uintptr_t(uint32_t(slot)) << 3 | 1; }

// A value the run computed: its group and lane, and the register.
struct computed {
    size_t group;
    int lane;
    int reg;
};

// An operand stack entry, and whether it owns its register (else the
// register is a computed value's or the pinned value's, and stays).
struct entry {
    int reg;
    bool owned;
};

// The value a step writes in the data block, or null.
const double* written_by(const step& s) {
    if (s.op == code::trial_reservoir) return &s.rec->next;
    if (s.op == code::advance_reservoir) return &s.rec->value;
    return stored_by(s);
}

size_t steps_in(const equation_steps& e) {
    size_t n = 0;
    for (int p = 0; p < e.parts; ++p) n += e.length[p];
    return n;
}

// The equation's steps in order (its parts one after the other) into `to`,
// where it has `length` steps: whether it has.
bool steps_into(const equation_steps& e, uint32_t* to, size_t length) {
    if (steps_in(e) != length) return false;
    for (int p = 0; p < e.parts; ++p)
        for (uint32_t k = e.first[p]; k < e.first[p] + e.length[p]; ++k) *to++ = k;
    return true;
}

place in_slot(const step& s) { return {IN, int64_t(s.slot) * 8}; }
place out_slot(const step& s) { return {OUT, int64_t(s.slot) * 8}; }

// A looped run's group's code as recorded, with what it depends on
// (packer::group_code).
struct past {
    size_t group = size_t(-1);
    std::vector<recorded_op> ops;
    std::vector<char> reads;  // each memory operand's: whether it is read
    // What the code depends on (shape_size of them), and where the steps'
    // operands lie (PLACES a step), with their moves from the group before.
    std::vector<int64_t> shape, places, strides;
    size_t shape_size = 0;
    bool strided = false;        // strides holds the moves from the group before
    bool shape_matches = false;  // its shape is the group before's
    bool uniform = false;        // and those moves are the same in every lane
};

// What a step's code depends on of its code (the same at one place in every
// equation of a run).
struct kind_t {
    bool reservoir, trial, binary, stores, flow_load, flows, writes;
};

kind_t kind_of(const step& s) {
    const bool binary = is_binary(s.op);
    const bool flows = s.op == code::flow || s.op == code::flow_load || (binary && form_of(s.op) >= FORM_MMF);
    // Whether its code stores, asked of stored_by with a place to store to.
    step to_somewhere = s;
    double somewhere = 0;
    to_somewhere.dest = &somewhere;
    const bool stores = stored_by(to_somewhere) != nullptr;
    const bool trial = s.op == code::trial_reservoir, reservoir = trial || s.op == code::advance_reservoir;
    return {reservoir, trial, binary, stores, s.op == code::flow_load, flows, stores || reservoir};
}

// A step's fields in a group's places: the three operand fields as they
// are, and the slot of the flow that copies its value.
const size_t PLACES = 4;

// A number in the writers' table that is no step of the run's: a value the
// equations before the run computed (preloaded), with its index.
const uint32_t PRELOADED_VALUE = 1u << 31;

class packer {
public:
    packer(const packed_list& l, const equation_steps* first, size_t groups)
        : l(l), emit(l.emit), groups(groups), pinned(l.emit.pinned_register()), writes(l.writers) {
        length = steps_in(first[0]);
        flat.resize(groups * LANES * length);
        for (size_t e = 0; e < groups * LANES && !failed; ++e) failed = !steps_into(first[e], &flat[e * length], length);
        for (size_t pos = 0; pos < length && !failed; ++pos) kinds_at.push_back(kind_of(at(0, 0, pos)));
        for (int r = 0; r < SIGN_MASK; ++r)
            if (r != pinned) free_regs.push_back(r);
        if (l.looped) set_up_carried(first);
    }

    // A looped run's code is a few groups' size, not the run's: at most a
    // few periods of it outside loops.
    bool compact = true;

    bool translate() {
        if (failed || !find_writes()) return false;
        for (const int r : {SIGN_MASK, STEP, pinned})
            if (r >= 0) emit.put(insn::of(op::VBROADCASTSD_Y_XM, r).rm(r));
        if (l.looped)
            translate_looped();
        else
            for (size_t g = 0; g < groups && !failed; ++g) translate_group(g);
        if (failed) return false;
        emit.put(insn::of(op::VZEROUPPER));
        emit.forget_kept();
        return true;
    }

private:
    const step& at(size_t group, int lane, size_t pos) const {
        return l.steps[flat[(group * LANES + size_t(lane)) * length + pos]];
    }

    // Every value written once, every flow slot too: in the table, each
    // value by the step that writes it (its index in `flat`).
    bool find_writes() {
        writes.start(flat.size() + LANES * MAX_CARRIED);
        reg_of.assign(flat.size(), -1);
        for (uint32_t k = 0; k < flat.size(); ++k) {
            const step& s = l.steps[flat[k]];
            const kind_t& kind = kinds_at[k % length];
            if (kind.writes)
                if (const double* w = written_by(s))
                    if (!writes.insert(uintptr_t(w), k)) return false;
            if (kind.flows && !writes.insert(slot_key(s.slot), 0)) return false;
        }
        return true;
    }

    size_t index_of(size_t group, int lane, size_t pos) const {
        return (group * LANES + size_t(lane)) * length + pos;
    }

    // Who writes the value at a: the run (which step), the equations
    // before it (preloaded: which entry), or neither.
    enum found_t { by_none, by_preloaded, by_run };
    found_t writer_of(const double* a, writer& by) const {
        const uint32_t* k = writes.find(uintptr_t(a));
        if (!k) return by_none;
        if (*k & PRELOADED_VALUE) {
            by = {PRELOADED, 0, *k & ~PRELOADED_VALUE};
            return by_preloaded;
        }
        const size_t e = *k / length;
        by = {e / LANES, int(e % LANES), *k % length};
        return by_run;
    }

    // The groups in periods, each recorded and run as a loop with those
    // alike before it; the groups short of a period last. The first group
    // comes first on its own unless the values of the equations before it
    // were loaded as the group before's (preload()): its lanes read them
    // from memory otherwise. Whatever the loops, the code is the straight
    // code's instructions in its order, so the run never fails here: the
    // second translation, without some stores, takes every run the first
    // did.
    void translate_looped() {
        size_t g = 0;
        if (!preload()) {
            translate_group(g++);
            ++straight;
        }
        std::vector<std::vector<recorded_op>> probe;  // the groups from g, recorded to find the period
        std::vector<char> derived_probe;              // whether each was derived from the one before
        for (size_t k = g; k < groups && probe.size() < PROBE_GROUPS && !failed; ++k) {
            probe.emplace_back();
            derived_probe.push_back(group_code(k, &probe.back()));
        }
        const size_t period = period_of(probe, derived_probe), probed = g;
        // Group k's code appended to `to`; whether it is the code of the
        // group before but for its operands. A probed group derived from
        // the one before tells so only where the period is one group: with
        // longer periods the group before is another place of the period.
        const auto group = [&](size_t k, std::vector<recorded_op>& to) {
            if (k - probed >= probe.size()) return group_code(k, &to);
            to.insert(to.end(), probe[k - probed].begin(), probe[k - probed].end());
            return period == 1 && derived_probe[k - probed] != 0;
        };
        std::vector<recorded_op> body, next;
        std::vector<int64_t> operands;
        int64_t periods = 0;
        for (; g + period <= groups && !failed; g += period) {
            // The period's code: a group's own, as group_code keeps it, where
            // the period is one group.
            const std::vector<recorded_op>* code = &next;
            bool derived = period == 1;
            if (period == 1 && g - probed >= probe.size()) {
                derived = group_code(g, nullptr);
                code = &history[newest].ops;
            } else {
                next.clear();
                for (size_t k = g; k < g + period; ++k) derived = group(k, next) && derived;
            }
            // A group derived from the one before, which is the body's code
            // or alike with it, is alike with it too.
            const bool alike = periods > 0 && (derived || same_code(body, *code));
            if (!alike) {
                loop(body, operands, periods, period);
                body = *code;
                operands.clear();
                periods = 0;
            }
            for (const recorded_op& o : *code)
                if (o.memory) operands.push_back(o.at.disp);
            ++periods;
        }
        loop(body, operands, periods, period);
        for (; g < groups && !failed; ++g) {
            next.clear();
            group(g, next);
            emit.replay(next);
            ++straight;
        }
        compact = compact && straight <= 2 * period + 2;
    }

    // A looped run's group g's code, recorded, appended to `to` (if any)
    // and kept as history[newest].ops: the code
    // of the group before with its memory operands moved on by the strides
    // they moved by from the group before that, where the three groups'
    // code depends alike on their steps (describe()) and every step's
    // operands move by one stride, the same in every lane; else translated.
    // The code is the translation's either way: a group's translation
    // depends on nothing of the groups before but who wrote its values.
    // Whether it was derived so.
    bool group_code(size_t g, std::vector<recorded_op>* to) {
        past& now = history[(newest + 1) % 3];
        now.group = g;
        describe(g, now);
        const bool derived = follows(now);
        if (derived) {
            derive(g, now);
        } else {
            now.ops.clear();
            now.reads.clear();
            emit.record(&now.ops);
            reads_log = &now.reads;
            translate_group(g);
            reads_log = nullptr;
            emit.record(nullptr);
            if (!emit.recorded_cleanly()) failed = true;
        }
        if (to) to->insert(to->end(), now.ops.begin(), now.ops.end());
        newest = (newest + 1) % 3;
        return derived;
    }

    // What group g's code depends on but where its operands lie (`shape`:
    // who wrote each value it reads, relative to g, which values are
    // copied, unstored or pinned), and where they lie (`places`: each step's
    // fields as they are, with the slot of the flow that copies its value).
    void describe(size_t g, past& to) const {
        const size_t most_shape = size_t(LANES) * length * 7, places = size_t(LANES) * length * PLACES;
        if (to.shape.size() < most_shape) to.shape.resize(most_shape);
        to.places.resize(places);
        // The moves from the group before, where that is the last in history.
        const past& one = history[newest];
        to.strided = one.group != size_t(-1) && one.group + 1 == g;
        to.strides.resize(places);
        int64_t* shape = to.shape.data();
        int64_t* place = to.places.data();
        int64_t* stride = to.strides.data();
        const int64_t* before = to.strided ? one.places.data() : to.places.data();
        const double* const pinned_at = emit.pinned_address();
        for (int lane = 0; lane < LANES; ++lane)
            for (size_t pos = 0; pos < length; ++pos) {
                const step& s = at(g, lane, pos);
                const kind_t& k = kinds_at[pos];
                const double* a = k.reservoir ? &s.rec->value : s.a;
                *shape++ = relation(a, g);
                *shape++ = a == pinned_at;
                if (k.binary) {
                    *shape++ = relation(s.b, g);
                    *shape++ = s.b == pinned_at;
                }
                int64_t copy_slot = 0;
                if (k.stores && s.dest) {
                    const step* c = l.copy_of(s.dest);
                    *shape++ = c != nullptr;
                    if (c) copy_slot = c->slot;
                }
                if (k.flow_load) *shape++ = l.copy_of(s.a) == &s;
                if (k.trial) *shape++ = unread(&s.rec->next);
                std::memcpy(place, &s.a, 8);
                std::memcpy(place + 1, &s.b, 8);
                std::memcpy(place + 2, &s.dest, 8);
                place[3] = copy_slot;
                for (size_t f = 0; f < PLACES; ++f) stride[f] = place[f] - before[f];
                place += PLACES;
                stride += PLACES;
                before += PLACES;
            }
        to.shape_size = size_t(shape - to.shape.data());
    }

    // Who writes the value at a, as source() and just_computed() tell it
    // apart for group g: the run does not, or the equations before the run
    // did (preloaded); a later group, or one two or more before; or this
    // group or the one before, which lane and step.
    int64_t relation(const double* a, size_t g) const {
        writer by{};
        switch (writer_of(a, by)) {
        case by_none: return 0;
        case by_preloaded: return 1;
        case by_run: break;
        }
        if (by.group > g) return 2;
        if (g - by.group >= 2) return 3;
        return 4 + int64_t(g - by.group) + 2 * (by.lane + LANES * int64_t(by.pos));
    }

    // Whether the group `now` describes takes the code of the one before it
    // moved on (see group_code): the three groups of one shape, their
    // places moving by the same strides from each to the next, one stride
    // for each field in every lane.
    bool follows(past& now) const {
        const past& one = history[newest];
        now.shape_matches = now.uniform = false;
        if (!now.strided) return false;
        const size_t n = now.places.size();
        now.shape_matches = now.shape_size == one.shape_size &&
                            std::equal(now.shape.begin(), now.shape.begin() + long(now.shape_size), one.shape.begin());
        if (!now.shape_matches || !one.shape_matches || !one.strided || now.strides != one.strides) return false;
        // One stride for a field in every lane where the group before had it.
        const size_t lane_size = length * PLACES;
        now.uniform = one.uniform;
        for (size_t from = lane_size; from < n && !now.uniform; from += lane_size)
            if (!std::equal(now.strides.begin(), now.strides.begin() + long(lane_size), now.strides.begin() + long(from)))
                return false;
        return now.uniform = true;
    }

    // Group g's code as follows() found it: as a translation leaves it.
    void derive(size_t g, past& now) {
        const past &one = history[newest], &two = history[(newest + 2) % 3];
        now.ops = one.ops;
        now.reads = one.reads;
        size_t m = 0;
        for (size_t k = 0; k < now.ops.size(); ++k) {
            recorded_op& o = now.ops[k];
            if (!o.memory) continue;
            o.at.disp += o.at.disp - two.ops[k].at.disp;
            if (now.reads[m++]) emit.note_read(o.at);
        }
        for (size_t pos = 0; pos < length; ++pos)
            if (at(g, 0, pos).op == code::advance_reservoir) save_advanced(g, pos);
        for (size_t i = 0; i < kinds.size(); ++i) note_carried(g, i);
    }

    // Emits a memory access, noted in `reads_log` where a group's code is
    // being recorded for derive().
    void access(const insn& i, place p, bool reads) {
        if (reads_log) reads_log->push_back(reads);
        emit.access(i, p, reads);
    }

    // The fewest groups after which the recorded groups' code repeats, the
    // first period left out (its registers come from the first group's,
    // taken from the free ones as they were at the start). A group derived
    // from the one before (`derived`) repeats its code without a compare.
    static size_t period_of(const std::vector<std::vector<recorded_op>>& probe, const std::vector<char>& derived) {
        for (size_t p = 1; p <= MAX_PERIOD; ++p) {
            bool repeats = p + p < probe.size();
            for (size_t k = p; k + p < probe.size() && repeats; ++k)
                repeats = (p == 1 && derived[k + 1]) || same_code(probe[k], probe[k + p]);
            if (repeats) return p;
        }
        return MAX_PERIOD;
    }

    // `periods` periods of the code of `body`, each memory operand where
    // `operands` puts it (see sse_code::run_loop); one by one where they
    // are too few for a loop or the loop lacks registers.
    void loop(const std::vector<recorded_op>& body, const std::vector<int64_t>& operands, int64_t periods,
              size_t period) {
        if (periods > 1 && emit.run_loop(body, operands, periods)) {
            // A table gives each lane's place: more code and more time than
            // the scalar loop's one an equation.
            if (emit.table_columns()) compact = false;
            return;
        }
        straight += size_t(periods) * period;
        std::vector<recorded_op> ops = body;
        size_t k = 0;
        for (int64_t j = 0; j < periods; ++j) {
            for (recorded_op& o : ops)
                if (o.memory) o.at.disp = operands[k++];
            emit.replay(ops);
        }
    }

    // The registers that carry the values a group computes to the group
    // after (a looped run's): the same ones at every group's end, where
    // the group moves its values into them, so that every group takes the
    // same registers and the code repeats from one group to the next. One
    // for each step of the equation's shape that computes a value, in the
    // step's order.
    void set_up_carried(const equation_steps* first) {
        for (size_t pos = 0; pos < length; ++pos)
            if (written_by(at(0, 0, pos))) kinds.push_back(pos);
        for (int r = 0; r < SIGN_MASK && carried.size() < kinds.size(); ++r)
            if (r != pinned) carried.push_back(r);
        if (carried.size() < kinds.size() || carried.size() > MAX_CARRIED) failed = true;
        if (!l.alike_before) return;
        for (int e = -LANES; e < 0; ++e) {
            std::vector<uint32_t> steps(length);
            if (!steps_into(first[e], steps.data(), length)) break;
            before.push_back(std::move(steps));
        }
        for (const std::vector<uint32_t>& e : before)
            for (const size_t pos : kinds)
                if (before.size() != size_t(LANES) || !written_by(l.steps[e[pos]])) return before.clear();
    }

    // The values the four equations before the run computed (alike with
    // the run's, so each in the carried register of its step), from
    // memory, as the group before the first would have left them: the
    // first group's code is then the others'. False where there are no
    // such equations.
    bool preload() {
        if (before.size() != size_t(LANES) || failed) return false;
        free_carried();
        for (size_t i = 0; i < kinds.size(); ++i) {
            lanes p{};
            for (int lane = 0; lane < LANES; ++lane) {
                const double* v = written_by(l.steps[before[size_t(lane)][kinds[i]]]);
                p.at[lane] = absolute(v);
                prefer_preloaded(v, {PRELOADED, lane, carried[i]});
            }
            load(carried[i], p);
        }
        return true;
    }

    // The value at v as the equations before the run left it, the last
    // such entry for it standing; none where the run writes it.
    void prefer_preloaded(const double* v, computed c) {
        writer by{};
        switch (writer_of(v, by)) {
        case by_run: return;
        case by_preloaded: preloaded[by.pos] = c; return;
        case by_none:
            writes.insert(uintptr_t(v), PRELOADED_VALUE | uint32_t(preloaded.size()));
            preloaded.push_back(c);
            return;
        }
    }

    // Every register free but the carried ones, in one order: each group
    // then takes the same ones. The lowest are taken first: with registers
    // below 8 as their operands most instructions take the shorter VEX
    // prefix.
    void free_carried() {
        free_regs.clear();
        for (int r = SIGN_MASK - 1; r >= 0; --r)
            if (r != pinned && std::find(carried.begin(), carried.end(), r) == carried.end()) free_regs.push_back(r);
    }

    // The group's values into the carried registers, for the group after.
    void carry(size_t g) {
        if (current.size() != carried.size()) {
            failed = true;
            return;
        }
        for (size_t i = 0; i < carried.size(); ++i) {
            if (current[i] != carried[i]) emit.put(insn::of(op::VMOVAPD_Y_Y, carried[i]).rm(current[i]));
            note_carried(g, i);
        }
    }

    // Group g's values of carried kind i are in its carried register, in
    // every lane (a translated group moves them there, a derived one
    // finds them there).
    void note_carried(size_t g, size_t i) {
        for (int lane = 0; lane < LANES; ++lane) reg_of[index_of(g, lane, kinds[i])] = int8_t(carried[i]);
    }

    void translate_group(size_t g) {
        if (l.looped) {
            free_carried();
        } else {
            // The group before last's registers: no lane reads them from here on.
            for (const int r : older) give(r);
            older = std::move(current);
        }
        current.clear();
        stack.clear();
        for (size_t pos = 0; pos < length && !failed; ++pos) translate_step(g, pos);
        if (!stack.empty()) failed = true;
        if (l.looped) carry(g);
    }

    void translate_step(size_t g, size_t pos) {
        const step& s = at(g, 0, pos);
        if (is_binary(s.op)) return binary(g, pos);
        switch (s.op) {
        case code::load:
        case code::load0: stack.push_back(operand(g, pos, &step::a)); return;
        case code::neg: {
            const entry t = pop();
            const int d = t.owned ? t.reg : take();
            emit.put(insn::of(op::VXORPD_Y_Y_Y, d).src(t.reg).rm(SIGN_MASK));
            stack.push_back({d, true});
            return;
        }
        case code::store: return store_value(g, pos, own(pop()), &step::dest);
        case code::flow: return flow(g, pos, pop());
        case code::flow_load: return flow_load(g, pos);
        case code::trial_reservoir: return trial(g, pos);
        case code::advance_reservoir: return advance(g, pos);
        case code::flow_loads:
        case code::trial_reservoirs:
        case code::advance_reservoirs: return;
        default: failed = true; return;
        }
    }

    // The operators in their forms, the operands in the order the scalar
    // code takes them (the same first operand, so the same NaN where both
    // are one).
    void binary(size_t g, size_t pos) {
        const step& s = at(g, 0, pos);
        const opcode* scalar = arithmetic_of(operator_of(s.op));
        const opcode* arith = scalar ? packed_form(*scalar) : nullptr;
        if (!arith) {
            failed = true;
            return;
        }
        entry left{}, right{};
        switch (const int form = form_of(s.op)) {
        case FORM_MM:
        case FORM_MM0:
        case FORM_MMD:
        case FORM_MMF:
            left = operand(g, pos, &step::a);
            right = operand(g, pos, &step::b);
            break;
        case FORM_SM:
        case FORM_SMD:
        case FORM_SMF:
            left = pop();
            right = operand(g, pos, &step::b);
            break;
        case FORM_MS:
        case FORM_MSD:
        case FORM_MSF:
            right = pop();
            left = operand(g, pos, &step::a);
            if (commutes(*scalar)) std::swap(left, right);
            break;
        default:
            (void)form;
            right = pop();
            left = pop();
            break;
        }
        const int d = left.owned ? left.reg : take();
        emit.put(insn::of(*arith, d).src(left.reg).rm(right.reg));
        if (right.owned && right.reg != d) give(right.reg);
        const int form = form_of(s.op);
        if (form >= FORM_MMF)
            flow(g, pos, {d, true});
        else if (form >= FORM_MMD && form <= FORM_SSD)
            store_value(g, pos, d, &step::dest);
        else
            stack.push_back({d, true});
    }

    // rec->next = in[slot] * h + rec->value, as the scalar code computes it.
    void trial(size_t g, size_t pos) {
        const int x = take();
        load(x, places(g, pos, in_slot));
        emit.put(insn::of(op::VMULPD_Y_Y_YM, x).src(x).rm(STEP));
        const entry v = operand(g, pos, [](const step& s) { return &s.rec->value; });
        emit.put(insn::of(op::VADDPD_Y_Y_YM, x).src(x).rm(v.reg));
        release(v);
        const lanes next = places(g, pos, [](const step& s) { return absolute(&s.rec->next); });
        bool stored = false;
        for (int lane = 0; lane < LANES; ++lane) stored = stored || !unread(&at(g, lane, pos).rec->next);
        if (stored) store(x, next);
        computed_by(g, pos, x);
    }

    // rec->value = rec->value + in[slot] * h, as the scalar code computes it.
    void advance(size_t g, size_t pos) {
        const entry v = operand(g, pos, [](const step& s) { return &s.rec->value; });
        const int d = v.owned ? v.reg : take();
        const int t = take();
        load(t, places(g, pos, in_slot));
        emit.put(insn::of(op::VMULPD_Y_Y_YM, t).src(t).rm(STEP));
        emit.put(insn::of(op::VADDPD_Y_Y_YM, d).src(v.reg).rm(t));
        give(t);
        store(d, places(g, pos, [](const step& s) { return absolute(&s.rec->value); }));
        save_advanced(g, pos);
        computed_by(g, pos, d);
    }

    // The reservoir values step pos of group g advances, listed in lane
    // order, as a translated or a derived group lists them.
    void save_advanced(size_t g, size_t pos) {
        for (int lane = 0; lane < LANES; ++lane) l.saved.push_back({&at(g, lane, pos).rec->value, 1});
    }

    // *dest = reg in each lane, with the flows that copy it.
    void store_value(size_t g, size_t pos, int reg, double* step::*dest) {
        store(reg, places(g, pos, [dest](const step& s) { return absolute(s.*dest); }));
        int copies = 0;
        lanes slots{};
        for (int lane = 0; lane < LANES; ++lane)
            if (const step* c = l.copy_of(at(g, lane, pos).*dest)) {
                slots.at[lane] = out_slot(*c);
                ++copies;
            }
        if (copies == LANES)
            store(reg, slots);
        else if (copies)
            failed = true;
        computed_by(g, pos, reg);
    }

    void flow(size_t g, size_t pos, entry e) {
        store(e.reg, places(g, pos, out_slot));
        release(e);
    }

    // out[slot] = *a, unless the store of *a writes it (in every lane).
    void flow_load(size_t g, size_t pos) {
        int copied = 0;
        for (int lane = 0; lane < LANES; ++lane) {
            const step& s = at(g, lane, pos);
            copied += l.copy_of(s.a) == &s;
        }
        if (copied == LANES) return;
        if (copied) {
            failed = true;
            return;
        }
        flow(g, pos, operand(g, pos, &step::a));
    }

    // The register that computed the step's value, for the reads after.
    void computed_by(size_t g, size_t pos, int reg) {
        for (int lane = 0; lane < LANES; ++lane) reg_of[index_of(g, lane, pos)] = int8_t(reg);
        current.push_back(reg);
    }

    template <class F>
    lanes places(size_t g, size_t pos, F f) const {
        lanes p{};
        for (int lane = 0; lane < LANES; ++lane) p.at[lane] = f(at(g, lane, pos));
        return p;
    }

    // The four values of the step's operand (a member, or a function of the
    // step): from the registers that computed them, else from memory.
    template <class F>
    entry operand(size_t g, size_t pos, F field) {
        const double* a[LANES];
        for (int lane = 0; lane < LANES; ++lane) {
            const step& s = at(g, lane, pos);
            if constexpr (std::is_member_object_pointer_v<F>)
                a[lane] = s.*field;
            else
                a[lane] = field(s);
        }
        computed found[LANES];
        const computed* c[LANES];
        bool in_memory[LANES];
        for (int lane = 0; lane < LANES; ++lane)
            c[lane] = source(a[lane], g, lane, pos, in_memory[lane], found[lane]) ? &found[lane] : nullptr;
        entry e{};
        if (from_registers(g, a, c, in_memory, e)) return e;
        // From memory, where every lane finds its value there; but not a value
        // the equations just before computed, which their own code keeps in a
        // register: the scalar code is then the faster.
        for (int lane = 0; lane < LANES; ++lane)
            if (!in_memory[lane] || just_computed(a[lane], g, pos)) {
                failed = true;
                return {SCRATCH, false};
            }
        lanes p{};
        for (int lane = 0; lane < LANES; ++lane) p.at[lane] = absolute(a[lane]);
        if (p.same() && a[0] == emit.pinned_address()) return {pinned, false};
        const int r = take();
        load(r, p);
        return {r, true};
    }

    // Where lane `lane` of group g finds the value at a at position pos:
    // whether a register computed it (`c`, which), and whether memory holds
    // it then (`in_memory`).
    bool source(const double* a, size_t g, int lane, size_t pos, bool& in_memory, computed& c) const {
        writer by{};
        switch (writer_of(a, by)) {
        case by_none: return in_memory = true, false;
        case by_preloaded: return in_memory = true, c = preloaded[by.pos], true;
        case by_run: break;
        }
        const bool packed_written = by.group < g || (by.group == g && by.pos < pos);
        const bool own_written =
            by.group < g || (by.group == g && (by.lane < lane || (by.lane == lane && by.pos < pos)));
        in_memory = packed_written == own_written;
        if (!packed_written || !own_written || by.group + 1 < g) return false;
        const int reg = reg_of[index_of(by.group, by.lane, by.pos)];
        if (reg < 0) return false;
        c = {by.group, by.lane, reg};
        return true;
    }

    // Whether this group or the one before computed the value at a before
    // position pos.
    bool just_computed(const double* a, size_t g, size_t pos) const {
        writer by{};
        if (writer_of(a, by) != by_run) return false;
        return by.group + 1 == g || (by.group == g && by.pos < pos);
    }

    // The values as the lanes of the registers that computed them, each
    // lane's value the one lane - d computed (d from 0 to 4): the lanes from
    // d on in one register of this group, those before in one of the group
    // before, or, before the run's first group, in memory.
    bool from_registers(size_t g, const double* const* a, const computed* const* c, const bool* in_memory,
                        entry& e) {
        for (int d = 0; d <= LANES; ++d) {
            int now = -1, before = -1;
            bool memory = false, ok = true;
            for (int lane = 0; lane < LANES && ok; ++lane) {
                const computed* x = c[lane];
                if (lane >= d) {
                    ok = x && x->group == g && x->lane == lane - d && (now < 0 || x->reg == now);
                    if (ok) now = x->reg;
                } else if (x) {
                    ok = x->group + 1 == g && x->lane == lane - d + LANES && (before < 0 || x->reg == before);
                    if (ok) before = x->reg;
                } else {
                    ok = in_memory[lane];
                    memory = true;
                }
            }
            if (!ok || (memory && (before >= 0 || d == LANES))) continue;
            e = joined(d, a, now, before);
            return true;
        }
        return false;
    }

    // The lanes of `before` from 4 - d on, then those of `now` up to 4 - d;
    // `before` from memory where it is -1 (lane l of the result at a[l]).
    entry joined(int d, const double* const* a, int now, int before) {
        if (d == 0) return {now, false};
        if (d == LANES) return {before, false};
        int left = before;
        if (before < 0) {
            lanes p{};
            for (int k = 0; k < LANES; ++k) p.at[k] = absolute(a[std::max(k + d - LANES, 0)]);
            left = take();
            load(left, p);
        }
        const int x = take();
        emit.put(insn::of(op::VPERM2F128_Y_Y_YM, x).src(left).rm(now).imm8(0x21));
        if (d == 1) emit.put(insn::of(op::VSHUFPD_Y_Y_YM, x).src(x).rm(now).imm8(0x5));
        if (d == 3) emit.put(insn::of(op::VSHUFPD_Y_Y_YM, x).src(left).rm(x).imm8(0x5));
        if (before < 0) give(left);
        return {x, true};
    }

    // reg = the four values at p.
    void load(int reg, const lanes& p) {
        if (p.same()) return access(insn::of(op::VBROADCASTSD_Y_XM, reg), p.at[0], true);
        if (p.contiguous()) return access(insn::of(op::VMOVUPD_Y_M, reg), p.at[0], true);
        const int high = take();
        access(insn::of(op::VMOVSD_X_M, reg), p.at[0], true);
        access(insn::of(op::VMOVHPD_X_X_M, reg).src(reg), p.at[1], true);
        access(insn::of(op::VMOVSD_X_M, high), p.at[2], true);
        access(insn::of(op::VMOVHPD_X_X_M, high).src(high), p.at[3], true);
        emit.put(insn::of(op::VINSERTF128_Y_Y_XM, reg).src(reg).rm(high).imm8(1));
        give(high);
    }

    // The four values of reg to p.
    void store(int reg, const lanes& p) {
        if (p.contiguous()) return access(insn::of(op::VMOVUPD_M_Y, reg), p.at[0], false);
        const int high = take();
        access(insn::of(op::VMOVSD_M_X, reg), p.at[0], false);
        access(insn::of(op::VMOVHPD_M_X, reg), p.at[1], false);
        emit.put(insn::of(op::VEXTRACTF128_XM_Y, reg).rm(high).imm8(1));
        access(insn::of(op::VMOVSD_M_X, high), p.at[2], false);
        access(insn::of(op::VMOVHPD_M_X, high), p.at[3], false);
        give(high);
    }

    bool unread(const double* v) const {
        if (!l.unread) return false;
        // Mostly a little after the value asked about before: the run's
        // values ascend. The search starts there where all before are less.
        const std::vector<const double*>& u = *l.unread;
        auto from = u.begin() + long(std::min(unread_from, u.size()));
        if (from != u.begin() && *(from - 1) >= v) from = u.begin();
        const auto near = u.end() - from > 16 ? from + 16 : u.end();
        auto found = std::lower_bound(from, near, v);
        if (found == near) found = std::lower_bound(near, u.end(), v);
        unread_from = size_t(found - u.begin());
        return found != u.end() && *found == v;
    }

    entry pop() {
        if (stack.empty()) {
            failed = true;
            return {SCRATCH, false};
        }
        const entry e = stack.back();
        stack.pop_back();
        return e;
    }

    // A register of the entry's own: a value a store computes lives on.
    int own(entry e) {
        if (e.owned) return e.reg;
        const int r = take();
        emit.put(insn::of(op::VMOVAPD_Y_Y, r).rm(e.reg));
        return r;
    }

    int take() {
        if (free_regs.empty()) {
            failed = true;
            return SCRATCH;
        }
        const int r = free_regs.back();
        free_regs.pop_back();
        return r;
    }

    void give(int r) { free_regs.push_back(r); }
    void release(entry e) {
        if (e.owned) give(e.reg);
    }

    const packed_list& l;
    sse_code& emit;
    const size_t groups;
    const int pinned;
    std::vector<uint32_t> flat;  // each equation's steps, in order, one after the other
    size_t length = 0;           // an equation's steps
    packed_table& writes;         // find_writes()
    std::vector<kind_t> kinds_at;  // by the step's place in the equation
    mutable size_t unread_from = 0;  // unread()'s last find
    std::vector<int8_t> reg_of;   // by step (as in `flat`): the register its value is in, -1 before it is computed
    std::vector<int> free_regs;
    std::vector<int> current, older;  // the registers this group and the one before computed values into
    // A looped run's: the steps that compute values (positions), the
    // registers that carry them (set_up_carried), the steps of the four
    // equations before the run where they are alike with it, and the values
    // of these the carried registers hold at the run's start.
    std::vector<size_t> kinds;
    std::vector<int> carried;
    size_t straight = 0;  // the groups outside loops
    std::vector<std::vector<uint32_t>> before;
    std::vector<computed> preloaded;  // by their numbers in the writers' table
    past history[3];  // a looped run's last two groups (group_code), and room for the next's
    size_t newest = 0;  // the last group's in history
    std::vector<char>* reads_log = nullptr;
    std::vector<entry> stack;
    bool failed = false;
};

}  // namespace

void packed_table::start(size_t keys) {
    size_t size = 64;
    while (size < 2 * keys) size *= 2;
    if (size > entries.size()) {
        entries.assign(size, entry{});
        stamp = 0;
        shift = 64;
        for (size_t s = size; s > 1; s /= 2) --shift;
    }
    if (++stamp == 0) {
        std::fill(entries.begin(), entries.end(), entry{});
        stamp = 1;
    }
}

bool packed_table::insert(uintptr_t key, uint32_t number) {
    const size_t mask = entries.size() - 1;
    for (size_t i = first(key);; i = (i + 1) & mask) {
        entry& e = entries[i];
        if (e.stamp != stamp) {
            e = {key, stamp, number};
            return true;
        }
        if (e.key == key) return false;
    }
}

const uint32_t* packed_table::find(uintptr_t key) const {
    const size_t mask = entries.size() - 1;
    for (size_t i = first(key);; i = (i + 1) & mask) {
        const entry& e = entries[i];
        if (e.stamp != stamp) return nullptr;
        if (e.key == key) return &e.number;
    }
}

size_t translate_packed(const packed_list& l, const equation_steps* first, size_t count) {
    const size_t groups = count / LANES;
    if (groups < 2 || !sse_code::has_avx2()) return 0;
    const sse_code::mark_t mark = l.emit.mark();
    const size_t saved = l.saved.size();
    const auto undo = [&] {
        l.emit.rewind(mark);
        l.saved.resize(saved);
        return size_t(0);
    };
    // A looped run is taken where its code with every store is compact, as
    // the first translation finds it: the second, without some stores,
    // then takes the same runs (a run it left to the scalar code would read
    // values not stored).
    if (l.looped && l.unread) {
        packed_list stored = l;
        stored.unread = nullptr;
        packer all(stored, first, groups);
        const bool taken = all.translate() && all.compact;
        undo();
        if (!taken) return 0;
    }
    packer p(l, first, groups);
    if (p.translate() && (l.unread || p.compact)) return groups * LANES;
    return undo();
}

}  // namespace interp
