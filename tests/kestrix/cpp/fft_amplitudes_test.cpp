/*
 * Checks the spectrum helpers from sizes to amplitudes. The number of rows gives a power-of-two
 * grid length, that length gives the number of bins, and rows are resampled onto the grid before
 * the transform. The transform itself is compared with a directly computed sum.
 */
#include "kestrix/fft_amplitudes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "desktop/document/datasets/radix2_fft.h"
#include "engine/numerics.h"

namespace {

using kestrix::fft_amplitudes;
using kestrix::fft_bins;
using kestrix::fft_frequencies;
using kestrix::fft_length;

const double pi = 3.14159265358979323846;

TEST(FftSpectrum, GridLengthIsAPowerOfTwoCoveringTheRows) {
    struct length_case {
        std::size_t rows, n, bins;
    };
    // The length is the smallest power of two not below the rows, and the bins are n / 2 + 1: 5
    // rows give 8 points and 5 bins.
    const length_case cases[] = {{2, 2, 2}, {3, 4, 3}, {4, 4, 3}, {5, 8, 5}, {101, 128, 65}, {1025, 2048, 1025}};
    for (const length_case& c : cases) {
        EXPECT_EQ(fft_length(c.rows), c.n) << c.rows;
        EXPECT_EQ(fft_bins(c.n), c.bins) << c.rows;
    }
}

TEST(FftSpectrum, TransformMatchesTheSum) {
    const std::size_t n = 16;
    std::vector<std::complex<double>> x(n);
    for (std::size_t k = 0; k < n; ++k) x[k] = std::complex<double>(std::cos(0.3 * k * k) + 0.1 * k, std::sin(double(k)));
    std::vector<std::complex<double>> expected(n);
    // The exponent is positive and the sum is not divided by n; the transform has to keep both
    // conventions.
    for (std::size_t m = 0; m < n; ++m)
        for (std::size_t k = 0; k < n; ++k) expected[m] += x[k] * std::polar(1.0, 2 * pi * double(m * k) / n);
    radix2_fft<double>(x.data(), n);
    for (std::size_t m = 0; m < n; ++m) {
        EXPECT_NEAR(x[m].real(), expected[m].real(), 1e-12) << m;
        EXPECT_NEAR(x[m].imag(), expected[m].imag(), 1e-12) << m;
    }
}

TEST(FftSpectrum, FrequenciesStepByTheGridSpacing) {
    const std::vector<double> f = fft_frequencies(128, 0, 10);
    ASSERT_EQ(f.size(), 65u);
    EXPECT_EQ(f[0], 0);
    // 128 points over 10 time units are 10 / 127 apart, so the step is 1 / (128 * 10 / 127).
    EXPECT_EQ(f[1], 127.0 / 1280);
    EXPECT_NEAR(f[64], 64 * 127.0 / 1280, 1e-13);
}

// Rows that are not on the grid: 5 rows resampled on 8 points by linear
// interpolation. A straight line stays a straight line, so bin 0 is its mean
// over the grid, which for a line is the mean of its ends.
TEST(FftSpectrum, ResamplesBetweenTheRows) {
    const std::vector<double> time = {0, 1, 2, 3.5, 7};
    std::vector<double> value;
    for (double t : time) value.push_back(1 + 2 * t);
    const std::vector<double> a = fft_amplitudes(time, value, 8);
    ASSERT_EQ(a.size(), 5u);
    EXPECT_NEAR(a[0], 8, 1e-13);
}

TEST(FftSpectrum, RowsWithTheSameLastTimeRaiseAFault) {
    // Cleared first, so that the flag read below can only come from this call.
    fp_clear_status();
    fft_amplitudes({0, 1, 1}, {1, 2, 3}, 4);
    EXPECT_TRUE(fp_read_status() & FPF_INVALID);
}

}  // namespace
