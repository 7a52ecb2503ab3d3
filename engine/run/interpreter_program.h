#pragma once
// The interpreted routines as flat lists of steps with resolved addresses,
// built from the model's trees on first use after a fresh run start, and
// the loop that runs them.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/datablock.h"
#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/symbol.h"
#include "run/element_loop.h"


class sse_trials;

namespace interp {

class fused_steps;

// Every step code: the binary operators B(name), each in thirteen forms,
// and the other steps S(name). The forms: both operands in memory (_mm),
// the left one on the operand stack and the right one in memory (_sm), the
// other way round (_ms), both on the stack (_ss); the same four storing the
// result to *dest instead of pushing it (_mmd, _smd, _msd, _ssd); _mm onto
// an empty stack (_mm0), which has nothing to move down; and the first four
// storing the result to out[slot] (_mmf, _smf, _msf, _ssf).
#define INTERP_STEP_CODES(B, S)                                                                                 \
    B(add) B(sub) B(mul) B(div) B(pow) B(lt) B(lteq) B(gt) B(gteq) B(eq) B(neq)                                 \
    S(load)              /* push *a */                                                                          \
    S(load0)             /* push *a onto an empty stack */                                                      \
    S(call)              /* push node->eval(): a subtree the list does not take apart */                        \
    S(call0)             /* the same onto an empty stack */                                                     \
    S(index)             /* push the loop index *ia */                                                          \
    S(index0)            /* the same onto an empty stack */                                                     \
    S(element)           /* top = a[top - slot], NaN outside the `count` elements */                            \
    S(element2)          /* pop; top = element (popped, top) of arec (its nexts with slot 1), NaN outside */   \
    S(neg)               /* top = -top */                                                                       \
    S(not_)              /* top = NOT top */                                                                    \
    S(store)             /* *dest = pop */                                                                      \
    S(clamp)             /* the LIMIT bounds of sym on `count` values at dest */                                \
    S(array_values)      /* the elements of an array's equations from their own step lists: *arr */            \
    S(flow)              /* out[slot] = pop */                                                                  \
    S(flow_load)         /* out[slot] = *a */                                                                   \
    S(flow_loads)        /* the next `slot` steps are flow_load steps: all of them */                           \
    S(trial_reservoir)   /* rec->next = rec->value + h * in[slot] */                                            \
    S(trial_reservoirs)  /* the next `slot` steps are trial_reservoir steps: all of them */                     \
    S(advance_reservoir) /* rec->value += h * in[slot] */                                                       \
    S(advance_reservoirs) /* the next `slot` steps are advance_reservoir steps: all of them */                  \
    S(trial_array)       /* arec->nexts[i] = arec->values[i] + h * in[slot + i], for the `count` elements */   \
    S(advance_array)     /* arec->values[i] += h * in[slot + i], for the `count` elements */                   \
    S(symbol_trial)      /* trial_symbol(sym, h, in) */                                                         \
    S(symbol_advance)    /* advance_symbol(sym, h, in) */                                                       \
    S(symbol_next)       /* compute_next(sym) */                                                                \
    S(symbol_update)     /* update_step_equations(sym) */                                                      \
    S(symbol_flow)       /* flow_symbol(sym, out) */                                                            \
    S(end)               /* the last step of every list */

enum class code : uint8_t {
#define INTERP_BINARY_CODE(NAME) \
    NAME##_mm, NAME##_sm, NAME##_ms, NAME##_ss, NAME##_mmd, NAME##_smd, NAME##_msd, NAME##_ssd, NAME##_mm0, \
        NAME##_mmf, NAME##_smf, NAME##_msf, NAME##_ssf,
#define INTERP_STEP_CODE(NAME) NAME,
    INTERP_STEP_CODES(INTERP_BINARY_CODE, INTERP_STEP_CODE)
#undef INTERP_BINARY_CODE
#undef INTERP_STEP_CODE
};

// The forms of a binary operator, added to its _mm code.
enum operand_form : uint8_t {
    FORM_MM, FORM_SM, FORM_MS, FORM_SS, FORM_MMD, FORM_SMD, FORM_MSD, FORM_SSD, FORM_MM0,
    FORM_MMF, FORM_SMF, FORM_MSF, FORM_SSF, FORM_COUNT
};

// A binary operator's step code taken apart: whether the code is one, its
// form, and the operator (its _mm code).
inline bool is_binary(code op) { return int(op) < int(code::load); }
inline operand_form form_of(code op) { return operand_form(int(op) % FORM_COUNT); }
inline code operator_of(code op) { return code(int(op) - form_of(op)); }

struct array_steps;

struct step {
    union {
        code op;              // what the step does, while the list is built
        const void* handler;  // where the loop finds its code, once it runs
    };
    union {
        const double* a;  // left operand, or the value loaded
        const int32_t* ia;
        enode* node;
        symbol* sym;
        scalar_record* rec;
        array_record* arec;
        array_steps* arr;
    };
    union {
        const double* b;  // right operand
        int64_t count;
    };
    union {
        double* dest;
        int32_t slot;  // entry of the state and derivative vectors
    };
};

// The element (i, j) as an element2 step reads it: the flat element number
// checked against the `count` elements (negative numbers compare as huge
// unsigned ones), NaN outside.
inline double element_at(const step& s, double i, double j) {
    const extent_rec* x = datablock::extents(s.arec);
    const int64_t e = symbol::index_offset(i, x[0].first) * x[1].count + symbol::index_offset(j, x[1].first);
    return uint64_t(e) >= uint64_t(s.count) ? NaN() : (s.slot ? s.arec->nexts : s.arec->values)[e];
}

// What a list's SSE code is called as (see sse_for).
using sse_routine = void (*)(double h, const double* in, double* out);

// The same code in segments, for a caller that interleaves the segments of
// several routines: `count` segments from `first`.
using sse_segments_routine = void (*)(double h, const double* in, double* out, int64_t first, int64_t count);

// What the code of whole fixed steps (translate_whole_step) reads: the
// step's vectors (k, RK4's k2, k3 and k4, the slope, the new k), by
// whole_vector; the step and half of it; the steps to take, one after the
// other, each from the k the one before left, the new k alternately in
// alternate[0] (the first step's) and alternate[1]; and the halt flag,
// read after every step but the last. The code counts the steps taken in
// `done` (0 at the call) and changes the vectors k and the new k as it
// goes.
enum whole_vector { WHOLE_K, WHOLE_K2, WHOLE_K3, WHOLE_K4, WHOLE_SLOPE, WHOLE_OUT, WHOLE_VECTORS };
struct whole_step_args {
    const double* vectors[WHOLE_VECTORS];
    double h, half;
    const double* alternate[2];
    int64_t steps, done;
    const std::atomic<bool>* halt;  // read as the byte it is
};
// Returns the steps taken: `steps`, or fewer where the halt flag was set.
using whole_step_routine = int64_t (*)(whole_step_args* args);

// Steps [first, end) of a list.
struct step_range {
    uint32_t first, end;
};

// Values an SSE advance changes: `count` of them from `at`.
struct saved_span {
    double* at;
    int64_t count;
};

// One routine's steps and the operand stack they need, sized when built so
// that running them allocates nothing.
struct step_list {
    bool built = false;
    bool threaded = false;  // the steps hold their handlers, not their codes
    std::vector<step> steps;
    std::vector<double> stack;
    std::vector<std::unique_ptr<array_steps>> arrays;  // what array_values steps run
    // The list as SSE code (translate_to_sse), once asked for; null when it
    // has none. An advance's code changes the reservoir values at
    // `saved_at`, in order; `saved` has room for them (sse_steps keeps
    // them there, to put a step back).
    bool sse_tried = false;
    std::unique_ptr<codebuf, codebuf_release> sse;
    uint64_t sse_serial = 0;  // a number no other translation of any list had
    sse_routine sse_entry = nullptr;
    std::vector<double> saved;
    std::vector<saved_span> saved_at;
    // A large list's SSE code in segments of consecutive equations, where
    // every step is one whose reads and writes are known (step_accesses.h):
    // the entry (null for other code), and the steps segment j runs, at
    // segment_steps[segment_first[j]] up to segment_first[j + 1].
    sse_segments_routine sse_segments = nullptr;
    std::vector<step_range> segment_steps;
    std::vector<uint32_t> segment_first;
};

// An array symbol's equations (its value equations, or with `step` its step
// equations) in the element loop, each element's value from its equation's
// list, which ends storing it to out[0].
struct array_steps {
    symbol* sym;
    bool step;
    loop_mode mode;
    double* dest;  // where the values go; null: into out, at the array's state offset
    std::vector<step_list> equations;
    // Whether the equations run a block of elements at a time
    // (element_blocks below), and the space of those blocks.
    bool by_blocks = false;
    std::vector<double> blocks;
};

// The routines the lists stand for; the trial and the advance end with the
// flows at their new values, as the routines do.
enum class routine { trial, advance, flows };

// The list of a routine as the model's trial flag now reads references
// (next or current values), or as `trial` says, built first if stale.
step_list& list_for(model& m, routine r);
step_list& list_for(model& m, routine r, bool trial);
step_list& built_list_for(model& m, routine r, bool trial);

// The SSE code of a trial or an advance: f(h, in, out) does what the
// routine does, in SSE doubles, with the steps in the same order. Null
// when the routine's list has steps other than arithmetic (+ - * / and
// negation, and powers outside element loops), reservoir steps, flows and
// one-dimensional element loops whose element references are proved in
// range, or the advance a custom DT rule. The results are the x87 code's
// unless an operation raised the invalid, divide-by-zero or overflow
// flag: sse_steps and sse_trials take that care.
sse_routine sse_for(model& m, routine r);

// Gives the list its SSE code when it has only the steps that code takes
// (defined with the code generator); an error on the way leaves it none.
// A large list's segments are translated in pieces on several threads
// (sse_pieces), the code the same as on one.
void translate_to_sse(model& m, step_list& list);
// How a large list's segments are translated (the code is the same
// whichever way); tests and benchmarks set it, before a translation starts.
struct sse_pieces_setting {
    // The threads at most, the calling thread one of them (1: it alone),
    // fewer where the hardware has fewer; and the segments of a piece that
    // a thread takes at the least.
    int threads = 4;
    int segments_a_piece = 8;
    // For tests: the segment whose translation raises std::bad_alloc, as
    // though memory ran out there (-1: none).
    int out_of_memory_at = -1;
};
extern sse_pieces_setting sse_pieces;

// The method's steps (RK4's stages with its slope combination, or RK2's
// stage, then the advance) as one routine that takes a batch of them, for
// a model small enough that its values stay in registers from stage to
// stage and step to step: each stage the trial's SSE code and the advance
// the advance's, the same operations in the same order, and the slope
// combined as rk4_slope combines it, entry by entry. What a stage stores,
// it stores as its own code does (its vector, the values no instruction
// reads back aside), so the results, the flags and every vector are those
// of the routines called one after the other. Null for vectors of more
// than eight entries, lists whose code comes in loops or segments or holds
// arrays, and lists without SSE code. The code goes to `code`; the routine
// is returned.
whole_step_routine translate_whole_step(model& m, step_list& trial, step_list& advance, bool rk4, int n,
                                        std::unique_ptr<codebuf, codebuf_release>& code);

// The model's lists, made stale first where the layout changed since they
// were built (see forget_lists); once this returned, asking for a list
// reads what it holds of the model and writes only that list.
interp_programs& checked_programs(model& m);

// A fresh run start may lay the arrays out anew: the lists are checked
// against the layout before their next use, and rebuilt only where it
// changed.
void forget_lists(model& m);

// Runs the steps; `in` is the routine's input vector (the slopes of a trial
// or an advance), `out` its derivative vector.
void run(model& m, step_list& list, double h, const double* in, double* out);

// Appends a routine's steps (interpreter_program_build.cpp).
void build(model& m, routine r, bool trial, step_list& list);

}  // namespace interp

