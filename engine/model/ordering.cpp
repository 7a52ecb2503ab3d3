#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "base/page_populator.h"
#include "engine/model.h"
#include "engine/precision.h"
#include "engine/xerr.h"
#include "model/definition_reads.h"

// Orders the symbols by their dependencies, classes them (constant,
// parameter, variable), gathers root finders into groups and fills the
// initial-value and step lists. The walk keeps its own stack instead of
// recursing, so that a long chain of definitions cannot exhaust the
// thread's stack.

namespace {

[[noreturn]] void fail_at(const symbol& s, const std::string& msg) { throw xerr_parse(msg, s.start, s.length); }

// Refuses a symbol whose definition is incomplete.
void check_complete(const symbol& s) {
    const uint32_t f = s.flags;
    if (f & S_CONVERTER) return;
    if ((f & (S_RESERVOIR | S_DIFFERENCE)) && !(f & S_INIT))
#if ENGINE_DOUBLE_BUILD
        fail_at(s, "Initializer equation is missing for symbol <" + s.name + ">");
#else
        fail_at(s, "Symbol's initializer equation is missing");
#endif
    if (s.is_root_finder() && !(f & S_GUESS)) fail_at(s, "Root finder's initial GUESS is missing");
    if (f & (S_RESERVOIR | S_DIFFERENCE | S_ROOTI | S_ROOTS)) return;
    if (f & S_INIT)
#if ENGINE_DOUBLE_BUILD
        fail_at(s, "Integrator or next equation is missing for <" + s.name + ">");
#else
        fail_at(s, "Symbol's integrator or next equation is missing");
#endif
    if (f & S_GUESS) fail_at(s, "Root finder's ROOTI/ROOTS equation is missing");
#if ENGINE_DOUBLE_BUILD
    fail_at(s, "Symbol <" + s.name + "> has no defining equation");
#else
    fail_at(s, "Symbol has no defining equation");
#endif
}

void resolve_indexes(model& m, eqn_elem& q, symbol_list& deps) {
    for (index_range& r : q.ranges) {
        r.lower->resolve(&m, &deps, nullptr, nullptr);
        if (r.upper) r.upper->resolve(&m, &deps, nullptr, nullptr);
    }
}

// Binds the symbol's trees; `deps` receives what its values need. Flow and
// NEXT expressions add nothing: they are evaluated from the previous state.
// A symbol may be visited twice, so the stateful lists start empty.
void resolve_symbol(model& m, symbol& s, symbol_list& deps) {
    const bool array = s.ndims > 0;
    for (eqn_elem& q : s.value_eq) {
        q.stateful.clear();
        if (array) resolve_indexes(m, q, deps);
        q.expr->resolve(&m, &deps, &q.stateful, array ? &s : nullptr);
    }
    if (s.flags & (S_RESERVOIR | S_DIFFERENCE)) {
        for (eqn_elem& q : s.step_eq) {
            q.stateful.clear();
            if (array) resolve_indexes(m, q, deps);
            q.expr->resolve(&m, nullptr, &q.stateful, nullptr);
        }
    }
    if (s.lower) s.lower->resolve(&m, &deps, nullptr, nullptr);
    if (s.upper) s.upper->resolve(&m, &deps, nullptr, nullptr);
}

// Whether a converter, reservoir or difference equation can change value
// once the run has started; `read` is scratch space.
bool varies(symbol& s, symbol_list& read) {
    read.clear();
    int changes = 0;
    for (eqn_elem& q : s.value_eq) changes |= q.expr->deps(read);
    if (s.lower) changes |= s.lower->deps(read);
    if (s.upper) changes |= s.upper->deps(read);
    if (changes) return true;
    // A symbol still on the current chain makes nothing vary unless it is a
    // step root finder.
    for (const symbol* r : read)
        if (!(r->flags & S_CONSTANT) && (r->flags & (S_ORDERED | S_ROOTS))) return true;
    return false;
}

void classify(symbol& s, bool reads_nothing, symbol_list& scratch) {
    if (s.flags & S_ROOTI) {
        s.flags |= S_CONSTANT;
    } else if (!(s.flags & S_ROOTS) && !varies(s, scratch)) {
        if (s.flags & S_CONVERTER) s.flags |= S_CONSTANT;
        const bool literal =
            s.ndims == 0 && reads_nothing && !s.lower && !s.upper && !s.value_eq.empty() && s.value_eq[0].stateful.empty();
        if (literal) s.flags |= S_PARAMETER;
    }
    if (!((s.flags & S_CONVERTER) && (s.flags & S_PARAMETER))) s.flags |= S_VARIABLE;
    s.flags |= S_ORDERED;
}

// One orderer serves every symbol of the model: its frames stay in the
// stack when they finish, each with its dependency list's storage, and the
// next symbol entered at that height takes them over, so that ordering
// allocates about nothing per symbol and moves no frame.
class symbol_orderer {
public:
    symbol_orderer(model& m_, definition_reads& r) : m(m_), reads(r) {}

