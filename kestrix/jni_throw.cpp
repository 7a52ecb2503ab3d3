/*
 * Raises Java exceptions from native code; a pending one is cleared first because FindClass may
 * not run under it.
 */
#include "kestrix/jni_throw.h"

namespace kestrix {

void throw_java(JNIEnv* env, const char* class_name, const std::string& message) {
    if (env->ExceptionCheck()) env->ExceptionClear();
    jclass cls = env->FindClass(class_name);
    if (!cls) return;
    env->ThrowNew(cls, message.c_str());
    env->DeleteLocalRef(cls);
}

}  // namespace kestrix
