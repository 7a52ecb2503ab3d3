#pragma once
#include <jni.h>

#include <string>
#include <vector>

namespace kestrix {

// A new Java String[] holding a new string for each text, in order; the
// local reference of each element is dropped once it is stored. Throws
// java_pending when the virtual machine refuses the array or a string.
jobjectArray string_array(JNIEnv* env, const std::vector<std::string>& texts);

}  // namespace kestrix
