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
#define TEST_JAVA_HOME ""
#define TEST_JAVA_OPTIONS ""
#endif

class FrontEndFolder {
public:
    // The program folder with the archive (the full one by default).
    explicit FrontEndFolder(const char* jar = QZ_JAR) {
        ::setenv("JAVA_HOME", TEST_JAVA_HOME, 0);
        ::setenv("QUORVEL_JAVA_OPTIONS", TEST_JAVA_OPTIONS, 0);
        std::ifstream in(jar, std::ios::binary);
        std::ofstream out(folder.file("qz.jar"), std::ios::binary);
        out << in.rdbuf();
        ::mkdir(folder.file("Java").c_str(), 0700);
    }

    // What the application's start builds: the archive, then the Java folder.
    std::string ClassPath() const { return folder.file("qz.jar") + ":" + folder.file("Java"); }

    platform_test::ScratchFolder folder;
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

}  // namespace java_test

#define SKIP_WITHOUT_FRONT_END() \
    if (!java_test::kHaveFrontEnd) GTEST_SKIP() << "built without the Java front end"
