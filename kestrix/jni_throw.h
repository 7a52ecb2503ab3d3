#pragma once
#include <jni.h>

#include <string>

namespace kestrix {

// Makes a new exception of the named Java class (for example
// "java/lang/Exception") pending, replacing one that is pending already.
// When the class cannot be found, the virtual machine's error stays pending.
void throw_java(JNIEnv* env, const char* class_name, const std::string& message);

}  // namespace kestrix
