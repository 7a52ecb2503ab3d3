#pragma once
#include <complex>
#include <cstddef>

namespace kestrix {

// Transforms n complex values in place, n a power of two (at least 1), with
// the radix-2 decimation-in-time algorithm: X_m = sum over k of
// x_k e^(+2 pi i m k / n).
void fft_transform(std::complex<double>* data, std::size_t n);

}  // namespace kestrix
