#pragma once
// Intrusive reference counting for objects that several owners share
// (datasets, reaction sides, runs). Counts are plain integers: a counted
// object and its holders belong to one thread at a time.

class RCObj {
public:
    RCObj() : count(0) {}
    RCObj(const RCObj&) : count(0) {}
    RCObj& operator=(const RCObj&) { return *this; }
    virtual ~RCObj() {}

    int count;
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
    void acquire() const { if (object) ++object->count; }
    void release() { if (object && --object->count == 0) delete object; }
    // Raise the new count before releasing the old, so that assigning a
    // holder of the same object never deletes it.
    RCPtr& assign(RCObj* o, T* p) {
        if (o) ++o->count;
        release();
        object = o;
        pointer = p;
        return *this;
    }
};
