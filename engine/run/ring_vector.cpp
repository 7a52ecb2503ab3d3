/*
 * Maps one memory file at two adjacent places, so a store through either mapping shows in the
 * other. If any step fails, base stays 0, which usable reports and the destructor checks.
 */
#include "run/ring_vector.h"

#include <sys/mman.h>
#include <unistd.h>

ring_vector::ring_vector(size_t entries) : count(entries) {
    const size_t bytes = entries * sizeof(double);
    const int fd = memfd_create("ring_vector", MFD_CLOEXEC);
    if (fd < 0) return;
    void* room = MAP_FAILED;
    // Reserving both halves first gives the fixed mappings a range where they replace nothing but
    // this reservation.
    if (ftruncate(fd, off_t(bytes)) == 0) room = mmap(nullptr, 2 * bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room != MAP_FAILED) {
        char* at = static_cast<char*>(room);
        const int flags = MAP_SHARED | MAP_FIXED;
        if (mmap(at, bytes, PROT_READ | PROT_WRITE, flags, fd, 0) != MAP_FAILED &&
            mmap(at + bytes, bytes, PROT_READ | PROT_WRITE, flags, fd, 0) != MAP_FAILED)
            base = reinterpret_cast<uintptr_t>(at);
        else
            munmap(room, 2 * bytes);
    }
    close(fd);  // the mappings keep the memory
}

ring_vector::~ring_vector() {
    if (base) munmap(reinterpret_cast<void*>(base), 2 * count * sizeof(double));
}
