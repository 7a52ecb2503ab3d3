#pragma once
#include <jni.h>

#include <exception>
#include <utility>

#include "kestrix/jni_guard.h"

namespace kestrix {

// Reports a failure of a native to Java as java/lang/Exception
// "engine error: <native> failed: <text>", the text being what() of a
// standard exception and "unknown error" for anything else. A java_pending
// failure reports nothing: the virtual machine's exception stays.
void report_engine_error(JNIEnv* env, const char* native, std::exception_ptr failure);

// Runs body in the guard; a failure is reported as an engine error of native
// and the native returns fallback.
template <class R, class Body>
R engine_native(JNIEnv* env, const char* native, R fallback, Body&& body) {
    return guard(fallback, std::forward<Body>(body),
                 [&](std::exception_ptr e) { report_engine_error(env, native, e); });
}

// The same for natives that return nothing.
template <class Body>
void engine_native_void(JNIEnv* env, const char* native, Body&& body) {
    guard_void(std::forward<Body>(body), [&](std::exception_ptr e) { report_engine_error(env, native, e); });
}

}  // namespace kestrix
