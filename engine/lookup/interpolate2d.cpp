#include <cmath>

#include "engine/interpolate.h"
#include "engine/numerics.h"

namespace {

// Splits a fractional grid position into its row (or column) i and the
// fraction f towards i + 1, clamped to [1, n] so that only tabulated values
// are read, whatever the position is (NaN included).
void split(double pos, int n, int& i, double& f) {
    f = 0.0;
    if (!std::isgreater(pos, 1.0)) {
        i = 1;
    } else if (!std::isless(pos, double(n))) {
        i = n;
    } else {
        double whole;
        f = std::modf(pos, &whole);
        i = int(whole);
    }
}

}  // namespace

int XYZInterpolate::XMap::count() const { return data->rows() - 1; }
double XYZInterpolate::XMap::x(int i) const { return data->value(i + 1, 0); }
double XYZInterpolate::XMap::y(int i) const { return i + 1; }

int XYZInterpolate::YMap::count() const { return data->cols() - 1; }
double XYZInterpolate::YMap::x(int i) const { return data->value(0, i + 1); }
double XYZInterpolate::YMap::y(int i) const { return i + 1; }

void XYZInterpolate::attach(const RCPtr<XYZDataset>& d) {
    data = d;
    if (d) {
        rows_ix.attach(RCPtr<XYDataset>(new XMap(d)));
        cols_ix.attach(RCPtr<XYDataset>(new YMap(d)));
    } else {
        rows_ix.attach(RCPtr<XYDataset>());
        cols_ix.attach(RCPtr<XYDataset>());
    }
}

void XYZInterpolate::reset() {
    rows_ix.reset();
    cols_ix.reset();
}

double XYZInterpolate::operator()(double x, double y) {
    if (rows_ix.last < 0 || cols_ix.last < 0) return NaN();  // no grid
    int i, j;
    double fi, fj;
    split(rows_ix(x), rows_ix.last + 1, i, fi);
    split(cols_ix(y), cols_ix.last + 1, j, fj);
    const XYZDataset& d = *data;
    double z0 = d.value(i, j);
    if (fi > 0) z0 += (d.value(i + 1, j) - z0) * fi;
    if (!(fj > 0)) return z0;
    double z1 = d.value(i, j + 1);
    if (fi > 0) z1 += (d.value(i + 1, j + 1) - z1) * fi;
    return z0 + (z1 - z0) * fj;
}
