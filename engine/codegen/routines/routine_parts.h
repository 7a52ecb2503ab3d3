#pragma once
// The generators of the four compiled model routines, and the pieces they
// are built from. Each emits the code of
// one step of the interpreted routines' contract for one symbol, in the same
// order of evaluation, so compiled and interpreted runs agree.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "codegen/routines/fields.h"
#include "base/scratch_allocator.h"
#include "run/element_loop.h"

class codebuf;
class codegen;
class model;
class rootfinder;
class symbol;
struct operand;

// Which of a symbol's values a computation writes: `value`/`values` or
// `next`/`nexts`.
enum class target { current, next };

// The target's field: of a scalar the value itself, of an array the pointer
// to its values.
inline int32_t scalar_field(const symbol& s, target t) { return t == target::next ? fields::next(s) : fields::value(s); }
inline int32_t array_field(const symbol& s, target t) { return t == target::next ? fields::nexts(s) : fields::values(s); }

// The frame of a routine: reset, saved registers, trial flag; finish pops
// them and returns the routine.
class routine_frame {
public:
    routine_frame(codegen& cg, std::initializer_list<int> saved, bool trial);
    std::unique_ptr<codebuf> finish();

private:
    codegen& cg;
    std::vector<int> regs;
};

// The entry of the trial and advance routines (data, h, vector in, vector
// out): rbp = data, rbx = the vector in, r14 = the vector out; the header's
// step = h and flows = the vector in.
void step_routine_entry(codegen& cg);

// Where an element loop stores: nowhere, through the pointer at [rbp + disp],
// or from the address in a register plus the equation's offset. With a
// flow register each element is stored at [r12 + flow] as well.
struct loop_dest {
    enum kind_t { none, pointer_at, base_reg } kind;
    int reg;
    int disp;
    int flow = -1;
    static loop_dest nowhere() { return {none, 0, 0}; }
    static loop_dest pointer(int disp) { return {pointer_at, 0, disp}; }
    static loop_dest from(int reg) { return {base_reg, reg, 0}; }
    loop_dest with_flow(int reg) const {
        loop_dest d = *this;
        d.flow = reg;
        return d;
    }
};

// The stateful nodes of one equation for the current element: started at a
// fresh run, advanced after an accepted step; nothing in evaluate mode.
void stateful_code(codegen& cg, const eqn_elem& eq, loop_mode mode);

// The element loop over s's value equations or (step) its step equations.
void element_loop_code(codegen& cg, const symbol& s, loop_dest dest, bool step, loop_mode mode);

// The LIMIT clamp of all of s's values of the target: each bound computed
// once, after the values, lower first.
void clamp_code(codegen& cg, const symbol& s, target t);

// The definition (value equations) into the target, stateful nodes started
// or updated as `mode` says, then the clamp. A scalar with flow_slot >= 0
// (and no clamp) is stored at [r14 + flow_slot] as well; an array whose
// values are array reservoir flow_of's flows is stored into flow_of's
// entries of the vector at r14 as well (array_flow_converter).
void definition_code(codegen& cg, const symbol& s, target t, loop_mode mode, int32_t flow_slot = -1,
                     const symbol* flow_of = nullptr);

// Scalar converter s's definition (stateful nodes as `mode` says) stored at
// [r14 + flow_slot] only: a trial's flow of a converter nothing else reads
// (flow_copies::flow_only).
void flow_only_code(codegen& cg, const symbol& s, loop_mode mode, int32_t flow_slot);

// A difference equation's NEXT expression into next/nexts, not clamped.
void next_code(codegen& cg, const symbol& s);

// A symbol's value at a fresh run start (parameter, array layout, stateful
// resets and starts, clamp).
void initial_value_code(codegen& cg, symbol& s);

// Fresh run start and accepted-step update of the stateful nodes of a
// reservoir's or difference equation's step equations.
void start_steps_code(codegen& cg, const symbol& s);
void update_steps_code(codegen& cg, const symbol& s);

// Where a routine may address a reservoir's entry of the state-sized
// vectors (slopes, flows) by a constant displacement. The initial-values
// routine assigns the entries in index order at every fresh run, and arrays
// are laid out afresh then, so an entry is constant exactly when every
// reservoir before it is a scalar.
class state_slots {
public:
    explicit state_slots(const model& m);
    // The byte offset of scalar reservoir s's entry, -1 when it can move.
    int32_t of(const symbol& s) const;

private:
    const symbol* first;
    scratch_vector<int32_t> offsets;  // by symbol index
};

// reservoir_step_code, with a scalar's slope read at its constant entry
// when it has one.
void reservoir_code(codegen& cg, const state_slots& slots, const symbol& s, target t, int slope_reg);

// The order in which a trial or advance routine computes `list`: the steps
// of unclamped scalar reservoirs first, then the rest in list order. A
// reservoir's step reads only its value, the step and its slope, which
// nothing in the list writes, so moving it ahead changes no value; the
// values it stores are then read well after they were written rather than
// just after.
using symbol_order = scratch_vector<symbol*>;
symbol_order reservoirs_first(const std::vector<symbol*>& list);

