#pragma once
// Intrusive reference counting for objects that several owners share
// (datasets, reaction sides, runs). The count is atomic, so holders on
// different threads may take and drop references to one object; the object
// itself is not guarded.

#include <atomic>

class RCObj {
public:
    RCObj() : count(0) {}
    RCObj(const RCObj&) : count(0) {}
    RCObj& operator=(const RCObj&) { return *this; }
    virtual ~RCObj() {}

    std::atomic<int> count;
};

template <class T>
class RCPtr {
public:
    RCPtr() : object(nullptr), pointer(nullptr) {}
    RCPtr(T* p) : object(p), pointer(p) { acquire(); }
    RCPtr(const RCPtr& o) : object(o.object), pointer(o.pointer) { acquire(); }
    template <class U>
    RCPtr(const RCPtr<U>& o) : object(o.object), pointer(o.pointer) { acquire(); }
    ~RCPtr() { release(); }

    RCPtr& operator=(const RCPtr& o) { return assign(o.object, o.pointer); }
    template <class U>
    RCPtr& operator=(const RCPtr<U>& o) { return assign(o.object, o.pointer); }

    T* get() const { return pointer; }
    T* operator->() const { return pointer; }
    T& operator*() const { return *pointer; }
    explicit operator bool() const { return pointer != nullptr; }

    RCObj* object;
    T* pointer;

private:
    // Taking a reference orders nothing; the last release sees every write
    // that the other holders made before they let go.
    static void add_ref(RCObj* o) { o->count.fetch_add(1, std::memory_order_relaxed); }
    void acquire() const { if (object) add_ref(object); }
    void release() {
        if (object && object->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete object;
    }
    // Raise the new count before releasing the old, so that assigning a
    // holder of the same object never deletes it.
    RCPtr& assign(RCObj* o, T* p) {
        if (o) add_ref(o);
        release();
        object = o;
        pointer = p;
        return *this;
    }
};
