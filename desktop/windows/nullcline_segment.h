#pragma once

// A grid point of the phase plane with one flow value f, or a zero crossing
// of that flow (f = 0).
struct NullclinePoint {
    double x;
    double y;
    double f;
};

// The two zero crossings found on one grid cell, in the order found: a short
// piece of a nullcline.
struct NullclineSegment {
    NullclinePoint first;
    NullclinePoint second;
};
