#pragma once
// SSE's control and status register as the SSE code's callers read it: the
// flags of the results whose x87 values a kept SSE result must not replace
// (IE: NaN payloads and the comparisons' NaN rules; ZE: the zero
// denominator; OE), the two flags no one reads (DE, UE), the inexact flag,
// and the default control bits.
namespace mxcsr {

const unsigned CHECKED_FLAGS = 0x0D;
const unsigned UNREAD_FLAGS = 0x12;
const unsigned INEXACT = 0x20;
const unsigned ALL_FLAGS = 0x3F;
const unsigned DEFAULT_CONTROL = 0x1F80;

inline unsigned read() {
    unsigned v;
    __asm__ volatile("stmxcsr %0" : "=m"(v) : : "memory");
    return v;
}

inline void write(unsigned v) { __asm__ volatile("ldmxcsr %0" : : "m"(v) : "memory"); }

}  // namespace mxcsr
