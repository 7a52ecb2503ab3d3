// The cost of one direct native of the Java bridge, whose body runs on the
// main thread: called on the main thread itself (at once), from a Java
// thread while the main thread waits in its loop (sent there and back), and
// from a Java thread while the main thread is away in a call into Java (the
// caller borrows the main thread's part). The native is the toolkit's
// enableMainWindow with no main window: its body is next to nothing, so the
// time is the road. Each Java-thread case times a batch of calls on that
// thread.
#include <benchmark/benchmark.h>
#include <jni.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "desktop/java/bridge.h"
#include "platform/ui/main_thread_loan.h"
#include "platform/ui/message.h"
#include "platform/ui/message_loop.h"

namespace {

constexpr int kBatch = 2000;

Java& Bridge() {
    static Java* bridge = [] {
        ::setenv("JAVA_HOME", JAVA_NATIVE_BENCH_JDK, 0);
        return new Java(JAVA_NATIVE_BENCH_JAR);
    }();
    return *bridge;
}

// kBatch calls of enableMainWindow(true) on the environment; seconds taken.
double CallBatch(JNIEnv* env) {
    jclass toolkit = env->FindClass("sun/awt/windows/MyToolkit");
    jmethodID enable = env->GetStaticMethodID(toolkit, "enableMainWindow", "(Z)V");
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i) env->CallStaticVoidMethod(toolkit, enable, JNI_TRUE);
    const auto end = std::chrono::steady_clock::now();
    env->DeleteLocalRef(toolkit);
    return std::chrono::duration<double>(end - start).count();
}

void BM_DirectNativeOnTheMainThread(benchmark::State& state) {
    JNIEnv* env = Bridge().Env();
    for (auto _ : state) state.SetIterationTime(CallBatch(env));
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatch);
}

// The calls on a Java thread while the main thread waits for messages in
// its loop, as between the program's commands.
void BM_DirectNativeFromAJavaThread(benchmark::State& state) {
    Bridge();
    ui::MessageLoop& loop = ui::MessageLoop::Main();
    for (auto _ : state) {
        double seconds = 0;
        std::thread script([&] {
            seconds = CallBatch(Java::AttachThread());
            loop.PostQuit(0);
        });
        ui::Message msg;
        while (loop.Get(msg)) {
        }
        script.join();
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatch);
}

// The calls on a Java thread while the main thread is away in Java.
void BM_DirectNativeWhileTheMainThreadIsInJava(benchmark::State& state) {
    Bridge();
    for (auto _ : state) {
        double seconds = 0;
        {
            ui::MainThreadLoan::Away away;
            std::thread script([&] { seconds = CallBatch(Java::AttachThread()); });
            script.join();
        }
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBatch);
}

}  // namespace

BENCHMARK(BM_DirectNativeOnTheMainThread)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectNativeFromAJavaThread)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectNativeWhileTheMainThreadIsInJava)->UseManualTime()->Unit(benchmark::kMillisecond);
