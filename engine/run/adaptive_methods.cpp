// The variable-step methods: embedded Runge-Kutta 4(5) (Cash-Karp) and the
// four-stage Rosenbrock method for stiff systems, with their step control.
// Every coefficient is named once with its rational and its place in the
// method's tableau; where the code folds two entries into one constant, or
// subtracts a negative entry, the name says so. The arithmetic is written
// in the order the results depend on.
#include <cmath>

#include "run/methods.h"

namespace {

// Cash-Karp: nodes c_i, stage weights a_ij, fifth-order weights b_i, and
// the error weights e_i = b*_i - b_i against the fourth-order solution.
// Each stage's direction is divided by its node, so that the trial step
// multiplies it by the single factor c_i h.
namespace ck {
constexpr double C2 = 0.2;             // c2 = 1/5
constexpr double C3 = 0.3;             // c3 = 3/10
constexpr double C4 = 0.6;             // c4 = 3/5
constexpr double C6 = 0.875;           // c6 = 7/8 (c5 = 1)
constexpr double INV_C2 = 5.0;         // 1/c2
constexpr double INV_C3 = 3.3333333333333335;  // 1/c3 = 10/3
constexpr double INV_C4 = 1.6666666666666667;  // 1/c4 = 5/3
constexpr double INV_C6 = 1.1428571428571428;  // 1/c6 = 8/7
constexpr double A21 = 0.2;            // 1/5
constexpr double A31 = 0.075;          // 3/40
constexpr double A32 = 0.225;          // 9/40
constexpr double A41 = 0.3;            // 3/10
constexpr double MINUS_A42 = 0.9;      // -a42 = 9/10
constexpr double A43 = 1.2;            // 6/5
constexpr double MINUS_A51 = 0.2037037037037037;  // -a51 = 11/54
constexpr double A52 = 2.5;            // 5/2
constexpr double MINUS_A53 = 2.5925925925925926;  // -a53 = 70/27
constexpr double A54 = 1.2962962962962963;        // 35/27
constexpr double A61 = 0.029495804398148147;      // 1631/55296
constexpr double A62 = 0.341796875;               // 175/512
constexpr double A63 = 0.041594328703703706;      // 575/13824
constexpr double A64 = 0.40034541377314814;       // 44275/110592
constexpr double A65 = 0.061767578125;            // 253/4096
constexpr double B1 = 0.09788359788359788;        // 37/378
constexpr double B3 = 0.4025764895330113;         // 250/621
constexpr double B4 = 0.21043771043771045;        // 125/594
constexpr double B6 = 0.2891022021456804;         // 512/1771 (b2 = b5 = 0)
constexpr double E1 = 0.004293774801587311;       // 2825/27648 - 37/378
constexpr double MINUS_E3 = 0.018668586093857853; // -(18575/48384 - 250/621)
constexpr double E4 = 0.034155026830808066;       // 13525/55296 - 125/594
constexpr double E5 = 0.019321986607142856;       // 277/14336
constexpr double MINUS_E6 = 0.03910220214568039;  // -(1/4 - 512/1771)
// Step control: safety factor, the power 1/5 of the error ratio, and the
// bounds of the factor.
constexpr double SAFETY = 0.99;
constexpr double POWER = 0.2;
constexpr double SHRINK = 0.1;
constexpr double GROW = 10.0;
}  // namespace ck

// The five stages after k1, each one trial evaluation along a direction
// scaled so that the trial multiplies it by a single step factor. Leaves k3
// in vec[1], k4 in vec[2], k5 in vec[3] and k6 in vec[0].
void cash_karp_stages(imc_context* c, double h) {
    using namespace ck;
    const int n = c->n;
    const double* k1 = c->k;
    double* w0 = c->vec[0];
    double* w1 = c->vec[1];
    double* w2 = c->vec[2];
    double* w3 = c->vec[3];
    for (int i = 0; i < n; ++i) w0[i] = k1[i] * A21 * INV_C2;
    imc_trial_step(c->model, w0, w0, C2 * h);  // k2
    for (int i = 0; i < n; ++i) w1[i] = (A32 * w0[i] + A31 * k1[i]) * INV_C3;
    imc_trial_step(c->model, w1, w1, C3 * h);  // k3
    for (int i = 0; i < n; ++i) w2[i] = (A43 * w1[i] - MINUS_A42 * w0[i] + A41 * k1[i]) * INV_C4;
    imc_trial_step(c->model, w2, w2, C4 * h);  // k4
    for (int i = 0; i < n; ++i) w3[i] = A54 * w2[i] - MINUS_A51 * k1[i] - MINUS_A53 * w1[i] + A52 * w0[i];
    imc_trial_step(c->model, w3, w3, h);  // k5
    for (int i = 0; i < n; ++i)
        w0[i] = (A61 * k1[i] + A64 * w2[i] + A65 * w3[i] + A63 * w1[i] + A62 * w0[i]) * INV_C6;
    imc_trial_step(c->model, w0, w0, C6 * h);  // k6
}

}  // namespace

