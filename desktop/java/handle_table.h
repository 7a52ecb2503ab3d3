// handle_table: 32-bit numbers that Java objects hold for native objects,
// shared by the desktop program's bridge and the Java-binding library.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>

// A handle that names no live object of the kind asked for: never issued,
// already released, or issued for another kind of object.
class handle_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The native objects that Java objects own through 32-bit int fields, which
// cannot hold a 64-bit address. Each object gets a number that is never issued
// again in the process, so a stale or forged handle is refused instead of
// being dereferenced; 0 stays "none". Lookups hand out shared ownership, so an
// object stays alive while a native on another thread still uses it, even
// after its Java owner released it. Safe from any thread.
class handle_table {
public:
    // The process-wide table.
    static handle_table& instance();

    template <class T>
    std::int32_t add(std::shared_ptr<T> object) {
        return add_entry(std::type_index(typeid(T)), std::move(object));
    }

    // The object of handle h, null for 0; handle_error when h names no live
    // object of type T.
    template <class T>
    std::shared_ptr<T> find(std::int32_t h) const {
        return std::static_pointer_cast<T>(find_entry(std::type_index(typeid(T)), h));
    }

    // Releases the table's ownership of handle h (nothing for 0), whose
    // number is never issued again; handle_error as for find.
    template <class T>
    void remove(std::int32_t h) {
        remove_entry(std::type_index(typeid(T)), h);
    }

    // Live handles of every kind.
    std::size_t size() const;

    // For tests: the next number to issue, so that running out of numbers
    // can be shown.
    void set_next_for_test(std::int32_t next);

private:
    struct entry {
        std::type_index kind;
        std::shared_ptr<void> object;
    };

    std::int32_t add_entry(std::type_index kind, std::shared_ptr<void> object);
    std::shared_ptr<void> find_entry(std::type_index kind, std::int32_t h) const;
    void remove_entry(std::type_index kind, std::int32_t h);
    // The entry of h; handle_error unless it is live and of kind. Needs the lock.
    std::unordered_map<std::int32_t, entry>::const_iterator locate(std::type_index kind, std::int32_t h) const;

    mutable std::mutex lock;
    std::unordered_map<std::int32_t, entry> entries;
    std::int32_t next = 1;
};

// The handle of an object that lives elsewhere (a member of the object
// itself): issued on first use, naming the object without owning it, and
// released with the holder, so that the object's handle goes with it.
template <class T>
class owned_handle {
public:
    explicit owned_handle(T* object) : object_(object) {}
    ~owned_handle() {
        if (h_) handle_table::instance().remove<T>(h_);
    }
    owned_handle(const owned_handle&) = delete;
    owned_handle& operator=(const owned_handle&) = delete;

    std::int32_t get() {
        if (!h_ && !released_) h_ = handle_table::instance().add<T>(std::shared_ptr<T>(object_, [](T*) {}));
        return h_;
    }
    // The object is going: its handle finds nothing from now on, and no
    // new one is issued (get gives 0).
    void release() {
        if (h_) handle_table::instance().remove<T>(h_);
        h_ = 0;
        released_ = true;
    }

private:
    T* object_;
    std::int32_t h_ = 0;
    bool released_ = false;
};

