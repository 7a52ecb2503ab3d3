// Kestrix/Model.createProxyModelClient: the dataset proxy of a Java client.
#include <jni.h>

#include <exception>
#include <stdexcept>

#include "desktop/java/handle_table.h"
#include "kestrix/jni_guard.h"
#include "kestrix/jni_throw.h"
#include "kestrix/model_errors.h"
#include "kestrix/proxy_model_client.h"

using namespace kestrix;

// The proxy is made before it is entered in the handle table, so a client that create refuses
// never takes up a handle.
extern "C" JNIEXPORT jint JNICALL Java_Kestrix_Model_createProxyModelClient(JNIEnv* env, jobject self,
                                                                           jobject client) {
    // Taken outside the lambdas, because inside one __func__ would name the lambda's call
    // operator.
    const char* const native = __func__;
    return guard(
        jint(0), [&] { return jint(handle_table::instance().add(ProxyModelClient::create(env, client))); },
        [&](std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::invalid_argument& e) {
                // A client of the wrong type ends here, with the message "invalid ModelClient"
                // from create.
                throw_java(env, "java/lang/Exception", e.what());
            } catch (...) {
                report_model_failure(env, self, native, "unknown error", std::current_exception());
            }
        });
}
