#include "base/page_populator.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace {

// What one call populates before the helper looks for a stop again: 64
// pages, some tens of microseconds.
const uintptr_t PIECE_BYTES = 256 * 1024;

#ifdef MADV_POPULATE_WRITE
const int POPULATE = MADV_POPULATE_WRITE;
#else
const int POPULATE = 23;  // the kernel's value, for older system headers
#endif

// The whole pages of [p, p + bytes): the partial pages at either end may
// hold memory the caller does not own. Empty when begin >= end.
struct pages {
    uintptr_t begin, end;
    pages(const void* p, size_t bytes) {
        static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
        begin = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
        end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(page - 1);
    }
};

}  // namespace

bool page_populator::start() {
    if (running) return true;
    stopping = false;
    running = thread.start([this] { work(); });
    return running;
}

void page_populator::request(const void* p, size_t bytes) {
    if (!running) return;
    const pages whole(p, bytes);
    if (whole.begin >= whole.end) return;
    {
        std::lock_guard<std::mutex> g(lock);
        if (stopping) return;
        try {
            wanted.push_back({whole.begin, whole.end});
        } catch (const std::bad_alloc&) {
            // Populating is only ahead of need: the caller's allocation,
            // which got its memory, must not fail for want of a queue entry.
            return;
        }
    }
    wake.notify_one();
}

void page_populator::stop() {
    if (!running) return;
    {
        std::lock_guard<std::mutex> g(lock);
        stopping = true;
        wanted.clear();
    }
    wake.notify_one();
    thread.join();
    running = false;
}

void page_populator::release(const void* p, size_t bytes) {
    const pages whole(p, bytes);
    if (whole.begin < whole.end) madvise(reinterpret_cast<void*>(whole.begin), whole.end - whole.begin, MADV_DONTNEED);
}

bool page_populator::next_piece(range& piece) {
    std::unique_lock<std::mutex> g(lock);
    wake.wait(g, [this] { return stopping || !wanted.empty(); });
    if (stopping) return false;
    range& first = wanted.front();
    piece = {first.begin, first.end - first.begin > PIECE_BYTES ? first.begin + PIECE_BYTES : first.end};
    first.begin = piece.end;
    if (first.begin == first.end) wanted.pop_front();
    return true;
}

void page_populator::work() {
    // The helper only ever makes pages present: it writes nothing, and the
    // kernel orders its faults against the calling thread's writes to the
    // same pages, so the two never meet in the memory itself; the queue and
    // the stop are held by the lock.
    range piece;
    while (next_piece(piece)) {
        if (madvise(reinterpret_cast<void*>(piece.begin), piece.end - piece.begin, POPULATE) == 0) continue;
        // Memory gone meanwhile (ENOMEM, EFAULT) is no longer wanted; a
        // kernel that cannot populate at all leaves the writes to fault as
        // they would have.
        if (errno != EINVAL && errno != EPERM) continue;
        std::lock_guard<std::mutex> g(lock);
        stopping = true;
        wanted.clear();
        return;
    }
}
