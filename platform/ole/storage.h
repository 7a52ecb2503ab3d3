// Storages: where an object saves itself. A storage keeps the class of the
// object it holds and its named items; one opened on a foreign compound
// file keeps that file's bytes unchanged instead.
#pragma once

#include <string>
#include <vector>

#include "platform/ole/unknown.h"

namespace ole {

class IStorage : public IUnknown {
 public:
  static constexpr Guid kIid{0x0000000B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  virtual Result SetClass(const Guid& clsid) = 0;
  // kNullGuid when none was set (and for a foreign storage).
  virtual Result GetClass(Guid* clsid) = 0;
  // Items are byte strings under names; writing replaces.
  virtual Result WriteItem(const std::string& name, const std::string& bytes) = 0;
  // STG_E_FILENOTFOUND when there is no such item.
  virtual Result ReadItem(const std::string& name, std::string* bytes) = 0;
  virtual Result ItemNames(std::vector<std::string>* names) = 0;
  // Writes the storage's image to what it lives on.
  virtual Result Commit() = 0;
  // S_OK when the storage holds a foreign compound file, else S_FALSE.
  virtual Result IsForeign() = 0;
  // The storage's whole image as it would be committed.
  virtual Result GetImage(std::string* image) = 0;
  // Makes this storage a copy of source: class and items, or its foreign
  // bytes.
  virtual Result CopyFrom(IStorage* source) = 0;
};

}  // namespace ole
