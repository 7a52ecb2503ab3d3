#include "kestrix/fft_amplitudes.h"

#include <complex>

#include "desktop/document/datasets/radix2_fft.h"

namespace kestrix {

namespace {

typedef std::vector<std::complex<double>> samples;

// The series at n times from the first to the last, taken from the end
// backwards with a step subtracted time after time; each time falls between
// the rows i and i + 1, the pair stepping down as the times do. The first
// sample is the first row's value as it is.
samples resample(const std::vector<double>& time, const std::vector<double>& value, std::size_t n) {
    samples out(n);
    const std::size_t rows = time.size();
    const double t1 = time[rows - 1];
    const double h = (t1 - time[0]) / double(n - 1);
    std::size_t i = rows - 2;
    double t = t1;
    for (std::size_t k = n - 1; k > 0; --k) {
        while (i > 0 && time[i] > t) --i;
        out[k] = value[i] + (value[i + 1] - value[i]) * (t - time[i]) / (time[i + 1] - time[i]);
        t -= h;
    }
    out[0] = value[0];
    return out;
}

}  // namespace

std::size_t fft_length(std::size_t rows) {
    std::size_t n = 2;
    while (n < rows) n *= 2;
    return n;
}

std::size_t fft_bins(std::size_t n) { return n / 2 + 1; }

std::vector<double> fft_frequencies(std::size_t n, double t0, double t1) {
    const double step = double(n - 1) / (double(n) * (t1 - t0));
    std::vector<double> f(fft_bins(n));
    double v = 0;
    for (double& x : f) {
        x = v;
        v += step;
    }
    return f;
}

std::vector<double> fft_amplitudes(const std::vector<double>& time, const std::vector<double>& value, std::size_t n) {
    samples x = resample(time, value, n);
    radix2_fft<double>(x.data(), n);
    std::vector<double> a(fft_bins(n));
    const double scale = 2 / double(n);
    for (std::size_t m = 0; m < a.size(); ++m) a[m] = scale * std::abs(x[m]);
    // Bin 0 holds the mean, as in the desktop program's spectrum.
    a[0] *= 0.5;
    return a;
}

}  // namespace kestrix
