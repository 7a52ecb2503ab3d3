// local_ref: the owner of one JNI local reference, for the natives of the
// desktop program and of the Java-binding library alike.
#pragma once
#include <jni.h>

// Owns a JNI local reference and deletes it at scope exit, so that loops and
// long natives stay within the virtual machine's local-reference capacity.
template <class T>
class local_ref {
public:
    local_ref(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    local_ref(const local_ref&) = delete;
    local_ref& operator=(const local_ref&) = delete;
    ~local_ref() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }
    // Hands the reference to the caller (for a native's return value).
    T release() {
        T r = ref_;
        ref_ = nullptr;
        return r;
    }

private:
    JNIEnv* env_;
    T ref_;
};
