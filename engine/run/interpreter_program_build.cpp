// Building an interpreted routine's flat step list from the model's trees:
// the same operations in the same order as the tree walk and the
// per-symbol steps, with every scalar's address resolved once, and array
// equations element by element from lists of their own. Whatever the list
// does not take apart (references of three indices, stateful nodes to
// advance, root finders, builtins) is one step that calls the tree or the
// per-symbol step.
#include <algorithm>
#include <cstdint>

#include "base/page_populator.h"
#include "engine/model.h"
#include "engine/symbol.h"
#include "engine/xerr.h"
#include "model/shared_node.h"
#include "model/trial_flows.h"
#include "nodes/operators.h"
#include "run/interpreter_program.h"
#include "run/node_kinds.h"

namespace interp {

namespace {

step make_step(code op) {
    step s;
    s.handler = nullptr;
    s.op = op;
    s.a = nullptr;
    s.b = nullptr;
    s.dest = nullptr;
    s.slot = 0;
    return s;
}

code binary_code(code mm, operand_form f) { return code(int(mm) + f); }

// The form of a binary operator that stores the result of `op` instead of
// leaving it on a stack of one value: to *dest, or with `to_flow` to
// out[slot]; code::end when `op` is none.
code storing_form(code op, bool to_flow) {
    if (!is_binary(op)) return code::end;
    const code mm = operator_of(op);
    switch (form_of(op)) {
    case FORM_MM0: return binary_code(mm, to_flow ? FORM_MMF : FORM_MMD);
    case FORM_SM: return binary_code(mm, to_flow ? FORM_SMF : FORM_SMD);
    case FORM_MS: return binary_code(mm, to_flow ? FORM_MSF : FORM_MSD);
    case FORM_SS: return binary_code(mm, to_flow ? FORM_SSF : FORM_SSD);
    default: return code::end;
    }
}

// A large list's reserved room made present by a helper (page_populator) a
// window or two ahead of the steps being written: the first writes of a
// list at 1e6 equations fault in some 60 MB, on the thread that builds it.
// The helper only makes pages present, never writes; what it populated
// beyond the last step is given back at the end, so the list keeps the
// memory it kept unpopulated.
class populated_room {
public:
    populated_room(std::vector<step>& s, bool large) : steps(s) {
        if (large && helper.start()) more(steps.size());
    }
    populated_room(const populated_room&) = delete;
    populated_room& operator=(const populated_room&) = delete;

    // Called before the list grows to `count` steps, or after it grew.
    void will_hold(size_t count) {
        if (count >= next) more(count);
    }
    // Stops the helper and gives back what it populated past the last step.
    void finish() {
        helper.stop();
        if (room == steps.data() && asked > steps.size())
            page_populator::release(room + steps.size(), (asked - steps.size()) * sizeof(step));
    }

private:
    static const size_t WINDOW = (size_t(4) << 20) / sizeof(step);

    // Out of line, so that appending a step stays inline in the builder.
    __attribute__((noinline)) void more(size_t count) {
        if (steps.data() != room) {  // grown past its reserve: asked afresh
            room = steps.data();
            asked = steps.size();
        }
        const size_t end = std::min(steps.capacity(), std::max(asked, count) + 2 * WINDOW);
        if (end > asked) {
            // Many steps written at once (a room opened): the helper starts
            // at the middle, the writes at the beginning, so that they
            // meet instead of faulting the same pages one after the other.
            const size_t middle = end - asked > 4 * WINDOW ? asked + (end - asked) / 2 : asked;
            helper.request(room + middle, (end - middle) * sizeof(step));
            if (middle > asked) helper.request(room + asked, (middle - asked) * sizeof(step));
        }
        asked = end;
        next = end == steps.capacity() ? end : end - WINDOW;
    }

    std::vector<step>& steps;
    page_populator helper;
    const step* room = nullptr;  // the room asked for
    size_t asked = 0;            // steps of it asked for
    size_t next = SIZE_MAX;      // the count of steps that asks for more
};

// A node as the list takes it apart, with its type.
struct typed_node {
    enode* n;
    node_type t;
};

class list_builder {
public:
    list_builder(model& m, bool trial, step_list& l, populated_room* room = nullptr)
        : mdl(m), trial(trial), list(l), ahead(room) {}
    list_builder(const list_builder&) = delete;
    list_builder& operator=(const list_builder&) = delete;

