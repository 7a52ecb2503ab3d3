// The equations of a step list for the SSE translation, and their order.
#include "codegen/routines/sse_equations.h"

#include <algorithm>
#include <new>

#include "engine/model.h"
#include "run/step_accesses.h"

namespace interp {

namespace {

int stack_change(code op) {
    if (is_binary(op)) {
        static const int by_form[FORM_COUNT] = {1, 0, 0, -1, 0, -1, -1, -2, 1, 0, -1, -1, -2};
        return by_form[form_of(op)];
    }
    switch (op) {
    case code::load:
    case code::load0:
    case code::call:
    case code::call0:
    case code::index:
    case code::index0: return 1;
    case code::element2:
    case code::store:
    case code::flow: return -1;
    default: return 0;
    }
}

// What an equation's steps read and write, as f(key, write): a value's
// address, or out[slot] as an odd key that no address is. The input vector
// is only read and the saved values' places are each written once, so
// neither can make two equations touch the same value.
template <class F>
void accesses(const std::vector<step>& steps, const equation_steps& e, F f) {
    const auto keyed = [&f](value_key v, bool write) {
        if (v.kind == value_key::address) f(v.at, write);
        else if (v.kind == value_key::out) f(v.at << 3 | 1, write);
    };
    for (int p = 0; p < e.parts; ++p)
        for (uint32_t k = e.first[p]; k < e.first[p] + e.length[p]; ++k) interp::accesses(steps[k], keyed);
}

}  // namespace

std::vector<equation_steps> sse_equations::in_order() const {
    std::vector<equation_steps> order;
    order.reserve(steps.size());  // pages past the equations are never touched
    for (size_t i = 0; i < steps.size();) {
        int d = 0;
        size_t k = i;
        do d += stack_change(steps[k].op);
        while (d > 0 && ++k < steps.size());
        k = std::min(k, steps.size() - 1);
        order.push_back({{uint32_t(i), 0}, {uint32_t(k - i + 1), 0}, 1});
        i = k + 1;
    }
    // The order written over the plain one, which it never outruns: each
    // run's equations are read before any is written, at or before its
    // place.
    const std::vector<equation_steps>& plain = order;
    size_t out = 0;
    const auto put = [&](const equation_steps& e) { order[out++] = e; };
    for (size_t i = 0; i < plain.size();) {
        const size_t n = run_length(plain, i);
        const size_t shift = n >= RUN_MIN && i + 2 * n <= plain.size() ? zip_shift(plain, i, n) : n;
        if (shift <= RUN_MIN && shift + RUN_MIN <= n) {
            const size_t x = i, y = i + n;
            for (size_t j = 0; j < shift; ++j) put(plain[x + j]);
            for (size_t j = 0; j + shift < n; ++j) {
                const equation_steps a = plain[x + j + shift], b = plain[y + j];
                put({{a.first[0], b.first[0]}, {a.length[0], b.length[0]}, 2});
            }
            for (size_t j = n - shift; j < n; ++j) put(plain[y + j]);
            i += 2 * n;
            continue;
        }
        for (size_t j = i; j < i + n; ++j) put(plain[j]);
        i += n;
    }
    order.resize(out);
    return order;
}

// The equations of one shape from `first`: 1 for one that is not loopable.
size_t sse_equations::run_length(const std::vector<equation_steps>& plain, size_t first) const {
    size_t n = 1;
    if (loopable(plain[first]))
        while (first + n < plain.size() && alike(plain[first], plain[first + n])) ++n;
    return n;
}

// How far behind the run of n from `first` the n equations after it may
// each run: the j-th right after the run's (j + shift)-th, where none of
// the run's later equations writes what it reads or writes, or reads what
// it writes. n when they may not (an equation that is not loopable).
size_t sse_equations::zip_shift(const std::vector<equation_steps>& plain, size_t first, size_t n) const {
    for (size_t j = first + n; j < first + 2 * n; ++j)
        if (!loopable(plain[j])) return n;
    // By value, the run's last equation to write it and to read it, plus
    // `stamp` + 1: entries of earlier runs, at or below stamp, read as none,
    // so the table is never cleared. The two side by side: a value's check
    // reads both, from one cache line.
    if (!last) {
        last.reset(static_cast<last_access*>(std::calloc(values + 1, sizeof(last_access))));
        if (!last) throw std::bad_alloc();
    }
    if (stamp > UINT32_MAX - n - 1) {
        std::fill_n(last.get(), values, last_access{});
        stamp = 0;
    }
    const uint32_t base = stamp;
    stamp += uint32_t(n);
    last_access* const table = last.get();
    // A value's number: a value of the data block by its place, out[slot]
    // after them; -1 for a constant, which nothing writes. The block's
    // bounds in locals: the table's writes could otherwise change them.
    const uintptr_t data = reinterpret_cast<uintptr_t>(mdl.data), bytes = uintptr_t(mdl.data_size);
    const int64_t in_block = int64_t(mdl.data_size / 8);
    const auto dense = [data, bytes, in_block](uintptr_t key) -> int64_t {
        if (key & 1) return in_block + int64_t(key >> 3);
        const uintptr_t at = key - data;  // below the block it wraps to beyond it
        return at < bytes ? int64_t(at / 8) : -1;
    };
    for (size_t i = 0; i < n; ++i)
        accesses(steps, plain[first + i], [&](uintptr_t key, bool write) {
            const int64_t v = dense(key);
            if (v >= 0) (write ? table[v].write : table[v].read) = base + uint32_t(i + 1);
        });
    const auto last_of = [base](uint32_t at) { return at > base ? int64_t(at - base) - 1 : -1; };
    int64_t shift = 0;
    for (size_t j = 0; j < n; ++j)
        accesses(steps, plain[first + n + j], [&](uintptr_t key, bool write) {
            const int64_t v = dense(key);
            if (v < 0) return;
            shift = std::max(shift, last_of(table[v].write) - int64_t(j));
            if (write) shift = std::max(shift, last_of(table[v].read) - int64_t(j));
        });
    return size_t(shift);
}

sse_equations::sse_equations(const model& m, const std::vector<step>& steps)
    : mdl(m),
      steps(steps),
      data_at(reinterpret_cast<uintptr_t>(m.data)),
      data_bytes(uintptr_t(m.data_size)),
      values(size_t(m.data_size / 8)) {
    shapes.resize(steps.size());
    step_loopable.resize(steps.size());
    for (size_t k = 0; k < steps.size(); ++k) {
        const step& s = steps[k];
        uint16_t shape = uint16_t(s.op);
        if (s.op != code::trial_reservoir && s.op != code::advance_reservoir) {
            if (constant(s.a)) shape |= CONSTANT_A;
            if (is_binary(s.op) && constant(s.b)) shape |= CONSTANT_B;
        }
        shapes[k] = shape;
        step_loopable[k] = loopable(s);
        const bool to_out = is_binary(s.op) ? form_of(s.op) >= FORM_MMF : s.op == code::flow || s.op == code::flow_load;
        if (to_out) values = std::max(values, size_t(mdl.data_size / 8) + size_t(uint32_t(s.slot)) + 1);
    }
}

bool sse_equations::loopable(const equation_steps& e) const {
    for (int p = 0; p < e.parts; ++p)
        if (!loopable(e.first[p], e.length[p])) return false;
    return true;
}

bool sse_equations::loopable(uint32_t first, uint32_t length) const {
    for (uint32_t k = first; k < first + length; ++k)
        if (!step_loopable[k]) return false;
    return true;
}

bool sse_equations::loopable(const step& s) const {
    // A run loops over steps whose every access is known, less the list's
    // end and the operations whose operands are all constants.
    if (s.op == code::end || !accesses_known(s)) return false;
    if (is_binary(s.op)) {
        const code mm = operator_of(s.op);
        const bool arithmetic = mm == code::add_mm || mm == code::sub_mm || mm == code::mul_mm || mm == code::div_mm;
        return arithmetic && !(s.a && s.b && constant(s.a) && constant(s.b));
    }
    if (s.op == code::load || s.op == code::load0) return !constant(s.a);
    return true;
}

bool constant_in(const model& m, const double* addr) {
    const char* p = reinterpret_cast<const char*>(addr);
    return p < m.data || p >= m.data + m.data_size;
}

}  // namespace interp
