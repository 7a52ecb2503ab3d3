#include <jni.h>

#include "engine/builtin.h"
#include "engine/model.h"
#include "kestrix/debug_log.h"

// Runs once, when the virtual machine loads the library and before any
// native: opens the debug log and creates the engine's method list and
// builtin table, so that the first model or expression finds them. Nothing
// here may stop the library from loading.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) {
    try {
        kestrix::open_debug_log();
    } catch (...) {
    }
    try {
        model::iml();
    } catch (...) {
    }
    try {
        bftable();
    } catch (...) {
    }
    return JNI_VERSION_1_2;
}
