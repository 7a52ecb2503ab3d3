// The variable-step methods: embedded Runge-Kutta 4(5) (Cash-Karp) and the
// four-stage Rosenbrock method for stiff systems, with their step control.
#include <cmath>

#include "run/methods.h"

namespace {

// The five stages after k1, each one trial evaluation along a direction
// scaled so that the trial multiplies it by a single step factor. Leaves k3
// in vec[1], k4 in vec[2], k5 in vec[3] and k6 in vec[0].
void cash_karp_stages(imc_context* c, double h) {
    const int n = c->n;
    const double* k1 = c->k;
    double* w0 = c->vec[0];
    double* w1 = c->vec[1];
    double* w2 = c->vec[2];
    double* w3 = c->vec[3];
    for (int i = 0; i < n; ++i) w0[i] = k1[i] * 0.2 * 5.0;
    imc_trial_step(c->model, w0, w0, 0.2 * h);  // k2
    for (int i = 0; i < n; ++i) w1[i] = (0.225 * w0[i] + 0.075 * k1[i]) * 3.3333333333333335;
    imc_trial_step(c->model, w1, w1, 0.3 * h);  // k3
    for (int i = 0; i < n; ++i) w2[i] = (1.2 * w1[i] - 0.9 * w0[i] + 0.3 * k1[i]) * 1.6666666666666667;
    imc_trial_step(c->model, w2, w2, 0.6 * h);  // k4
    for (int i = 0; i < n; ++i)
        w3[i] = 1.2962962962962963 * w2[i] - 0.2037037037037037 * k1[i] - 2.5925925925925926 * w1[i] + 2.5 * w0[i];
    imc_trial_step(c->model, w3, w3, h);  // k5
    for (int i = 0; i < n; ++i)
        w0[i] = (0.029495804398148147 * k1[i] + 0.40034541377314814 * w2[i] + 0.061767578125 * w3[i] +
                 0.041594328703703706 * w1[i] + 0.341796875 * w0[i]) *
                1.1428571428571428;
    imc_trial_step(c->model, w0, w0, 0.875 * h);  // k6
}

}  // namespace

// Embedded Runge-Kutta 4(5) with error control; the fifth-order solution
// gives the slope.
double cash_karp_step(imc_context* c, double* h_next) {
    const double* k1 = c->k;
    const double* k3 = c->vec[1];
    const double* k4 = c->vec[2];
    const double* k5 = c->vec[3];
    const double* k6 = c->vec[0];
    double h = c->h;
    double next;
    for (;;) {
        cash_karp_stages(c, h);
        const double err = scaled_error(c, h, [&](int i) {
            return 0.004293774801587311 * k1[i] + 0.019321986607142856 * k5[i] + 0.034155026830808066 * k4[i] -
                   0.03910220214568039 * k6[i] - 0.018668586093857853 * k3[i];
        });
        next = next_step(c, h, 0.99 * std::exp(0.2 * std::log(c->tol / err)), 0.1, 10.0);
        if (!(err > c->tol && h > c->hmin)) break;
        h = next;
    }
    for (int i = 0; i < c->n; ++i)
        c->slope[i] = 0.09788359788359788 * k1[i] + 0.4025764895330113 * k3[i] + 0.21043771043771045 * k4[i] +
                      0.2891022021456804 * k6[i];
    *h_next = next;
    return h;
}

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
void rosenbrock_stages(imc_context* c, double h) {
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
        rosenbrock_stages(c, h);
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

double next_step(const imc_context* c, double h, double factor, double lo, double hi) {
    if (!(factor >= lo)) factor = lo;
    if (factor > hi) factor = hi;
    double next = factor * h;
    if (!(next >= c->hmin)) next = c->hmin;
    if (next > c->hmax) next = c->hmax;
    return next;
}
