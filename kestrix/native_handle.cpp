#include "kestrix/native_handle.h"

#include "kestrix/java_pending.h"
#include "desktop/java/local_ref.h"

namespace kestrix {

jfieldID handle_field::id(JNIEnv* env, jobject obj) {
    jfieldID found = id_.load(std::memory_order_acquire);
    if (found) return found;
    // Threads that race here look up the same id; the last store wins.
    local_ref<jclass> cls(env, env->GetObjectClass(obj));
    found = env->GetFieldID(cls.get(), name_, "J");
    if (!found) throw java_pending();
    id_.store(found, std::memory_order_release);
    return found;
}

jlong handle_field::get(JNIEnv* env, jobject obj) { return env->GetLongField(obj, id(env, obj)); }

void handle_field::set(JNIEnv* env, jobject obj, jlong value) { env->SetLongField(obj, id(env, obj), value); }

}  // namespace kestrix
