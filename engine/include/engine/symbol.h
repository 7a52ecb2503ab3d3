#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/enode.h"
#include "engine/export.h"
#include "engine/index_range.h"
#include "engine/numerics.h"

class model;
class rootfinder;
struct array_record;
struct extent_rec;

// Kind and state bits of a symbol.
enum : uint32_t {
    S_CONVERTER = 0x0001,
    S_RESERVOIR = 0x0002,
    S_DIFFERENCE = 0x0004,
    S_ROOTI = 0x0008,
    S_ROOTS = 0x0010,
    S_INIT = 0x0020,
    S_GUESS = 0x0040,
    S_CUSTOM_DT = 0x0080,
    S_CONSTANT = 0x0100,
    S_PARAMETER = 0x0200,
    S_VARIABLE = 0x0400,
    S_DISPLAY = 0x0800,
    S_VISITING = 0x1000,
    S_ORDERED = 0x2000,
    S_IN_DERIVS = 0x4000,
    S_STORE = 0x8000,
    S_KIND_MASK = 0x007F,
};

// One equation of a symbol: its expression and the stateful nodes inside it.
// An array equation also has one index_range per dimension of its left side.
struct ENGINE_API eqn_elem {
    eqn_elem() = default;
    eqn_elem(eqn_elem&&) noexcept = default;
    eqn_elem& operator=(eqn_elem&&) noexcept = default;
    ~eqn_elem();

    std::unique_ptr<enode> expr;
    stateful_list stateful;
    std::vector<index_range> ranges;  // empty for a scalar
};

// Room for a symbol's equations: from the arena of the model being
// constructed on this thread, beside its trees, else from the heap; room
// in an arena is given back with its model (as the nodes' is).
ENGINE_API void* take_equation_room(std::size_t bytes);
ENGINE_API void give_equation_room(void* p, std::size_t bytes) noexcept;

// The allocator of the equation stores: a large model holds a one-entry
// store for each of its equations, which taken from the arena cost no
// allocator call and no heap header each.
template <class T>
struct equation_allocator {
    using value_type = T;
    using is_always_equal = std::true_type;
    equation_allocator() noexcept = default;
    template <class U>
    equation_allocator(const equation_allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(take_equation_room(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { give_equation_room(p, n * sizeof(T)); }
};
template <class T, class U>
bool operator==(const equation_allocator<T>&, const equation_allocator<U>&) noexcept {
    return true;
}
template <class T, class U>
bool operator!=(const equation_allocator<T>&, const equation_allocator<U>&) noexcept {
    return false;
}

// A symbol's equations of one role (value or step). A scalar holds exactly
// one entry once defined; an array one per equation, in the order written.
typedef std::vector<eqn_elem, equation_allocator<eqn_elem>> eqn_store;

// One name a model defines or mentions.
class ENGINE_API symbol {
public:
    symbol(model* owner, const std::string& name, int start, int length);
    symbol(symbol&& o) noexcept;
    symbol& operator=(symbol&& o) noexcept;
    ~symbol();

    int get_nel(int d) const;   // element count of dimension d
    int get_idx(int d) const;   // first index of dimension d
    double& param();            // the parameter value of a parameter symbol
    int total_nel() const;      // element count; 1 for a scalar
    double* value_ptr() const;  // where evaluation reads the value(s) now
    // Element number (not yet range-checked) from index expressions,
    // computed in 64 bits so that saturated indices cannot wrap into range.
    int64_t element_offset(const enode_list& indexes) const;
    // One dimension's part of it: an evaluated index from the dimension's
    // first index.
    static int64_t index_offset(double index, int32_t first) { return int64_t(round_int(index)) - first; }

    bool is_array() const { return ndims > 0; }
    bool is_root_finder() const { return (flags & (S_ROOTI | S_ROOTS)) != 0; }
    // A trial evaluation reads the `next` values, except of constants and
    // the custom DT, which keep their current ones.
    bool trial_reads_next() const { return !(flags & (S_CONSTANT | S_CUSTOM_DT)); }
    // Number of range records of an array: the value equations, then the
    // step equations of a reservoir or difference equation.
    int range_count() const;

    // Lays out an array record whose range records hold, per dimension, the
    // evaluated first index (`first`), last index (`end`) and range flag
    // (`dir`: 1 for a range, 0 for a single index): extents, base, bytes,
    // each equation's first element, count and odometer steps. Frees the old
    // value block and allocates a cleared one, so elements that no equation
    // covers read 0. Raises "too many array elements". Called at every fresh
    // run start, also from compiled code.
    static void layout(array_record* rec, int neqs, int ndims);
    // Evaluates the index expressions of every equation into the record's
    // range records, then lays the array out.
    void layout_array();
    // Frees an array's value block (the model's destructor).
    void release_values();
    // Where element number e (0 <= e < total_nel) of a single-equation array
    // comes in the walk of its element loop: a dimension that runs downward
    // is walked from its last index, so stateful nodes keep their state
    // blocks in that order.
    int64_t walk_position(int64_t e) const;

    model* owner;
    std::string name;
    int start;
    int length;
    int ndims;
    uint32_t flags;  // beside the ints: a large model holds millions of symbols
    eqn_store value_eq;
    eqn_store step_eq;
    std::unique_ptr<enode> lower;
    std::unique_ptr<enode> upper;
    std::vector<symbol*> dependents;  // a root finder's group, in evaluation order
    symbol* root;  // during ordering the chain link; afterwards the root finder depended on
    std::unique_ptr<::rootfinder> rootfinder;  // a group head's solver, else null
    int offset;  // byte offset of the symbol's record in the data block

private:
    const extent_rec& extent(int d) const;  // raises "invalid dimension"
};