// The lists of one model, kept by the model.
struct interp_programs {
    const char* data = nullptr;  // the data block the lists were built for
    // The array records the lists were built for (blocks, extents, ranges,
    // state offsets: every address and count a list holds that a fresh
    // start can move), and whether a fresh start came since they were
    // compared.
    std::vector<char> layout;
    bool layout_unchecked = false;
    interp::step_list lists[3][2];  // by routine, then trial flag
    // The interleaved order of a large model's fixed steps, for the trial's
    // and the advance's code it was made for.
    std::shared_ptr<const interp::fused_steps> fused;
    // A small model's whole fixed step, for the translations of the trial
    // and the advance numbered `trial` and `advance` (sse_serial).
    struct whole_step {
        uint64_t trial = 0, advance = 0;
        bool rk4 = false;
        int n = 0;
        std::unique_ptr<codebuf, codebuf_release> code;  // null where not taken
        interp::whole_step_routine entry = nullptr;
    } whole;
    // While a variable-step run takes its trials by SSE code, what takes
    // them (see sse_trials.h).
    sse_trials* trials = nullptr;
};

inline interp::step_list& interp::list_for(model& m, routine r, bool trial) {
    interp_programs* p = m.programs.get();
    if (p && p->data == m.data && !p->layout_unchecked) {
        step_list& list = p->lists[int(r)][trial];
        if (list.built) return list;
    }
    return built_list_for(m, r, trial);
}