    // Ends the list and sizes the operand stack for its deepest point (the
    // top of the stack is not in it).
    void finish() {
        add(make_step(code::end), 0);
        list.stack.assign(size_t(std::max(max_depth - 1, 1)), 0.0);
    }

    // Steps that push the expression's value.
    void push(enode* n) { push(typed(n)); }

    void push(typed_node x) {
        enode* n = x.n;
        if (const double* a = read_leaf(x)) {
            step s = make_step(depth == 0 ? code::load0 : code::load);
            s.a = a;
            add(s, +1);
        } else if (x.t.kind == node_kind::neg || x.t.kind == node_kind::not_) {
            push(static_cast<f1node*>(n)->arg.get());
            add(make_step(x.t.kind == node_kind::neg ? code::neg : code::not_), 0);
        } else if (x.t.kind == node_kind::binary) {
            push_binary(*static_cast<f2node*>(n), x.t.mm);
        } else if (const int32_t* index = loop_index(x)) {
            step s = make_step(depth == 0 ? code::index0 : code::index);
            s.ia = index;
            add(s, +1);
        } else if (ixnode* e = listed_element(x, 2)) {
            note_read(*e->sym);
            push(e->indexes[0].get());
            push(e->indexes[1].get());
            const symbol& sym = *e->sym;
            step s = make_step(code::element2);
            s.arec = mdl.array(sym);
            s.slot = trial && sym.trial_reads_next() ? 1 : 0;
            s.count = sym.total_nel();
            add(s, -1);
        } else if (ixnode* e = listed_element(x)) {
            note_read(*e->sym);
            push(e->indexes.front().get());
            const symbol& sym = *e->sym;
            array_record* r = mdl.array(sym);
            step s = make_step(code::element);
            s.a = trial && sym.trial_reads_next() ? r->nexts : r->values;
            s.slot = datablock::extents(r)[0].first;
            s.count = sym.total_nel();
            add(s, 0);
        } else {
            step s = make_step(depth == 0 ? code::call0 : code::call);
            s.node = n;
            add(s, +1);
            tree_called = true;
        }
    }

    // The elements of an array's equations (value or step equations) into
    // dest, or into the routine's derivative vector at the array's state
    // offset when dest is null; then the symbol's LIMIT bounds.
    void array_values(symbol& sym, bool step_equations, loop_mode mode, double* dest) {
        std::unique_ptr<array_steps> as(new array_steps{&sym, step_equations, mode, dest, {}, false, {}});
        const eqn_store& store = step_equations ? sym.step_eq : sym.value_eq;
        as->equations.resize(store.size());
        for (size_t e = 0; e < store.size(); ++e) {
            list_builder body(mdl, trial, as->equations[e]);
            body.flow(store[e].expr.get(), 0);
            body.finish();
            as->equations[e].built = true;
        }
        as->by_blocks = element_blocks::prepare(*as);
        step s = make_step(code::array_values);
        s.arr = as.get();
        list.arrays.push_back(std::move(as));
        add(s, 0);
        if (dest) clamp(sym, dest, sym.total_nel());
    }

    // Pops the value into *dest, then applies the symbol's LIMIT bounds.
    void store(symbol& s, double* dest) {
        if (step* last = last_operator(false)) {
            last->dest = dest;
        } else {
            step st = make_step(code::store);
            st.dest = dest;
            add(st, -1);
        }
        expression_done();
        clamp(s, dest);
    }

    void clamp(symbol& s, double* dest, int count = 1) {
        if (!s.lower && !s.upper) return;
        step st = make_step(code::clamp);
        st.sym = &s;
        st.dest = dest;
        st.count = count;
        add(st, 0);
    }

    // The expression's value into out[slot]. Flows that only copy a value
    // (a constant, a reference) run together under one flow_loads step.
    void flow(enode* n, int slot) {
        const typed_node x = typed(n);
        step s = make_step(code::flow_load);
        s.slot = slot;
        s.a = read_leaf(x);
        if (!s.a) {
            push(x);
            if (step* last = last_operator(true)) {
                last->slot = slot;
            } else {
                s.op = code::flow;
                add(s, -1);
            }
            expression_done();
            return;
        }
        batched(code::flow_loads, s);
    }

    // A scalar reservoir's trial value or advance.
    void reservoir(code op, scalar_record* rec) { add(reservoir_step(op, rec), 0); }

