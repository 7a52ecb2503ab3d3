// The trial and advance routines of plain arithmetic as SSE code,
// translated from the interpreter's step lists, for fixed steps to take in
// place of the x87 code (run/sse_steps.h says when their results are the
// same).
//
// A value the code stores or loads stays in a spare register for the
// loads after it: in SSE a register holds exactly the double in memory.
// A flow that copies a value the routine stores once, before it, is
// stored with that value (the routine never reads its vector out).
// The reservoir values an advance changes are listed (the list's
// saved_at), for the SSE steps to keep before a batch of steps and put
// back after a failed one; the code itself copies nothing aside.
//
// The equations of a one-dimensional array become a loop over their
// elements with the loop index in rcx. Array layouts stay as they are
// until the next fresh run start, which builds the lists and this code
// anew, so every equation's index range is known here: an element
// reference whose index is a constant, or the loop index plus an integer
// constant, is proved in range for every element now and read directly.
// Any other element reference leaves the routine to the x87 code. An
// array reservoir's flows that copy a converter array element by element
// are stored by the converter's loop as it computes each element (the
// routine's two vectors are never one: fixed steps keep them apart).
//
// In a list of many steps (sse_equations::loops), runs of consecutive
// equations of one shape (the same steps, reading and writing other
// values: a chain of scalar reservoirs) become one loop over their
// operands (sse_code::run_loop), each equation's instructions the same as
// its own code, so code does not grow with a model that repeats itself.
// Values stay in registers within an equation only, so an equation reads
// from memory what those before it in the run stored.
//
// In every list a run of one shape runs zipped with the equations after it
// where their reads and writes allow (sse_equations::in_order): in
// straight-line code a chain's flow then finds the trial or advanced values
// it reads in the registers that computed them. The value the list reads
// most, where no step writes it, has a register of its own; trial values no
// instruction reads back from memory are not stored. Where the processor
// has AVX2, an operation on a kept value takes its three-operand form
// instead of a copy and the operation.
//
// Where the processor has AVX2, a run of eight or more alike equations in
// straight-line code (a chain of scalar reservoirs, in the trial and the
// advance) runs four equations at a time in packed instructions, each lane
// one equation's operations in its order (see sse_packed.h): the
// reservoirs' values gathered from their records, the flows written four
// at a time. In a large list, whose runs are loops, the same packed code
// of one group of four equations becomes the loop's (translate_packed,
// looped), a segment's worth of equations at most a run.
//
// Where the processor has AVX2, an ascending loop whose elements read
// nothing it stores runs four elements a pass in packed instructions, the
// same operations in the same order on each (no fused multiply-add), so
// the same results and flags; the last one to three elements, and every
// loop that computes with its index as a number, stay scalar.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "codegen/routines/routine_parts.h"
#include "codegen/routines/sse_equations.h"
#include "codegen/routines/sse_code.h"
#include "codegen/routines/sse_packed.h"
#include "codegen/routines/sse_run_pattern.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "run/interpreter_program.h"
#include "run/methods.h"
#include "run/step_accesses.h"
#include "x86/codebuf.h"
#include "x86/insn.h"

namespace interp {

namespace {

using namespace x86;
using namespace sse;

// No index names an element beyond 2^31 of an array's first, so integers
// of this size never wrap in the arithmetic of index proofs.
const int64_t INDEX_LIMIT = int64_t(1) << 40;

// A value read by this many steps or more is worth a register of its own.
const int PIN_READS = 8;

// The equations of a segment of a large list's code (see
// sse_code::segment_entries). A fused step runs a segment of each of its
// routines in turn, and what a few segments of the model touch stays in
// the processor's second-level cache until the later routines read it.
const size_t SEGMENT_EQUATIONS = 1024;

// The key by which a spare register keeps entry disp / 8 of a whole step's
// vector (whole_vector): an address at which no value lies, user space
// ending below 2^47.
const double* entry_key(int vector, int32_t disp) {
    return reinterpret_cast<const double*>((uintptr_t(0xFFFF) << 48) | (uintptr_t(vector) << 32) | uint32_t(disp));
}

// A stack value whose computation waits: an element index may take a
// constant, or the loop index, with additions and subtractions of integer
// constants after it, as it is (`coef` * index + `offset` exactly, while
// `exact`; `ops` computes it in order); an element read, an operation may
// take as its memory operand.
struct deferred_value {
    struct op {
        const opcode* arith;
        const double* operand;
        bool deferred_left;  // the deferred value is the left operand
    };
    enum kind_t { constant, index, element } kind;
    const double* value;  // a constant's
    place at;             // an element's, indexed by rcx when `indexed`
    bool indexed;
    std::vector<op> ops;
    bool exact;
    int coef;
    int64_t offset;
};

// An element loop being translated: its first and last index, and where
// the element of index i goes (indexed by i).
struct element_loop {
    int32_t first, last;
    place element;
    std::optional<place> flow;  // where the element is stored as a flow as well
};

// Entries by the address of a value, T() for an address never given: one
// entry per double of the data block, where nearly every value a list
// names lies, and a hash map for the few others (the nodes' constants).
// A list names a value of every equation, so a table of the data block's
// places takes no heap block per entry and is read with one load.
template <class T>
class by_value {
public:
    explicit by_value(const model& m) : data(m.data), dense(m.data_size / 8) {}

    T& operator[](const double* p) {
        const int64_t i = place_of(p);
        return i >= 0 ? dense[size_t(i)] : others[p];
    }
    T get(const double* p) const {
        const int64_t i = place_of(p);
        if (i >= 0) return dense[size_t(i)];
        const auto found = others.find(p);
        return found == others.end() ? T() : found->second;
    }

private:
    // The double's place in the data block, or -1 for any other address.
    int64_t place_of(const double* p) const {
        // Below the block, the offset wraps to beyond it.
        const uintptr_t at = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(data);
        if (at >= 8 * dense.size() || at % 8 != 0) return -1;
        return int64_t(at / 8);
    }

    const char* data;
    std::vector<T> dense;
    std::unordered_map<const double*, T> others;
};

class sse_translation {
public:
    // Registers above the deepest point of every operand stack keep values.
    // Trial values at `unread` (sorted) are computed but not stored (see
    // trial_values_unread).
    sse_translation(const model& m, step_list& l, const std::vector<const double*>* unread = nullptr)
        : mdl(m),
          list(l),
          own_code(std::in_place, m.data, deepest(l) + 1, segmentable(l)),
          emit(*own_code),
          copied(m),
          read(m),
          unread(unread) {
        find_copied_flows();
        find_copied_arrays();
        find_reads(list);
        emit.track_reads(!unread && stores_droppable());
        saved.reserve(advanced(list));
    }

    // The list as stages of a whole step (stage()), into `shared`, whose
    // spare registers keep the entries of the step's vectors as well.
    sse_translation(const model& m, step_list& l, sse_code& shared, const std::vector<const double*>* unread)
        : mdl(m), list(l), emit(shared), copied(m), read(m), unread(unread) {
        find_copied_flows();
        find_copied_arrays();
        find_reads(list);
    }

    // Whether the list's code may be a stage of a whole step: straight-line
    // code of scalars.
    static bool whole_step_takes(const step_list& l) {
        if (l.threaded || sse_equations::loops(l.steps.size())) return false;
        return std::none_of(l.steps.begin(), l.steps.end(), of_arrays);
    }

    // The list's code once more, reading the vector `in` and writing the
    // vector `out` (whole_vector), which its in and out registers point
    // to, their entries kept in the spare registers as values are.
    bool stage(int in, int out) {
        vector_in = in;
        vector_out = out;
        const bool translated = translate_runs() && depth == 0;
        vector_in = vector_out = -1;
        return translated;
    }

