#pragma once
// References to one-dimensional arrays whose index is a loop index of the
// equation being computed (or no index at all) plus an integer constant,
// proved in range for a whole element loop before the loop runs. A loop
// whose proof holds reads them without range checks and with the innermost
// loop index in a register; a loop whose proof fails runs the checked code.
//
// Array layouts change at every fresh run, so the proof is made at run time
// from the data block: the loop's first and last index and each referenced
// array's first index and byte count. An index that is a loop index plus a
// constant is linear in the loop index, so it lies in range for the whole
// loop when it does at both ends.
#include <cstdint>
#include <vector>

#include "x86/codegen.h"
#include "x86/insn.h"

class enode;
class ixnode;
class symbol;
struct eqn_elem;

// The register that holds the innermost loop index in a proved loop
// (callee-saved, so calls out of the loop body keep it).
const int loop_index_register = x86::r15;

// The register that walks one array along the innermost loop index in a
// proved loop. In a one-dimensional equation with a destination, whose
// element pointer r12 moves as the walked element does, it holds the
// distance from r12 to the element whose index equals the loop index;
// otherwise that element's address. Element numbers of multi-dimensional
// references inside the loop save it (codegen::index_depth counts the walk
// as a level).
const int walk_register = x86::r13;

// The data-block field that holds the pointer to the values an element
// reference to s reads: the trial values while the code computes a trial
// step, unless s is constant.
int32_t element_values(const codegen& cg, const symbol& s);

class element_proof {
public:
    // The references of eq's expression (an equation of s, range record
    // `range`) that the proof can cover; the index of dimension reg_dim
    // lives in loop_index_register while the proved loop runs.
    // `from_r12`: the loop stores through r12, which the walk may follow.
    element_proof(const codegen& cg, const symbol& s, const eqn_elem& eq, int range, int reg_dim, bool from_r12);

    bool empty() const { return refs.empty(); }
    // Whether the proved loop walks an array with walk_register.
    bool walks() const { return walked != nullptr; }

    // Where the loop over dimension reg_dim starts (loop_index_register
    // holds its first index, r12 the element pointer): walk_register set
    // for the first element. Uses rax, r10.
    void start_walk(codegen& cg) const;
    // After each element: walk_register moves by the loop's direction, when
    // it does not follow r12; r10 holds the element pointer's step when
    // step_in_r10 is set.
    void step_walk(codegen& cg, bool step_in_r10) const;

    // Walked loads read the element `bytes` past the walk's (a loop that
    // takes two elements a pass); 0 by default.
    void shift_walk(int32_t bytes) const { shift = bytes; }

    // Whether `e` is a reference that the walk reads.
    bool reads_walk(const codegen& cg, const enode& e) const;
    // Whether the code of `e` may read the loop index other than through
    // the walk (any node but arithmetic of constants, scalars and
    // references may).
    bool reads_index(const codegen& cg, const enode& e) const;

    // Whether index `dim` lives in loop_index_register, not in the header.
    bool index_in_register(int dim) const { return dim >= 0 && dim == reg_dim; }

    // Emits the checks: each failing one jumps to a handle appended to
    // `fails`. Uses rax, r10; moves no stack.
    void emit_checks(codegen& cg, std::vector<int>& fails) const;

    // When the proof covers `node`, emits its load from the values whose
    // pointer lies at [rbp + values] onto the operand stack, the value the
    // checked code would load, and returns true.
    bool emit_load(codegen& cg, const ixnode& node, int32_t values) const;

private:
    // index[dim] + offset; dim < 0 for a constant index.
    struct reference {
        const ixnode* node;
        int dim;
        int32_t offset;
    };

    const symbol& s;
    const eqn_elem& eq;
    int range;
    int reg_dim;
    std::vector<reference> refs;
    const symbol* walked = nullptr;  // the array walk_register walks
    int32_t walked_values = 0;      // the field of its values pointer
    bool follows_r12;               // walk_register holds a distance from r12

    void choose_walk(const codegen& cg);
    bool walked_by(const reference& r, int32_t values) const;

    // The last walked load: where its fld lies in the code, its operand
    // stack entry, and the memory it read.
    struct walked_load {
        size_t start = 0, end = 0;
        size_t entry = 0;
        operand source{};
        uint8_t bytes[16] = {};  // the fld, to tell it is still there
    };
    mutable walked_load last_load;
    mutable int32_t shift = 0;
    void take_back_load(codegen& cg) const;

    void emit_check(codegen& cg, const reference& r, bool last_index, std::vector<int>& fails) const;
    void loop_end_index(codegen& cg, int dim, bool last_index) const;
};

// The load of an element reference that the loop being generated proved in
// range (codegen::proven), or false when no proof covers it.
bool plain_element_load(codegen& cg, const ixnode& node, int32_t values);

// Code about to read loop index `dim` from the header: the proved loop
// keeps its innermost index in loop_index_register only, so it is stored
// there first.
void index_to_header(codegen& cg, int dim);
