#pragma once
#include <cstddef>
#include <vector>

namespace kestrix {

// The amplitude spectrum of a stored series value(time): the series is
// resampled on an evenly spaced grid of a power-of-two length n from its
// first to its last time and transformed; bin m (0 to n/2) holds the
// amplitude of frequency m / (n h), h the grid spacing, and bin 0 the mean.

// The grid length for rows stored rows: the smallest power of two that is at
// least rows and at least 2.
std::size_t fft_length(std::size_t rows);

// The bins of a grid of n points: n / 2 + 1.
std::size_t fft_bins(std::size_t n);

// The frequency of every bin for a grid of n points from t0 to t1, built by
// adding the step (n - 1) / (n (t1 - t0)) bin by bin.
std::vector<double> fft_frequencies(std::size_t n, double t0, double t1);

// The amplitudes of every bin for a grid of n points (n at least the number
// of rows, which is at least 2; time rises). Arithmetic faults show in the
// floating-point status, not here.
std::vector<double> fft_amplitudes(const std::vector<double>& time, const std::vector<double>& value, std::size_t n);

}  // namespace kestrix
