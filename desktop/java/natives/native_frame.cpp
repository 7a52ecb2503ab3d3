// The failure frame's Java exceptions, and the road of a native's body to
// the main thread.
#include "desktop/java/natives/native_frame.h"

#include <stdexcept>

#include "desktop/java/bridge.h"
#include "platform/ui/message_loop.h"

namespace natives {

void ThrowJava(JNIEnv* env, const char* className, const std::string& message) {
    env->ExceptionClear();
    jclass cls = env->FindClass(className);
    if (!cls) return;
    env->ThrowNew(cls, message.c_str());
    env->DeleteLocalRef(cls);
}

void OnMainThread(const std::function<void()>& fn) {
    if (ui::MessageLoop::IsMainThread()) return fn();
    bool ran = false;
    ui::MessageLoop::Main().Invoke([&]() -> intptr_t {
        ran = true;
        fn();
        return 0;
    });
    if (!ran) throw std::runtime_error("the main thread has ended");
}

void OnDocument(JNIEnv* env, jobject model, const std::function<void(CQuorvelDoc&)>& fn) {
    const std::int32_t handle = Java::DocHandleOf(env, model);
    OnMainThread([&] { fn(Java::DocumentOf(handle)); });
}

}  // namespace natives