inline interp::step_list& interp::list_for(model& m, routine r) { return list_for(m, r, m.trial != 0); }

inline interp::sse_routine interp::sse_for(model& m, routine r) {
    const bool trial = r == routine::trial;
    step_list* list = &list_for(m, r, trial);
    if (!list->sse_tried) {
        // An interpreted run kept from an earlier fresh start has replaced
        // the step codes that the translation reads: built afresh first.
        if (list->threaded) {
            list->built = false;
            list = &list_for(m, r, trial);
        }
        list->sse_tried = true;
        if (r != routine::advance || !m.custom_dt) translate_to_sse(m, *list);
    }
    return list->sse_entry;
}

// An array's equations run a block of elements at a time: each step of an
// equation's list once over up to element_blocks::SIZE consecutive elements
// of the innermost ranged dimension, instead of the whole list once per
// element.
namespace element_blocks {

// Elements a step computes at once.
const int SIZE = 128;

// Whether the equations give the same values a block at a time as element
// by element: each list only computes on the operand stack (constants,
// scalars, loop indices, element references of one or two indices,
// arithmetic), so that nothing reads the element count or changes state
// between elements, no stateful node is to start or advance, and no
// element reference reads the values being written. Sizes the blocks'
// space where they do.
bool prepare(interp::array_steps& as);

// The elements of every equation of `as` into dest, in the order of the
// element walk; the loop indices and the element count are left as the
// walk leaves them.
void run(model& m, interp::array_steps& as, double* dest);

}  // namespace element_blocks
