/*
 * Copies C++ strings into a new Java array, stopping with java_pending at the first JNI call that
 * fails.
 */
#include "kestrix/string_array.h"

#include "kestrix/java_pending.h"
#include "kestrix/jni_string.h"
#include "desktop/java/local_ref.h"

namespace kestrix {

jobjectArray string_array(JNIEnv* env, const std::vector<std::string>& texts) {
    local_ref<jclass> string_class(env, env->FindClass("java/lang/String"));
    if (!string_class) throw java_pending();
    local_ref<jobjectArray> array(env, env->NewObjectArray(jsize(texts.size()), string_class.get(), nullptr));
    if (!array) throw java_pending();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Scoped to one pass, so a long list holds one element reference at a time.
        local_ref<jstring> element(env, to_java(env, texts[i]));
        if (!element) throw java_pending();
        env->SetObjectArrayElement(array.get(), jsize(i), element.get());
        if (env->ExceptionCheck()) throw java_pending();
    }
    // Hands the reference to the caller, which the wrapper would otherwise delete.
    return array.release();
}

}  // namespace kestrix
