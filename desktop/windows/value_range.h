#pragma once

class XYDataset;

// What autoscaling needs to know about a set of values: the finite extremes,
// the smallest non-zero magnitude (for logarithmic axes) and whether a
// non-finite value or an exact zero was seen. Empty when min > max.
class ValueRange {
public:
    ValueRange() { Reset(); }

    void Reset();
    void Add(double v);
    void Merge(const ValueRange& other);

    double min;
    double max;
    double smallestMagnitude;
    bool nonFinite;
    bool hasZero;
};

// The ranges of a dataset's x and y values.
class XYRange {
public:
    void AddDataset(const XYDataset& data);

    ValueRange x;
    ValueRange y;
};
