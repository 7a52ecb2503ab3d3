/*
 * Keeps a block of state per array element for builtins that remember something between
 * evaluations. Construction splits the arguments into those read at each update and those read
 * only when an element starts; resolve() binds both and registers the node, and reset(n) must then
 * allocate n blocks before any element runs. start_element() initialises the block of the model
 * header's current element and updates it once, update() advances it, and eval() merely reads the
 * double at its front. A node with a partner shares the partner's blocks, while fpbnode computes
 * its value from the state of another symbol's node.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/enode.h"
#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/symbol.h"

namespace {

// Every state block begins with the node's value.
int block_size(int state_size) { return std::max(state_size, int(sizeof(double))); }

}  // namespace

// The first n arguments feed the update function and the rest the init function: three arguments
// with n = 2 split into two and one. A negative n selects the array form, where every argument
// feeds the update.
fpanode::fpanode(int start, int end, enode_list args, int n, int size, any_fn init, any_fn upd,
                 destroy_fn_t destroy)
    : fnode(start, end), init_fn(init), update_fn(upd), destroy_fn(destroy), state_size(block_size(size)),
      partner(nullptr), state(nullptr), count(0), mdl(nullptr), array_form(n < 0) {
    const size_t nupdate = n < 0 ? args.size() : std::min(size_t(n), args.size());
    for (size_t i = 0; i < args.size(); ++i) (i < nupdate ? update_args : init_args).push_back(std::move(args[i]));
}

fpanode::fpanode(int start, int end, int size)
    : fnode(start, end), init_fn(nullptr), update_fn(nullptr), destroy_fn(nullptr), state_size(block_size(size)),
      partner(nullptr), state(nullptr), count(0), mdl(nullptr), array_form(false) {}

fpanode::fpanode(int start, int end, fpanode* p)
    : fnode(start, end), init_fn(nullptr), update_fn(nullptr), destroy_fn(nullptr), state_size(p->state_size),
      partner(p), state(nullptr), count(0), mdl(nullptr), array_form(false) {}

fpanode::~fpanode() {
    // A partner's blocks belong to the partner, which may be gone already.
    if (!partner) reset(0);
}

void fpanode::resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) {
    if (!m || !stateful) error("builtin cannot be used in this context");
    for (enode_link& a : update_args) a->resolve(m, deps, stateful, defined);
    for (enode_link& a : init_args) a->resolve(m, deps, stateful, defined);
    // Sized once here, so update() can fill it without allocating; an array-form node must be
    // resolved before it is updated.
    if (array_form) update_values.resize(update_args.size());
    stateful->push_back(this);
    mdl = m;
}

// Init arguments are left out of the dependencies, though symrefs() does report them.
int fpanode::deps(symbol_list& out) {
    for (enode_link& a : update_args) a->deps(out);
    return 1;
}

void fpanode::symrefs(inode_list& out) {
    for (enode_link& a : update_args) a->symrefs(out);
    for (enode_link& a : init_args) a->symrefs(out);
}

void fpanode::reset(int n) {
    if (partner) {
        // The pointer is copied, so the partner must be reset first; once the partner is reset
        // again, this copy is stale until this node is reset too.
        state = partner->state;
        count = n;
        return;
    }
    if (state) {
        // count must still be the old one here, since it says how many blocks there are to
        // destroy.
        if (destroy_fn)
            for (int i = 0; i < count; ++i) destroy_fn(state + size_t(i) * state_size);
        std::free(state);
        state = nullptr;
    }
    count = n;
    if (n < 1) return;
    // Cleared, so that a destroy function can recognise a block whose init
    // function never ran (a run start that failed half way).
    state = static_cast<char*>(std::calloc(size_t(n), size_t(state_size)));
    if (!state) {
        count = 0;
        throw std::bad_alloc();
    }
}

char* fpanode::block() const {
    if (!mdl) error("no model context");
    const int e = mdl->header()->element;
    // The unsigned comparison rejects a negative element too. With count 3, elements 0 to 2 pass;
    // with 24-byte blocks element 2 starts at byte 48.
    if (!state || unsigned(e) >= unsigned(count)) error("internal error");
    return state + size_t(e) * state_size;
}

double fpanode::eval() { return *reinterpret_cast<double*>(block()); }

void fpanode::start_element() {
    if (init_fn) {
        const size_t n = init_args.size();
        if (n > 3) error("internal error");
        char* b = block();
        double v[3];
        // Evaluated last to first, as in update()'s fixed forms; only the array form goes first to
        // last.
        for (size_t i = n; i-- > 0;) v[i] = init_args[i]->eval();
        switch (n) {
        case 0: reinterpret_cast<init_fn0>(init_fn)(b); break;
        case 1: reinterpret_cast<init_fn1>(init_fn)(b, v[0]); break;
        case 2: reinterpret_cast<init_fn2>(init_fn)(b, v[0], v[1]); break;
        default: reinterpret_cast<init_fn3>(init_fn)(b, v[0], v[1], v[2]); break;
        }
    }
    update();
}

void fpanode::update() {
    if (!update_fn) return;
    const size_t n = update_args.size();
    char* b = block();
    if (array_form) {
        double* v = update_values.data();
        for (size_t i = 0; i < n; ++i) v[i] = update_args[i]->eval();
        reinterpret_cast<update_fna>(update_fn)(b, int(n), v);
        return;
    }
    if (n > 4) error("internal error");
    double v[4];
    for (size_t i = n; i-- > 0;) v[i] = update_args[i]->eval();
    switch (n) {
    case 0: reinterpret_cast<update_fn0>(update_fn)(b); break;
    case 1: reinterpret_cast<update_fn1>(update_fn)(b, v[0]); break;
    case 2: reinterpret_cast<update_fn2>(update_fn)(b, v[0], v[1]); break;
    case 3: reinterpret_cast<update_fn3>(update_fn)(b, v[0], v[1], v[2]); break;
    default: reinterpret_cast<update_fn4>(update_fn)(b, v[0], v[1], v[2], v[3]); break;
    }
}

void fpbnode::resolve(model* m, symbol_list* deps, stateful_list* stateful, symbol* defined) {
    fpanode::resolve(m, deps, stateful, defined);
    enode* arg = update_args.empty() ? nullptr : update_args[0].get();
    if (inode* ref = dynamic_cast<inode*>(arg)) {
        stock = ref->sym;
        // Stays null when the stock's first equation is not itself a stateful node; update() then
        // yields NaN.
        if (stock && !stock->value_eq.empty()) stock_node = dynamic_cast<fpanode*>(stock->value_eq[0].expr.get());
        if (ixnode* x = dynamic_cast<ixnode*>(ref)) stock_indexes = &x->indexes;
    }
    // A first argument that names no stock gets the query's own error.
    stock_fn = stock_function(stock_node, arg);
}

void fpbnode::update() {
    const size_t n = update_args.size();
    if (n < 2 || n > 3) error("internal error");
    double* value = reinterpret_cast<double*>(block());
    const int64_t e = stock_indexes ? stock->element_offset(*stock_indexes) : 0;
    // A negative offset turns huge as unsigned, so one comparison covers both ends, and
    // walk_position() is reached only with an offset in range.
    if (!stock_node || !stock_fn || uint64_t(e) >= uint64_t(stock_node->count)) {
        *value = NaN();
        return;
    }
    // The stock's state blocks are in the order its element loop walks.
    const int64_t at = stock_indexes ? stock->walk_position(e) : 0;
    void* stock_block = stock_node->state + size_t(at) * stock_node->state_size;
    const double b = n == 3 ? update_args[2]->eval() : 0.0;
    const double a = update_args[1]->eval();
    *value = stock_fn(stock_block, a, b);
}
