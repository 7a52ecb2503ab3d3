// The JNI access layer: the wrappers that turn a JNI failure or a pending
// Java exception into Java::Exception, the string conversions, and the
// handles of global references. Outside a native frame nothing deletes local
// references for us, so every local one is deleted as soon as it is used.
#include <cstdarg>
#include <exception>
#include <optional>

#include "desktop/java/bridge.h"
#include "desktop/java/jvm_host.h"
#include "platform/ui/main_thread_loan.h"
#include "platform/ui/message_loop.h"

namespace {

// Deletes a local reference when the scope ends.
class LocalRef {
public:
    LocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return ref_; }

private:
    JNIEnv* env_;
    jobject ref_;
};

// The throwable's toString() text, or "unknown exception".
std::string ThrowableText(JNIEnv* env, jthrowable thrown, jclass cls) {
    std::string message = "unknown exception";
    jmethodID toString = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    if (!toString) return message;
    LocalRef text(env, env->CallObjectMethod(thrown, toString));
    if (env->ExceptionCheck() || !text.get()) return message;
    const char* chars = env->GetStringUTFChars(static_cast<jstring>(text.get()), nullptr);
    if (chars) {
        message = chars;
        env->ReleaseStringUTFChars(static_cast<jstring>(text.get()), chars);
    }
    return message;
}

// The last copy of a handle deletes its global reference with the
// environment of the thread that lets go.
void DeleteGlobal(void* ref) {
    if (JNIEnv* env = jvm_host::CurrentThreadEnv()) env->DeleteGlobalRef(static_cast<jobject>(ref));
}

// An object method's result as a handle (empty for null), or the pending
// exception.
GlobalRef CallObjectV(JNIEnv* env, jobject object, jmethodID method, va_list args) {
    jobject result = env->CallObjectMethodV(object, method, args);
    Java::CheckException(env, nullptr);
    return Java::NewRef(env, result);
}

thread_local Java::CallerScope* callerScope = nullptr;

// Makes a call into Java that the bridge makes as the main thread: with own
// (the environment of the thread doing the main thread's work), or, while
// that thread runs a native's body for a caller that waits for it, on the
// caller with its environment (Java::CallerScope). Java code may wait for a
// thread that needs the main thread, and class look-ups may run static
// initialisers that do. Made here, the call is one where the main thread
// serves no sends: its part is lent meanwhile. Made on the caller, the main
// thread serves the sends made to it while it waits, so it keeps its part
// (one thread at a time does its work) and is only marked Waiting. Either
// way a synchronous native would wait for the main thread, which waits for
// the call: refused.
template <class Call>
auto IntoJava(JNIEnv* own, Call&& call) -> decltype(call(own)) {
    ui::MessageLoop* caller = Java::CallerScope::Current();
    if (!caller) {
        ui::MainThreadLoan::Away away;
        return call(own);
    }
    ui::MainThreadLoan::Waiting waiting;
    std::optional<decltype(call(own))> result;
    Java::CallOnThread(*caller, Java::kSyncWhileMainInJava, [&](JNIEnv* env) { result.emplace(call(env)); });
    return std::move(*result);
}

}  // namespace

void Java::CallOnThread(ui::MessageLoop& thread, const char* refusal, const std::function<void(JNIEnv*)>& call) {
    bool ran = false;
    std::exception_ptr failure;
    thread.Invoke([&]() -> intptr_t {
        SyncRefusal refuse(refusal);
        ran = true;
        try {
            call(AttachThread());
        } catch (...) {
            failure = std::current_exception();
        }
        return 0;
    });
    if (failure) std::rethrow_exception(failure);
    if (!ran) throw Exception("the calling thread has ended");
}

Java::CallerScope::CallerScope(std::shared_ptr<ui::MessageLoop> caller)
    : caller_(std::move(caller)), before_(callerScope) {
    callerScope = this;
}

Java::CallerScope::~CallerScope() { callerScope = before_; }

ui::MessageLoop* Java::CallerScope::Current() {
    if (!callerScope || !callerScope->caller_ || callerScope->caller_->IsCurrent()) return nullptr;
    return callerScope->caller_.get();
}

