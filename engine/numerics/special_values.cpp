#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/numerics.h"

double _inf() { return std::numeric_limits<double>::infinity(); }

double NaN() {
    // Widening a signalling NaN raises the invalid flag and quiets it. The
    // volatile keeps the conversion at run time.
    const std::uint32_t bits = 0x7F800001u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    volatile float signalling = f;
    return static_cast<double>(signalling);
}
