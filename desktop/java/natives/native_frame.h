// The failure frame every native runs its body in, and the road of a
// native's body to the main thread, which owns documents and windows
// (defined with the other shared pieces of the natives in native_support.cpp).
#pragma once

#include <jni.h>

#include <exception>
#include <functional>
#include <string>

class CQuorvelDoc;

namespace natives {

// Throws a new instance of the Java class with the message into the calling
// Java thread, replacing a pending exception; nothing when the class cannot
// be found (its lookup failure is then pending).
void ThrowJava(JNIEnv* env, const char* className, const std::string& message);

// Runs body, giving its result; a std::exception, or anything else thrown,
// becomes a java/lang/Exception with the failure's text ("unknown failure"
// for a throw that is no std::exception) and the zero result. Nothing
// thrown by the program's own code passes out into the virtual machine.
template <class Result, class Body>
Result Guarded(JNIEnv* env, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        ThrowJava(env, "java/lang/Exception", e.what());
    } catch (...) {
        ThrowJava(env, "java/lang/Exception", "unknown failure");
    }
    return Result{};
}

// For the natives that report nothing: runs body, giving its result; any
// failure gives the zero result and leaves no Java exception pending.
template <class Result, class Body>
Result Quiet(JNIEnv* env, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        env->ExceptionClear();
    }
    return Result{};
}

// Runs fn as the main thread: at once when the caller is the main thread,
// else as a call sent to it (served by every main-thread loop and wait)
// or, while the main thread is away in a call into Java (which may wait
// for this very thread), on the caller holding the main thread's part;
// with fn's exception thrown again here. The bridge's calls into Java that
// fn makes on the main thread for a waiting caller are made on the caller
// (Java::CallerScope), where the caller's monitors are its own.
void OnMainThread(const std::function<void()>& fn);

// Runs fn on the main thread with the document of the qz/Model receiver
// (its docPtr handle read on the calling thread); "docPtr is null" when the
// handle names no open document.
void OnDocument(JNIEnv* env, jobject model, const std::function<void(CQuorvelDoc&)>& fn);

}  // namespace natives
