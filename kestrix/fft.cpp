#include "kestrix/fft.h"

#include <cmath>
#include <utility>

namespace kestrix {

namespace {

const double pi = 3.14159265358979323846;

void bit_reverse(std::complex<double>* data, std::size_t n) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (j > i) std::swap(data[i], data[j]);
        std::size_t m = n / 2;
        while (m >= 1 && j >= m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
}

// Plain products, so that every value, not a number included, goes through
// the same arithmetic.
std::complex<double> times(const std::complex<double>& a, const std::complex<double>& b) {
    return std::complex<double>(a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real());
}

// The butterflies of one span; the twiddle factor advances by the
// trigonometric recurrence w <- w + w (cos theta - 1, sin theta).
void butterflies(std::complex<double>* data, std::size_t n, std::size_t span) {
    const std::size_t half = span / 2;
    const double theta = 2 * pi / double(span);
    const double s = std::sin(theta / 2);
    const std::complex<double> step(-2 * s * s, std::sin(theta));
    std::complex<double> w(1, 0);
    for (std::size_t m = 0; m < half; ++m) {
        for (std::size_t i = m; i < n; i += span) {
            const std::complex<double> t = times(w, data[i + half]);
            data[i + half] = data[i] - t;
            data[i] += t;
        }
        w += times(w, step);
    }
}

}  // namespace

void fft_transform(std::complex<double>* data, std::size_t n) {
    bit_reverse(data, n);
    for (std::size_t span = 2; span <= n; span *= 2) butterflies(data, n, span);
}

}  // namespace kestrix
