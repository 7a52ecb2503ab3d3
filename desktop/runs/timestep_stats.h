#pragma once
#include "engine/rcptr.h"

class XYDataset;

// How far a test curve lies from a reference curve (the run with the finer
// time step or tolerance): the largest absolute and relative differences with
// the reference times at which they occur, and root-mean-square differences.
// Several pairs of curves (the elements of an array) may be added; the
// statistics then run over all of them together.
class TimestepStats {
public:
    TimestepStats() { Reset(); }

    void Reset();

    // Compares the test curve, interpolated linearly and held at its end
    // values outside its range, with every point of the reference curve.
    void AddCurves(const XYDataset& reference, const RCPtr<XYDataset>& test);

    // sqrt(sum / N): not a number while no reference point was added.
    double AbsRms() const;
    double RelRms() const;

    double absMax;      // largest |test - reference|
    double absMaxTime;  // the first reference time at which it was met
    double relMax;      // largest |relative difference|
    double relMaxTime;
    double absSum;  // sum of squared differences
    double relSum;  // sum of squared relative differences
    int n;          // reference points added

private:
    void AddPoint(double t, double reference, double test);
};
