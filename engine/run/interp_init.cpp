/*
 * Computes the initial values in init_list order, then starts the step equations and packs the
 * reservoirs end to end in the state vector, returning that vector's length in doubles.
 */
#include <climits>

#include "engine/model.h"
#include "engine/xerr.h"
#include "run/root_groups.h"
#include "run/symbol_actions.h"

namespace {

// The reservoir's entry in the state and derivative vectors.
int32_t& state_offset(model& m, symbol& s) { return s.is_array() ? m.array(s)->state : m.scalar(s)->state; }

}  // namespace

int model::interp_init() {
    datablock_header* h = header();
    h->step = 0;
    h->flows = nullptr;
    h->element = 0;
    trial = 0;
    for (symbol* s : init_list) {
        if (s->rootfinder)
            solve_group_initial(*s);
        else
            compute_initial_value(*this, *s);
    }
    long long bytes = 0;
    for (symbol& s : symbols) {
        if (!(s.flags & (S_RESERVOIR | S_DIFFERENCE))) continue;
        start_step_equations(*this, s);
        if (!(s.flags & S_RESERVOIR)) continue;
        // A scalar followed by a 24-byte array gets offsets 0 and 8; bytes ends at 32, so four
        // entries are returned.
        state_offset(*this, s) = int32_t(bytes);
        bytes += s.is_array() ? array(s)->bytes : 8;
        // The offsets are 32-bit byte counts.
        if (bytes > INT_MAX) throw xerr("too many array elements");
    }
    return int(bytes / 8);
}
