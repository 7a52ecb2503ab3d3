#pragma once
// A step list's top-level steps as the equations the SSE translation runs,
// in the order it runs them, and which of them may share a loop.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "run/interpreter_program.h"

class model;

namespace interp {

// Whether the value at addr never changes: the steps read scalars in the
// data block, and an equation's constants in their nodes.
bool constant_in(const model& m, const double* addr);

// The data block value a step stores: a store's, or an operator's _d
// form's; null for any other step.
inline const double* stored_by(const step& s) {
    if (s.op == code::store) return s.dest;
    const int form = form_of(s.op);
    return is_binary(s.op) && form >= FORM_MMD && form <= FORM_SSD ? s.dest : nullptr;
}

// One equation: the steps from its first up to the one that leaves the
// operand stack empty; or two such, run one after the other as one (see
// in_order).
struct equation_steps {
    uint32_t first[2];
    uint32_t length[2];
    int parts;
};

class sse_equations {
public:
    // Equations of one shape fewer than this run as their own code, which
    // keeps values in registers from one equation to the next.
    static const size_t RUN_MIN = 8;

    // Whether the list runs its runs as loops: one of 2,048 steps or more
    // (some 700 equations of the scalar chain). A smaller one's own code
    // stays in the instruction caches, and there it is faster than a loop,
    // which reads again what the code keeps in registers from one equation
    // to the next (a chain of 100 reservoirs: about a third).
    bool loops() const { return loops(steps.size()); }
    static bool loops(size_t steps) { return steps >= 2048; }

    sse_equations(const model& m, const std::vector<step>& steps);

    // The list's equations in the order they are to run. A run of one
    // shape (RUN_MIN or more) followed by as many equations
    // that nothing in the run after each of them touches (reads what it
    // writes or writes what it reads) runs zipped: the first of the run with
    // the first that follows as one equation, then the second with the
    // second, so that a pass over the model's values does both (the scalar
    // chain's reservoirs with their flows); or, where each of those touches
    // what the run's next few (up to RUN_MIN) equations do, that many of
    // the run first. In straight-line code the zipped pair keeps what the
    // first stores in registers for the second, which then reads no memory
    // for it (the reservoirs' trial values for their flows).
    // Every equation still runs the same steps, and each value is read
    // after the same writes as before.
    std::vector<equation_steps> in_order() const;

    // Whether an equation's steps are ones whose code depends on nothing but
    // their codes and which operands are constants: arithmetic on scalars
    // (no constant loaded alone, no operation on two constants, whose
    // computation may wait), stores, flows and scalar reservoirs.
    bool loopable(const equation_steps& e) const;
    // Whether two equations have the same steps, with constants in the same
    // places.
    bool alike(const equation_steps& a, const equation_steps& b) const {
        if (a.parts != b.parts) return false;
        // An equation is a few steps: a loop costs less than a call.
        for (int p = 0; p < a.parts; ++p) {
            if (a.length[p] != b.length[p]) return false;
            const uint16_t* x = &shapes[a.first[p]];
            const uint16_t* y = &shapes[b.first[p]];
            for (uint32_t k = 0; k < a.length[p]; ++k)
                if (x[k] != y[k]) return false;
        }
        return true;
    }

private:
    bool loopable(uint32_t first, uint32_t length) const;
    bool loopable(const step& s) const;
    size_t zip_shift(const std::vector<equation_steps>& plain, size_t first, size_t n) const;
    size_t run_length(const std::vector<equation_steps>& plain, size_t first) const;
    // constant_in(mdl, addr), inline: below the block the offset wraps to
    // beyond it.
    bool constant(const double* addr) const { return reinterpret_cast<uintptr_t>(addr) - data_at >= data_bytes; }

    const model& mdl;
    const std::vector<step>& steps;
    uintptr_t data_at, data_bytes;  // the data block
    // Each step's shape as alike() compares it, found in one pass: its code
    // and whether its operands are constants, so that equations compare as
    // two strings of these; and whether the step is loopable.
    static const uint16_t CONSTANT_A = 1 << 8, CONSTANT_B = 1 << 9;
    std::vector<uint16_t> shapes;
    std::vector<uint8_t> step_loopable;
    // zip_shift's table by value (its number), kept from one run to the next,
    // and the stamp below which its entries are an earlier run's. Zeroed
    // pages from calloc: the parts of the table no run names are never
    // touched.
    struct last_access {
        uint32_t write, read;
    };
    struct freed {
        void operator()(last_access* p) const { std::free(p); }
    };
    size_t values = 0;  // dense numbers: the data block's doubles, then out[slot]
    mutable std::unique_ptr<last_access, freed> last;
    mutable uint32_t stamp = 0;
};

}  // namespace interp
