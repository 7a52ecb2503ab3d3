#include <cmath>

#include "engine/plugin_imeth.h"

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
