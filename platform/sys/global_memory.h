// Global memory: movable blocks of bytes behind typed handles, for storages,
// clipboard data and printer settings. A handle stays valid until its block
// is freed; a freed (stale) or made-up handle is refused by every call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sys {

// A handle of a global memory block; the empty handle is none.
struct HGlobal {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const HGlobal& o) const { return value == o.value; }
  bool operator!=(const HGlobal& o) const { return value != o.value; }
};

// How a block is made.
enum GlobalFlags : unsigned {
  kGlobalFixed = 0,
  kGlobalMoveable = 0x0002,  // reallocation may move the bytes, even while locked
  kGlobalZeroInit = 0x0040,  // new bytes are zero
  kGlobalShare = 0x2000,     // accepted for data handed to others; changes nothing
};

// A new block of `size` bytes (0 is allowed); none when memory runs out.
HGlobal GlobalAlloc(unsigned flags, std::size_t size);

// The block's bytes, valid until it is unlocked for the last time and
// moved or freed; counts one more lock. Null for a stale handle.
void* GlobalLock(HGlobal h);

// Counts one lock less; false for a stale handle or an unlocked block.
bool GlobalUnlock(HGlobal h);

// The block's size in bytes; 0 for a stale handle.
std::size_t GlobalSize(HGlobal h);

// The block's current lock count; 0 for a stale handle.
unsigned GlobalLockCount(HGlobal h);

// Resizes the block, keeping its first bytes (new bytes are zero with
// kGlobalZeroInit). A locked block is only moved when `flags` holds
// kGlobalMoveable. Returns the same handle, or none (and the block is
// unchanged) when the handle is stale, the block is locked and may not move,
// or memory runs out.
HGlobal GlobalReAlloc(HGlobal h, std::size_t size, unsigned flags);

// Frees the block; the handle and every copy of it become stale. Returns
// none on success, or the handle itself when it was stale (as the system
// call it stands for).
HGlobal GlobalFree(HGlobal h);

// Locks a block for the lifetime of the object.
class GlobalLocked {
 public:
  explicit GlobalLocked(HGlobal h) : handle_(h), bytes_(static_cast<unsigned char*>(GlobalLock(h))) {}
  ~GlobalLocked() {
    if (bytes_) GlobalUnlock(handle_);
  }
  GlobalLocked(const GlobalLocked&) = delete;
  GlobalLocked& operator=(const GlobalLocked&) = delete;

  unsigned char* bytes() const { return bytes_; }
  std::size_t size() const { return bytes_ ? GlobalSize(handle_) : 0; }
  explicit operator bool() const { return bytes_ != nullptr; }

 private:
  HGlobal handle_;
  unsigned char* bytes_;
};

}  // namespace sys
