// The in-memory data object with its format enumerator, and conversion of
// byte strings to and from global memory blocks.
#include "platform/ole/data_object.h"

#include <cstring>

namespace ole {

namespace {

// Holds byte strings by format in the order they were added, and hands each one out as a fresh
// global block. EnumFormats gives the enumerator its own copy of the format list, so a later
// SetData does not disturb a walk under way. GetData builds its block with BlockFromBytes;
// GetDataBytes goes the other way, copying the block out with BytesOfBlock and then freeing it.
class FormatList : public Object<IEnumFormats> {
 public:
  explicit FormatList(std::vector<ClipFormat> formats) : formats_(std::move(formats)) {}
  Result Next(ClipFormat* format) override {
    if (!format) return E_POINTER;
    if (next_ >= formats_.size()) return S_FALSE;
    *format = formats_[next_++];
    return S_OK;
  }
  Result Reset() override {
    next_ = 0;
    return S_OK;
  }

 private:
  std::vector<ClipFormat> formats_;
  size_t next_ = 0;
};

}  // namespace

void MemoryDataObject::SetData(ClipFormat format, std::string bytes) {
  for (auto& entry : data_)
    if (entry.first == format) {
      // Replacing in place keeps the format's position and avoids duplicates: setting A, B, then A
      // again still lists A, B.
      entry.second = std::move(bytes);
      return;
    }
  data_.emplace_back(format, std::move(bytes));
}

Result MemoryDataObject::EnumFormats(IEnumFormats** out) {
  if (!out) return E_POINTER;
  std::vector<ClipFormat> formats;
  for (const auto& entry : data_) formats.push_back(entry.first);
  *out = new FormatList(std::move(formats));
  return S_OK;
}

Result MemoryDataObject::QueryGetData(ClipFormat format) {
  for (const auto& entry : data_)
    if (entry.first == format) return S_OK;
  return DV_E_FORMATETC;
}

Result MemoryDataObject::GetData(ClipFormat format, sys::HGlobal* block) {
  if (!block) return E_POINTER;
  *block = sys::HGlobal();
  for (const auto& entry : data_) {
    if (entry.first != format) continue;
    *block = BlockFromBytes(entry.second);
    return *block ? S_OK : E_OUTOFMEMORY;
  }
  return DV_E_FORMATETC;
}

sys::HGlobal BlockFromBytes(const std::string& bytes) {
  sys::HGlobal block = sys::GlobalAlloc(sys::kGlobalMoveable, bytes.size());
  // Empty input gives a zero-length block, which is returned without being locked since there is
  // nothing to copy.
  if (!block || bytes.empty()) return block;
  sys::GlobalLocked locked(block);
  std::memcpy(locked.bytes(), bytes.data(), bytes.size());
  return block;
}

std::string BytesOfBlock(sys::HGlobal block) {
  sys::GlobalLocked locked(block);
  // A caller cannot tell a stale block from an empty one by this result.
  if (!locked) return std::string();
  return std::string(reinterpret_cast<const char*>(locked.bytes()), locked.size());
}

bool GetDataBytes(IDataObject* data, ClipFormat format, std::string* bytes) {
  sys::HGlobal block;
  // On failure the caller's string is left as it was.
  if (!data || Failed(data->GetData(format, &block))) return false;
  *bytes = BytesOfBlock(block);
  sys::GlobalFree(block);
  return true;
}

}  // namespace ole