    // An array reservoir's trial values or advance, all its elements.
    void array_reservoir(code op, array_record* rec, int count) {
        step s = make_step(op);
        s.arec = rec;
        s.slot = rec->state / 8;
        s.count = count;
        add(s, 0);
    }

    // Room for up to `most` reservoir steps that go before every step
    // appended from now on (see first_reservoir), and their batch's header:
    // the later steps are written after it at once instead of moved.
    void open_room(size_t most) {
        room_at = list.steps.size();
        room = most + 1;
        roomed = 0;
        if (ahead) ahead->will_hold(room_at + room);
        list.steps.resize(room_at + room, make_step(code::end));
    }

    // A reservoir's step (code `op`) into the room, after the ones there.
    void first_reservoir(code op, scalar_record* rec) {
        if (roomed + 1 == room) {  // more than promised: the room grows
            list.steps.insert(list.steps.begin() + ptrdiff_t(room_at + room), make_step(code::end));
            room += 1;
            if (batch >= int(room_at + room - 1)) batch += 1;
        }
        list.steps[room_at + 1 + roomed] = reservoir_step(op, rec);
        roomed += 1;
    }

    // The reservoirs put into the room become one batch of code `header`
    // (none when there are none); the room left over goes.
    void close_room(code header) {
        if (room == 0) return;
        const size_t used = roomed ? roomed + 1 : 0;
        if (used) {
            list.steps[room_at] = make_step(header);
            list.steps[room_at].slot = int32_t(roomed);
        }
        const size_t unused = room - used;
        if (unused) {
            const auto from = list.steps.begin() + ptrdiff_t(room_at + used);
            list.steps.erase(from, from + ptrdiff_t(unused));
            if (batch >= int(room_at + room)) batch -= int(unused);
        }
        room = 0;
    }

    void whole_symbol(code op, symbol& sym) {
        step s = make_step(op);
        s.sym = &sym;
        add(s, 0);
    }

    // Whether the subtree becomes steps that only compute on the operand
    // stack (no call of the tree): then the left operand of its parent may
    // be read after it.
    bool computed_only(enode* n) const { return computed_only(typed(n)); }

    bool computed_only(typed_node x) const {
        if (leaf(x) || loop_index(x)) return true;
        if (ixnode* e = listed_element(x)) return computed_only(e->indexes.front().get());
        if (ixnode* e = listed_element(x, 2))
            return computed_only(e->indexes[0].get()) && computed_only(e->indexes[1].get());
        if (x.t.kind == node_kind::neg || x.t.kind == node_kind::not_)
            return computed_only(static_cast<f1node*>(x.n)->arg.get());
        if (x.t.kind != node_kind::binary) return false;
        const f2node* f = static_cast<f2node*>(x.n);
        return computed_only(f->first.get()) && computed_only(f->second.get());
    }

    // From now on the steps built mark every symbol they read in `read`
    // (by index), as computed_only would, until watched_computed_only().
    void watch_reads(std::vector<char>* read) {
        watched = read;
        tree_called = false;
    }
    // Ends watch_reads(): whether the steps built meanwhile only compute on
    // the operand stack (what computed_only says of their expression).
    bool watched_computed_only() {
        watched = nullptr;
        return !tree_called;
    }

private:
    // Appends s to the batch of steps that the last step of code `header`
    // heads (its slot counts them), or to a new one.
    void batched(code header, const step& s) {
        const int last = int(list.steps.size()) - 1;
        if (batch < 0 || list.steps[size_t(batch)].op != header || batch + list.steps[size_t(batch)].slot != last) {
            batch = last + 1;
            add(make_step(header), 0);
        }
        list.steps[size_t(batch)].slot += 1;
        add(s, 0);
    }

    // The expression just pushed ending in a binary operator, turned into
    // the form that stores its result (to *dest, or to out[slot] for a
    // flow); null when it ends otherwise.
    step* last_operator(bool to_flow) {
        step& last = list.steps.back();
        const code storing = storing_form(last.op, to_flow);
        if (depth != 1 || storing == code::end) return nullptr;
        last.op = storing;
        depth -= 1;
        return &last;
    }

    // A stored value ends an expression pushed onto an empty stack; the
    // storing steps rely on it.
    void expression_done() const {
        if (depth != 0) throw xerr("internal error: operand stack not empty");
    }

