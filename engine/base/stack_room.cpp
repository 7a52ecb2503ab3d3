// How much of the calling thread's stack is still free: the parser asks it
// as it descends, so that deep input fails with an error instead of running
// out of stack on a small thread.
#include "base/stack_room.h"

#include <pthread.h>

#include <cstdint>

namespace {

// The low end of the calling thread's stack (stacks grow down on x86-64),
// or 0 when the system does not say.
uintptr_t stack_low_end() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
    void* low = nullptr;
    size_t size = 0;
    const int got = pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
    return got == 0 ? reinterpret_cast<uintptr_t>(low) : 0;
}

}  // namespace

size_t stack_room() {
    thread_local const uintptr_t low = stack_low_end();
    const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (low == 0) return SIZE_MAX;
    return here > low ? size_t(here - low) : 0;
}
