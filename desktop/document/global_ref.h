// GlobalRef: a counted value handle of one object of the Java front end (a
// JNI global reference), shared by every copy; the last copy to go releases
// the object the way the bridge that made the handle said.
#pragma once

#include <functional>
#include <memory>

class GlobalRef {
public:
    // The release runs once, when the last copy goes.
    using Release = std::function<void(void* object)>;

    // Refers to no object.
    GlobalRef() = default;
    // Takes over a reference to the object; null refers to no object.
    GlobalRef(void* object, Release release)
        : record_(object ? std::shared_ptr<void>(object, std::move(release)) : nullptr) {}

    // Whether the handle refers to an object.
    explicit operator bool() const { return record_ != nullptr; }
    void* get() const { return record_.get(); }
    // Copies that share this handle's record, this one included.
    long use_count() const { return record_.use_count(); }
    // This copy lets go; the object is released with the last copy.
    void reset() { record_.reset(); }

    friend bool operator==(const GlobalRef& a, const GlobalRef& b) { return a.record_ == b.record_; }
    friend bool operator!=(const GlobalRef& a, const GlobalRef& b) { return !(a == b); }

private:
    std::shared_ptr<void> record_;
};