    void add(const step& s, int stack_change) {
        list.steps.push_back(s);
        if (ahead) ahead->will_hold(list.steps.size());
        depth += stack_change;
        max_depth = std::max(max_depth, depth);
    }

    // Where a loop index of this model is, else null.
    const int32_t* loop_index(typed_node x) const {
        if (x.t.kind != node_kind::index) return nullptr;
        const fnode_index* i = static_cast<fnode_index*>(x.n);
        if (i->mdl != &mdl || i->dimension < 0 || i->dimension > 2) return nullptr;
        return &mdl.header()->index[i->dimension];
    }

    // A reference to an element of a one-dimensional (or with `dims` 2, a
    // two-dimensional) array of this model.
    ixnode* listed_element(typed_node x, int dims = 1) const {
        if (x.t.kind != node_kind::element) return nullptr;
        ixnode* e = static_cast<ixnode*>(x.n);
        if (!e->sym || e->sym->owner != &mdl || e->sym->ndims != dims || e->indexes.size() != size_t(dims)) return nullptr;
        return e;
    }

    // leaf(), the symbol read marked while watching.
    const double* read_leaf(typed_node x) {
        const double* a = leaf(x);
        if (a && x.t.kind == node_kind::scalar) note_read(*static_cast<isnode*>(x.n)->sym);
        return a;
    }

    void note_read(const symbol& s) {
        if (watched) mark(s, *watched);
    }

    // The address a constant or a scalar reference reads, else null.
    const double* leaf(typed_node x) const {
        if (x.t.kind == node_kind::constant) return &static_cast<cnode*>(x.n)->value;
        if (x.t.kind != node_kind::scalar) return nullptr;
        const symbol* sym = static_cast<isnode*>(x.n)->sym;
        if (!sym || sym->owner != &mdl) return nullptr;
        const scalar_record* r = mdl.scalar(*sym);
        return trial && sym->trial_reads_next() ? &r->next : &r->value;
    }

    static step reservoir_step(code op, scalar_record* rec) {
        step s = make_step(op);
        s.rec = rec;
        s.slot = rec->state / 8;
        return s;
    }

    void mark(const symbol& s, std::vector<char>& read) const { read[size_t(&s - mdl.symbols.data())] = 1; }

    void push_binary(f2node& n, code mm) {
        const typed_node first = typed(n.first.get());
        const typed_node second = typed(n.second.get());
        const double* a = read_leaf(first);
        const double* b = read_leaf(second);
        step s = make_step(mm);
        s.a = a;
        s.b = b;
        if (a && b) {
            s.op = binary_code(mm, depth == 0 ? FORM_MM0 : FORM_MM);
            add(s, +1);
        } else if (b) {
            push(first);
            s.op = binary_code(mm, FORM_SM);
            add(s, 0);
        } else if (a && computed_only(second)) {
            push(second);
            s.op = binary_code(mm, FORM_MS);
            add(s, 0);
        } else {
            push(first);
            push(second);
            s.op = binary_code(mm, FORM_SS);
            s.a = nullptr;
            add(s, -1);
        }
    }

    // The node a shared reference stands for (it evaluates as its target),
    // with its type: each node is classified once.
    typed_node typed(enode* n) const {
        node_type t = kinds.of(*n);
        while (t.kind == node_kind::shared) {
            n = static_cast<fnode_shared*>(n)->target;
            t = kinds.of(*n);
        }
        return typed_node{n, t};
    }

