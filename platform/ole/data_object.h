// Clipboard formats and the data objects that carry clipboard and
// drag-and-drop data in one or more formats.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ole/unknown.h"
#include "platform/sys/global_memory.h"

namespace ole {

using ClipFormat = uint16_t;

inline constexpr ClipFormat CF_TEXT = 1;
inline constexpr ClipFormat CF_BITMAP = 2;
inline constexpr ClipFormat CF_DIB = 8;
inline constexpr ClipFormat CF_ENHMETAFILE = 14;
// Formats registered by name are numbered from here on.
inline constexpr ClipFormat kFirstRegisteredFormat = 0xC000;

// Walks the formats a data object offers, in its own order.
class IEnumFormats : public IUnknown {
 public:
  static constexpr Guid kIid{0x00000103, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  // S_OK with the next format, S_FALSE at the end.
  virtual Result Next(ClipFormat* format) = 0;
  virtual Result Reset() = 0;
};

class IDataObject : public IUnknown {
 public:
  static constexpr Guid kIid{0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  // A new enumerator of the formats the object can give.
  virtual Result EnumFormats(IEnumFormats** out) = 0;
  // S_OK when the object can give the format, else DV_E_FORMATETC.
  virtual Result QueryGetData(ClipFormat format) = 0;
  // A new block holding the data in format; the caller frees it.
  virtual Result GetData(ClipFormat format, sys::HGlobal* block) = 0;
};

// A data object holding byte strings in the formats given, offered in the
// order they were added.
class MemoryDataObject : public Object<IDataObject> {
 public:
  // Adds a format, or replaces its data.
  void SetData(ClipFormat format, std::string bytes);

  Result EnumFormats(IEnumFormats** out) override;
  Result QueryGetData(ClipFormat format) override;
  Result GetData(ClipFormat format, sys::HGlobal* block) override;

 private:
  std::vector<std::pair<ClipFormat, std::string>> data_;
};

// A new movable block holding bytes; none when memory runs out.
sys::HGlobal BlockFromBytes(const std::string& bytes);
// The bytes of a block (empty for a stale one).
std::string BytesOfBlock(sys::HGlobal block);

// The data of one format as bytes; false when the object does not give it.
bool GetDataBytes(IDataObject* data, ClipFormat format, std::string* bytes);

}  // namespace ole
