#pragma once
#include <string>
#include <vector>

#include "desktop/windows/nullcline_segment.h"

class DSNC;
class model;
class symbol;

// The two nullclines of a phase plane: where the flow of reservoir X, and
// separately the flow of reservoir Y, is zero, over a rectangle of their
// values. The flows are evaluated on a square grid, a row at a time; every
// grid cell on which a flow changes sign gives a segment between its two
// crossings. A grid on which nothing is found, or on which a cell has four
// crossings (a saddle, which a segment cannot describe), is refined and
// computed again; the segments of earlier passes stay, so a pass stopped
// at a saddle leaves what it found before it for the next to append to.
// Problems are reported as lines on standard output and make
// compute() return false; nothing is thrown out of it.
class NullclineCalculator {
public:
    // Symbols by name (any letter case), as the desktop program's variables
    // name them; ranges are {low, high}.
    NullclineCalculator(model& m, const std::string& xName, const std::string& yName, const double xRange[2],
                        const double yRange[2]);
    // Symbols by index; an index outside the symbol table is unknown.
    NullclineCalculator(model& m, int xIndex, int yIndex, double xmin, double xmax, double ymin, double ymax);
    NullclineCalculator(const NullclineCalculator&) = delete;
    NullclineCalculator& operator=(const NullclineCalculator&) = delete;

    // Runs the passes; true when a complete pass found a segment. Call once.
    bool compute();

    // The zero of the flow on the edge p to q, linearly interpolated; false
    // when the flow does not change there (equal values, not a number, or an
    // infinite value that leaves no finite crossing).
    static bool cross_point(const NullclinePoint& p, const NullclinePoint& q, NullclinePoint& out);

    // The nullcline dX/dt = 0 (and dY/dt = 0): one point per segment, its
    // first crossing, in the order found. A new dataset with no references;
    // the caller wraps it in a counted pointer.
    DSNC* x_nullcline() const;
    DSNC* y_nullcline() const;

    // The same points as a flat sequence x0, y0, x1, y1, ...
    std::vector<double> x_points() const;
    std::vector<double> y_points() const;

    bool found = false;
    int xIndex;
    int yIndex;
    std::vector<NullclineSegment> xSegments;
    std::vector<NullclineSegment> ySegments;
    NullclinePoint lowCorner;
    NullclinePoint highCorner;

private:
    enum class pass_end { complete, stopped, failed };

    // The reason compute() cannot start, or null.
    const char* symbol_problem() const;
    // One pass on an n by n grid.
    pass_end pass(int n);

    model& m;
};
