// System.exit from a Java thread, in a child process that hosts the
// machine while its main thread keeps using the program's statics: the
// process ends with the script's code, its buffered output written, and
// without running the static destructors under the main thread.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "desktop/java/bridge.h"
#include "platform/ui/display.h"
#include "tests/desktop/java/frontend_folder.h"
#include "tests/support/platform/scratch_folder.h"

namespace {

constexpr int kScriptCode = 7;
constexpr unsigned kChildLimitSeconds = 60;
constexpr char kBuffered[] = "written before the exit, never flushed by the program";
constexpr char kDestroyed[] = "a static destructor ran\n";

// Says so on standard error when the process's static destructors run.
struct DestructorWitness {
    ~DestructorWitness() { (void)::write(STDERR_FILENO, kDestroyed, std::strlen(kDestroyed)); }
};

// The child: hosts the machine, has a Java thread call System.exit soon,
// and uses a static of the display layer on the main thread until then.
[[noreturn]] void ExitFromJavaWhileMainWorks(const std::string& classPath) {
    static DestructorWitness witness;
    try {
        Java java(classPath);
        JNIEnv* env = java.Env();
        jclass exiter = Java::FindClassOrThrow(env, "qz/Exiter");
        jmethodID exitSoon = Java::GetStaticMethodIDOrThrow(env, exiter, "exitSoon", "(II)V");
        std::fputs(kBuffered, stdout);
        env->CallStaticVoidMethod(exiter, exitSoon, kScriptCode, 100);
        Java::CheckException(env, nullptr);
        for (;;) {
            (void)ui::GetSystemMetrics(ui::kSmCxScreen);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "child failed: %s\n", e.what());
    }
    std::_Exit(1);
}

TEST(JavaExitThreads, SystemExitOnAJavaThreadEndsTheProcessWithItsCodeAndNoStaticDestructors) {
    SKIP_WITHOUT_FRONT_END();
    java_test::FrontEndFolder front;
    platform_test::ScratchFolder out;
    const std::string outPath = out.file("stdout"), errPath = out.file("stderr");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(kChildLimitSeconds);
        if (!std::freopen(outPath.c_str(), "w", stdout) || !std::freopen(errPath.c_str(), "w", stderr)) std::_Exit(2);
        ExitFromJavaWhileMainWorks(front.ClassPath());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string err = platform_test::ReadWholeFile(errPath);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << err;
    EXPECT_EQ(WEXITSTATUS(status), kScriptCode) << err;
    EXPECT_EQ(platform_test::ReadWholeFile(outPath), kBuffered);
    EXPECT_EQ(err.find(kDestroyed), std::string::npos) << err;
    EXPECT_EQ(err.find("ThreadSanitizer"), std::string::npos) << err;
}

}  // namespace
