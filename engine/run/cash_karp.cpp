#include <cmath>

#include "run/methods.h"

namespace {

// The five stages after k1, each one trial evaluation along a direction
// scaled so that the trial multiplies it by a single step factor. Leaves k3
// in vec[1], k4 in vec[2], k5 in vec[3] and k6 in vec[0].
void stages(imc_context* c, double h) {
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
        stages(c, h);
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