void Java::CheckException(JNIEnv* env, const char* failure) {
    jthrowable thrown = env->ExceptionOccurred();
    if (thrown) {
        LocalRef thrownRef(env, thrown);
        env->ExceptionClear();
        std::string message;
        {
            LocalRef cls(env, env->GetObjectClass(thrown));
            jmethodID print = env->GetMethodID(static_cast<jclass>(cls.get()), "printStackTrace", "()V");
            if (print) env->CallVoidMethod(thrown, print);
            env->ExceptionClear();
            message = ThrowableText(env, thrown, static_cast<jclass>(cls.get()));
        }
        env->ExceptionClear();
        throw Exception(message);
    }
    if (failure) throw Exception(failure);
}

GlobalRef Java::NewRef(JNIEnv* env, jobject local) {
    if (!local) return GlobalRef();
    jobject global = env->NewGlobalRef(local);
    env->DeleteLocalRef(local);
    CheckException(env, global ? nullptr : "NewGlobalRef() failed");
    return GlobalRef(global, DeleteGlobal);
}

// --- static wrappers

jclass Java::FindClassOrThrow(JNIEnv* env, const char* name) {
    jclass cls = env->FindClass(name);
    CheckException(env, cls ? nullptr : "FindClass() failed");
    return cls;
}

jfieldID Java::GetFieldIDOrThrow(JNIEnv* env, jclass cls, const char* name, const char* sig) {
    jfieldID id = env->GetFieldID(cls, name, sig);
    CheckException(env, id ? nullptr : "GetFieldID() failed");
    return id;
}

jmethodID Java::GetMethodIDOrThrow(JNIEnv* env, jclass cls, const char* name, const char* sig) {
    jmethodID id = env->GetMethodID(cls, name, sig);
    CheckException(env, id ? nullptr : "GetMethodID() failed");
    return id;
}

jmethodID Java::GetStaticMethodIDOrThrow(JNIEnv* env, jclass cls, const char* name, const char* sig) {
    jmethodID id = env->GetStaticMethodID(cls, name, sig);
    CheckException(env, id ? nullptr : "GetStaticMethodID() failed");
    return id;
}

jobject Java::NewObjectOrThrow(JNIEnv* env, jclass cls, jmethodID ctor, ...) {
    va_list args;
    va_start(args, ctor);
    jobject object = env->NewObjectV(cls, ctor, args);
    va_end(args);
    CheckException(env, object ? nullptr : "NewObjectV() failed");
    return object;
}

jstring Java::StringToJString(JNIEnv* env, const std::string& text) {
    jstring string = env->NewStringUTF(text.c_str());
    CheckException(env, string ? nullptr : "NewStringUTF() failed");
    return string;
}

