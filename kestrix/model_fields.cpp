/*
 * Gives native code access to the fields of one Java model object. The int fields hold handles,
 * which the shared handle table resolves to objects of the requested type. The result is a shared
 * pointer, so an object stays alive while a native works with it, even if the field changes
 * meanwhile.
 */
#include "kestrix/model_fields.h"

#include "desktop/java/handle_table.h"
#include "kestrix/java_pending.h"
#include "kestrix/jni_string.h"
#include "kestrix/model_instance.h"
#include "kestrix/model_results.h"
#include "kestrix/proxy_model_client.h"

namespace kestrix {

const char* const ModelFields::model_field = "mptr";
const char* const ModelFields::results_field = "dptr";
const char* const ModelFields::proxy_field = "pmc";

ModelFields::ModelFields(JNIEnv* env_, jobject self_)
    : env(env_), self(self_), cls(env_, env_->GetObjectClass(self_)) {}

jfieldID ModelFields::field(const char* name, const char* signature) {
    // The signature must match the Java declaration exactly: a field of that name with another
    // type counts as missing.
    jfieldID id = env->GetFieldID(cls.get(), name, signature);
    if (!id) throw java_pending();
    return id;
}

jint ModelFields::handle(const char* name) { return env->GetIntField(self, field(name, "I")); }

void ModelFields::set_handle(const char* name, jint value) { env->SetIntField(self, field(name, "I"), value); }

std::shared_ptr<ModelInstance> ModelFields::instance() {
    return handle_table::instance().find<ModelInstance>(handle(model_field));
}

std::shared_ptr<RunResults> ModelFields::results() {
    return handle_table::instance().find<RunResults>(handle(results_field));
}

std::shared_ptr<ProxyModelClient> ModelFields::proxy() {
    return handle_table::instance().find<ProxyModelClient>(handle(proxy_field));
}

void ModelFields::store_emsg(jstring text) {
    env->SetObjectField(self, field("emsg", "Ljava/lang/String;"), text);
}

void ModelFields::set_emsg(const std::string& text) {
    local_ref<jstring> s(env, to_java(env, text));
    if (!s) throw java_pending();
    store_emsg(s.get());
}

// Java then reads null, which differs from the empty string that set_emsg("") stores.
void ModelFields::clear_emsg() { store_emsg(nullptr); }

}  // namespace kestrix
