// Preloaded into the program under test: requests of at least
// QUORVEL_FAIL_ALLOCATION_FROM bytes fail, as they would with the memory
// exhausted; smaller ones go to the C library's own allocator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" void* __libc_malloc(size_t size);

namespace {

size_t FailFrom() {
  const char* text = std::getenv("QUORVEL_FAIL_ALLOCATION_FROM");
  return text ? std::strtoull(text, nullptr, 10) : SIZE_MAX;
}

}  // namespace

extern "C" void* malloc(size_t size) {
  static const size_t failFrom = FailFrom();
  return size >= failFrom ? nullptr : __libc_malloc(size);
}
