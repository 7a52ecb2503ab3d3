/*
 * Runs one job at a time on a pthread, keeping the job in the object while run() executes it.
 */
#include "base/helper_thread.h"

#include <cstddef>
#include <utility>

namespace {

// The calling thread's stack size; 0 when the system does not say.
size_t own_stack_size() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
    size_t size = 0;
    if (pthread_attr_getstacksize(&attr, &size) != 0) size = 0;
    pthread_attr_destroy(&attr);
    return size;
}

}  // namespace

bool helper_thread::start(std::function<void()> work) {
    // An earlier thread may still be executing `job`, so it must end before the member is
    // replaced.
    join();
    job = std::move(work);
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    size_t size = 0;
    const size_t own = own_stack_size();
    // Only ever raises the default; an unknown size, 0, keeps it.
    if (pthread_attr_getstacksize(&attr, &size) == 0 && own > size) pthread_attr_setstacksize(&attr, own);
    running = pthread_create(&thread, &attr, run, this) == 0;
    pthread_attr_destroy(&attr);
    return running;
}

void helper_thread::join() {
    if (!running) return;
    pthread_join(thread, nullptr);
    // Lets a later join, such as the destructor's, return at once: a pthread must not be joined
    // twice.
    running = false;
}

void* helper_thread::run(void* self) {
    static_cast<helper_thread*>(self)->job();
    return nullptr;
}
