#include <cmath>

#include "engine/plugin_imeth.h"

namespace {

const double RELATIVE_DELTA = 9.313225746154785e-10;  // 2^-30
const double SMALLEST_DELTA = 8.673617379884035e-19;  // 2^-60

// Moves one state value by delta and puts the saved value back when done,
// also when an evaluation error passes. Subtracting delta again would not
// always give back the same number.
class perturbation {
public:
    perturbation(double* y, double delta) : where(y), saved(*y) { *where = saved + delta; }
    ~perturbation() { *where = saved; }
    perturbation(const perturbation&) = delete;
    perturbation& operator=(const perturbation&) = delete;

private:
    double* where;
    double saved;
};

}  // namespace

// Forward differences, one state at a time.
void imc_jacobian(imc_context* c, double** J) {
    double* f = c->vec[0];
    for (int j = 0; j < c->n; ++j) {
        double delta = std::fabs(*c->y[j]) * RELATIVE_DELTA;
        if (delta < SMALLEST_DELTA) delta = SMALLEST_DELTA;
        {
            perturbation p(c->y[j], delta);
            imc_trial_step(c->model, c->k, f, 0.0);
        }
        for (int i = 0; i < c->n; ++i) J[i][j] = (f[i] - c->k[i]) / delta;
    }
}
