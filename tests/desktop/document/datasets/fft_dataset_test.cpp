// The Fourier-transform dataset: grid lengths and frequencies, the spectra of
// a constant and of a sine, its failures, and the shared radix-2 transform
// in the desktop program's precision.
#include "desktop/document/datasets/fft_dataset.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <complex>
#include <stdexcept>
#include <vector>

#include "desktop/document/datasets/radix2_fft.h"
#include "engine/numerics.h"

namespace {

const double pi = 3.14159265358979323846;

// An in-memory source that keeps its points exactly as given, without sorting or checking, so
// tests can pass equal, backward or infinite values.
class Points : public XYDataset {
public:
    explicit Points(std::vector<std::pair<double, double>> p) : points(std::move(p)) {}
    int count() const override { return int(points.size()); }
    // A bad index throws std::out_of_range, which is not a runtime_error. FailureOf therefore lets
    // it through, and it fails the test instead of passing for a refusal.
    double x(int i) const override { return points.at(i).first; }
    double y(int i) const override { return points.at(i).second; }

    std::vector<std::pair<double, double>> points;
};

RCPtr<XYDataset> Series(std::vector<std::pair<double, double>> p) { return RCPtr<XYDataset>(new Points(std::move(p))); }

// n points y(x) at x = x0, x0 + dx, ...
template <class F>
RCPtr<XYDataset> Sampled(int n, double x0, double dx, F y) {
    std::vector<std::pair<double, double>> p;
    // Each x is computed from k rather than by adding dx repeatedly, so rounding does not build up
    // along the series.
    for (int k = 0; k < n; ++k) p.emplace_back(x0 + k * dx, y(x0 + k * dx));
    return Series(std::move(p));
}

std::string FailureOf(const RCPtr<XYDataset>& source) {
    try {
        // The constructor does the whole calculation, so building the object is enough to provoke
        // a failure. An empty result means that nothing was thrown.
        DSFFT spectrum(source);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(FFTDataset, GridLengthAndFrequenciesFollowThePointCount) {
    struct Case {
        int points;
        int grid;  // N
    } cases[] = {{2, 2}, {3, 4}, {4, 4}, {5, 8}, {100, 128}, {128, 128}, {129, 256}};
    // N is the smallest power of two not below the point count. For 5 points N is 8, so dx = 3/7,
    // the step is 1 / (8 x 3/7) = 7/24, and the last of the 5 frequencies is 4 x 7/24 = 7/6, which
    // is 1 / (2 dx).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // Points spread over x from 1 to 4, so dx = 3 / (N - 1).
        RCPtr<DSFFT> spectrum(new DSFFT(Sampled(c.points, 1, 3.0 / (c.points - 1), [](double x) { return x; })));
        EXPECT_EQ(spectrum->count(), c.grid / 2 + 1);
        // This is the spacing of the resampled grid, not of the source: 5 points lie 0.75 apart,
        // their grid points 3/7.
        const double dx = 3.0 / (c.grid - 1);
        EXPECT_NEAR(spectrum->step(), 1 / (c.grid * dx), 1e-12);
        EXPECT_EQ(spectrum->x(0), 0);
        EXPECT_NEAR(spectrum->x(spectrum->count() - 1), (c.grid / 2) / (c.grid * dx), 1e-12);
    }
}

TEST(FFTDataset, TwoPointsGiveTheMeanAndTheHalfDifference) {
    DSFFT spectrum(Series({{0, 1}, {2, 5}}));
    ASSERT_EQ(spectrum.count(), 2);
    EXPECT_EQ(spectrum.x(1), 1 / (2 * 2.0));  // dx is the whole span
    // The first value is divided by N, giving (1 + 5) / 2 = 3. The others are scaled by 2 / N,
    // including the last one.
    EXPECT_FLOAT_EQ(spectrum.y(0), 3);
    EXPECT_FLOAT_EQ(spectrum.y(1), 4);  // |1 - 5| x 2 / 2
    EXPECT_EQ(spectrum.peak(), 1);
}

TEST(FFTDataset, FewerThanTwoPointsAreRefused) {
    EXPECT_EQ(FailureOf(Series({})), "Fast fourier transform requires two or more data points");
    EXPECT_EQ(FailureOf(Series({{1, 2}})), "Fast fourier transform requires two or more data points");
}

TEST(FFTDataset, AConstantSeriesHasOnlyItsMean) {
    DSFFT spectrum(Sampled(37, -2, 0.25, [](double) { return 2.75; }));
    ASSERT_EQ(spectrum.count(), 33);
    // Exact comparison works because 2.75 and its sums have short binary fractions, and
    // interpolating between equal values gives the same value back. 37 points make a grid of 64,
    // hence 33 values.
    EXPECT_EQ(spectrum.y(0), 2.75);
    for (int i = 1; i < spectrum.count(); ++i) EXPECT_EQ(spectrum.y(i), 0) << i;
    EXPECT_EQ(spectrum.peak(), 0);
}

TEST(FFTDataset, ASinePeaksAtItsFrequency) {
    // 64 samples on the grid itself, 5 periods over 64 steps, amplitude 3,
    // on a mean of 1.
    const int n = 64;
    const double dx = 0.125;
    // 64 is already a power of two, so the grid falls on the samples. A whole number of periods
    // puts the sine on a single frequency, 5 / (64 x 0.125) = 0.625, with nothing spilling into
    // the neighbours.
    DSFFT spectrum(Sampled(n, 0, dx, [&](double x) { return 1 + 3 * std::sin(2 * pi * 5 * x / (n * dx)); }));
    ASSERT_EQ(spectrum.count(), 33);
    // The peak is an index into the spectrum, not a frequency.
    EXPECT_EQ(spectrum.peak(), 5);
    EXPECT_NEAR(spectrum.y(0), 1, 1e-5);
    EXPECT_NEAR(spectrum.y(5), 3, 1e-4);
    EXPECT_NEAR(spectrum.x(5) * 2 * pi, 2 * pi * 5 / (n * dx), 1e-12);
    for (int i = 1; i < spectrum.count(); ++i) {
        if (i == 5) continue;
        EXPECT_LT(spectrum.y(i), 1e-4) << i;
    }
}

TEST(FFTDataset, EqualEndsAndNonFiniteValuesAreFloatingPointErrors) {
    const char* const message = "Floating-point error occurred during FFT calculation";
    // Only the first and last x set the span, so equal ends make it zero even when the points
    // between them differ, as in the next case. The third case has a good span but an infinite y.
    EXPECT_EQ(FailureOf(Series({{1, 0}, {1, 2}})), message);
    EXPECT_EQ(FailureOf(Series({{0, 0}, {0.5, 1}, {1, 2}, {1, 3}, {0, 4}})), message);
    EXPECT_EQ(FailureOf(Series({{0, 0}, {1, HUGE_VAL}, {2, 2}})), message);
}

TEST(FFTDataset, FlagsRaisedBeforeTheSpectrumDoNotFailIt) {
    // Floating-point status flags stay set until they are cleared, so flags left by earlier code
    // must not be taken for the spectrum's own.
    std::feraiseexcept(FE_DIVBYZERO | FE_INVALID);
    EXPECT_NO_THROW(DSFFT(Series({{0, 1}, {1, 2}, {2, 0}})));
    // Keeps the flags raised above from reaching later tests.
    fp_clear_status();
}

// The shared transform with 4-byte data and extended-precision twiddles
// agrees with the direct sum to the data's precision.
TEST(FFTDataset, FloatTransformMatchesTheSum) {
    const std::size_t n = 32;
    std::vector<std::complex<float>> x(n);
    // Real and imaginary parts both vary without symmetry, so a wrong sign or order in the
    // transform would show in the result.
    for (std::size_t k = 0; k < n; ++k) x[k] = std::complex<float>(float(std::cos(0.3 * k * k) + 0.1 * k), float(std::sin(double(k))));
    std::vector<std::complex<double>> expected(n);
    // The reference sum uses a positive exponent and no division by n. It has to be finished
    // before the transform, which overwrites x in place.
    for (std::size_t m = 0; m < n; ++m)
        for (std::size_t k = 0; k < n; ++k)
            expected[m] += std::complex<double>(x[k]) * std::polar(1.0, 2 * pi * double(m * k) / double(n));
    radix2_fft<long double>(x.data(), n);
    for (std::size_t m = 0; m < n; ++m) {
        EXPECT_NEAR(x[m].real(), expected[m].real(), 1e-4) << m;
        EXPECT_NEAR(x[m].imag(), expected[m].imag(), 1e-4) << m;
    }
}

}  // namespace
