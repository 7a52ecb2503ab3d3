#pragma once
#include <exception>
#include <utility>

namespace kestrix {

// Every native body runs inside a guard: no C++ exception may unwind into
// the virtual machine. An exception that the body lets out goes to report
// (which makes the Java exception pending) and the native returns fallback.
// An exception from report itself is dropped.
template <class R, class Body, class Report>
R guard(R fallback, Body&& body, Report&& report) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        try {
            report(std::current_exception());
        } catch (...) {
        }
        return fallback;
    }
}

// The same for natives that return nothing.
template <class Body, class Report>
void guard_void(Body&& body, Report&& report) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        try {
            report(std::current_exception());
        } catch (...) {
        }
    }
}

}  // namespace kestrix