    // The value pin_most_read() would pin, or null.
    const double* pinnable() const {
        if (!most_read || read.get(most_read) < PIN_READS) return nullptr;
        if (std::any_of(list.steps.begin(), list.steps.end(), of_arrays)) return nullptr;
        return writes(most_read) ? nullptr : most_read;
    }

    // Whether a step of the list writes the value at a.
    bool writes(const double* a) const {
        for (const step& s : list.steps) {
            const bool reservoir = s.op == code::trial_reservoir || s.op == code::advance_reservoir;
            if (stored_by(s) == a || (reservoir && (&s.rec->value == a || &s.rec->next == a))) return true;
        }
        return false;
    }

    // The deepest register an operand stack of the list or its element
    // loops takes.
    static int deepest(const step_list& l) {
        int d = int(l.stack.size());
        for (const step& s : l.steps)
            if (s.op == code::array_values)
                for (const step_list& e : s.arr->equations) d = std::max(d, deepest(e));
        return d;
    }

    // The code, or null when a step is not one the translation takes.
    std::unique_ptr<codebuf, codebuf_release> translate() {
        if (list.threaded) return nullptr;  // a threaded list's codes are gone
        pin_most_read();
        if (!translate_runs()) return nullptr;
        int64_t saved_count = 0;
        for (const saved_span& s : saved) saved_count += s.count;
        list.saved.assign(size_t(saved_count), 0.0);
        list.saved_at = std::move(saved);
        list.segment_steps = std::move(segment_steps);
        list.segment_first = std::move(segment_first);
        return emit.finish();
    }

    // Where the segmented code's entry lies in it, 0 for code of one piece.
    size_t segment_entry() const { return emit.segment_entry(); }

    // After translate(): the scalar reservoirs' trial values the code
    // computes but never reads back from memory, sorted. The code keeps each
    // in a register for the steps that read it, and no other code reads a
    // trial value (a trial computes every one of them before its steps
    // read them), so their stores can go: the same translation with these
    // as `unread` differs by those stores alone. None for a list whose code
    // has loops or arrays, which read values back through other operands.
    std::vector<const double*> trial_values_unread() const {
        std::vector<const double*> values;
        if (!stores_droppable()) return values;
        for (const step& s : list.steps)
            if (s.op == code::trial_reservoir) values.push_back(&s.rec->next);
        std::vector<uintptr_t> reads = emit.memory_reads();
        std::sort(reads.begin(), reads.end());
        std::sort(values.begin(), values.end());
        const auto read_back = [&](const double* v) {
            return std::binary_search(reads.begin(), reads.end(), reinterpret_cast<uintptr_t>(v));
        };
        values.erase(std::remove_if(values.begin(), values.end(), read_back), values.end());
        return values;
    }

private:
    // Whether the list's code comes in segments: a list whose runs are
    // loops (a large model), every step's reads and writes known, so that
    // the segments of two routines can be interleaved where they touch
    // nothing of each other's.
    static bool segmentable(const step_list& l) {
        if (!sse_equations::loops(l.steps.size())) return false;
        for (const step& s : l.steps)
            if (!accesses_known(s)) return false;
        return true;
    }

    // The list's equations, each run of one shape long enough as a loop;
    // in segments of SEGMENT_EQUATIONS where the code is segmented.
    bool translate_runs() {
        unpacked_until = 0;
        const sse_equations equations(mdl, list.steps);
        std::vector<equation_steps> order = equations.in_order();
        if (!emit.in_segments()) return translate_runs(equations, order, 0, order.size());
        // Flows of constants first: they read nothing the list writes, and
        // nothing in the list reads its vector out, so the values are the
        // same; a later routine that reads them then need not wait for the
        // list's last segment.
        const auto of_constant = [&](const equation_steps& e) {
            const step& s = list.steps[e.first[0]];
            return e.parts == 1 && e.length[0] == 1 && s.op == code::flow_load && constant(s.a);
        };
        // Most lists have none, and the others few: they alone are set
        // aside, where a stable partition would take a buffer as long as
        // the order.
        if (std::any_of(order.begin(), order.end(), of_constant)) {
            std::vector<equation_steps> constants;
            std::copy_if(order.begin(), order.end(), std::back_inserter(constants), of_constant);
            const auto rest = std::remove_if(order.begin(), order.end(), of_constant);  // keeps the rest's order
            std::move_backward(order.begin(), rest, order.end());
            std::copy(constants.begin(), constants.end(), order.begin());
        }
        const size_t count = std::max<size_t>(1, (order.size() + SEGMENT_EQUATIONS - 1) / SEGMENT_EQUATIONS);
        emit.segment_entries(count);
        for (size_t j = 0; j < count; ++j) {
            const size_t from = j * SEGMENT_EQUATIONS, to = std::min(order.size(), from + SEGMENT_EQUATIONS);
            emit.segment(j);
            note_segment(order, from, to);
            if (!translate_runs(equations, order, from, to)) return false;
            emit.end_segment();
        }
        segment_first.push_back(uint32_t(segment_steps.size()));
        segment_steps.shrink_to_fit();
        segment_first.shrink_to_fit();
        return true;
    }

    // The steps of equations [from, to) as the segment's ranges of steps,
    // a zipped run's two stretches each one range. A flow that copies a
    // stored value is written with the store (see store()): it belongs to
    // the segment of the store.
    void note_segment(const std::vector<equation_steps>& order, size_t from, size_t to) {
        const size_t first = segment_steps.size();
        segment_first.push_back(uint32_t(first));
        const auto add = [&](uint32_t begin, uint32_t end) {
            // A zipped run interleaves two stretches: the last two ranges.
            const size_t n = segment_steps.size();
            if (n > first && segment_steps[n - 1].end == begin)
                segment_steps[n - 1].end = end;
            else if (n > first + 1 && segment_steps[n - 2].end == begin)
                segment_steps[n - 2].end = end;
            else
                segment_steps.push_back({begin, end});
        };
        std::vector<uint32_t> copies;
        for (size_t i = from; i < to; ++i)
            for (int p = 0; p < order[i].parts; ++p) {
                const uint32_t begin = order[i].first[p], end = begin + order[i].length[p];
                if (end == begin + 1 && list.steps[begin].op == code::flow_load && copied_with_store(list.steps[begin]))
                    continue;
                add(begin, end);
                for (uint32_t k = begin; k < end; ++k)
                    if (const double* stored = stored_by(list.steps[k]))
                        if (const step* c = copy_of(stored)) copies.push_back(uint32_t(c - list.steps.data()));
            }
        // The copies of consecutive stores are mostly consecutive steps.
        std::sort(copies.begin(), copies.end());
        for (const uint32_t c : copies)
            if (segment_steps.size() > first && segment_steps.back().end == c)
                ++segment_steps.back().end;
            else
                segment_steps.push_back({c, c + 1});
    }

    bool translate_runs(const sse_equations& equations, const std::vector<equation_steps>& order, size_t from,
                        size_t to) {
        for (size_t i = from; i < to;) {
            if (const size_t n = packed(equations, order, i, to)) {
                i += n;
                continue;
            }
            size_t count = 1;
            if (equations.loops() && equations.loopable(order[i]))
                while (i + count < to && equations.alike(order[i], order[i + count])) ++count;
            size_t alone = 1;
            if (count >= sse_equations::RUN_MIN) {
                bool looped = false;
                const size_t n = run(&order[i], count, looped);
                if (looped) {
                    i += n;
                    continue;
                }
                alone = std::max<size_t>(n, 1);
            }
            for (const size_t end = i + alone; i < end; ++i)
                if (!translate(order[i])) return false;
        }
        return true;
    }

