/*
 * Evaluates each reservoir's step equation into k at the byte offset in its state field, so
 * interp_init must have placed the reservoirs before.
 */
#include "engine/model.h"
#include "run/element_loop.h"

void model::interp_flows(double* k) {
    for (symbol& s : symbols) {
        if (!(s.flags & S_RESERVOIR)) continue;
        if (s.is_array()) {
            double* dest = reinterpret_cast<double*>(reinterpret_cast<char*>(k) + array(s)->state);
            element_loop(*this, s, dest, true, loop_mode::evaluate);
        } else {
            k[scalar(s)->state / 8] = s.step_eq.front().expr->eval();
        }
    }
}