    int order(symbol* s, symbol* chain) {
        if (enter(s, chain)) run();
        return result;
    }

private:
    // One symbol being ordered: the list being walked (its dependencies, or
    // for a root finder first those of its GUESS and limits, then those of
    // its own equation) and the deepest root-finder link found so far.
    struct frame {
        symbol* s;
        symbol* chain;
        symbol_list list;
        size_t next;
        int depth;
        bool reads_nothing;
        bool own_equation;  // a root finder walking its ROOTI/ROOTS list
        bool awaiting;      // a dependency's result is due
    };

    model& m;
    definition_reads& reads;  // what each converter classed reads
    std::vector<frame> stack;  // frames [0, height) are being ordered
    size_t height = 0;
    symbol_list scratch;
    int result = -1;

    // Starts ordering s with the chain: either the result is known at once
    // (false) or a frame was pushed (true).
    bool enter(symbol* s, symbol* chain);
    void run();
    void finish();
    int chain_position(symbol* s, symbol* chain) const;
    void place(symbol& s, symbol* chain, int depth);
};

bool symbol_orderer::enter(symbol* s, symbol* chain) {
    for (size_t links = 0; s->flags & S_ORDERED; ++links) {
        if (!s->root) {
            result = -1;
            return false;
        }
        if (links > m.symbols.size()) throw xerr("internal error");
        s = s->root;
    }
    if (s->flags & S_VISITING) {
        if (s->is_root_finder()) {
            result = chain_position(s, chain);
            return false;
        }
        if (s->root == chain) fail_at(*s, "symbol is circularly defined");
        // Reached again from another root finder's chain: visited anew.
    }
    check_complete(*s);
    if (height == stack.size()) stack.emplace_back();
    frame& f = stack[height];
    f.s = s;
    f.chain = chain;
    f.list.clear();
    f.next = 0;
    f.depth = -1;
    f.own_equation = false;
    f.awaiting = false;
    resolve_symbol(m, *s, f.list);
    f.reads_nothing = f.list.empty();
    s->root = chain;
    s->flags |= S_VISITING;
    if (s->is_root_finder()) {
        if (s->ndims > 0) fail_at(*s, "non-scalar root finders not supported");
        if (!s->lower || !s->upper) fail_at(*s, "root finder requires lower and upper limits");
    }
    ++height;
    return true;
}

int symbol_orderer::chain_position(symbol* s, symbol* chain) const {
    int pos = 0;
    for (symbol* link = chain; link && pos <= int(m.symbols.size()); link = link->root, ++pos)
        if (link == s) return pos;
    fail_at(*s, "root finder initializer is circularly defined");
}

void symbol_orderer::run() {
    while (height > 0) {
        frame& f = stack[height - 1];
        const bool root_finder = f.s->is_root_finder();
        if (f.awaiting) {
            f.awaiting = false;
            // A root finder's GUESS needs are ordered, but they do not tie
            // it to a group.
            if (!root_finder || f.own_equation) f.depth = std::max(f.depth, result);
        }
        if (f.next < f.list.size()) {
            symbol* dep = f.list[f.next++];
            symbol* chain = !root_finder ? f.chain : f.own_equation ? f.s : nullptr;
            f.awaiting = true;
            enter(dep, chain);  // may grow the stack: f is not used again this round
            continue;
        }
        if (root_finder && !f.own_equation) {
            f.own_equation = true;
            f.list.clear();
            f.next = 0;
            eqn_elem& q = f.s->step_eq.front();
            q.stateful.clear();
            q.expr->resolve(&m, &f.list, &q.stateful, nullptr);
            continue;
        }
        finish();
    }
}

void symbol_orderer::finish() {
    // Read before the frame is left to the next symbol entered.
    const frame& f = stack[--height];
    symbol& s = *f.s;
    symbol* const chain = f.chain;
    int depth = f.depth;
    const bool reads_nothing = f.reads_nothing;
    if (s.flags & S_ORDERED) {
        // A visit from another chain finished it meanwhile and placed it;
        // placing it again would list it twice.
        enter(&s, chain);
        return;
    }
    if (s.is_root_finder()) {
        if (depth < 0) fail_at(s, "root finder doesn't depend on itself");
        depth -= 1;
    }
    classify(s, reads_nothing, scratch);
    // What varies() read for a converter is what its definitions and limits
    // read: its trees are bound for good now.
    if ((s.flags & S_CONVERTER) && !(s.flags & (S_ROOTI | S_ROOTS))) reads.keep(size_t(&s - m.symbols.data()), scratch);
    place(s, chain, depth);
    result = depth;
}

void symbol_orderer::place(symbol& s, symbol* chain, int depth) {
    if (depth < 0) {
        s.root = nullptr;
        m.init_list.push_back(&s);
    } else {
        symbol* r = chain;
        for (int i = 0; i < depth && r; ++i) r = r->root;
        if (!r) throw xerr("internal error");
        if ((r->flags & S_ROOTS) && !(s.flags & (S_CONVERTER | S_ROOTS))) fail_at(*r, "invalid use of step root finder");
        if ((r->flags & S_ROOTI) && (s.flags & S_ROOTS)) fail_at(s, "invalid use of step root finder");
        for (symbol* member : s.dependents) member->root = r;
        r->dependents.insert(r->dependents.end(), s.dependents.begin(), s.dependents.end());
        r->dependents.push_back(&s);
        s.dependents.clear();
        s.root = r;
    }
    if (!(s.flags & (S_CONSTANT | S_CUSTOM_DT)) && (!s.root || (s.root->flags & S_ROOTI))) m.step_list.push_back(&s);
}

// From this many symbols the lists' room is populated ahead (page_populator)
// while ordering fills it: at 1e6 symbols the lists and the kept reads are
// 40 MB, whose first writes cost ordering's thread some 50 ms of page faults.
const size_t POPULATED_FROM = 50000;

}  // namespace