std::string Java::JStringToString(JNIEnv* env, jstring text) {
    if (!text) return std::string();
    const jsize length = env->GetStringUTFLength(text);
    const char* chars = env->GetStringUTFChars(text, nullptr);
    CheckException(env, chars ? nullptr : "GetStringUTFChars() failed");
    std::string result(chars, static_cast<size_t>(length));
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

std::string Java::JBytesToString(JNIEnv* env, jbyteArray bytes) {
    if (!bytes) return std::string();
    const jsize length = env->GetArrayLength(bytes);
    jbyte* elements = env->GetByteArrayElements(bytes, nullptr);
    CheckException(env, elements ? nullptr : "GetByteArrayElements() failed");
    std::string result(reinterpret_cast<const char*>(elements), static_cast<size_t>(length));
    env->ReleaseByteArrayElements(bytes, elements, JNI_ABORT);
    return result;
}

Java::MainEnv::operator JNIEnv*() const { return ui::MainThreadLoan::Borrowing() ? AttachThread() : main_; }

// --- member wrappers
// The wrappers whose JNI call may run Java code (constructors, methods,
// class initialisers) go through IntoJava; the others only touch the
// machine's data.

GlobalRef Java::FindClass(const char* name) {
    return IntoJava(env, [&](JNIEnv* e) { return NewRef(e, FindClassOrThrow(e, name)); });
}

jfieldID Java::GetFieldID(GlobalRef cls, const char* name, const char* sig) {
    return IntoJava(env, [&](JNIEnv* e) { return GetFieldIDOrThrow(e, static_cast<jclass>(cls.get()), name, sig); });
}

jmethodID Java::GetMethodID(GlobalRef cls, const char* name, const char* sig) {
    return IntoJava(env, [&](JNIEnv* e) { return GetMethodIDOrThrow(e, static_cast<jclass>(cls.get()), name, sig); });
}

jmethodID Java::GetStaticMethodID(GlobalRef cls, const char* name, const char* sig) {
    return IntoJava(env,
                    [&](JNIEnv* e) { return GetStaticMethodIDOrThrow(e, static_cast<jclass>(cls.get()), name, sig); });
}

// The variadic wrappers hand their va_list to the call, which reads it
// while this frame waits for it, whichever thread makes it.
GlobalRef Java::NewObject(GlobalRef cls, jmethodID ctor, ...) {
    va_list args;
    va_start(args, ctor);
    GlobalRef made = IntoJava(env, [&](JNIEnv* e) {
        jobject object = e->NewObjectV(static_cast<jclass>(cls.get()), ctor, args);
        CheckException(e, object ? nullptr : "NewObject() failed");
        return NewRef(e, object);
    });
    va_end(args);
    return made;
}

GlobalRef Java::GetObjectField(GlobalRef object, jfieldID field) {
    jobject value = env->GetObjectField(static_cast<jobject>(object.get()), field);
    CheckException(env, nullptr);
    return NewRef(env, value);
}

void Java::CallVoidMethod(GlobalRef object, jmethodID method, ...) {
    va_list args;
    va_start(args, method);
    IntoJava(env, [&](JNIEnv* e) {
        e->CallVoidMethodV(static_cast<jobject>(object.get()), method, args);
        CheckException(e, nullptr);
        return 0;
    });
    va_end(args);
}

bool Java::CallBooleanMethod(GlobalRef object, jmethodID method, ...) {
    va_list args;
    va_start(args, method);
    const bool result = IntoJava(env, [&](JNIEnv* e) {
        const jboolean value = e->CallBooleanMethodV(static_cast<jobject>(object.get()), method, args);
        CheckException(e, nullptr);
        return value == 1;
    });
    va_end(args);
    return result;
}

GlobalRef Java::CallObjectMethod(GlobalRef object, jmethodID method, ...) {
    va_list args;
    va_start(args, method);
    GlobalRef handle =
        IntoJava(env, [&](JNIEnv* e) { return CallObjectV(e, static_cast<jobject>(object.get()), method, args); });
    va_end(args);
    return handle;
}

GlobalRef Java::CallStringMethod(GlobalRef object, jmethodID method, ...) {
    va_list args;
    va_start(args, method);
    GlobalRef handle =
        IntoJava(env, [&](JNIEnv* e) { return CallObjectV(e, static_cast<jobject>(object.get()), method, args); });
    va_end(args);
    return handle;
}

GlobalRef Java::CallByteArrayMethod(GlobalRef object, jmethodID method, ...) {
    va_list args;
    va_start(args, method);
    GlobalRef handle =
        IntoJava(env, [&](JNIEnv* e) { return CallObjectV(e, static_cast<jobject>(object.get()), method, args); });
    va_end(args);
    return handle;
}

GlobalRef Java::CallStaticObjectMethod(GlobalRef cls, jmethodID method, ...) {
    va_list args;
    va_start(args, method);
    GlobalRef handle = IntoJava(env, [&](JNIEnv* e) {
        jobject result = e->CallStaticObjectMethodV(static_cast<jclass>(cls.get()), method, args);
        CheckException(e, nullptr);
        return NewRef(e, result);
    });
    va_end(args);
    return handle;
}

GlobalRef Java::NewString(const std::string& text) { return NewRef(env, StringToJString(env, text)); }

GlobalRef Java::NewByteArray(const std::string& bytes) {
    const jsize length = static_cast<jsize>(bytes.size());
    jbyteArray array = env->NewByteArray(length);
    CheckException(env, array ? nullptr : "NewByteArray() failed");
    GlobalRef handle = NewRef(env, array);
    env->SetByteArrayRegion(static_cast<jbyteArray>(handle.get()), 0, length,
                            reinterpret_cast<const jbyte*>(bytes.data()));
    CheckException(env, nullptr);
    return handle;
}

bool Java::IsAssignableFrom(GlobalRef cls, GlobalRef target) {
    return env->IsAssignableFrom(static_cast<jclass>(cls.get()), static_cast<jclass>(target.get())) == 1;
}

void Java::RegisterNative(GlobalRef cls, const char* name, const char* sig, void* function) {
    JNINativeMethod method{const_cast<char*>(name), const_cast<char*>(sig), function};
    const jint result = env->RegisterNatives(static_cast<jclass>(cls.get()), &method, 1);
    CheckException(env, result == 0 ? nullptr : "RegisterNatives() failed");
}
