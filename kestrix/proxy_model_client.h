#pragma once
#include <jni.h>

#include <memory>
#include <string>

#include "engine/dataset.h"

namespace kestrix {

// The ModelClient of the models of one Kestrix/Model object: asks the Java
// Kestrix/ModelClient for each dataset by calling its getDataset(name,
// matrix) and turns the double[][] it returns into a Dataset1D or Dataset2D.
// Every request uses the JNI environment of the thread that makes it, so a
// run, a flow calculation or a nullcline calculation may come from any
// attached thread. A request that Java cannot satisfy throws xerr, which ends
// the engine operation that asked.
class ProxyModelClient : public ModelClient {
public:
    // A proxy of client (which may be null: no datasets at all); throws
    // std::invalid_argument "invalid ModelClient" when client does not
    // implement Kestrix/ModelClient, java_pending when a JNI call fails.
    static std::shared_ptr<ProxyModelClient> create(JNIEnv* env, jobject client);
    // The proxy for models compiled without one: every request fails as not
    // found.
    static std::shared_ptr<ProxyModelClient> none();

    // Releases the global reference to the Java client.
    ~ProxyModelClient() override;
    ProxyModelClient(const ProxyModelClient&) = delete;
    ProxyModelClient& operator=(const ProxyModelClient&) = delete;

    RCPtr<XYDataset> get_vector(const std::string& name) override;
    RCPtr<XYZDataset> get_matrix(const std::string& name) override;

private:
    ProxyModelClient(JavaVM* vm, jobject client, jmethodID method);

    // The calling thread's environment; xerr when it has none.
    JNIEnv* environment(const std::string& name) const;
    // getDataset's array for name (a local reference), or null when there is
    // no client or Java has none. xerr with the Java exception's text when
    // getDataset throws.
    jobjectArray fetch(JNIEnv* env, const std::string& name, bool matrix) const;
    // The request's log line, "findMatrix <name> <kind> <client> <method>\n".
    std::string request_line(const std::string& name, bool matrix) const;
    // Logs and throws the not-found error of a request.
    [[noreturn]] void not_found(const std::string& name, const std::string& request) const;
    template <class Dataset>
    Dataset* dataset(const std::string& name, bool matrix);

    JavaVM* vm;
    jobject client;  // global reference; null for none
    jmethodID method;
};

}  // namespace kestrix
