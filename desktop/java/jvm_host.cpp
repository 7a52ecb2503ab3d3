// The Java virtual machine host: the runtime search, the machine's creation
// with the front end's options and hooks, the home URL, and thread
// attachment. One machine per process, never destroyed.
#include "desktop/java/jvm_host.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "desktop/java/bridge.h"
#include "platform/sys/dynamic_library.h"
#include "platform/sys/program_paths.h"

namespace jvm_host {
namespace {

const char kPrivateRuntime[] = "jre/lib/server/libjvm.so";
const char kJavaHomeRuntime[] = "/lib/server/libjvm.so";
const char* const kInstalledRuntimes[] = {
    "/usr/lib/jvm/java-17-openjdk-amd64/lib/server/libjvm.so",
    "/usr/lib/jvm/java-17-openjdk/lib/server/libjvm.so",
};
const char kEntryPoint[] = "JNI_CreateJavaVM";
const char kInstallMessage[] = "Please install Java Runtime Environment 17 from jdk.java.net.";
const char kToolkitOption[] = "-Dawt.toolkit=sun.awt.windows.MyToolkit";
// Extra options for tests (-Xcheck:jni, module exports), one per word.
const char kOptionsVariable[] = "QUORVEL_JAVA_OPTIONS";

using CreateJavaVM = jint JNICALL(JavaVM**, void**, void*);

// Whether the machine's console text goes to standard error; it is dropped
// unless extra options are set, which only tests do.
std::atomic<bool> forwardConsole{false};

jint JNICALL ConsoleHook(FILE*, const char* format, va_list args) {
    if (forwardConsole.load(std::memory_order_relaxed)) std::vfprintf(stderr, format, args);
    return 0;
}
void JNICALL AbortHook() {}
// System.exit on any Java thread ends here, on one of the machine's threads,
// which would otherwise go on to run the process's static destructors while
// the main thread still uses what they destroy. So the process ends here
// with the code, its logs and output flushed and no destructor run.
void JNICALL ExitHook(jint code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

std::vector<std::string> ExtraOptions() {
    std::vector<std::string> words;
    const char* text = std::getenv(kOptionsVariable);
    if (!text) return words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The process's machine: written once under the lock, then read.
std::mutex hostLock;
std::atomic<JavaVM*> hostedVM{nullptr};

// Detaches, when the thread ends, a thread that CurrentThreadEnv attached.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread attached;

}  // namespace

std::vector<std::string> RuntimeCandidates(const std::string& programFolder, const std::string& javaHome) {
    std::vector<std::string> candidates{programFolder + kPrivateRuntime};
    if (!javaHome.empty()) candidates.push_back(javaHome + kJavaHomeRuntime);
    for (const char* path : kInstalledRuntimes) candidates.push_back(path);
    return candidates;
}

CreatedVM Create(const std::vector<std::string>& candidates, const std::string& classPath) {
    CreatedVM created;
    sys::DynamicLibrary runtime;
    for (const std::string& path : candidates) {
        runtime = sys::DynamicLibrary::Load(path);
        if (runtime) {
            created.runtimePath = path;
            break;
        }
    }
    if (!runtime) throw Java::Exception(kInstallMessage);
    auto* create = runtime.symbolAs<CreateJavaVM>(kEntryPoint);
    if (!create) throw Java::Exception("JNI entry points not found in " + created.runtimePath);
    runtime.release();

    const std::string bootPath = "-Xbootclasspath/a:" + classPath;
    const std::vector<std::string> extra = ExtraOptions();
    std::vector<JavaVMOption> options{
        {const_cast<char*>(bootPath.c_str()), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&ConsoleHook)},
        {const_cast<char*>("abort"), reinterpret_cast<void*>(&AbortHook)},
        {const_cast<char*>("exit"), reinterpret_cast<void*>(&ExitHook)},
        {const_cast<char*>(kToolkitOption), nullptr},
    };
    for (const std::string& word : extra) options.push_back({const_cast<char*>(word.c_str()), nullptr});
    forwardConsole = std::getenv(kOptionsVariable) != nullptr;

    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_2;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;
    const jint result = create(&created.vm, reinterpret_cast<void**>(&created.env), &args);
    if (result != 0) throw Java::Exception("Error " + std::to_string(result) + " creating Java Virtual Machine");
    return created;
}

CreatedVM HostedVM(const std::string& classPath) {
    std::lock_guard<std::mutex> lock(hostLock);
    if (JavaVM* vm = hostedVM.load(std::memory_order_acquire)) {
        CreatedVM existing{vm, CurrentThreadEnv(), {}};
        if (!existing.env) throw Java::Exception("AttachCurrentThread failed");
        return existing;
    }
    const char* javaHome = std::getenv("JAVA_HOME");
    CreatedVM created = Create(RuntimeCandidates(sys::ProgramFolder(), javaHome ? javaHome : ""), classPath);
    hostedVM.store(created.vm, std::memory_order_release);
    return created;
}

std::string HomeUrl(const std::string& classPath) {
    std::string url = "file://" + classPath;
    struct stat attributes;
    if (::stat(classPath.c_str(), &attributes) == 0 && !S_ISDIR(attributes.st_mode)) {
        const size_t slash = url.rfind('/');
        if (slash != std::string::npos) url.erase(slash);
    }
    return url + "/";
}

JNIEnv* CurrentThreadEnv() {
    JavaVM* vm = hostedVM.load(std::memory_order_acquire);
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, JNI_VERSION_1_2);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    if (state != JNI_EDETACHED || vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    attached.vm = vm;
    return static_cast<JNIEnv*>(env);
}

}  // namespace jvm_host

JNIEnv* Java::AttachThread() {
    JNIEnv* env = jvm_host::CurrentThreadEnv();
    if (!env) throw std::runtime_error("AttachCurrentThread failed");
    return env;
}

void Java::CreateVM(const std::string& classPath) {
    const jvm_host::CreatedVM created = jvm_host::HostedVM(classPath);
    javaVM = created.vm;
    env = created.env;
    homeUrl = jvm_host::HomeUrl(classPath);
}