// Embedded Runge-Kutta 4(5) with error control; the fifth-order solution
// gives the slope.
double cash_karp_step(imc_context* c, double* h_next) {
    using namespace ck;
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
            return E1 * k1[i] + E5 * k5[i] + E4 * k4[i] - MINUS_E6 * k6[i] - MINUS_E3 * k3[i];
        });
        next = next_step(c, h, SAFETY * std::exp(POWER * std::log(c->tol / err)), SHRINK, GROW);
        if (!(err > c->tol && h > c->hmin)) break;
        h = next;
    }
    for (int i = 0; i < c->n; ++i) c->slope[i] = B1 * k1[i] + B3 * k3[i] + B4 * k4[i] + B6 * k6[i];
    *h_next = next;
    return h;
}

namespace {

// The Rosenbrock method's parameters (gamma, a_ij, c_ij, b_i, e_i) in the
// form whose stages g_i are divided by h: the iteration matrix is
// (1/gamma) I - hJ, a trial step takes a_ij g_j h, and c_ij g_j / h enters
// the right side of stage i.
namespace ros {
constexpr double INV_GAMMA = 2.0;      // 1/gamma, gamma = 1/2
constexpr double C21 = 8.0;            // -c21 = 8 (subtracted)
constexpr double A31 = 1.92;           // 48/25
constexpr double A32 = 0.24;           // 6/25
constexpr double A3X = 0.6;            // the third stage's time, 3/5
constexpr double INV_A3X = 1.6666666666666667;  // 5/3
constexpr double C31 = 14.88;          // 372/25
constexpr double C32 = 2.4;            // 12/5
constexpr double MINUS_C41 = 0.896;    // -c41 = 112/125
constexpr double MINUS_C42 = 0.432;    // -c42 = 54/125
constexpr double MINUS_C43 = 0.4;      // -c43 = 2/5
constexpr double B1 = 2.111111111111111;    // 19/9
constexpr double B2 = 0.5;                  // 1/2
constexpr double B3 = 0.23148148148148148;  // 25/108
constexpr double B4 = 1.1574074074074074;   // 125/108
constexpr double E1 = 0.3148148148148148;   // 17/54
constexpr double E2 = 0.19444444444444445;  // 7/36
constexpr double E4 = 1.1574074074074074;   // 125/108 (e3 = 0)
// Step control: safety factor, the power 1/4 of the error ratio (two
// square roots), and the bounds of the factor.
constexpr double SAFETY = 0.99;
constexpr double SHRINK = 0.5;
constexpr double GROW = 2.0;
}  // namespace ros

// Work matrix 1 = (1/gamma) I - hJ, decomposed.
void iteration_matrix(imc_context* c, double h) {
    double** J = c->mat[0].rows;
    double** a = c->mat[1].rows;
    for (int i = 0; i < c->n; ++i)
        for (int j = 0; j < c->n; ++j) a[i][j] = (i == j ? ros::INV_GAMMA : 0.0) - h * J[i][j];
    imc_lu_decomp(a, c->vec[1], c->n);
}

// The four stages g1 to g4 (each divided by h), left in vec[0] to vec[3].
void rosenbrock_stages(imc_context* c, double h) {
    using namespace ros;
    const int n = c->n;
    double** a = c->mat[1].rows;
    double* g1 = c->vec[0];
    double* g2 = c->vec[1];
    double* g3 = c->vec[2];
    double* g4 = c->vec[3];
    for (int i = 0; i < n; ++i) g1[i] = c->k[i];
    imc_lu_solve(a, g1, n);
    // a21 = 2: the direction 2 g1 over the whole step (the second stage's
    // time is 1).
    for (int i = 0; i < n; ++i) g2[i] = g1[i] + g1[i];
    imc_trial_step(c->model, g2, g2, h);  // f2
    for (int i = 0; i < n; ++i) g2[i] = g2[i] - C21 * g1[i];
    imc_lu_solve(a, g2, n);
    double* f3 = g4;
    for (int i = 0; i < n; ++i) f3[i] = (A32 * g2[i] + A31 * g1[i]) * INV_A3X;
    imc_trial_step(c->model, f3, f3, A3X * h);
    for (int i = 0; i < n; ++i) g3[i] = C31 * g1[i] + f3[i] + C32 * g2[i];
    imc_lu_solve(a, g3, n);
    for (int i = 0; i < n; ++i) g4[i] = f3[i] - (MINUS_C43 * g3[i] + MINUS_C42 * g2[i] + MINUS_C41 * g1[i]);
    imc_lu_solve(a, g4, n);
}

}  // namespace

// Four-stage Rosenbrock method for stiff systems; the Jacobian is computed
// once per call and reused when the step is retried.
double rosenbrock_step(imc_context* c, double* h_next) {
    using namespace ros;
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
        const double err = scaled_error(c, h, [&](int i) { return E2 * g2[i] + E4 * g4[i] + E1 * g1[i]; });
        next = next_step(c, h, SAFETY * std::sqrt(std::sqrt(c->tol / err)), SHRINK, GROW);
        if (!(err > c->tol && h > c->hmin)) break;
        h = next;
    }
    for (int i = 0; i < c->n; ++i) c->slope[i] = B1 * g1[i] + B2 * g2[i] + B3 * g3[i] + B4 * g4[i];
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
