// The radix-2 fast Fourier transform that the desktop program's spectra and
// the Java-binding library's calcfft share: one algorithm, instantiated for
// the data and the twiddle-factor precision each build wants (4-byte floats
// with extended-precision twiddles in the desktop program, doubles in the
// Java-binding library). Header only; it needs nothing beyond the standard
// library.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <utility>

namespace radix2_detail {

template <class Data>
void bit_reverse(std::complex<Data>* data, std::size_t n) {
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

// The butterflies of one span. The twiddle factor w starts at 1 and
// advances by the trigonometric recurrence w <- w + w (cos theta - 1,
// sin theta), built from sin(theta / 2) and sin theta in Twiddle precision.
// Each product w x data[j] is formed in Twiddle precision and rounded to
// Data once; the data are added and subtracted in Data precision. The
// products are written out, so that every value, not a number included, goes
// through the same arithmetic.
template <class Twiddle, class Data>
void butterflies(std::complex<Data>* data, std::size_t n, std::size_t span) {
    const Twiddle pi = 3.14159265358979323846264338327950288L;
    const std::size_t half = span / 2;
    const Twiddle theta = 2 * pi / Twiddle(span);
    const Twiddle s = std::sin(theta / 2);
    const Twiddle stepr = -2 * s * s;
    const Twiddle stepi = std::sin(theta);
    Twiddle wr = 1;
    Twiddle wi = 0;
    for (std::size_t m = 0; m < half; ++m) {
        for (std::size_t i = m; i < n; i += span) {
            const std::size_t j = i + half;
            const Twiddle re = data[j].real();
            const Twiddle im = data[j].imag();
            const Data tr = Data(wr * re - wi * im);
            const Data ti = Data(wr * im + wi * re);
            data[j] = std::complex<Data>(data[i].real() - tr, data[i].imag() - ti);
            data[i] = std::complex<Data>(data[i].real() + tr, data[i].imag() + ti);
        }
        const Twiddle dr = wr * stepr - wi * stepi;
        const Twiddle di = wr * stepi + wi * stepr;
        wr += dr;
        wi += di;
    }
}

}  // namespace radix2_detail

// Transforms n complex values in place, n a power of two (at least 1), with
// the radix-2 decimation-in-time algorithm (bit-reversal reordering, then
// butterflies over spans 2, 4, ..., n): X_m = sum over k of
// x_k e^(+2 pi i m k / n). Arithmetic faults show in the floating-point
// status, never as an exception.
template <class Twiddle, class Data>
void radix2_fft(std::complex<Data>* data, std::size_t n) {
    radix2_detail::bit_reverse(data, n);
    for (std::size_t span = 2; span <= n; span *= 2) radix2_detail::butterflies<Twiddle>(data, n, span);
}
