// A temporary program folder holding the stand-in front end (qz.jar and an
// empty Java folder), the test environment of the virtual machine, and JNI
// helpers that reach the stand-in's switchboard.
#pragma once

#include <jni.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "desktop/java/bridge.h"
#include "desktop/java/jvm_host.h"
#include "tests/support/platform/scratch_folder.h"

namespace java_test {

#ifdef QZ_JAR
constexpr bool kHaveFrontEnd = true;
#else
constexpr bool kHaveFrontEnd = false;
#define QZ_JAR ""
#define QZ_LACKING_CMD_JAR ""
#define VIEWER_JAR ""
#define TEST_JAVA_HOME ""
#define TEST_JAVA_OPTIONS ""
#endif

class FrontEndFolder {
public:
    // The program folder with the archive (the full one by default), and
    // with the viewer's archive in its Java folder when asked.
    explicit FrontEndFolder(const char* jar = QZ_JAR, bool viewer = false) : viewer_(viewer) {
        ::setenv("JAVA_HOME", TEST_JAVA_HOME, 0);
        ::setenv("QUORVEL_JAVA_OPTIONS", TEST_JAVA_OPTIONS, 0);
        Copy(jar, folder.file("qz.jar"));
        ::mkdir(folder.file("Java").c_str(), 0700);
        if (viewer) Copy(VIEWER_JAR, folder.file("Java/viewer.jar"));
    }

    // What the application's start builds: the archive, the Java folder,
    // then each archive in it.
    std::string ClassPath() const {
        std::string path = folder.file("qz.jar") + ":" + folder.file("Java");
        if (viewer_) path += ":" + folder.file("Java/viewer.jar");
        return path;
    }

    platform_test::ScratchFolder folder;

private:
    static void Copy(const char* from, const std::string& to) {
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(to, std::ios::binary);
        out << in.rdbuf();
    }

    bool viewer_;
};

// The stand-in's switch (null clears it), set through JNI.
inline void SetSwitch(JNIEnv* env, const char* key, const char* value) {
    jclass stub = Java::FindClassOrThrow(env, "qz/Stub");
    jmethodID set = Java::GetStaticMethodIDOrThrow(env, stub, "set", "(Ljava/lang/String;Ljava/lang/String;)V");
    jstring k = env->NewStringUTF(key);
    jstring v = value ? env->NewStringUTF(value) : nullptr;
    env->CallStaticVoidMethod(stub, set, k, v);
    const bool thrown = env->ExceptionCheck();
    env->DeleteLocalRef(k);
    if (v) env->DeleteLocalRef(v);
    env->DeleteLocalRef(stub);
    if (thrown) Java::CheckException(env, nullptr);
}

// The calls the stand-in recorded since the last look, one a line.
inline std::string TakeCalls(JNIEnv* env) {
    jclass stub = Java::FindClassOrThrow(env, "qz/Stub");
    jmethodID take = Java::GetStaticMethodIDOrThrow(env, stub, "takeCalls", "()Ljava/lang/String;");
    jstring text = static_cast<jstring>(env->CallStaticObjectMethod(stub, take));
    Java::CheckException(env, nullptr);
    env->DeleteLocalRef(stub);
    std::string calls = Java::JStringToString(env, text);
    env->DeleteLocalRef(text);
    return calls;
}

// The pending Java exception as "class: message" (cleared), or "none".
inline std::string Thrown(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return "none";
    env->ExceptionClear();
    jclass cls = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    std::string result = env->ExceptionCheck() ? "toString failed" : Java::JStringToString(env, text);
    env->ExceptionClear();
    env->DeleteLocalRef(text);
    env->DeleteLocalRef(cls);
    env->DeleteLocalRef(thrown);
    return result;
}

}  // namespace java_test

#define SKIP_WITHOUT_FRONT_END() \
    if (!java_test::kHaveFrontEnd) GTEST_SKIP() << "built without the Java front end"