// Flows that are a converter as it stands (prime notation's x' = e makes
// x's flow the converter x'): a routine that computes the converter stores
// it into the flow vector (r14) as well, at a scalar reservoir's constant
// entry or, element by element, at an array reservoir's entries where the
// two arrays are laid out alike, and its flows code leaves that flow out
// instead of reading the converter back. Empty for models with root
// finders, whose solves recompute converters. A trial routine may get a flow vector that is its slope vector
// (the adaptive methods pass one vector for both), so a reservoir qualifies
// only when its own trial value comes before the converter; NETFLOW reads of
// the slope vector are the caller's to rule out.
class flow_copies {
public:
    flow_copies() = default;
    // With `trial`, the converters a trial stores as flows alone
    // (flow_only) are found as well; the other routines never ask.
    flow_copies(const model& m, const state_slots& slots, const symbol_order& list, bool trial);
    // The flow-vector displacement converter c is also stored at, or -1.
    int32_t slot_for(const symbol& c) const;
    // The array reservoir whose flows array converter c stores as well, or
    // null.
    const symbol* reservoir_for(const symbol& c) const;
    // Whether a trial stores scalar converter c as its reservoir's flow
    // alone (model/trial_flows.h).
    bool flow_only(const symbol& c) const;
    // Whether reservoir r's flow is stored that way (an array's only where
    // the layouts match at run time).
    bool stored(const symbol& r) const;

private:
    const symbol* first = nullptr;
    scratch_vector<int32_t> slots;      // by converter index
    // By converter index: the few array converters, not a slot per symbol.
    std::unordered_map<size_t, const symbol*> arrays;
    scratch_vector<bool> done;          // by reservoir index
    scratch_vector<bool> unread;        // by converter index
};

// The converter array that is array reservoir r's whole flow, element by
// element (prime notation's x'[..] = e), with the same equations over the
// same index ranges; null when there is none. Whether the two arrays are
// laid out alike is known only at run time: array_layout_checks.
const symbol* array_flow_converter(const symbol& r);

// Jumps to handles appended to `fails` unless reservoir r and its flow
// converter c (array_flow_converter) have the same extents and the same
// range of every equation, so that every element of c lies where r's lies
// in its block. Uses rax; moves no stack.
void array_layout_checks(codegen& cg, const symbol& r, const symbol& c, std::vector<int>& fails);

// Converter array c's definition (as definition_code) with each element
// stored into r's entries of the vector at r14 as well where the layouts
// match; r14 is kept.
void array_definition_with_flows(codegen& cg, const symbol& c, const symbol& r, target t, loop_mode mode);

// Array reservoir r's flows into the vector at rbx, or, where `copied` has
// them stored by the converter and the layouts match, nothing.
void array_flows_code(codegen& cg, const symbol& r, const flow_copies& copied);

// The flows of every reservoir, in index order, into the vector whose
// address is in rbx (which walks it), but for those `copied` says are stored.
void flows_code(codegen& cg, model& m, const flow_copies& copied = flow_copies());

// Every element: t = value + step * slope at the reservoir's state, where
// the slope vector's address is in slope_reg; then the clamp.
void reservoir_step_code(codegen& cg, const symbol& s, target t, int slope_reg);

// Every element of the target from the last to the first, two at a time:
// rcx runs from the byte count down to 8 and r12 holds the target's values
// less 8, so that element(d) computes the element at [r12 + rcx + d] (d is 0
// or -8; other arrays read with rcx are addressed less 8 likewise, through
// element_at) and leaves the value to store there on the operand stack. rcx
// must survive it (no calls).
void each_element_code(codegen& cg, const symbol& s, target t, const std::function<void(int32_t)>& element);
// The double at [base + rcx + d].
operand element_at(int base, int32_t d);

// Every element: value = next; then the clamp.
void take_next_code(codegen& cg, const symbol& s);

// A root-finder group: the fresh-run initialisation (initial values of the
// members, resets of the unknowns' equations), and the solve, whose results
// go to next while the context generates trial code, else to value.
void root_init_code(codegen& cg, symbol& head);
void root_solve_code(codegen& cg, model& m, symbol& head);
// The entry of r's residual routine for ordinary or trial evaluation,
// generated on first need (with a context of its own) and kept by r.
const void* residual_entry(rootfinder& r, bool trial);

// The generators of the four compiled model routines. Each takes a code
// generation context and returns the finished routine; model construction
// calls them once, in this order, with one context, or for a large model
// each with a context of its own on a thread of its own (generate_routines).
// A context carries one count from one routine to the next, the NETFLOW
// reads (codegen::flow_reads), which the trial routine's generator reads.
//
// The routines (System V, the data block first, then the arguments of the
// interpreted twin in the same order):
//   initial values  int  (char* data)                          -> the state count
//   flows           void (char* data, double* k)
//   trial           void (char* data, double h, const double* k, double* f)
//   advance         int  (char* data, double h, const double* s, double* k)
//                                       -> 0 when a custom DT asks for a retry, else 1
std::unique_ptr<codebuf> gen_init(model& m, codegen& cg);
std::unique_ptr<codebuf> gen_flows(model& m, codegen& cg);
std::unique_ptr<codebuf> gen_derivs(model& m, codegen& cg);
std::unique_ptr<codebuf> gen_step(model& m, codegen& cg);

// generate_routines (model/codegen_hook.h), with the model size in symbols
// from which the four routines are generated at once, each on a thread of
// its own: smaller models take them one after the other on the calling
// thread. Both ways give the same routines, byte for byte, and the same
// errors; tests force either with 0 or SIZE_MAX.
void generate_routines(model& m, size_t threads_from);
// The size from which generating the routines at once repays starting the
// threads.
extern const size_t GENERATION_THREADS_FROM;
