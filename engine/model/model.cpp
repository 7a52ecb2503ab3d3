// The model object: construction and destruction, and the data block's
// records and storage.
#include "engine/model.h"

#include <climits>
#include <cstdlib>
#include <new>

#include "base/node_arena.h"
#include "engine/debug_log.h"
#include "engine/xerr.h"
#include "model/rootfinder.h"

model::model(std::istream& text, ModelClient& c, const tokenizer::locale* loc)
    : client(&c), arena(new node_arena), notify_obj(nullptr), fast(true), stop_on_fpe(true), custom_dt(false), reads_flows(false), nroots(0), data(nullptr),
      data_size(0), row_width(0), nstates(0), last_out(0), progress_scale(0), progress_offset(0), trial(0),
      step_code_released(false), method(2), halt(false), display_seen(false) {
#if ENGINE_DOUBLE_BUILD
    debug_log::print("new model\n");
#endif
    try {
        node_arena::scope nodes_here(arena.get());
        construct(text, loc);
    } catch (...) {
        // The nodes die with the members, which the arena outlives.
        arena->hold();
        release();
        throw;
    }
}

model::~model() {
    arena->hold();
    release();
}

void node_arena_release::operator()(node_arena* a) const { delete a; }

namespace {

// How many symbols ahead the equations' stores, and half as many ahead
// their trees, are fetched: a large model's symbols, stores and trees lie
// in separate streams of hundreds of MB, and the pass waits on memory.
const size_t FETCHED_AHEAD = 16;

void fetch_store(const eqn_store& eqs) {
    if (!eqs.empty()) __builtin_prefetch(eqs.data());
}

void fetch_tree(const eqn_store& eqs) {
    if (!eqs.empty() && eqs.front().expr) __builtin_prefetch(eqs.front().expr.get());
}

// A symbol's trees and equations, which the arena current on this thread
// owns or the heap, given back in the order its members' destructors take
// them; the symbol keeps its name and links.
void give_equations(symbol& s) {
    s.upper.reset();
    s.lower.reset();
    s.step_eq.clear();
    s.value_eq.clear();
}

}  // namespace

void model::release() {
    // One pass over the symbols for their array values and their equations,
    // which otherwise the data block's and the symbols' passes would each
    // walk; the symbols' own destructors then find the trees gone.
    const size_t n = symbols.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + FETCHED_AHEAD < n) {
            fetch_store(symbols[i + FETCHED_AHEAD].value_eq);
            fetch_store(symbols[i + FETCHED_AHEAD].step_eq);
        }
        if (i + FETCHED_AHEAD / 2 < n) {
            fetch_tree(symbols[i + FETCHED_AHEAD / 2].value_eq);
            fetch_tree(symbols[i + FETCHED_AHEAD / 2].step_eq);
        }
        symbol& s = symbols[i];
        if (data) s.release_values();
        give_equations(s);
    }
    std::free(data);
    data = nullptr;
}

void model::create_system_symbols() {
    add_system_symbol("STARTTIME", 0);
    add_system_symbol("STOPTIME", 10);
    symbol& dt = symbols[find_or_add("DT", 0, 0)];
    dt.ndims = 0;
    dt.flags = S_DISPLAY;
    add_system_symbol("DTMIN", 1e-6);
    add_system_symbol("DTMAX", 1);
    add_system_symbol("DTOUT", 0);
    add_system_symbol("TOLERANCE", 0.01);
    add_system_symbol("ROOTTOL", 0.001);
    symbol& time = symbols[find_or_add("TIME", 0, 0)];
    time.ndims = 0;
    time.flags = S_RESERVOIR | S_INIT | S_DISPLAY;
    time.value_eq.emplace_back();
    time.value_eq.back().expr.reset(new isnode(-1, -1, SS_STARTTIME));
    time.step_eq.emplace_back();
    time.step_eq.back().expr.reset(new cnode(-1, -1, 1.0));
}

int model::record_size(const symbol& s) {
    if (s.ndims <= 0) return datablock::scalar_size;
    return datablock::array_size(s.ndims, s.range_count());
}

void model::assign_offsets() {
    long long size = datablock::header_size;
    for (symbol& s : symbols) {
        size = place_record(s, size);
        if (size > INT_MAX) throw xerr("too many symbols");
    }
    data_size = int(size);
}

void model::allocate_data() {
    std::free(data);
    // Cleared: no array has a value block yet, and nothing reads a value
    // that a run start has not written.
    data = static_cast<char*>(std::calloc(size_t(data_size), 1));
    if (!data) throw std::bad_alloc();
}
