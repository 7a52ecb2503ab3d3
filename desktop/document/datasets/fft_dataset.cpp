// DSFFT: resampling a series onto a power-of-two grid, its transform and
// the magnitude spectrum.
#include "desktop/document/datasets/fft_dataset.h"

#include <cmath>
#include <complex>
#include <stdexcept>

#include "desktop/document/datasets/radix2_fft.h"
#include "engine/interpolate.h"
#include "engine/numerics.h"

namespace {

const char kTooFewPoints[] = "Fast fourier transform requires two or more data points";
const char kFloatingPointError[] = "Floating-point error occurred during FFT calculation";

typedef std::vector<std::complex<float>> Samples;

// The grid length for n points: the smallest power of two that is at least
// n, and at least 2.
std::size_t GridLength(int n) {
    std::size_t length = 2;
    while (length < std::size_t(n)) length *= 2;
    return length;
}

// The source at length points x0 + k dx, clamped to its end values, as the
// real parts; the imaginary parts are 0.
Samples Resample(const RCPtr<XYDataset>& source, std::size_t length, double x0, double dx) {
    XYInterpolate at(source);
    Samples samples(length);
    for (std::size_t k = 0; k < length; ++k) samples[k] = std::complex<float>(float(at(x0 + double(k) * dx)), 0.0f);
    return samples;
}

}  // namespace

DSFFT::DSFFT(const RCPtr<XYDataset>& source) {
    const int n = source ? source->count() : 0;
    if (n < 2) throw std::runtime_error(kTooFewPoints);
    const std::size_t length = GridLength(n);
    fp_clear_status();
    const double x0 = source->x(0);
    const double dx = (source->x(n - 1) - x0) / double(length - 1);
    Samples work = Resample(source, length, x0, dx);
    radix2_fft<long double>(work.data(), length);

    magnitudes_.resize(length / 2 + 1);
    const double scale = 2.0 / double(length);
    for (std::size_t i = 0; i < magnitudes_.size(); ++i) {
        const double re = work[i].real();
        const double im = work[i].imag();
        magnitudes_[i] = float(std::sqrt(re * re + im * im) * scale);
    }
    magnitudes_[0] *= 0.5f;

    float best = 0;
    for (int i = 1; i < count(); ++i) {
        if (magnitudes_[i] > best) {
            best = magnitudes_[i];
            peak_ = i;
        }
    }
    step_ = 1.0 / (double(length) * dx);
    if (fp_read_status() & (FPF_INVALID | FPF_DIVBYZERO | FPF_OVERFLOW)) throw std::runtime_error(kFloatingPointError);
}
