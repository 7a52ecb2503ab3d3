#include <cmath>

#include "run/methods.h"

namespace {

// Work matrix 1 = 2I - hJ, decomposed.
void iteration_matrix(imc_context* c, double h) {
    double** J = c->mat[0].rows;
    double** a = c->mat[1].rows;
    for (int i = 0; i < c->n; ++i)
        for (int j = 0; j < c->n; ++j) a[i][j] = (i == j ? 2.0 : 0.0) - h * J[i][j];
    imc_lu_decomp(a, c->vec[1], c->n);
}

// The four stages g1 to g4 (each divided by h), left in vec[0] to vec[3].
void stages(imc_context* c, double h) {
    const int n = c->n;
    double** a = c->mat[1].rows;
    double* g1 = c->vec[0];
    double* g2 = c->vec[1];
    double* g3 = c->vec[2];
    double* g4 = c->vec[3];
    for (int i = 0; i < n; ++i) g1[i] = c->k[i];
    imc_lu_solve(a, g1, n);
    for (int i = 0; i < n; ++i) g2[i] = g1[i] + g1[i];
    imc_trial_step(c->model, g2, g2, h);  // f2
    for (int i = 0; i < n; ++i) g2[i] = g2[i] - 8.0 * g1[i];
    imc_lu_solve(a, g2, n);
    double* f3 = g4;
    for (int i = 0; i < n; ++i) f3[i] = (0.24 * g2[i] + 1.92 * g1[i]) * 1.6666666666666667;
    imc_trial_step(c->model, f3, f3, 0.6 * h);
    for (int i = 0; i < n; ++i) g3[i] = 14.88 * g1[i] + f3[i] + 2.4 * g2[i];
    imc_lu_solve(a, g3, n);
    for (int i = 0; i < n; ++i) g4[i] = f3[i] - (0.4 * g3[i] + 0.432 * g2[i] + 0.896 * g1[i]);
    imc_lu_solve(a, g4, n);
}

}  // namespace

// Four-stage Rosenbrock method for stiff systems; the Jacobian is computed
// once per call and reused when the step is retried.
double rosenbrock_step(imc_context* c, double* h_next) {
    const double* g1 = c->vec[0];
    const double* g2 = c->vec[1];
    const double* g3 = c->vec[2];
    const double* g4 = c->vec[3];
    double h = c->h;
    double next;
    imc_jacobian(c, c->mat[0].rows);
    for (;;) {
        iteration_matrix(c, h);
        stages(c, h);
        const double err = scaled_error(c, h, [&](int i) {
            return 0.19444444444444445 * g2[i] + 1.1574074074074074 * g4[i] + 0.3148148148148148 * g1[i];
        });
        next = next_step(c, h, 0.99 * std::sqrt(std::sqrt(c->tol / err)), 0.5, 2.0);
        if (!(err > c->tol && h > c->hmin)) break;
        h = next;
    }
    for (int i = 0; i < c->n; ++i)
        c->slope[i] = 2.111111111111111 * g1[i] + 0.5 * g2[i] + 0.23148148148148148 * g3[i] + 1.1574074074074074 * g4[i];
    *h_next = next;
    return h;
}
