// Storages on global memory: a lock-bytes object that holds one block, and
// storages created or opened on it. A storage's image is either the layer's
// own (signature, class, items) or a foreign compound file kept as it is.
#pragma once

#include <string>

#include "platform/ole/storage.h"
#include "platform/ole/unknown.h"
#include "platform/sys/global_memory.h"

namespace ole {

// The bytes a storage lives on.
class ILockBytes : public IUnknown {
 public:
  static constexpr Guid kIid{0x0000000A, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  virtual Result ReadAll(std::string* bytes) = 0;
  // Replaces the content, resizing the block.
  virtual Result WriteAll(const std::string& bytes) = 0;
  virtual Result GetBlock(sys::HGlobal* block) = 0;
};

// The first bytes of the layer's own storage image and of a foreign
// compound file.
inline constexpr unsigned char kStorageSignature[8] = {'Q', 'V', 'S', 'T', 'O', 'R', 'G', 1};
inline constexpr unsigned char kCompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0,
                                                            0xA1, 0xB1, 0x1A, 0xE1};

// A lock-bytes object on block; with freeOnRelease the block is freed when
// the object goes. E_INVALIDARG for a stale block.
Result CreateLockBytesOnGlobal(sys::HGlobal block, bool freeOnRelease, ILockBytes** out);
// The block behind a lock-bytes object made here.
Result GetGlobalFromLockBytes(ILockBytes* bytes, sys::HGlobal* block);

// A new, empty storage on bytes (its image is written at once); the storage
// holds its own reference to bytes.
Result CreateStorageOnLockBytes(ILockBytes* bytes, IStorage** out);
// Opens the storage that bytes hold: the layer's image or a foreign
// compound file. STG_E_INVALIDHEADER (and no reference kept) for anything
// else, a truncated image included.
Result OpenStorageOnLockBytes(ILockBytes* bytes, IStorage** out);

// A new, empty storage on a new block that the storage frees when it goes.
Result CreateMemoryStorage(IStorage** out);

}  // namespace ole
