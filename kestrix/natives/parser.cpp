// Natives of Kestrix/Parser: single expressions without a model.
#include <jni.h>

#include <exception>
#include <memory>
#include <string>

#include "engine/enode.h"
#include "engine/parser.h"
#include "engine/xerr.h"
#include "kestrix/engine_error.h"
#include "kestrix/java_pending.h"
#include "kestrix/jni_guard.h"
#include "kestrix/jni_string.h"
#include "desktop/java/local_ref.h"
#include "kestrix/parse_exception.h"

using namespace kestrix;

namespace {

// A parse error becomes Kestrix/ParseException located in text; anything
// else is an engine error of the native.
void report_parser_failure(JNIEnv* env, const char* native, const std::string& text,
                           std::exception_ptr failure) {
    // Rethrowing is the way to sort a failure held in an exception_ptr by its type.
    try {
        std::rethrow_exception(failure);
    } catch (const xerr_parse& e) {
        throw_parse_exception(env, text, e);
    } catch (...) {
        report_engine_error(env, native, std::current_exception());
    }
}

// One Kestrix/Token per reference, each over the caller's own string.
jobjectArray token_array(JNIEnv* env, jstring text, const inode_list& refs) {
    local_ref<jclass> token_class(env, env->FindClass("Kestrix/Token"));
    if (!token_class) throw java_pending();
    jmethodID init = env->GetMethodID(token_class.get(), "<init>", "(Ljava/lang/String;II)V");
    if (!init) throw java_pending();
    local_ref<jobjectArray> tokens(env, env->NewObjectArray(jsize(refs.size()), token_class.get(), nullptr));
    if (!tokens) throw java_pending();
    // Each token's local reference is dropped at the end of its pass, the array keeping the token
    // alive, so an expression with many references does not fill the thread's local reference
    // table.
    for (std::size_t i = 0; i < refs.size(); ++i) {
        local_ref<jobject> t(env, env->NewObject(token_class.get(), init, text, jint(refs[i]->start),
                                                 jint(refs[i]->length)));
        if (!t) throw java_pending();
        env->SetObjectArrayElement(tokens.get(), jsize(i), t.get());
        // A failed store leaves a Java exception pending, and with one pending the next NewObject
        // must not be called.
        if (env->ExceptionCheck()) throw java_pending();
    }
    // The wrapper gives up the reference here; otherwise its destructor would delete the array
    // that goes back to Java.
    return tokens.release();
}

}  // namespace

extern "C" JNIEXPORT jdouble JNICALL Java_Kestrix_Parser_evaluate(JNIEnv* env, jclass, jstring jtext) {
    const char* const native = __func__;
    // Declared outside the guard so that the failure handler can locate a parse error in it. It is
    // still empty when from_java itself fails.
    std::string text;
    return guard(
        jdouble(0.0),
        [&] {
            text = from_java(env, jtext);
            // The parsed tree is a temporary that lasts to the end of this statement, so it
            // outlives eval().
            return jdouble(parser::parse_one_expression(text)->eval());
        },
        [&](std::exception_ptr e) { report_parser_failure(env, native, text, e); });
}

extern "C" JNIEXPORT jobjectArray JNICALL Java_Kestrix_Parser_parse(JNIEnv* env, jclass, jstring jtext) {
    const char* const native = __func__;
    std::string text;
    return guard(
        jobjectArray(nullptr),
        [&] {
            text = from_java(env, jtext);
            // The tree must stay in scope until token_array returns, since that reads the start
            // and length of the nodes symrefs has listed.
            std::unique_ptr<enode> tree = parser::parse_one_expression(text);
            inode_list refs;
            tree->symrefs(refs);
            return token_array(env, jtext, refs);
        },
        [&](std::exception_ptr e) { report_parser_failure(env, native, text, e); });
}

extern "C" JNIEXPORT jboolean JNICALL Java_Kestrix_Parser_reserved(JNIEnv* env, jclass, jstring jword) {
    const char* const native = __func__;
    // No text is kept for the handler here: a word is looked up, not parsed, so there is no error
    // position to report.
    return engine_native(env, native, jboolean(JNI_FALSE),
                         [&] { return jboolean(parser::is_reserved_word(from_java(env, jword)) ? JNI_TRUE : JNI_FALSE); });
}
