/*
 * Evaluates the flows of chosen scalar reservoirs at p given points, replacing each input value in
 * place by its flow.
 */
#include <vector>

#include "engine/model.h"
#include "engine/numerics.h"
#include "engine/xerr.h"
#include "run/result_rows.h"
#include "run/symbol_actions.h"

namespace {

void check_scalar_reservoirs(int n, symbol** reservoirs) {
    for (int i = 0; i < n; ++i) {
        const symbol& s = *reservoirs[i];
        if (!(s.flags & S_RESERVOIR) || s.is_array()) throw xerr("'" + s.name + "' is not a scalar reservoir");
    }
}

}  // namespace

bool model::calc_flows(int n, symbol** reservoirs, int p, double** values) {
    check_scalar_reservoirs(n, reservoirs);
    fp_clear_status();
    forget_run(*this);
    const int states = interp_init();
    std::vector<double> k(size_t(states > 0 ? states : 0));
    for (int j = 0; j < p; ++j) {
        for (int i = 0; i < n; ++i) scalar(*reservoirs[i])->value = values[i][j];
        refresh_flow_converters(*this);
        interp_flows(k.data());
        // The state field is a byte offset into the doubles of k, so 16 selects k[2].
        for (int i = 0; i < n; ++i) values[i][j] = k[size_t(scalar(*reservoirs[i])->state / 8)];
    }
    // One status covers all p points, so false does not tell which failed, and values is
    // overwritten regardless.
    return (fp_read_status() & (FPF_INVALID | FPF_OVERFLOW | FPF_DIVBYZERO)) == 0;
}