    model& mdl;
    const bool trial;
    step_list& list;
    populated_room* const ahead;  // null for none
    mutable node_kinds kinds;  // filled as types are met: classifying changes no result
    int depth = 0;
    int max_depth = 0;
    int batch = -1;  // the last step heading a batch
    size_t room_at = 0, room = 0, roomed = 0;  // open_room's steps: where, how many, how many used
    std::vector<char>* watched = nullptr;      // see watch_reads
    bool tree_called = false;                  // a call step built while watching
};

// A scalar definition the list can compute itself: no stateful node to
// start or advance first (an evaluation moves none).
bool plain_definition(const symbol& s, bool stateful_allowed) {
    return !s.is_array() && !s.rootfinder && !s.value_eq.empty() &&
           (stateful_allowed || s.value_eq.front().stateful.empty());
}

// A reservoir whose trial values or advance read nothing but its own
// values, the slopes and h (no LIMIT bounds to evaluate).
bool plain_reservoir_values(const symbol& s) {
    return (s.flags & S_RESERVOIR) && !(s.flags & (S_CONVERTER | S_DIFFERENCE)) && !s.rootfinder && !s.lower &&
           !s.upper;
}

bool plain_reservoir(const symbol& s) { return !s.is_array() && plain_reservoir_values(s); }

// Whether an accepted step has stateful nodes of the symbol's step
// equations to advance.
bool steps_stateful(const symbol& s) {
    if (!s.is_array() && s.step_eq.empty()) return true;  // left to the per-symbol step
    for (const eqn_elem& q : s.step_eq)
        if (!q.stateful.empty()) return true;
    return false;
}

// The symbols whose definitions (with their LIMIT bounds) the list
// computes itself.
bool listed_converter(const symbol& s, bool advance) {
    return (s.flags & S_CONVERTER) && plain_definition(s, !advance);
}

// An array converter whose equations the list computes element by element
// (advancing, none with stateful nodes to advance first).
bool listed_array_converter(const symbol& s, bool advance) {
    if (!(s.flags & S_CONVERTER)) return false;
    if (advance)
        for (const eqn_elem& q : s.value_eq)
            if (!q.stateful.empty()) return false;
    return true;
}

// Which plain reservoirs of `order` may take their step before everything
// else: those that no symbol before them reads. A plain reservoir reads
// nothing the others write. Only converters that the list computes
// entirely from constants and scalar references (no LIMIT bounds, no
// subtree left to the tree) are passed; past any other symbol nothing
// moves. Asked of each symbol in order, just before its own steps are
// built, so that its tree is walked while it is in the caches.
class hoisting {
public:
    hoisting(model& m, bool advance) : read(m.symbols.size(), 0), first(m.symbols.data()), advance(advance) {}

    // Before the symbol's steps are built. A converter that may be passed
    // has its steps watched as they are built (see passed): its tree is
    // walked once, not once here and once for its steps.
    bool goes_first(const symbol& s, list_builder& b) {
        if (!open) return false;
        if (plain_reservoir(s)) return !read[size_t(&s - first)];
        if (!listed_converter(s, advance) || s.lower || s.upper) {
            open = false;
            return false;
        }
        watching = true;
        b.watch_reads(&read);
        return false;
    }

    // After the symbol's steps are built. Past a converter that is not
    // computed only nothing moves, so the marks its steps left do not count.
    void passed(list_builder& b) {
        if (watching && !b.watched_computed_only()) open = false;
        watching = false;
    }

