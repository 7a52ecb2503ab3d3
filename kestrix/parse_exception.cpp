/*
 * Turns the engine's parse error into a pending Java exception that carries the place of the
 * error. Classes and constructors are looked up first, then the token and the message are built,
 * and the throw comes last. Each step returns at once on null, because hardly any JNI call is
 * allowed while an exception is pending.
 */
#include "kestrix/parse_exception.h"

#include "engine/xerr.h"
#include "kestrix/jni_string.h"
#include "desktop/java/local_ref.h"

namespace kestrix {

void throw_parse_exception(JNIEnv* env, const std::string& text, const xerr_parse& e) {
    // An exception left from earlier would make the lookups below illegal, so it gives way to the
    // parse error.
    if (env->ExceptionCheck()) env->ExceptionClear();
    local_ref<jclass> token_class(env, env->FindClass("Kestrix/Token"));
    if (!token_class) return;
    jmethodID token_init = env->GetMethodID(token_class.get(), "<init>", "(Ljava/lang/String;II)V");
    if (!token_init) return;
    local_ref<jclass> exception_class(env, env->FindClass("Kestrix/ParseException"));
    if (!exception_class) return;
    jmethodID exception_init =
        env->GetMethodID(exception_class.get(), "<init>", "(Ljava/lang/String;LKestrix/Token;)V");
    if (!exception_init) return;

    local_ref<jstring> jtext(env, to_java(env, text));
    if (!jtext) return;
    local_ref<jobject> token(env, env->NewObject(token_class.get(), token_init, jtext.get(),
                                                 jint(e.start), jint(e.length)));
    if (!token) return;
    local_ref<jstring> message(env, to_java(env, e.message));
    if (!message) return;
    local_ref<jobject> exception(env, env->NewObject(exception_class.get(), exception_init,
                                                     message.get(), token.get()));
    if (!exception) return;
    env->Throw(static_cast<jthrowable>(exception.get()));
}

}  // namespace kestrix