    // Straight-line code's run of alike equations from order[i], four at a
    // time in packed code (see sse_packed.h): how many it translated.
    // A run it could not take is not tried again from its later equations.
    size_t packed(const sse_equations& equations, const std::vector<equation_steps>& order, size_t i, size_t to) {
        if (emit.recording_now() || vector_in >= 0 || loop) return 0;
        if (i < unpacked_until) return 0;
        // A large list's runs as packed loops, a segment's worth at most at
        // a time: the packed code's tables stay that size.
        const bool looped = equations.loops() || emit.in_segments();
        if (looped) to = std::min(to, i + SEGMENT_EQUATIONS);
        size_t count = 0;
        while (i + count < to && equations.loopable(order[i + count]) &&
               (count == 0 || equations.alike(order[i], order[i + count])))
            ++count;
        if (count < sse_equations::RUN_MIN) return 0;
        const auto copy = [this](const double* addr) { return copy_of(addr); };
        bool alike_before = looped && i >= size_t(PACKED_LANES);
        for (size_t k = 1; k <= size_t(PACKED_LANES) && alike_before; ++k)
            alike_before = equations.loopable(order[i - k]) && equations.alike(order[i], order[i - k]);
        const size_t n = translate_packed({mdl, list.steps, emit, unread, copy, saved, looped, alike_before, writers},
                                          &order[i], count);
        if (!n) unpacked_until = i + count;
        return n;
    }

    bool translate(const equation_steps& e) {
        for (int p = 0; p < e.parts; ++p)
            for (uint32_t k = e.first[p]; k < e.first[p] + e.length[p]; ++k)
                if (!translate(list.steps[k])) return false;
        return true;
    }

    // Up to `count` equations from `first`, alike: their code recorded, and
    // those whose code is the first's but for its operands, as one loop
    // (`looped`) when RUN_MIN or more. How many equations that was; when not
    // looped, nothing is translated.
    //
    // An equation whose steps name values in the same pattern as the first's
    // (see pattern_of) is not translated again: its code would be the
    // first's with its own values as the operands, so its operands are read
    // from its steps where the first's came from.
    size_t run(const equation_steps* first, size_t count, bool& looped) {
        const size_t saved_before = saved.size();
        std::vector<recorded_op> code, other;
        std::vector<int64_t> operands;
        run_pattern pattern(emit.pinned_address());
        const auto walk = [&](const equation_steps& e) {
            return [this, &e](auto& sink) { return pattern_of(e, sink); };
        };
        std::vector<uint32_t> sources;  // each memory operand's place in the first's names
        bool by_pattern = false;
        // The run's equations have the same steps: all or none advance reservoirs.
        const bool advancing = advances(first[0]);
        size_t n = 0;
        for (; n < count; ++n) {
            if (by_pattern && pattern.matches(walk(first[n]))) {
                pattern.add_operands(operands);
                if (advancing) save_advanced(first[n]);
                continue;
            }
            const size_t saved_here = saved.size();
            std::vector<recorded_op>& to = n == 0 ? code : other;
            to.clear();
            emit.forget_kept();  // each equation keeps values of its own only
            emit.record(&to);
            bool ok = translate(first[n]);
            emit.record(nullptr);
            ok = ok && depth == 0 && emit.recorded_cleanly() && (n == 0 || same_code(code, other));
            if (!ok) {
                saved.resize(saved_here);
                depth = 0;
                for (std::optional<deferred_value>& d : deferred) d.reset();
                break;
            }
            for (const recorded_op& o : to)
                if (o.memory) operands.push_back(o.at.disp);
            if (n == 0) {
                pattern.take_first(walk(first[0]));
                by_pattern = sources_of(code, pattern.first_names(), sources);
                if (by_pattern) pattern.take_sources(std::move(sources));
                operands.reserve(count * operands.size());  // most runs take all: their table grows once
            }
        }
        looped = n >= sse_equations::RUN_MIN && emit.run_loop(code, operands, int64_t(n));
        emit.forget_kept();
        if (!looped) saved.resize(saved_before);
        return n;
    }

    // The values an equation's steps name, given to `to` in step order
    // (addresses, and slots of the vectors in and out as places from their
    // registers), and the flags its code depends on besides them: for each
    // value stored whether a step reads it and whether a flow copies it
    // (whose slot, which the code stores too, is then a name), and for each
    // flow that copies a value whether it goes with the store. Two loopable
    // equations of one shape that run_pattern finds alike translate to the
    // same instructions, the memory operands in the same places: the
    // translation looks at nothing else of them (its spare registers start
    // afresh at each equation of a run). Stops where `to` refuses a name or
    // a flag: false then.
    template <class Sink>
    bool pattern_of(const equation_steps& e, Sink& to) const {
        const auto value = [&](const double* p) { return to.name(absolute(p)); };
        const auto slot = [&](int reg, const step& s) { return to.name({reg, slot_disp(s)}); };
        const auto stored = [&](const double* p) {
            const step* copy = copy_of(p);
            return value(p) && to.flag(read.get(p) != 0) && to.flag(copy != nullptr) && (!copy || slot(OUT, *copy));
        };
        for (int part = 0; part < e.parts; ++part)
            for (uint32_t k = e.first[part]; k < e.first[part] + e.length[part]; ++k) {
                const step& s = list.steps[k];
                bool named = true;
                if (is_binary(s.op)) {
                    const int form = form_of(s.op);
                    named = value(s.a) && value(s.b);
                    if (named && form >= FORM_MMF)
                        named = slot(OUT, s);
                    else if (named && form >= FORM_MMD && form <= FORM_SSD)
                        named = stored(s.dest);
                } else {
                    switch (s.op) {
                    case code::load:
                    case code::load0: named = value(s.a); break;
                    case code::store: named = stored(s.dest); break;
                    case code::flow: named = slot(OUT, s); break;
                    case code::flow_load: named = value(s.a) && slot(OUT, s) && to.flag(copied_with_store(s)); break;
                    case code::trial_reservoir:
                        named = value(&s.rec->value) && value(&s.rec->next) && slot(IN, s);
                        break;
                    case code::advance_reservoir: named = value(&s.rec->value) && slot(IN, s); break;
                    default: break;
                    }
                }
                if (!named) return false;
            }
        return true;
    }

    // Where each memory operand of an equation's recorded code lies among
    // its names; false when one is none of them, or trial values go
    // unstored (which pattern_of does not see).
    bool sources_of(const std::vector<recorded_op>& code, const std::vector<place>& names,
                    std::vector<uint32_t>& sources) const {
        if (unread) return false;
        sources.clear();
        for (const recorded_op& o : code) {
            if (!o.memory) continue;
            size_t k = 0;
            while (k < names.size() && (names[k].reg != o.at.reg || names[k].disp != o.at.disp)) ++k;
            if (k == names.size()) return false;
            sources.push_back(uint32_t(k));
        }
        return true;
    }

    // The reservoir values an equation's advance changes, listed as its
    // translation lists them.
    void save_advanced(const equation_steps& e) {
        for (int part = 0; part < e.parts; ++part)
            for (uint32_t k = e.first[part]; k < e.first[part] + e.length[part]; ++k)
                if (list.steps[k].op == code::advance_reservoir) save(&list.steps[k].rec->value, 1);
    }

    // Whether an equation's steps advance reservoirs.
    bool advances(const equation_steps& e) const {
        for (int part = 0; part < e.parts; ++part)
            for (uint32_t k = e.first[part]; k < e.first[part] + e.length[part]; ++k)
                if (list.steps[k].op == code::advance_reservoir) return true;
        return false;
    }

    bool translate(const step_list& l) {
        for (const step& s : l.steps)
            if (!translate(s)) return false;
        return true;
    }

