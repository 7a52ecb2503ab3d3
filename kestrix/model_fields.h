#pragma once
#include <jni.h>

#include <memory>
#include <string>

#include "desktop/java/local_ref.h"

namespace kestrix {

class ModelInstance;
class ProxyModelClient;
class RunResults;

// The fields of one Kestrix/Model object: the handles "mptr" (the compiled
// model), "dptr" (the last run's results) and "pmc" (the dataset proxy), and
// the last error message "emsg". Fields are looked up through the object's
// own class at every access; a missing field throws java_pending (the
// virtual machine's NoSuchFieldError stays pending).
class ModelFields {
public:
    static const char* const model_field;    // "mptr"
    static const char* const results_field;  // "dptr"
    static const char* const proxy_field;    // "pmc"

    ModelFields(JNIEnv* env, jobject self);

    jint handle(const char* field);
    void set_handle(const char* field, jint value);

    // The objects behind the handles: null when the field is 0, handle_error
    // when it holds a handle of no live object of that kind.
    std::shared_ptr<ModelInstance> instance();
    std::shared_ptr<RunResults> results();
    std::shared_ptr<ProxyModelClient> proxy();

    void set_emsg(const std::string& text);
    void clear_emsg();

private:
    jfieldID field(const char* name, const char* signature);
    void store_emsg(jstring text);

    JNIEnv* env;
    jobject self;
    local_ref<jclass> cls;
};

}  // namespace kestrix
