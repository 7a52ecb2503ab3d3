// DSFFT: the one-sided magnitude spectrum of a one-dimensional series, as a
// dataset of its own whose x values are frequencies.
#pragma once

#include <vector>

#include "engine/dataset.h"
#include "engine/rcptr.h"

// Built once from a source series and immutable afterwards, so owners cache
// it and share it by counted references. The series is resampled by linear
// interpolation onto N evenly spaced points from its first to its last x (N
// the smallest power of two that is at least the point count, and at least
// 2) and transformed; the spectrum has N / 2 + 1 bins: bin 0 is the mean of
// the resampled values, bin i the amplitude of frequency i / (N dx), dx the
// grid spacing.
class DSFFT : public XYDataset {
public:
    // Throws std::runtime_error "Fast fourier transform requires two or more
    // data points" for fewer than two points, and "Floating-point error
    // occurred during FFT calculation" when the computation raised an
    // invalid operation, a division by zero or an overflow (equal first and
    // last x, non-finite values). Clears the floating-point status flags.
    explicit DSFFT(const RCPtr<XYDataset>& source);

    int count() const override { return int(magnitudes_.size()); }
    double x(int i) const override { return i * step_; }
    double y(int i) const override { return magnitudes_[i]; }

    // The bin from 1 upwards with the largest magnitude (the first of equal
    // ones); 0 when no bin above 0 is positive.
    int peak() const { return peak_; }
    // The frequency step 1 / (N dx).
    double step() const { return step_; }

private:
    std::vector<float> magnitudes_;
    int peak_ = 0;
    double step_ = 0;
};
