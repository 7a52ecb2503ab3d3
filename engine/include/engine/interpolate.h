#pragma once
#include "engine/dataset.h"
#include "engine/export.h"
#include "engine/rcptr.h"

// Piecewise-linear interpolation in a dataset, clamped to the first and last
// y beyond the ends. The bracket [lo, hi] found by one call is where the next
// one starts looking, so a slowly moving argument costs a few probes.
// Without a dataset, or with an empty one, the value is NaN (raising the
// invalid-operation flag); nothing outside the dataset is ever read.
class ENGINE_API XYInterpolate {
public:
    explicit XYInterpolate(const RCPtr<XYDataset>& d = RCPtr<XYDataset>());

    // Takes the new dataset, releases the old one and resets the bracket.
    void attach(const RCPtr<XYDataset>& d);
    // Starts the next search from the whole dataset.
    void reset();
    // A NaN x is taken as below every abscissa: it gives the first y.
    double operator()(double x);

    RCPtr<XYDataset> data;
    int last;  // count - 1
    int lo;
    int hi;

private:
    // Move the bracket up (down) with a doubling step until it holds x;
    // false when x lies at or past the last point (below the first).
    bool hunt_up(double x);
    bool hunt_down(double x);
};

// Bilinear interpolation in a matrix dataset (grid convention of
// XYZDataset), clamped to the outer rows and columns. A dataset with fewer
// than two rows or two columns holds no grid: the value is NaN (raising the
// invalid-operation flag).
class ENGINE_API XYZInterpolate {
public:
    // The first argument's axis: x(i) = value(i + 1, 0), y(i) = i + 1, so
    // interpolating gives a fractional row between 1 and the last row.
    class ENGINE_API XMap : public XYDataset {
    public:
        explicit XMap(const RCPtr<XYZDataset>& d) : data(d) {}
        int count() const override;
        double x(int i) const override;
        double y(int i) const override;

        RCPtr<XYZDataset> data;
    };

    // The second argument's axis: x(i) = value(0, i + 1), y(i) = i + 1.
    class ENGINE_API YMap : public XYDataset {
    public:
        explicit YMap(const RCPtr<XYZDataset>& d) : data(d) {}
        int count() const override;
        double x(int i) const override;
        double y(int i) const override;

        RCPtr<XYZDataset> data;
    };

    XYZInterpolate() = default;
    explicit XYZInterpolate(const RCPtr<XYZDataset>& d) { attach(d); }

    // Takes the new dataset (releasing the old) with fresh axis adapters.
    void attach(const RCPtr<XYZDataset>& d);
    // Starts the next searches from the whole axes.
    void reset();
    double operator()(double x, double y);

    RCPtr<XYZDataset> data;
    XYInterpolate rows_ix;
    XYInterpolate cols_ix;
};