void model::order_symbols() {
    // Each list takes a symbol at most once. Sized once, they leave no
    // blocks of their doublings behind in the heap; room never filled is
    // never touched.
    init_list.reserve(symbols.size());
    step_list.reserve(symbols.size());
    deriv_list.reserve(symbols.size());
    definition_reads reads(symbols.size());
    // Requested in the order ordering first writes the lists: the helper
    // only makes their pages present, and stops (dropping what it has not
    // reached) before ordering returns.
    page_populator ahead;
    const bool populated = symbols.size() >= POPULATED_FROM && ahead.start();
    if (populated) {
        ahead.request_room(init_list);
        ahead.request_room(step_list);
        reads.populate_with(ahead);
        ahead.request_room(deriv_list);
    }
    symbol_orderer orderer(*this, reads);
    symbol_list flow_needs;
    // The records laid out as assign_offsets() lays them, each while its
    // symbol is in the caches: ordering changes nothing a record's size
    // depends on (the kind, the dimensions, the equations), and nothing
    // reads an offset before the data block exists.
    long long data_end = datablock::header_size;
    for (symbol& s : symbols) {
        orderer.order(&s, nullptr);
        if (s.flags & S_RESERVOIR)
            for (eqn_elem& q : s.step_eq) q.expr->deps(flow_needs);
        if (!display_seen) s.flags |= S_DISPLAY;
        data_end = place_record(s, data_end);
    }
    if (data_end > INT_MAX) throw xerr("too many symbols");
    data_size = int(data_end);
    add_derivs(flow_needs, reads);
    if (!populated) return;
    // What was populated and never filled is given back, so that the model
    // keeps no more memory than it did unpopulated.
    ahead.stop();
    page_populator::release_unfilled(init_list);
    page_populator::release_unfilled(step_list);
    page_populator::release_unfilled(deriv_list);
}
