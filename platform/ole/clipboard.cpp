// The clipboard and the registered format names, one of each per process,
// behind one lock.
#include "platform/ole/clipboard.h"

#include <mutex>
#include <utility>
#include <vector>

#include "platform/sys/profile_file.h"

namespace ole {

namespace {

// Keeps one process-wide table of format names and one current data object, reached through
// State() and guarded by its mutex. Content arrives either whole, through SetClipboard, or block
// by block: OpenClipboard, EmptyClipboard, SetClipboardData for each format, then CloseClipboard.
// EmptyClipboard puts the same new object in both data and filling, so blocks added later show up
// at once to readers of the clipboard.
struct ClipboardState {
  std::mutex lock;
  std::vector<std::string> names;  // index = format - kFirstRegisteredFormat
  ComPtr<IDataObject> data;
  bool open = false;
  uint32_t owner = 0;
  ComPtr<MemoryDataObject> filling;  // the content being handed over since EmptyClipboard
};

ClipboardState& State() {
  // Allocated once and not deleted, so code that runs during static destruction still finds a live
  // state.
  static ClipboardState* state = new ClipboardState;
  return *state;
}

}  // namespace

ClipFormat RegisterClipboardFormat(const std::string& name) {
  if (name.empty()) return 0;
  ClipboardState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  for (size_t i = 0; i < s.names.size(); ++i)
    if (sys::SameName(s.names[i], name))  // any letter case
      return static_cast<ClipFormat>(kFirstRegisteredFormat + i);
  // With 0x3FFF names present the next one still gets 0xFFFF; with 0x4000 the number would no
  // longer fit in 16 bits, so 0 is returned.
  if (s.names.size() > 0xFFFFu - kFirstRegisteredFormat) return 0;
  s.names.push_back(name);
  return static_cast<ClipFormat>(kFirstRegisteredFormat + s.names.size() - 1);
}

std::string GetClipboardFormatName(ClipFormat format) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (format < kFirstRegisteredFormat ||
      static_cast<size_t>(format - kFirstRegisteredFormat) >= s.names.size())
    return std::string();
  return s.names[format - kFirstRegisteredFormat];
}

Result SetClipboard(IDataObject* data) {
  ClipboardState& s = State();
  // Declared outside the locked scope so that its release comes after the unlock: a destructor
  // that calls back into the clipboard would otherwise deadlock on the non-recursive mutex.
  ComPtr<IDataObject> old;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    old = std::move(s.data);
    s.data = ComPtr<IDataObject>(data);
  }
  return S_OK;  // the old object is released outside the lock
}

Result GetClipboard(IDataObject** data) {
  if (!data) return E_POINTER;
  ClipboardState& s = State();
  // The new reference is taken under the lock, so a concurrent SetClipboard cannot release the
  // object first.
  std::lock_guard<std::mutex> hold(s.lock);
  *data = ComPtr<IDataObject>(s.data).Detach();
  return *data ? S_OK : E_FAIL;
}

bool IsClipboardFormatAvailable(ClipFormat format) {
  ComPtr<IDataObject> data;
  if (Failed(GetClipboard(data.Put()))) return false;
  return data->QueryGetData(format) == S_OK;
}

bool OpenClipboard(uint32_t owner) {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  // The same owner may open again, but opens are not counted: a single CloseClipboard ends them
  // all.
  if (s.open && s.owner != owner) return false;
  s.open = true;
  s.owner = owner;
  return true;
}

bool CloseClipboard() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.open) return false;
  s.open = false;
  s.owner = 0;
  // Only the handing over ends here; data still holds the content, so it stays on the clipboard.
  s.filling = ComPtr<MemoryDataObject>();
  return true;
}

uint32_t GetOpenClipboardOwner() {
  ClipboardState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.open ? s.owner : 0;
}

bool EmptyClipboard() {
  ComPtr<MemoryDataObject> content = MakeObject<MemoryDataObject>();
  ClipboardState& s = State();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.open) return false;
    s.filling = content;
  }
  // SetClipboard takes the lock itself, so it must be called after the scope above has released
  // it.
  SetClipboard(content.Get());
  return true;
}

bool SetClipboardData(ClipFormat format, sys::HGlobal block) {
  ClipboardState& s = State();
  ComPtr<MemoryDataObject> content;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.open || !s.filling) return false;
    content = s.filling;
  }
  std::string bytes;
  {
    sys::GlobalLocked locked(block);
    if (!locked) return false;  // none or stale
    bytes.assign(reinterpret_cast<const char*>(locked.bytes()), locked.size());
  }
  content->SetData(format, std::move(bytes));
  // Freed only once the bytes are stored and the block is unlocked; the earlier returns leave it
  // with the caller.
  sys::GlobalFree(block);  // the clipboard keeps the bytes
  return true;
}

}  // namespace ole