    bool is_open() const { return open; }

private:
    std::vector<char> read;  // by symbol index: read by a symbol passed
    const symbol* first;
    const bool advance;
    bool open = true;
    bool watching = false;  // the symbol's steps are watched
};

// The steps of the symbols of deriv_list (trial) or step_list (advance).
// The plain reservoirs that may go first do, run together.
void build_symbol_steps(model& m, list_builder& b, const std::vector<symbol*>& order, bool advance,
                        const trial_flows* flows, size_t plain_reservoirs) {
    const code reservoir = advance ? code::advance_reservoir : code::trial_reservoir;
    const code batch = advance ? code::advance_reservoirs : code::trial_reservoirs;
    const code whole = advance ? code::symbol_advance : code::symbol_trial;
    hoisting hoist(m, advance);
    b.open_room(plain_reservoirs);
    for (symbol* sp : order) {
        symbol& s = *sp;
        scalar_record* r = s.is_array() ? nullptr : m.scalar(s);
        if (hoist.goes_first(s, b)) {
            b.first_reservoir(reservoir, r);
            continue;
        }
        if (!hoist.is_open()) b.close_room(batch);
        if (!s.rootfinder && s.is_array() && listed_array_converter(s, advance)) {
            array_record* a = m.array(s);
            b.array_values(s, false, advance ? loop_mode::update : loop_mode::evaluate, advance ? a->values : a->nexts);
        } else if (s.is_array() && plain_reservoir_values(s)) {
            b.array_reservoir(advance ? code::advance_array : code::trial_array, m.array(s), s.total_nel());
        } else if (s.rootfinder || s.is_array()) {
            b.whole_symbol(whole, s);
        } else if (const symbol* res = flows ? flows->reservoir_of(s) : nullptr) {
            b.flow(s.value_eq.front().expr.get(), m.scalar(*res)->state / 8);
        } else if (listed_converter(s, advance)) {
            b.push(s.value_eq.front().expr.get());
            b.store(s, advance ? &r->value : &r->next);
        } else if (!(s.flags & (S_CONVERTER | S_DIFFERENCE)) && (s.flags & S_RESERVOIR)) {
            b.reservoir(reservoir, r);
            b.clamp(s, advance ? &r->value : &r->next);
        } else {
            b.whole_symbol(whole, s);
        }
        hoist.passed(b);
    }
    b.close_room(batch);
}

// The reservoirs whose flows a routine computes at its end, in the order
// of the symbols: all but those a trial stores as it computes them.
bool computes_flow(const symbol& s, const trial_flows* stored) {
    return (s.flags & S_RESERVOIR) && !(stored && stored->stored(s));
}

// With `plain`, the plain scalar reservoirs counted as well: how many
// reservoirs may go first at most.
std::vector<symbol*> flow_reservoirs(model& m, const trial_flows* stored, size_t* plain = nullptr) {
    std::vector<symbol*> reservoirs;
    for (symbol& s : m.symbols) {
        if (computes_flow(s, stored)) reservoirs.push_back(&s);
        if (plain && plain_reservoir(s)) *plain += 1;
    }
    return reservoirs;
}

// One pass over the symbols finds what the advance computes besides its
// ordered symbols: the NEXT values before them, the stateful nodes to
// advance after them and the flows (into `flows`) at the end, and counts
// the reservoirs that may go first; a large model's symbols are read from
// memory once instead of three times.
void build_advance(model& m, list_builder& b, std::vector<symbol*>& flows) {
    std::vector<symbol*> next, update;
    size_t plain = 0;
    for (size_t i = 0; i < m.symbols.size(); ++i) {
        symbol& s = m.symbols[i];
        if (computes_flow(s, nullptr)) flows.push_back(&s);
        if (plain_reservoir(s)) plain += 1;
        if (i < size_t(model::FIRST_USER_SYMBOL)) continue;
        if (s.flags & S_DIFFERENCE) next.push_back(&s);
        // An equation without stateful nodes has nothing to advance.
        if ((s.flags & (S_RESERVOIR | S_DIFFERENCE)) && steps_stateful(s)) update.push_back(&s);
    }
    // Every NEXT value from the values before the step.
    for (symbol* s : next) b.whole_symbol(code::symbol_next, *s);
    build_symbol_steps(m, b, m.step_list, true, nullptr, plain);
    for (symbol* s : update) b.whole_symbol(code::symbol_update, *s);
}

void build_flows(model& m, list_builder& b, const std::vector<symbol*>& reservoirs) {
    for (symbol* r : reservoirs) {
        symbol& s = *r;
        if (s.is_array()) {
            b.array_values(s, true, loop_mode::evaluate, nullptr);
        } else if (s.step_eq.empty()) {
            b.whole_symbol(code::symbol_flow, s);
        } else {
            b.flow(s.step_eq.front().expr.get(), m.scalar(s)->state / 8);
        }
    }
}

}  // namespace

// Steps a list is given room for at once: the lists of plain models take
// two to four steps per equation, two equations a reservoir, so that a
// large model's list is written once instead of copied through every
// doubling. Room beyond the last step is never written (what a helper
// populated there is given back).
const size_t STEPS_PER_SYMBOL = 3;

// From this many symbols a list's room is populated ahead as it is written.
const size_t POPULATED_FROM = 50000;

void build(model& m, routine r, bool trial, step_list& list) {
    list.steps.reserve(STEPS_PER_SYMBOL * m.symbols.size() + 16);
    populated_room ahead(list.steps, m.symbols.size() >= POPULATED_FROM);
    list_builder b(m, trial, list, &ahead);
    // The trial and the advance end with the flows at their new values.
    // A trial stores the flows that are converters nothing else reads as it
    // computes them.
    const trial_flows* stored = r == routine::trial ? &trial_flows::of(m) : nullptr;
    std::vector<symbol*> flows;
    switch (r) {
    case routine::trial: {
        size_t plain = 0;
        flows = flow_reservoirs(m, stored, &plain);
        build_symbol_steps(m, b, m.deriv_list, false, stored, plain);
        break;
    }
    case routine::advance: build_advance(m, b, flows); break;
    case routine::flows: flows = flow_reservoirs(m, nullptr); break;
    }
    build_flows(m, b, flows);
    b.finish();
    ahead.finish();
}

}  // namespace interp
