// The failure frame's Java exceptions, and the road of a native's body to
// the main thread.
#include "desktop/java/natives/native_frame.h"

#include <stdexcept>

#include "desktop/java/bridge.h"
#include "platform/ui/main_thread_loan.h"

namespace natives {

void ThrowJava(JNIEnv* env, const char* className, const std::string& message) {
    env->ExceptionClear();
    jclass cls = env->FindClass(className);
    if (!cls) return;
    env->ThrowNew(cls, message.c_str());
    env->DeleteLocalRef(cls);
}

void OnMainThread(const std::function<void()>& fn) {
    if (!ui::MainThreadLoan::RunOnMain(fn)) throw std::runtime_error("the main thread has ended");
}

void OnDocument(JNIEnv* env, jobject model, const std::function<void(CQuorvelDoc&)>& fn) {
    const std::int32_t handle = Java::DocHandleOf(env, model);
    OnMainThread([&] { fn(Java::DocumentOf(handle)); });
}

}  // namespace natives
