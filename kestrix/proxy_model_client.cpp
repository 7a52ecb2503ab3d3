/*
 * Serves the engine's dataset requests by calling back into Java. A vector or matrix request is
 * logged, sent to getDataset on the calling thread's own environment, and its array converted to a
 * dataset that the engine then owns. Failures after creation are thrown as xerr, with Java's
 * exception cleared first. The client is held by a global reference from creation to destruction,
 * since a local one would end with the native call that made it.
 */
#include "kestrix/proxy_model_client.h"

#include <cstdint>
#include <stdexcept>

#include "engine/xerr.h"
#include "kestrix/console_trace.h"
#include "kestrix/debug_log.h"
#include "kestrix/java_pending.h"
#include "kestrix/jni_string.h"
#include "desktop/java/local_ref.h"
#include "kestrix/model_dataset.h"

namespace kestrix {

namespace {

// The text of a Java exception (its toString()), which the caller has
// already cleared.
std::string exception_text(JNIEnv* env, jthrowable thrown) {
    local_ref<jclass> cls(env, env->GetObjectClass(thrown));
    jmethodID to_string = env->GetMethodID(cls.get(), "toString", "()Ljava/lang/String;");
    // Without a method id the call is skipped, and the lookup's own pending exception is cleared
    // below.
    local_ref<jstring> text(env, to_string ? static_cast<jstring>(env->CallObjectMethod(thrown, to_string)) : nullptr);
    // toString() is Java code too: it may throw or return null, and either way a fixed text stands
    // in.
    if (env->ExceptionCheck() || !text) {
        env->ExceptionClear();
        return "a Java exception";
    }
    try {
        return from_java(env, text.get());
    } catch (const std::exception&) {
        env->ExceptionClear();
        return "a Java exception";
    }
}

}  // namespace

std::shared_ptr<ProxyModelClient> ProxyModelClient::create(JNIEnv* env, jobject client) {
    local_ref<jclass> interface(env, env->FindClass("Kestrix/ModelClient"));
    if (!interface) throw java_pending();
    // JNI counts null as an instance of every class, so a null client passes this test and gives a
    // proxy without datasets.
    if (!env->IsInstanceOf(client, interface.get())) throw std::invalid_argument("invalid ModelClient");
    jmethodID method = env->GetMethodID(interface.get(), "getDataset", "(Ljava/lang/String;Z)[[D");
    if (!method) throw java_pending();
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK) throw std::runtime_error("GetJavaVM() failed");
    // The global reference also keeps the client's class loaded, and with it the interface that
    // the stored method id belongs to.
    jobject global = client ? env->NewGlobalRef(client) : nullptr;
    if (client && !global) throw std::runtime_error("NewGlobalRef() failed");
    try {
        return std::shared_ptr<ProxyModelClient>(new ProxyModelClient(vm, global, method));
    } catch (...) {
        if (global) env->DeleteGlobalRef(global);
        throw;
    }
}

std::shared_ptr<ProxyModelClient> ProxyModelClient::none() {
    // One shared proxy serves every caller; it holds no Java reference, so it is tied to no thread
    // or virtual machine.
    static const std::shared_ptr<ProxyModelClient> proxy(new ProxyModelClient(nullptr, nullptr, nullptr));
    return proxy;
}

ProxyModelClient::ProxyModelClient(JavaVM* vm_, jobject client_, jmethodID method_)
    : vm(vm_), client(client_), method(method_) {}

ProxyModelClient::~ProxyModelClient() {
    // Released on a Java thread in practice; elsewhere the reference stays.
    JNIEnv* env = nullptr;
    // client is tested first because the proxy from none() has a null vm as well.
    if (client && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_2) == JNI_OK) env->DeleteGlobalRef(client);
}

RCPtr<XYDataset> ProxyModelClient::get_vector(const std::string& name) {
    // dataset returns a bare new object, which the RCPtr takes over at once.
    return RCPtr<XYDataset>(dataset<Dataset1D>(name, false));
}

RCPtr<XYZDataset> ProxyModelClient::get_matrix(const std::string& name) {
    return RCPtr<XYZDataset>(dataset<Dataset2D>(name, true));
}

template <class Dataset>
Dataset* ProxyModelClient::dataset(const std::string& name, bool matrix) {
    const std::string request = request_line(name, matrix);
    log_print(request);
    // not_found does not return, so the lines below can rely on a client, and after the second
    // test on an array.
    if (!client) not_found(name, request);
    JNIEnv* env = environment(name);
    // The wrapper drops the array's local reference even when the conversion throws; a run may ask
    // for many datasets within one native call.
    local_ref<jobjectArray> a(env, fetch(env, name, matrix));
    if (!a) not_found(name, request);
    return new Dataset(column_matrix(env, a.get()));
}

JNIEnv* ProxyModelClient::environment(const std::string& name) const {
    JNIEnv* env = nullptr;
    // A JNIEnv belongs to one thread, so it is looked up for each request and not stored in the
    // proxy.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_2) != JNI_OK)
        throw xerr("dataset " + name + " requested on a thread that is not attached to the Java virtual machine");
    return env;
}

jobjectArray ProxyModelClient::fetch(JNIEnv* env, const std::string& name, bool matrix) const {
    local_ref<jstring> jname(env, to_java(env, name));
    if (!jname) {
        env->ExceptionClear();
        throw xerr("dataset " + name + ": the Java virtual machine refused the name");
    }
    jobject result = env->CallObjectMethod(client, method, jname.get(), jboolean(matrix ? JNI_TRUE : JNI_FALSE));
    // The exception is taken and cleared before anything else, because exception_text calls Java
    // methods, which is not allowed while one is pending.
    if (local_ref<jthrowable> thrown{env, env->ExceptionOccurred()}) {
        env->ExceptionClear();
        if (result) env->DeleteLocalRef(result);
        throw xerr("getDataset(\"" + name + "\") failed: " + exception_text(env, thrown.get()));
    }
    return static_cast<jobjectArray>(result);
}

std::string ProxyModelClient::request_line(const std::string& name, bool matrix) const {
    // The two identities are written whole, as signed 64-bit decimals.
    const long long ref = static_cast<long long>(reinterpret_cast<std::intptr_t>(client));
    const long long id = static_cast<long long>(reinterpret_cast<std::intptr_t>(method));
    return "findMatrix " + name + (matrix ? " matrix " : " vector ") + std::to_string(ref) + " " +
           std::to_string(id) + "\n";
}

void ProxyModelClient::not_found(const std::string& name, const std::string& request) const {
    log_print("dataset not found\n");
    const std::string missing = "findMatrix: dataset \"" + name + "\" not found";
    trace_line(request);
    trace_line(missing);
    // request ends in a line break, so the error text has two lines: the request, then what was
    // missing.
    throw xerr(request + missing);
}

}  // namespace kestrix
