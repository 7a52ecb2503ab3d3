/*
 * Copies text between Java strings and std::string; from_java hands the virtual machine's
 * characters back before it returns, so its result does not depend on the jstring.
 */
#include "kestrix/jni_string.h"

#include <stdexcept>

namespace kestrix {

std::string from_java(JNIEnv* env, jstring s) {
    if (!s) return std::string();
    jsize length = env->GetStringUTFLength(s);
    const char* chars = env->GetStringUTFChars(s, nullptr);
    if (!chars) throw std::runtime_error("GetStringUTFChars() failed");
    std::string text(chars, static_cast<std::size_t>(length));
    env->ReleaseStringUTFChars(s, chars);
    return text;
}

jstring to_java(JNIEnv* env, const std::string& text) { return env->NewStringUTF(text.c_str()); }

}  // namespace kestrix
