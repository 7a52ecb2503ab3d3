#pragma once
#include <jni.h>

#include <string>

namespace kestrix {

// The string's modified UTF-8 bytes; a null string gives "". Throws
// std::runtime_error "GetStringUTFChars() failed" when the virtual machine
// refuses the characters.
std::string from_java(JNIEnv* env, jstring s);

// A new Java string of modified UTF-8 text; null when the virtual machine
// refuses (its exception is then pending).
jstring to_java(JNIEnv* env, const std::string& text);

}  // namespace kestrix