    bool translate(const step& s) {
        if (is_binary(s.op)) return binary(s);
        switch (s.op) {
        case code::load:
        case code::load0:
            if (depth == STACK_REGS) return false;
            if (constant(s.a))
                deferred[depth] = deferred_constant(s.a);
            else
                emit.load(depth, s.a);
            ++depth;
            return true;
        case code::index:
        case code::index0:
            // The loop index of the one dimension.
            if (!loop || depth == STACK_REGS || s.ia != &mdl.header()->index[0]) return false;
            deferred[depth++] = deferred_value{deferred_value::index, nullptr, {}, false, {}, true, 1, 0};
            return true;
        case code::element: return element(s);
        case code::neg:
            if (depth < 1) return false;
            materialize(top());
            emit.op(op::XORPD_X_XM, top(), SIGN_MASK);
            return true;
        case code::store:
            if (depth != 1 || loop) return false;
            materialize(top());
            store(--depth, s.dest);
            return true;
        case code::flow:
            if (depth != 1) return false;
            materialize(top());
            flow(--depth, s);
            return true;
        case code::flow_load:
            if (!copied_with_store(s)) flow(emit.loaded(s.a), s);
            return true;
        case code::trial_reservoir: reservoir(s, &s.rec->next); return true;
        case code::advance_reservoir:
            save(&s.rec->value, 1);
            reservoir(s, &s.rec->value);
            return true;
        case code::trial_array: return array_reservoir(s, false);
        case code::advance_array: return array_reservoir(s, true);
        case code::array_values: return copied_flows.count(s.arr) || array_values(*s.arr);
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
        const int form = form_of(s.op);
        if (operator_of(s.op) == code::pow_mm) return power(s, form);
        const opcode* arith = arithmetic_of(operator_of(s.op));
        if (!arith) return false;
        const bool pushes = form == FORM_MM || form == FORM_MM0;
        const bool stores = !pushes && form >= FORM_MMD;
        const int taken = taken_by(form);
        // An element loop stores its elements only.
        const bool stores_scalar = stores && form < FORM_MMF;
        if (depth < taken || (pushes && depth == STACK_REGS) || (stores && depth != taken) || (stores_scalar && loop))
            return false;
        if (defer(s, *arith, form)) return true;
        // An element read stays in memory where it is the right operand.
        const bool ms = form == FORM_MS || form == FORM_MSD || form == FORM_MSF;
        const bool right_on_top = taken == 2 || (ms && !commutes(*arith));
        for (int k = depth - taken; k < depth; ++k)
            if (k != top() || !right_on_top || !deferred[k] || deferred[k]->kind != deferred_value::element)
                materialize(k);
        int left;
        switch (form) {
        case FORM_MM:
        case FORM_MM0:
        case FORM_MMD:
        case FORM_MMF:
            left = pushes ? depth : SCRATCH;
            if (emit.combined(*arith, left, s.a, s.b)) break;
            emit.load(left, s.a);
            emit.operand(*arith, left, s.b);
            break;
        case FORM_SM:
        case FORM_SMD:
        case FORM_SMF:
            left = top();
            emit.operand(*arith, left, s.b);
            break;
        case FORM_MS:
        case FORM_MSD:
        case FORM_MSF:
            if (commutes(*arith)) {
                left = top();
                emit.operand(*arith, left, s.a);
                break;
            }
            left = SCRATCH;
            emit.load(left, s.a);
            right_operand(*arith, left);
            if (!stores) emit.op(op::MOVAPD_X_XM, top(), left);
            break;
        default:  // the _ss forms
            left = depth - 2;
            right_operand(*arith, left);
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

    // The stack entries a form takes.
    static int taken_by(int form) {
        if (form == FORM_SS || form == FORM_SSD || form == FORM_SSF) return 2;
        return form == FORM_MM || form == FORM_MM0 || form == FORM_MMD || form == FORM_MMF ? 0 : 1;
    }

    // a ^ b: a call of the library's pow, the function the interpreter and
    // the x87 code call, in straight-line code (a run loop records no call,
    // an element loop and a segment keep no frame, and a whole step keeps
    // its arguments, vectors and stage values in registers that a call does
    // not keep). The stack registers below the operands are kept across
    // the call.
    bool power(const step& s, int form) {
        const bool pushes = form == FORM_MM || form == FORM_MM0;
        const bool stores = !pushes && form >= FORM_MMD;
        const int taken = taken_by(form);
        if (loop || emit.in_segments() || emit.recording_now() || vector_in >= 0) return false;
        if (depth < taken || (pushes && depth == STACK_REGS) || (stores && depth != taken)) return false;
        for (int k = depth - taken; k < depth; ++k) materialize(k);
        const bool ms = form == FORM_MS || form == FORM_MSD || form == FORM_MSF;
        const bool a_in_memory = taken == 0 || ms, b_in_memory = taken == 0 || (taken == 1 && !ms);
        const int a = taken == 2 ? depth - 2 : top(), b = top();
        const int result = stores ? SCRATCH : pushes ? depth : depth - taken;
        emit.begin_call(depth - taken);
        // b goes through the scratch register: a may be in xmm1.
        if (b_in_memory)
            emit.load(SCRATCH, s.b);
        else
            emit.op(op::MOVAPD_X_XM, SCRATCH, b);
        if (a_in_memory)
            emit.load(0, s.a);
        else if (a != 0)
            emit.op(op::MOVAPD_X_XM, 0, a);
        emit.op(op::MOVAPD_X_XM, 1, SCRATCH);
        emit.end_call(reinterpret_cast<const void*>(static_cast<double (*)(double, double)>(std::pow)), result);
        depth += pushes ? 1 : 1 - taken;
        if (stores) {
            depth -= 1;
            if (form >= FORM_MMF)
                flow(result, s);
            else
                store(result, s.dest);
        }
        return true;
    }

    // The operation with the top of the stack as its right operand.
    void right_operand(const opcode& arith, int left) {
        std::optional<deferred_value>& d = deferred[top()];
        if (!d) return emit.op(arith, left, top());
        emit.op(arith, left, d->at, d->indexed);
        d.reset();
    }

    // An addition or subtraction of an integer constant and the deferred
    // value on top joins it; so does a constant with constant operands.
    bool defer(const step& s, const opcode& arith, int form) {
        if (form == FORM_MM || form == FORM_MM0) {
            if (!constant(s.a) || !constant(s.b)) return false;
            deferred[depth] = deferred_constant(s.a);
            if (joined(*deferred[depth], arith, s.b, true)) return ++depth, true;
            deferred[depth].reset();
            return false;
        }
        if (form != FORM_SM && form != FORM_MS) return false;
        std::optional<deferred_value>& d = deferred[top()];
        const double* c = form == FORM_SM ? s.b : s.a;
        return d && d->kind != deferred_value::element && constant(c) && joined(*d, arith, c, form == FORM_SM);
    }

    // d op *c (or *c op d): true when it keeps d exact.
    static bool joined(deferred_value& d, const opcode& arith, const double* c, bool deferred_left) {
        const bool add = &arith == &op::ADDSD_X_XM;
        if (!d.exact || (!add && &arith != &op::SUBSD_X_XM) || !is_integer(*c)) return false;
        const int64_t v = int64_t(*c);
        int64_t offset = add ? d.offset + v : deferred_left ? d.offset - v : v - d.offset;
        if (offset <= -INDEX_LIMIT || offset >= INDEX_LIMIT) return false;
        if (!add && !deferred_left) d.coef = -d.coef;
        d.offset = offset;
        d.ops.push_back({&arith, c, deferred_left});
        return true;
    }

    static deferred_value deferred_constant(const double* c) {
        const bool exact = is_integer(*c);
        return deferred_value{deferred_value::constant, c, {}, false, {}, exact, 0, exact ? int64_t(*c) : 0};
    }

    // Integers whose sums with indices stay exact and far from the limits.
    static bool is_integer(double v) {
        return v > -double(INDEX_LIMIT) && v < double(INDEX_LIMIT) && v == double(int64_t(v));
    }

    // Computes a deferred stack value into its register, in the order the
    // interpreter computes it.
    void materialize(int k) {
        if (!deferred[k]) return;
        const deferred_value d = std::move(*deferred[k]);
        deferred[k].reset();
        switch (d.kind) {
        case deferred_value::index:
            emit.put(insn::of(op::LEA_R_M, FAR).mem(LOOP, int32_t(emit.bias)));  // the index in 32 bits
            emit.op(op::CVTSI2SD_X_RM, k, FAR);  // no packed form: a four-wide loop fails
            break;
        case deferred_value::constant: emit.load(k, d.value); break;
        case deferred_value::element: emit.op(op::MOVSD_X_M, k, d.at, d.indexed); break;
        }
        for (const deferred_value::op& o : d.ops) {
            if (o.deferred_left || commutes(*o.arith)) {
                emit.operand(*o.arith, k, o.operand);
                continue;
            }
            emit.load(SCRATCH, o.operand);
            emit.op(*o.arith, SCRATCH, k);
            emit.op(op::MOVAPD_X_XM, k, SCRATCH);
        }
    }

    // top = a[index - slot]: the element of every loop index, proved in
    // range, read from its own place. The index is a constant or linear in
    // the loop index: in range at both ends of the loop, in range between.
    bool element(const step& s) {
        if (depth < 1 || !deferred[top()] || deferred[top()]->kind == deferred_value::element)
            return false;  // a computed index
        const deferred_value& d = *deferred[top()];
        const int32_t first = loop ? loop->first : 0, last = loop ? loop->last : 0;
        int64_t e, at_last;
        if (!element_number(d, first, s, e) || !element_number(d, last, s, at_last)) return false;
        const bool same = e == at_last;
        if (!same && d.coef != 1) return false;
        const place at = same ? absolute(s.a + e) : place{-1, absolute(s.a).disp + (e - first) * 8};
        deferred[top()] = deferred_value{deferred_value::element, nullptr, at, !same, {}, false, 0, 0};
        return true;
    }

    // The element an index names, as the interpreter rounds it; false when
    // it lies outside the array.
    static bool element_number(const deferred_value& d, int32_t index, const step& s, int64_t& e) {
        if (d.exact) {
            const int64_t v = d.coef * int64_t(index) + d.offset;
            if (v < INT32_MIN || v > INT32_MAX) return false;
            e = v - s.slot;
        } else {
            e = symbol::index_offset(*d.value, s.slot);  // a constant alone
        }
        return e >= 0 && e < s.count;
    }

    // An array reservoir's trial values or advance, element by element.
    bool array_reservoir(const step& s, bool advance) {
        if (loop || s.count <= 0 || s.count > INT32_MAX) return false;
        const array_record* r = s.arec;
        const place slope{IN, int64_t(s.slot) * 8};
        if (advance) save(r->values, s.count);
        return elements(0, s.count, 1, true, [&] {
            emit.op(op::MOVSD_X_M, SCRATCH, slope, true);
            emit.op(op::MULSD_X_XM, SCRATCH, STEP);
            if (advance) {
                emit.op(op::MOVSD_X_M, SCRATCH2, absolute(r->values), true);
                emit.op(op::ADDSD_X_XM, SCRATCH2, SCRATCH);
                emit.op(op::MOVSD_M_X, SCRATCH2, absolute(r->values), true);
            } else {
                emit.op(op::ADDSD_X_XM, SCRATCH, absolute(r->values), true);
                emit.op(op::MOVSD_M_X, SCRATCH, absolute(r->nexts), true);
            }
            return true;
        });
    }

    // The elements of a one-dimensional array's equations, each equation's
    // in its direction of travel.
    bool array_values(const array_steps& as) {
        const symbol& sym = *as.sym;
        if (loop || depth != 0 || sym.ndims != 1) return false;
        const eqn_store& store = as.step ? sym.step_eq : sym.value_eq;
        if (as.mode != loop_mode::evaluate)
            for (const eqn_elem& q : store)
                if (!q.stateful.empty()) return false;
        array_record* a = mdl.array(sym);
        const int first_range = as.step ? int(sym.value_eq.size()) : 0;
        const place dest = as.dest ? absolute(as.dest) : place{OUT, a->state};
        const auto copies = copied_arrays.find(&as);
        for (size_t e = 0; e < as.equations.size(); ++e) {
            range_rec* r = datablock::range(a, 1, first_range + int(e));
            std::optional<place> flow;
            if (copies != copied_arrays.end()) flow = flow_place(*copies->second, e);
            if (!equation(as.equations[e], *r, {dest.reg, dest.disp + r->offset}, flow)) return false;
        }
        return true;
    }

    // Where the first element of equation e of an array reservoir's flows
    // goes.
    place flow_place(const array_steps& flows, size_t e) const {
        array_record* a = mdl.array(*flows.sym);
        const range_rec* r = datablock::range(a, 1, int(flows.sym->value_eq.size() + e));
        return {OUT, int64_t(a->state) + r->offset};
    }

    // One equation's loop: its first element at `first`, and its first
    // flow at `flow` when its elements are flows as well.
    bool equation(const step_list& body, const range_rec& r, place first, std::optional<place> flow) {
        const dim_rec& d = datablock::dims(const_cast<range_rec*>(&r))[0];
        const int64_t n = walked(d);
        if (n < 1 || n > r.count || (d.dir != 0 && d.step != 8 * d.dir)) return false;
        element_loop l{d.first, int32_t(d.first + (n - 1) * d.dir), {first.reg, first.disp - 8 * int64_t(d.first)}, {}};
        if (flow) l.flow = place{flow->reg, flow->disp - 8 * int64_t(d.first)};
        prepare_loop(body, l);
        loop = &l;
        emit.freeze(true);
        const bool translated =
            elements(d.first, n, d.dir, independent(body, l), [&] { return translate(body) && depth == 0; });
        loop = nullptr;
        emit.freeze(false);
        return translated;
    }

    // body() for n indices from `first` in steps of dir: where the
    // processor has AVX2 and the elements are independent, as many as it
    // can four at a time, the rest (or all, where the four-wide code has an
    // operation without a packed form) as unrolled() takes them.
    template <class Body>
    bool elements(int64_t first, int64_t n, int32_t dir, bool independent, Body body) {
        int64_t wide = dir == 1 && independent && sse_code::has_avx2() ? n - n % 4 : 0;
        if (wide > 0) {
            const sse_code::mark_t m = emit.mark();
            if (!emit.four_wide(first, wide, body)) {
                emit.rewind(m);
                for (std::optional<deferred_value>& d : deferred) d.reset();
                depth = 0;
                wide = 0;
            }
        }
        return wide == n || emit.unrolled(first + wide, n - wide, dir, body);
    }

    // Whether an equation's elements may be computed four at once: none of
    // them reads a value the loop stores into the data block (the vectors
    // in and out are never the data block).
    static bool independent(const step_list& body, const element_loop& l) {
        if (l.element.reg >= 0) return true;
        const uintptr_t from = uintptr_t(l.element.disp + 8 * int64_t(l.first));
        const uintptr_t to = uintptr_t(l.element.disp + 8 * (int64_t(l.last) + 1));
        const auto inside = [&](const double* p, int64_t count) {
            const uintptr_t a = reinterpret_cast<uintptr_t>(p);
            return p && a < to && a + uintptr_t(8 * count) > from;
        };
        for (const step& s : body.steps) {
            const bool reads = s.op == code::element || s.op == code::load || s.op == code::load0 ||
                               s.op == code::flow_load || is_binary(s.op);
            if (reads && inside(s.a, s.op == code::element ? s.count : 1)) return false;
            if (is_binary(s.op) && inside(s.b, 1)) return false;
        }
        return true;
    }

    // How many indices the element loop walks: from the first index in
    // steps of the direction until the end, or the first alone. Not
    // positive for a walk that would wrap around the 32-bit range.
    static int64_t walked(const dim_rec& d) {
        if (d.dir == 0) return 1;
        return int64_t(int32_t(uint32_t(d.end) - uint32_t(d.first))) * d.dir;
    }

    // Before a loop: the values its body reads from the data block go into
    // spare registers, which keep them through the loop, and its arrays'
    // base addresses into base registers.
    void prepare_loop(const step_list& body, const element_loop& l) {
        if (l.element.reg < 0) emit.base_near(uintptr_t(l.element.disp));
        size_t loaded_values = 0;
        for (const step& s : body.steps) {
            if (s.op == code::element) {
                emit.base_near(reinterpret_cast<uintptr_t>(s.a));
                continue;
            }
            if (int(s.op) > int(code::load0) && s.op != code::flow_load) continue;
            for (const double* a : {s.a, s.b})
                if (a && !constant(a) && emit.kept_in(a) < 0 && loaded_values < emit.spare_registers()) {
                    emit.loaded(a);
                    ++loaded_values;
                }
        }
    }

    // *target = rec->value + h * in[slot], the product as in[slot] * h.
    void reservoir(const step& s, double* target) {
        const double* value = &s.rec->value;
        if (target == value) {  // an advance
            const int v = emit.loaded(value);
            product(SCRATCH2, s);
            emit.op(op::ADDSD_X_XM, v, SCRATCH2);
            emit.op(op::MOVSD_M_X, v, target);
            return;
        }
        const int r = emit.keep(target);
        product(r, s);
        emit.operand(op::ADDSD_X_XM, r, value);
        if (!unread || !std::binary_search(unread->begin(), unread->end(), target)) emit.op(op::MOVSD_M_X, r, target);
    }

    // reg = in[slot] * h; in a whole step from the register that keeps
    // in[slot], where one does.
    void product(int reg, const step& s) {
        const int k = vector_in >= 0 ? emit.kept_in(entry_key(vector_in, slot_disp(s))) : -1;
        if (k < 0) {
            emit.op(op::MOVSD_X_M, reg, place{IN, slot_disp(s)});
        } else if (sse_code::has_avx2()) {
            emit.put(insn::of(op::VMULSD_X_X_XM, reg).src(k).rm(STEP));
            return;
        } else {
            emit.op(op::MOVAPD_X_XM, reg, k);
        }
        emit.op(op::MULSD_X_XM, reg, STEP);
    }

    // Lists `count` values from `at` as ones the routine changes.
    void save(double* at, int64_t count) { saved.push_back({at, count}); }

    // out[slot] = reg, or in an element loop the element.
    void flow(int reg, const step& s) {
        if (!loop) {
            emit.op(op::MOVSD_M_X, reg, place{OUT, slot_disp(s)});
            if (vector_out >= 0) keep_copy(reg, entry_key(vector_out, slot_disp(s)));
            return;
        }
        emit.op(op::MOVSD_M_X, reg, loop->element, true);
        if (loop->flow) emit.op(op::MOVSD_M_X, reg, *loop->flow, true);
    }

    // *addr = reg, which a spare register then keeps if a step reads it
    // (or, in a whole step, kept it for an earlier list).
    void store(int reg, double* addr) {
        emit.op(op::MOVSD_M_X, reg, addr);
        if (const step* c = copy_of(addr)) flow(reg, *c);
        if (!read.get(addr) && (own_code || emit.kept_in(addr) < 0)) return;
        keep_copy(reg, addr);
    }

    // A spare register keeps what reg holds, by `key`.
    void keep_copy(int reg, const double* key) {
        const int k = emit.keep(key);
        if (k != SCRATCH && k != reg) emit.op(op::MOVAPD_X_XM, k, reg);
    }

    // The flow_load steps that copy a value stored once, by a store or an
    // operator that stores, before them.
    void find_copied_flows() {
        by_value<uint8_t> stores(mdl);  // 0, 1, or 2 for more than one
        std::vector<const step*> after_one;
        for (const step& s : list.steps) {
            if (s.op == code::flow_load && stores.get(s.a) == 1) after_one.push_back(&s);
            if (const double* a = stored_by(s)) {
                uint8_t& n = stores[a];
                n = uint8_t(std::min(n + 1, 2));
            }
        }
        for (const step* f : after_one) {
            uint32_t& c = copied[f->a];
            if (stores.get(f->a) == 1 && c == 0) c = uint32_t(f - list.steps.data()) + 1;
        }
    }

    // The array reservoirs' flows that copy a converter array, element by
    // element, that an element loop of the list computes before them, with
    // the same index ranges, and that nothing changes in between: by the
    // converter's loop.
    void find_copied_arrays() {
        std::unordered_map<const symbol*, const array_steps*> last;  // each converter's last loop so far
        for (const step& s : list.steps) {
            if (s.op != code::array_values) continue;
            const array_steps& as = *s.arr;
            last[as.sym] = as.step ? nullptr : &as;
            const symbol* c = as.step && !as.dest ? array_flow_converter(*as.sym) : nullptr;
            const auto found = c ? last.find(c) : last.end();
            if (found != last.end() && found->second && copies(as, *found->second)) {
                copied_arrays.emplace(found->second, &as);
                copied_flows.insert(&as);
                found->second = nullptr;
            }
        }
    }

    // Whether each flow equation walks the indices of the converter's
    // equation and reads the elements it stores.
    bool copies(const array_steps& flows, const array_steps& converter) const {
        if (flows.sym->ndims != 1 || flows.equations.size() != converter.equations.size() || !converter.dest)
            return false;
        array_record* r = mdl.array(*flows.sym);
        array_record* c = mdl.array(*converter.sym);
        for (size_t e = 0; e < flows.equations.size(); ++e) {
            const dim_rec& fd = datablock::dims(datablock::range(r, 1, int(flows.sym->value_eq.size() + e)))[0];
            const dim_rec& cd = datablock::dims(datablock::range(c, 1, int(e)))[0];
            if (fd.first != cd.first || fd.end != cd.end || fd.dir != cd.dir) return false;
            for (const step& st : flows.equations[e].steps)
                if (st.op == code::element && st.a != converter.dest) return false;
        }
        return true;
    }

    // The values steps read, those of element loops included, each with
    // how many steps read it (up to 255); the scalar read most, of those
    // outside element loops, in most_read.
    void find_reads(const step_list& l) {
        const auto count = [&](const double* a) {
            if (!a) return;
            uint8_t& n = read[a];
            if (n < 255) ++n;
            if (a == most_read) {
                most_count = n;
            } else if (&l == &list && !constant(a) && (!most_read || n > most_count)) {
                most_read = a;
                most_count = n;
            }
        };
        for (const step& s : l.steps) {
            if (int(s.op) <= int(code::load0) || (s.op == code::flow_load && !copied_with_store(s))) {
                count(s.a);
                count(s.b);
            }
            if (s.op == code::trial_reservoir || s.op == code::advance_reservoir) {
                uint8_t& n = read[&s.rec->value];
                n = std::max<uint8_t>(n, 1);
            }
            if (s.op == code::array_values)
                for (const step_list& e : s.arr->equations) find_reads(e);
        }
    }

    // Whether the list is a trial whose code may leave out stores of trial
    // values (trial_values_unread): straight-line code, scalars only.
    bool stores_droppable() const {
        if (sse_equations::loops(list.steps.size())) return false;
        bool trial = false;
        for (const step& s : list.steps) {
            if (of_arrays(s)) return false;
            trial = trial || s.op == code::trial_reservoir;
        }
        return trial;
    }

    // The value read most, in a register of its own for the whole routine
    // when many steps read it and none writes it. A list with arrays keeps
    // every spare register for its element loops.
    void pin_most_read() {
        if (const double* a = pinnable()) emit.pin(a);
    }

    // An advance saves one span for nearly every reservoir step: room for
    // them at once, instead of copies through every doubling.
    static size_t advanced(const step_list& l) {
        if (l.threaded) return 0;  // the codes are gone
        return size_t(std::count_if(l.steps.begin(), l.steps.end(),
                                    [](const step& s) { return s.op == code::advance_reservoir; }));
    }

    // Whether a step runs array equations or array reservoirs.
    static bool of_arrays(const step& s) {
        return s.op == code::array_values || s.op == code::trial_array || s.op == code::advance_array;
    }

    bool copied_with_store(const step& s) const { return copy_of(s.a) == &s; }

    // The flow_load step that copies the value at addr, or null.
    const step* copy_of(const double* addr) const {
        const uint32_t c = copied.get(addr);
        return c ? &list.steps[c - 1] : nullptr;
    }

    // Whether the value at addr never changes: the steps read scalars in
    // the data block, and an equation's constants in its nodes.
    bool constant(const double* addr) const { return constant_in(mdl, addr); }

    int top() const { return depth - 1; }

    static int32_t slot_disp(const step& s) { return s.slot * 8; }

    const model& mdl;
    step_list& list;
    std::optional<sse_code> own_code;  // emit, where the list's code is a routine of its own
    sse_code& emit;
    by_value<uint32_t> copied;  // the flow_load steps, by the value they copy: 1 + the step's index
    std::unordered_map<const array_steps*, const array_steps*> copied_arrays;  // the flows, by converter loop
    std::unordered_set<const array_steps*> copied_flows;
    by_value<uint8_t> read;  // how many steps read each value, up to 255
    const double* most_read = nullptr;
    uint8_t most_count = 0;  // how many steps read it
    const std::vector<const double*>* unread;  // the trial values not stored
    std::vector<saved_span> saved;
    std::vector<step_range> segment_steps;  // see step_list
    std::vector<uint32_t> segment_first;
    std::optional<deferred_value> deferred[STACK_REGS];
    const element_loop* loop = nullptr;  // the element loop being translated
    int depth = 0;
    int vector_in = -1, vector_out = -1;  // in a whole step's stage: the whole_vector of in and out
    size_t unpacked_until = 0;            // the order's equations before it are no packed run's
    packed_table writers;                 // the packed runs' (see packed_list)
};

// The longest vectors of whole steps: in a larger model a value kept
// evicts one the next equation would read, and the stages' code takes so
// long that the calls between them no longer count.
const int WHOLE_ENTRIES = 8;

// Where the code of a whole step finds its arguments: from r8, which no
// list's code uses.
const int ARGS = r8;

int32_t vector_at(int v) { return int32_t(offsetof(whole_step_args, vectors) + sizeof(double*) * size_t(v)); }

// The operation with entry i of vector v (whole_vector, its address in
// `base`) as its right operand: the register that keeps it, where one does.
void entry_operand(sse_code& emit, const opcode& row, int reg, int v, int base, int i) {
    const int k = emit.kept_in(entry_key(v, 8 * i));
    if (k < 0) return emit.op(row, reg, place{base, 8 * int64_t(i)});
    emit.op(&row == &op::MOVSD_X_M ? op::MOVAPD_X_XM : row, reg, k);
}

// RK4's slope, as rk4_slope computes it: (2 (k2 + k3) + k1 + k4) * 1/6,
// each entry by the same operations in the same order (a doubling is the
// sum of a value with itself, bit for bit), the results kept for the
// advance. Takes rax, r9 and r10 from the bases.
void combine_slope(sse_code& emit, int n) {
    const int k1 = IN, k2 = rax, k3 = r9, k4 = r10, slope = OUT;
    const std::pair<int, int> vectors[] = {{k1, WHOLE_K}, {k2, WHOLE_K2}, {k3, WHOLE_K3}, {k4, WHOLE_K4}, {slope, WHOLE_SLOPE}};
    for (const auto& [reg, v] : vectors) emit.put(insn::of(op::MOV_R_RM, reg).wide().mem(ARGS, vector_at(v)));
    int64_t sixth;
    std::memcpy(&sixth, &rk4_one_sixth, sizeof sixth);
    emit.put(insn::of(op::MOV_R_IMM, FAR).wide().imm64(sixth));
    emit.put(insn::of(op::MOVQ_X_RM, SCRATCH2).wide().rm(FAR));
    for (int i = 0; i < n; ++i) {
        entry_operand(emit, op::MOVSD_X_M, SCRATCH, WHOLE_K2, k2, i);
        entry_operand(emit, op::ADDSD_X_XM, SCRATCH, WHOLE_K3, k3, i);
        emit.op(op::ADDSD_X_XM, SCRATCH, SCRATCH);
        entry_operand(emit, op::ADDSD_X_XM, SCRATCH, WHOLE_K, k1, i);
        entry_operand(emit, op::ADDSD_X_XM, SCRATCH, WHOLE_K4, k4, i);
        emit.op(op::MULSD_X_XM, SCRATCH, SCRATCH2);
        emit.op(op::MOVSD_M_X, SCRATCH, place{slope, 8 * int64_t(i)});
        const int k = emit.keep(entry_key(WHOLE_SLOPE, 8 * i));
        if (k != SCRATCH) emit.op(op::MOVAPD_X_XM, k, SCRATCH);
    }
    emit.forget_bases();
}

// A stage: the in and out registers and h set from the arguments, then
// the list's code.
bool whole_stage(sse_code& emit, sse_translation& t, int in, int out, bool half) {
    emit.put(insn::of(op::MOV_R_RM, IN).wide().mem(ARGS, vector_at(in)));
    emit.put(insn::of(op::MOV_R_RM, OUT).wide().mem(ARGS, vector_at(out)));
    const size_t h = half ? offsetof(whole_step_args, half) : offsetof(whole_step_args, h);
    emit.op(op::MOVSD_X_M, STEP, place{ARGS, int64_t(h)});
    return t.stage(in, out);
}

// The stages, the slope combination and the advance of one step.
bool whole_body(sse_code& emit, sse_translation& t, sse_translation& a, bool rk4, int n) {
    const bool stages = rk4 ? whole_stage(emit, t, WHOLE_K, WHOLE_K2, true) &&
                                  whole_stage(emit, t, WHOLE_K2, WHOLE_K3, true) &&
                                  whole_stage(emit, t, WHOLE_K3, WHOLE_K4, false)
                            : whole_stage(emit, t, WHOLE_K, WHOLE_SLOPE, true);
    if (!stages) return false;
    if (rk4) combine_slope(emit, n);
    return whole_stage(emit, a, WHOLE_SLOPE, WHOLE_OUT, false);
}

bool is_entry_key(const double* key) { return reinterpret_cast<uintptr_t>(key) >> 48 == 0xFFFF; }
int entry_vector(const double* key) { return int((reinterpret_cast<uintptr_t>(key) >> 32) & 0xFFFF); }
int32_t entry_disp(const double* key) { return int32_t(uint32_t(reinterpret_cast<uintptr_t>(key))); }

// What the registers keep at the end of a step, as the next step names it:
// the new k's entries are its k's, the data block's values stay but for
// the trial values (`trial_values`, sorted), which the next step computes
// afresh before it reads them and which may go unstored; the other
// vectors' entries are dropped.
sse_code::kept_list carried(const sse_code::kept_list& end, const std::vector<const double*>& trial_values) {
    sse_code::kept_list head;
    for (const auto& [key, reg] : end) {
        const double* k = key;
        if (key && is_entry_key(key))
            k = entry_vector(key) == WHOLE_OUT ? entry_key(WHOLE_K, entry_disp(key)) : nullptr;
        else if (std::binary_search(trial_values.begin(), trial_values.end(), key))
            k = nullptr;
        head.emplace_back(k, reg);
    }
    return head;
}

// Before the first step: the registers loaded as `head` says.
void load_head(sse_code& emit, const sse_code::kept_list& head) {
    emit.put(insn::of(op::MOV_R_RM, IN).wide().mem(ARGS, vector_at(WHOLE_K)));
    for (const auto& [key, reg] : head) {
        if (!key) continue;
        if (is_entry_key(key))
            emit.op(op::MOVSD_X_M, reg, place{IN, entry_disp(key)});
        else
            emit.op(op::MOVSD_X_M, reg, key);
    }
}

// After a step: the registers made to keep what `head` says for the next
// step, from the registers that keep it now (copies in parallel, a cycle
// broken through the scratch register), else from memory (the new k's
// vector in the out register).
void carry_back(sse_code& emit, const sse_code::kept_list& head) {
    const sse_code::kept_list end = emit.kept_values();
    struct copy {
        int to, from;
    };
    std::vector<copy> copies;
    std::vector<std::pair<const double*, int>> loads;
    for (const auto& [key, reg] : head) {
        if (!key) continue;
        const double* now = is_entry_key(key) ? entry_key(WHOLE_OUT, entry_disp(key)) : key;
        int from = -1;
        for (const auto& [k, r] : end)
            if (k == now) from = r;
        if (from < 0)
            loads.emplace_back(now, reg);
        else if (from != reg)
            copies.push_back({reg, from});
    }
    while (!copies.empty()) {
        // A copy whose target no other copy still reads, or else a cycle:
        // one of its sources aside first.
        size_t i = 0;
        const auto read = [&](int r) {
            return std::any_of(copies.begin(), copies.end(), [r](const copy& c) { return c.from == r; });
        };
        while (i < copies.size() && read(copies[i].to)) ++i;
        if (i == copies.size()) {
            emit.op(op::MOVAPD_X_XM, SCRATCH, copies[0].from);
            for (copy& c : copies)
                if (c.from == copies[0].from) c.from = SCRATCH;
            continue;
        }
        emit.op(op::MOVAPD_X_XM, copies[i].to, copies[i].from);
        copies.erase(copies.begin() + long(i));
    }
    for (const auto& [key, reg] : loads) {
        if (is_entry_key(key))
            emit.op(op::MOVSD_X_M, reg, place{OUT, entry_disp(key)});
        else
            emit.op(op::MOVSD_X_M, reg, key);
    }
}

// The next step's vectors (k the new k, the new k the other alternate),
// the count, and the halt flag; back to the step at `loop` unless the
// steps are done or the flag is set.
void next_step(sse_code& emit, size_t loop) {
    const auto at = [](size_t offset) { return int32_t(offset); };
    emit.put(insn::of(op::MOV_R_RM, FAR).wide().mem(ARGS, vector_at(WHOLE_OUT)));
    emit.put(insn::of(op::MOV_RM_R, FAR).wide().mem(ARGS, vector_at(WHOLE_K)));
    for (const size_t a : {offsetof(whole_step_args, alternate), offsetof(whole_step_args, alternate) + sizeof(double*)}) {
        emit.put(insn::of(op::MOV_R_RM, rax).wide().mem(ARGS, at(a)));
        emit.put(insn::of(op::XOR_RM_R, rax).wide().rm(FAR));
    }
    emit.put(insn::of(op::MOV_RM_R, FAR).wide().mem(ARGS, vector_at(WHOLE_OUT)));
    emit.forget_bases();
    emit.put(insn::of(op::ADD_RM_IMM8).wide().mem(ARGS, at(offsetof(whole_step_args, done))).imm8(1));
    emit.put(insn::of(op::MOV_R_RM, rax).wide().mem(ARGS, at(offsetof(whole_step_args, done))));
    emit.put(insn::of(op::CMP_R_RM, rax).wide().mem(ARGS, at(offsetof(whole_step_args, steps))));
    const int ret = insn::of(op::RET).encode().length;
    emit.put(insn::jcc(cc::ne, false).imm8(ret));
    emit.put(insn::of(op::RET));
    emit.put(insn::of(op::MOV_R_RM, FAR).wide().mem(ARGS, at(offsetof(whole_step_args, halt))));
    emit.put(insn::of(op::TEST_RM8_IMM8).mem(FAR, 0).imm8(-1));
    emit.put(insn::jcc(cc::e, false).imm8(ret));
    emit.put(insn::of(op::RET));
    insn back = insn::jmp(true);
    const int length = back.encode().length;
    emit.put(back.imm32(int32_t(int64_t(loop) - int64_t(emit.mark().machine + size_t(length)))));
}

// The value the trial's code would keep in a register of its own, where
// the advance does not change it.
void pin_whole(sse_code& emit, const sse_translation& t, const sse_translation& a) {
    if (const double* p = t.pinnable(); p && !a.writes(p)) emit.pin(p);
}

// The code of whole steps, the trial values at `unread` unstored (see
// trial_values_unread); those the code never reads back into `found`. One
// step's code in a loop, what its registers keep at its end carried to
// the next step's start: that start is translated as keeping what a first
// translation of the step (from nothing kept) kept at its end.
std::unique_ptr<codebuf, codebuf_release> whole_step_code(const model& m, step_list& trial, step_list& advance,
                                                          bool rk4, int n, const std::vector<const double*>* unread,
                                                          std::vector<const double*>* found) {
    const int first_spare = std::max(sse_translation::deepest(trial), sse_translation::deepest(advance)) + 1;
    std::vector<const double*> trial_values;
    for (const step& s : trial.steps)
        if (s.op == code::trial_reservoir) trial_values.push_back(&s.rec->next);
    std::sort(trial_values.begin(), trial_values.end());
    sse_code::kept_list head;
    {
        sse_code first(m.data, first_spare);
        sse_translation t(m, trial, first, unread), a(m, advance, first, nullptr);
        pin_whole(first, t, a);
        if (!whole_body(first, t, a, rk4, n)) return nullptr;
        head = carried(first.kept_values(), trial_values);
    }
    sse_code emit(m.data, first_spare);
    emit.track_reads(!unread);
    sse_translation t(m, trial, emit, unread), a(m, advance, emit, nullptr);
    pin_whole(emit, t, a);
    emit.put(insn::of(op::MOV_RM_R, rdi).wide().rm(ARGS));
    load_head(emit, head);
    emit.forget_bases();
    const size_t loop = emit.mark().machine;
    emit.set_kept(head);
    if (!whole_body(emit, t, a, rk4, n)) return nullptr;
    carry_back(emit, head);
    next_step(emit, loop);
    if (found) *found = t.trial_values_unread();
    return emit.finish();
}

}  // namespace

whole_step_routine translate_whole_step(model& m, step_list& trial, step_list& advance, bool rk4, int n,
                                        std::unique_ptr<codebuf, codebuf_release>& code) {
    code.reset();
    if (n > WHOLE_ENTRIES || !trial.sse || !advance.sse || !sse_translation::whole_step_takes(trial) ||
        !sse_translation::whole_step_takes(advance))
        return nullptr;
    std::vector<const double*> unread;
    code = whole_step_code(m, trial, advance, rk4, n, nullptr, &unread);
    // The same code but for the stores of those values.
    if (code && !unread.empty())
        if (auto without = whole_step_code(m, trial, advance, rk4, n, &unread, nullptr)) code = std::move(without);
    return code ? code->function<whole_step_routine>() : nullptr;
}

void translate_to_sse(model& m, step_list& list) {
    // Two lists may be translated on two threads at once.
    static std::atomic<uint64_t> translations{0};
    list.sse_serial = ++translations;
    list.sse_segments = nullptr;
    sse_translation first(m, list);
    list.sse = first.translate();
    size_t segment_entry = first.segment_entry();
    if (list.sse) {
        const std::vector<const double*> unread = first.trial_values_unread();
        if (!unread.empty()) {
            sse_translation second(m, list, &unread);
            if (auto without = second.translate()) {
                list.sse = std::move(without);
                segment_entry = second.segment_entry();
            }
        }
    }
    // Both entries lie in the code kept: the second translation's, where it
    // replaced the first's.
    list.sse_entry = list.sse ? list.sse->function<sse_routine>() : nullptr;
    if (list.sse && segment_entry)
        list.sse_segments = reinterpret_cast<sse_segments_routine>(
            reinterpret_cast<uintptr_t>(list.sse->function<void*>()) + segment_entry);
}

}  // namespace interp
