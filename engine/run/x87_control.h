#pragma once
#include <cstdint>

// Sets the x87 control word for its lifetime and restores the caller's
// afterwards, also when an exception passes. Runs use 0x027F: 53-bit
// precision, round to nearest, every exception masked, the arithmetic that
// generated code relies on.
class x87_control_guard {
public:
    enum : uint16_t { RUN_CONTROL_WORD = 0x027F };

    explicit x87_control_guard(uint16_t word) {
#if defined(__x86_64__) || defined(__i386__)
        __asm__ __volatile__("fnstcw %0" : "=m"(saved));
        __asm__ __volatile__("fldcw %0" : : "m"(word));
#else
        (void)word;
#endif
    }
    ~x87_control_guard() {
#if defined(__x86_64__) || defined(__i386__)
        __asm__ __volatile__("fldcw %0" : : "m"(saved));
#endif
    }
    x87_control_guard(const x87_control_guard&) = delete;
    x87_control_guard& operator=(const x87_control_guard&) = delete;

private:
    uint16_t saved = 0;
};

// The x87 control word now in force.
inline uint16_t x87_control_word() {
    uint16_t word = 0;
#if defined(__x86_64__) || defined(__i386__)
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
#endif
    return word;
}
