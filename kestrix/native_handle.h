#pragma once
#include <jni.h>

#include <atomic>
#include <cstdint>

namespace kestrix {

// A long field of a Java object that holds the address of the native object
// the Java object owns, 0 for none. The field id is looked up through the
// class of the first caller and kept for the life of the library.
class handle_field {
public:
    constexpr explicit handle_field(const char* name) : name_(name) {}
    handle_field(const handle_field&) = delete;
    handle_field& operator=(const handle_field&) = delete;

    // Both throw java_pending when the field cannot be found (the virtual
    // machine's NoSuchFieldError then stays pending).
    jlong get(JNIEnv* env, jobject obj);
    void set(JNIEnv* env, jobject obj, jlong value);

private:
    jfieldID id(JNIEnv* env, jobject obj);

    const char* name_;
    std::atomic<jfieldID> id_{nullptr};
};

// The native object of type T behind such a field.
template <class T>
class native_handle {
public:
    constexpr explicit native_handle(const char* field) : field_(field) {}

    // The object, null when the field is 0.
    T* get(JNIEnv* env, jobject obj) {
        return reinterpret_cast<T*>(static_cast<std::intptr_t>(field_.get(env, obj)));
    }

    // Deletes the object, if any, and sets the field to 0 first, so that no
    // later call can reach the deleted object.
    void free(JNIEnv* env, jobject obj) {
        T* object = get(env, obj);
        field_.set(env, obj, 0);
        delete object;
    }

    // The value a Java field keeps for object.
    static jlong address(const T* object) {
        return static_cast<jlong>(reinterpret_cast<std::intptr_t>(object));
    }

private:
    handle_field field_;
};

}  // namespace kestrix
