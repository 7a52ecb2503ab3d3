#pragma once
// Memory that the calling thread is about to write, made present by a
// helper thread: the kernel provides and clears each page at its first
// write, about a third of the time a large model's statements take. The
// helper asks the kernel to populate ranges handed to it (contents kept,
// never written by the helper), so that the reading thread's writes find
// their pages mapped. Where the kernel cannot populate, nothing changes.
#include <cstddef>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "base/helper_thread.h"

class page_populator {
public:
    page_populator() = default;
    page_populator(const page_populator&) = delete;
    page_populator& operator=(const page_populator&) = delete;
    // Stops the helper (promptly: between two small pieces of a range) and
    // waits for it.
    ~page_populator() { stop(); }

    // Starts the helper; false when no thread can be had (requests are then
    // dropped).
    bool start();
    // Asks for the whole pages of [p, p + bytes) to be populated, after the
    // ranges asked for before. Memory freed meanwhile comes to no harm
    // (populating keeps contents; unmapped, it is skipped): at most its
    // pages are made present. A request that cannot be queued is dropped.
    void request(const void* p, size_t bytes);
    // Drops what is not yet populated and waits for the helper.
    void stop();
    // Gives the whole pages of [p, p + bytes) back to the kernel, which
    // reads them as zeros from then on: for populated room that nothing has
    // used, once the helper is stopped.
    static void release(const void* p, size_t bytes);

    // A vector's reserved room (its capacity) asked for, as request().
    template <class V>
    void request_room(const V& v) {
        request(v.data(), v.capacity() * sizeof(*v.data()));
    }
    // A vector's room past its elements given back, as release().
    template <class V>
    static void release_unfilled(const V& v) {
        release(v.data() + v.size(), (v.capacity() - v.size()) * sizeof(*v.data()));
    }

private:
    struct range {
        uintptr_t begin, end;
    };
    void work();
    // The next piece to populate, or false once stopping.
    bool next_piece(range& piece);

    std::mutex lock;
    std::condition_variable wake;
    std::deque<range> wanted;  // guarded by lock
    bool stopping = false;     // guarded by lock
    bool running = false;      // the calling thread's own
    helper_thread thread;
};
