#include "model/newton_solver.h"

#include <cmath>
#include <memory>

namespace {

const double RELATIVE_DISPLACEMENT = 1e-6;

// Within [lower, upper], limits included; a NaN value or bound is outside.
bool inside(double v, const double* bound) { return std::islessequal(bound[0], v) && std::islessequal(v, bound[1]); }

bool all_inside(int n, const double* x, const double* bounds) {
    for (int i = 0; i < n; ++i)
        if (!inside(x[i], bounds + 2 * i)) return false;
    return true;
}

double sum_of_squares(const std::vector<double>& f) {
    double s = 0;
    for (double v : f) s += v * v;
    return s;
}

}  // namespace

newton_solver::newton_solver(int n_) : n(n_), f(size_t(n_)), g(size_t(n_)) { J.alloc(n_); }

bool newton_solver::solve(double* x, const double* bounds, double tolerance, residual_fn residual, void* context) {
    for (int s = 0; s < MAX_STARTS; ++s) {
        if (iterate(x, bounds, tolerance, residual, context)) return true;
        // Filled only when a first start fails: most solves never restart.
        if (s == 0) restarts.fill(0);
        restart(x, bounds);
    }
    return false;
}

bool newton_solver::iterate(double* x, const double* bounds, double tolerance, residual_fn residual,
                            void* context) {
    double best = HUGE_VAL;
    for (int it = 0; it < MAX_ITERATIONS; ++it) {
        residual(x, f.data(), context);
        const double S = sum_of_squares(f);
        if (!std::isfinite(S) || !(S < best)) return false;
        best = S;
        // An exact root counts only inside the bounds: a start from outside
        // them must not return it.
        if (S == 0) return all_inside(n, x, bounds);
        jacobian(x, residual, context);
        imc_lu_decomp(J.rows, g.data(), n);
        imc_lu_solve(J.rows, f.data(), n);
        int converged = 0;
        for (int i = 0; i < n; ++i) {
            const double step = f[size_t(i)];
            if (!std::isfinite(step)) return false;
            const double change = x[i] == 0 ? step : step / x[i];
            if (!std::isgreater(std::fabs(change), tolerance)) ++converged;
            x[i] -= step;
            if (!inside(x[i], bounds + 2 * i)) return false;
        }
        if (converged == n) return true;
    }
    return false;
}

void newton_solver::jacobian(double* x, residual_fn residual, void* context) {
    for (int j = 0; j < n; ++j) {
        const double xj = x[j];
        double d = xj * RELATIVE_DISPLACEMENT;
        if (d == 0) d = RELATIVE_DISPLACEMENT;
        x[j] = xj + d;
        residual(x, g.data(), context);
        // The displacement actually made, not the one asked for.
        const double inverse = 1 / (x[j] - xj);
        for (int i = 0; i < n; ++i) J.rows[i][j] = (g[size_t(i)] - f[size_t(i)]) * inverse;
        x[j] = xj;
    }
}

void newton_solver::restart(double* x, const double* bounds) {
    for (int i = 0; i < n; ++i) {
        const double lower = bounds[2 * i];
        const double upper = bounds[2 * i + 1];
        x[i] = lower + (upper - lower) * restarts.uniform();
    }
}

bool newton_solve(int n, double* x, const double* bounds, double tolerance, residual_fn residual, void* context) {
    // Compiled code solves at every evaluation: the storage is made once per
    // thread and number of unknowns. A residual never solves another group,
    // so a solver is never used twice at once.
    thread_local std::vector<std::unique_ptr<newton_solver>> by_size;
    if (by_size.size() < size_t(n)) by_size.resize(size_t(n));
    std::unique_ptr<newton_solver>& solver = by_size[size_t(n) - 1];
    if (!solver) solver.reset(new newton_solver(n));
    return solver->solve(x, bounds, tolerance, residual, context);
}
