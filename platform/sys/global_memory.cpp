// The table of global memory blocks. A handle is a slot number with the
// slot's generation, so a freed handle never names a later block.
#include "platform/sys/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace sys {
namespace {

struct Block {
  std::uint32_t generation = 1;
  bool inUse = false;
  unsigned char* bytes = nullptr;  // malloc'd; never null while in use
  std::size_t size = 0;
  unsigned locks = 0;
};

struct BlockTable {
  std::mutex mutex;
  std::vector<Block> slots;
  std::vector<std::uint32_t> freeSlots;

  Block* find(HGlobal h) {
    std::uint64_t index = (h.value & 0xFFFFFFFFu);
    if (index == 0 || index > slots.size()) return nullptr;
    Block& b = slots[index - 1];
    return b.inUse && b.generation == (h.value >> 32) ? &b : nullptr;
  }
};

// Never destroyed: blocks may be freed by static destructors.
BlockTable& Table() {
  static BlockTable* table = new BlockTable;
  return *table;
}

// malloc(0) may return null; every block owns at least one byte.
unsigned char* Allocate(std::size_t size, bool zero) {
  void* p = zero ? std::calloc(size ? size : 1, 1) : std::malloc(size ? size : 1);
  return static_cast<unsigned char*>(p);
}

}  // namespace

HGlobal GlobalAlloc(unsigned flags, std::size_t size) {
  unsigned char* bytes = Allocate(size, flags & kGlobalZeroInit);
  if (!bytes) return HGlobal();
  BlockTable& t = Table();
  std::lock_guard<std::mutex> hold(t.mutex);
  std::uint32_t index;
  if (!t.freeSlots.empty()) {
    index = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    t.slots.emplace_back();
    index = static_cast<std::uint32_t>(t.slots.size());
  }
  Block& b = t.slots[index - 1];
  b.inUse = true;
  b.bytes = bytes;
  b.size = size;
  b.locks = 0;
  return HGlobal{(std::uint64_t(b.generation) << 32) | index};
}

void* GlobalLock(HGlobal h) {
  BlockTable& t = Table();
  std::lock_guard<std::mutex> hold(t.mutex);
  Block* b = t.find(h);
  if (!b) return nullptr;
  ++b->locks;
  return b->bytes;
}

bool GlobalUnlock(HGlobal h) {
  BlockTable& t = Table();
  std::lock_guard<std::mutex> hold(t.mutex);
  Block* b = t.find(h);
  if (!b || b->locks == 0) return false;
  --b->locks;
  return true;
}

std::size_t GlobalSize(HGlobal h) {
  BlockTable& t = Table();
  std::lock_guard<std::mutex> hold(t.mutex);
  Block* b = t.find(h);
  return b ? b->size : 0;
}

unsigned GlobalLockCount(HGlobal h) {
  BlockTable& t = Table();
  std::lock_guard<std::mutex> hold(t.mutex);
  Block* b = t.find(h);
  return b ? b->locks : 0;
}

HGlobal GlobalReAlloc(HGlobal h, std::size_t size, unsigned flags) {
  BlockTable& t = Table();
  std::lock_guard<std::mutex> hold(t.mutex);
  Block* b = t.find(h);
  if (!b) return HGlobal();
  if (size == b->size) return h;
  // Shrinking keeps the bytes where they are; growing moves them.
  if (size > b->size) {
    if (b->locks > 0 && !(flags & kGlobalMoveable)) return HGlobal();
    unsigned char* bytes = Allocate(size, false);
    if (!bytes) return HGlobal();
    std::memcpy(bytes, b->bytes, b->size);
    if (flags & kGlobalZeroInit) std::memset(bytes + b->size, 0, size - b->size);
    std::free(b->bytes);
    b->bytes = bytes;
  }
  b->size = size;
  return h;
}

HGlobal GlobalFree(HGlobal h) {
  BlockTable& t = Table();
  std::lock_guard<std::mutex> hold(t.mutex);
  Block* b = t.find(h);
  if (!b) return h;
  std::free(b->bytes);
  b->bytes = nullptr;
  b->size = 0;
  b->locks = 0;
  b->inUse = false;
  ++b->generation;
  t.freeSlots.push_back(static_cast<std::uint32_t>(h.value & 0xFFFFFFFFu));
  return HGlobal();
}

}  // namespace sys
