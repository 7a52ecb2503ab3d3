#pragma once
#include <jni.h>

#include <exception>

#include "kestrix/jni_guard.h"
#include "kestrix/model_fields.h"

namespace kestrix {

// How a native of Kestrix/Model reports what its body let out. An engine
// error (xerr) is an expected failure: "emsg" gets its message, a parse error
// as "Token at offset <start> length <length>: <message>". Another standard
// exception sets "emsg" to its text and throws java/lang/Exception
// "engine error: <native> failed: <text>"; anything else sets "emsg" to
// unknown_text. When the virtual machine's own exception is pending (a
// missing field, a refused string or array) nothing more is done.
void report_model_failure(JNIEnv* env, jobject self, const char* native, const char* unknown_text,
                          std::exception_ptr failure);

// The same for run, where an engine error is thrown to Java too:
// "engine error: Java_Kestrix_Model_run failed:" and the message, another
// standard exception as "engine error: Java_Kestrix_Model_run failed,
// catching exception: " and its text (each between two console traces);
// anything else is "unknown execution error".
void report_run_failure(JNIEnv* env, jobject self, std::exception_ptr failure);

// Runs body(fields) of a Model native in the guard; a failure goes to
// report_model_failure and the native returns fallback.
template <class R, class Body>
R model_native(JNIEnv* env, jobject self, const char* native, R fallback, Body&& body,
               const char* unknown_text = "unknown error") {
    return guard(
        fallback,
        [&] {
            ModelFields fields(env, self);
            return body(fields);
        },
        [&](std::exception_ptr e) { report_model_failure(env, self, native, unknown_text, e); });
}

template <class Body>
void model_native_void(JNIEnv* env, jobject self, const char* native, Body&& body) {
    guard_void(
        [&] {
            ModelFields fields(env, self);
            body(fields);
        },
        [&](std::exception_ptr e) { report_model_failure(env, self, native, "unknown error", e); });
}

}  // namespace kestrix
