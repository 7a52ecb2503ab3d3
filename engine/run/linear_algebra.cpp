// What the stiff method's linear algebra rests on: the LU work matrix, Crout's
// decomposition with its solve, and the forward-difference Jacobian.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/plugin_imeth.h"
#include "engine/xerr.h"

namespace {

// n row pointers, n int pivots, padding to 8 bytes, then the n x n doubles.
size_t doubles_offset(size_t n) { return (n * sizeof(double*) + n * sizeof(int) + 7) & ~size_t(7); }

}  // namespace

LUMatrix::~LUMatrix() { std::free(rows); }

void LUMatrix::alloc(int n) {
    std::free(rows);
    rows = nullptr;
    if (n < 1) return;
    const size_t count = size_t(n);
    const size_t start = doubles_offset(count);
    if (count > (SIZE_MAX - start) / sizeof(double) / count) throw xerr("matrix::reserve out of memory");
    char* block = static_cast<char*>(std::malloc(start + count * count * sizeof(double)));
    if (!block) throw xerr("matrix::reserve out of memory");
    rows = reinterpret_cast<double**>(block);
    double* values = reinterpret_cast<double*>(block + start);
    for (size_t i = 0; i < count; ++i) rows[i] = values + i * count;
}

namespace {

// Implicit row scaling: the reciprocal of each row's largest magnitude (a
// row of zeros gives infinity).
void row_scales(double** a, double* scale, int n) {
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j) {
            const double v = std::fabs(a[i][j]);
            if (v > big) big = v;
        }
        scale[i] = 1.0 / big;
    }
}

// Row i's entry in column j less the products of the parts already done.
void reduce(double** a, int i, int j, int terms) {
    double sum = a[i][j];
    for (int k = 0; k < terms; ++k) sum -= a[i][k] * a[k][j];
    a[i][j] = sum;
}

}  // namespace

// Crout's method: the row pointers are swapped and the pivot rows recorded
// in the slots after them; the scale entries stay where they are.
void imc_lu_decomp(double** a, double* scale, int n) {
    int* pivot = reinterpret_cast<int*>(a + n);
    row_scales(a, scale, n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) reduce(a, i, j, i);
        int imax = j;
        double big = -1.0;
        for (int i = j; i < n; ++i) {
            reduce(a, i, j, j);
            const double v = scale[i] * std::fabs(a[i][j]);
            if (v >= big) {
                big = v;
                imax = i;
            }
        }
        if (imax != j) {
            double* t = a[imax];
            a[imax] = a[j];
            a[j] = t;
        }
        pivot[j] = imax;
        const double inv = 1.0 / a[j][j];
        for (int i = j + 1; i < n; ++i) a[i][j] *= inv;
    }
}

void imc_lu_solve(double** a, double* b, int n) {
    const int* pivot = reinterpret_cast<const int*>(a + n);
    for (int i = 0; i < n; ++i) {
        const int p = pivot[i];
        double s = b[p];
        b[p] = b[i];
        for (int k = 0; k < i; ++k) s -= a[i][k] * b[k];
        b[i] = s;
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = b[i];
        for (int k = i + 1; k < n; ++k) s -= a[i][k] * b[k];
        b[i] = s / a[i][i];
    }
}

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
