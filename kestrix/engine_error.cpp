/*
 * Sorts a captured exception by type and turns it into a single Java exception.
 */
#include "kestrix/engine_error.h"

#include <string>

#include "kestrix/java_pending.h"
#include "kestrix/jni_throw.h"

namespace kestrix {

void report_engine_error(JNIEnv* env, const char* native, std::exception_ptr failure) {
    std::string text;
    try {
        // Rethrowing makes the type visible to the handlers; java_pending comes first, ahead of
        // the general ones.
        std::rethrow_exception(failure);
    } catch (const java_pending&) {
        return;
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "unknown error";
    }
    throw_java(env, "java/lang/Exception", std::string("engine error: ") + native + " failed: " + text);
}

}  // namespace kestrix
