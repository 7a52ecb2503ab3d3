/*
 * Turns a C++ exception that left a native body into what Java sees: the emsg field, a pending
 * Java exception, or both. Each report function rethrows the captured exception so that its catch
 * clauses can sort it by type. An exception already pending in the virtual machine takes
 * precedence and ends the report at once.
 */
#include "kestrix/model_errors.h"

#include <string>

#include "engine/xerr.h"
#include "kestrix/console_trace.h"
#include "kestrix/engine_error.h"
#include "kestrix/java_pending.h"
#include "kestrix/jni_throw.h"

namespace kestrix {

namespace {

void set_emsg(JNIEnv* env, jobject self, const std::string& text) { ModelFields(env, self).set_emsg(text); }

std::string parse_message(const xerr_parse& e) {
    return "Token at offset " + std::to_string(e.start) + " length " + std::to_string(e.length) + ": " +
           e.message;
}

// A run failure of the kind named in the traces ("xerr" or "exception").
void throw_run_failure(JNIEnv* env, jobject self, const char* kind, const std::string& text,
                       const std::string& java_text) {
    // emsg is set before the throw, because looking up the field and creating the string are not
    // allowed once an exception is pending.
    set_emsg(env, self, text);
    const std::string trace = std::string("Java_Kestrix_Model_run: catching ") + kind + ", env->ThrowNew ";
    trace_line(trace + "begin");
    throw_java(env, "java/lang/Exception", java_text);
    trace_line(trace + "done");
}

}  // namespace

void report_model_failure(JNIEnv* env, jobject self, const char* native, const char* unknown_text,
                          std::exception_ptr failure) {
    if (env->ExceptionCheck()) return;
    try {
        // The clauses are tried in order; java_pending derives from std::exception, so its empty
        // clause has to stay ahead of that one.
        std::rethrow_exception(failure);
    } catch (const java_pending&) {
    } catch (const xerr_parse& e) {
        set_emsg(env, self, parse_message(e));
    } catch (const xerr& e) {
        set_emsg(env, self, e.what());
    } catch (const std::exception& e) {
        // The field is written before report_engine_error makes a Java exception pending.
        set_emsg(env, self, e.what());
        report_engine_error(env, native, std::current_exception());
    } catch (...) {
        set_emsg(env, self, unknown_text);
    }
}

void report_run_failure(JNIEnv* env, jobject self, std::exception_ptr failure) {
    if (env->ExceptionCheck()) return;
    try {
        std::rethrow_exception(failure);
    } catch (const java_pending&) {
    } catch (const xerr& e) {
        throw_run_failure(env, self, "xerr", e.what(), std::string("engine error: Java_Kestrix_Model_run failed:") + e.what());
    } catch (const std::exception& e) {
        throw_run_failure(env, self, "exception", e.what(),
                          std::string("engine error: Java_Kestrix_Model_run failed, catching exception: ") + e.what());
    } catch (...) {
        set_emsg(env, self, "unknown execution error");
    }
}

}  // namespace kestrix
