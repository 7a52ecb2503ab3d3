/*
 * Gives access to a symbol's numbers, which live in records held by its owner model and not in the
 * symbol itself. The value accessors look the record up on every call, so the model's data must
 * exist before they are used. Room for equations is taken from and given back to the node arena.
 */
#include "engine/symbol.h"

#include "base/node_arena.h"
#include "engine/model.h"
#include "engine/xerr.h"
#include "model/rootfinder.h"

eqn_elem::~eqn_elem() {}

static_assert(alignof(eqn_elem) <= 8, "the arena aligns its room to 8 bytes");

void* take_equation_room(std::size_t bytes) { return node_arena::take(bytes); }

void give_equation_room(void* p, std::size_t bytes) noexcept { node_arena::give(p, bytes); }

// ndims starts at -1, no dimension known yet, as distinct from 0 for a scalar.
symbol::symbol(model* owner_, const std::string& name_, int start_, int length_)
    : owner(owner_), name(name_), start(start_), length(length_), ndims(-1), flags(0), root(nullptr),
      offset(0) {}

// Moving carries the record and its owned trees; the dependents, the root
// link and the solver are filled only once every record exists.
symbol::symbol(symbol&& o) noexcept
    : owner(o.owner), name(std::move(o.name)), start(o.start), length(o.length), ndims(o.ndims), flags(o.flags),
      value_eq(std::move(o.value_eq)), step_eq(std::move(o.step_eq)), lower(std::move(o.lower)),
      upper(std::move(o.upper)), root(nullptr), offset(o.offset) {}

symbol& symbol::operator=(symbol&& o) noexcept {
    owner = o.owner;
    name = std::move(o.name);
    start = o.start;
    length = o.length;
    ndims = o.ndims;
    flags = o.flags;
    value_eq = std::move(o.value_eq);
    step_eq = std::move(o.step_eq);
    lower = std::move(o.lower);
    upper = std::move(o.upper);
    dependents.clear();
    root = nullptr;
    rootfinder.reset();
    offset = o.offset;
    return *this;
}

symbol::~symbol() {}

// Scalars (0) and symbols without dimensions yet (-1) fail the check for every d, so only arrays
// reach the array record.
const extent_rec& symbol::extent(int d) const {
    if (d < 0 || d >= ndims) throw xerr("invalid dimension");
    return datablock::extents(owner->array(*this))[d];
}

int symbol::get_nel(int d) const { return extent(d).count; }

int symbol::get_idx(int d) const { return extent(d).first; }

double& symbol::param() {
    if (!(flags & S_PARAMETER)) throw xerr("symbol is not a parameter");
    return owner->scalar(*this)->param;
}

// An element takes 8 bytes: 96 bytes make 12 elements.
int symbol::total_nel() const { return ndims > 0 ? owner->array(*this)->bytes / 8 : 1; }

double* symbol::value_ptr() const {
    // Outside a trial, even a symbol that reads next yields its plain value.
    const bool next = owner->trial && trial_reads_next();
    if (ndims > 0) {
        array_record* a = owner->array(*this);
        return next ? a->nexts : a->values;
    }
    scalar_record* s = owner->scalar(*this);
    return next ? &s->next : &s->value;
}

int symbol::range_count() const {
    // For other kinds step equations are ignored: 1 value and 2 step equations give 3 here, 1
    // there.
    const bool stepped = (flags & (S_RESERVOIR | S_DIFFERENCE)) != 0;
    return int(value_eq.size() + (stepped ? step_eq.size() : 0));
}
