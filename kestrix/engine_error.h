#pragma once
#include <jni.h>

#include <exception>

namespace kestrix {

// Reports a failure of a native to Java as java/lang/Exception
// "engine error: <native> failed: <text>", the text being what() of a
// standard exception and "unknown error" for anything else. A java_pending
// failure reports nothing: the virtual machine's exception stays.
void report_engine_error(JNIEnv* env, const char* native, std::exception_ptr failure);

}  // namespace kestrix
