// Lock bytes on global memory and the storages on them. Storages write
// their image through to the block on every change, so the block always
// holds what the storage holds.
#include "platform/ole/memory_storage.h"

#include <cstring>
#include <map>
#include <optional>

namespace ole {

namespace {

// Keeps a storage's class and named items in memory and mirrors them as one image in a global
// block. A change to the storage ends in Commit, which has GetImage build the whole image and
// WriteAll replace the block's content; opening runs the other way, from ReadAll through Parse. A
// foreign compound file is held as unparsed bytes in foreign_, and SetClass and WriteItem refuse
// to touch it. The storage holds a reference to its lock bytes, which free the block when they go
// if they were told to own it.
class GlobalLockBytes : public Object<ILockBytes> {
 public:
  GlobalLockBytes(sys::HGlobal block, bool freeOnRelease) : block_(block), free_(freeOnRelease) {}

  Result ReadAll(std::string* bytes) override {
    sys::GlobalLocked locked(block_);
    if (!locked) return E_FAIL;
    bytes->assign(reinterpret_cast<const char*>(locked.bytes()), locked.size());
    return S_OK;
  }
  Result WriteAll(const std::string& bytes) override {
    if (sys::GlobalSize(block_) != bytes.size() &&
        !sys::GlobalReAlloc(block_, bytes.size(), sys::kGlobalMoveable))
      return E_OUTOFMEMORY;
    // Nothing to copy, so the block is not locked at all.
    if (bytes.empty()) return S_OK;
    sys::GlobalLocked locked(block_);
    if (!locked) return E_FAIL;
    std::memcpy(locked.bytes(), bytes.data(), bytes.size());
    return S_OK;
  }
  // Lends the handle without giving up ownership: when free_ is set the destructor still frees the
  // block, so the caller must not.
  Result GetBlock(sys::HGlobal* block) override {
    *block = block_;
    return S_OK;
  }

 protected:
  ~GlobalLockBytes() override {
    if (free_) sys::GlobalFree(block_);
  }

 private:
  sys::HGlobal block_;
  bool free_;
};

void PutU32(std::string& out, uint32_t v) {
  // Lowest byte first, whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

// Writes 16 bytes: the three numeric fields lowest byte first and data4 as it stands. ReadGuid
// must keep to the same layout.
void PutGuid(std::string& out, const Guid& g) {
  PutU32(out, g.data1);
  out += static_cast<char>(g.data2 & 0xFF);
  out += static_cast<char>(g.data2 >> 8);
  out += static_cast<char>(g.data3 & 0xFF);
  out += static_cast<char>(g.data3 >> 8);
  out.append(reinterpret_cast<const char*>(g.data4), 8);
}

// Reads the parts of an image in order; any read past the end fails.
class ImageReader {
 public:
  explicit ImageReader(const std::string& image) : in_(image) {}
  bool Bytes(size_t n, std::string* out) {
    // Comparing with what is left, instead of adding n to pos_, cannot overflow when a damaged
    // image states a huge length. pos_ never exceeds the size, so the subtraction is sound too.
    if (in_.size() - pos_ < n) return false;
    if (out) out->assign(in_, pos_, n);
    pos_ += n;
    return true;
  }
  bool U32(uint32_t& v) {
    std::string b;
    if (!Bytes(4, &b)) return false;
    v = 0;
    // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the higher
    // bits.
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[i]);
    return true;
  }
  bool ReadGuid(Guid& g) {
    std::string b;
    if (!Bytes(16, &b)) return false;
    auto u = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[i])); };
    g.data1 = u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
    g.data2 = static_cast<uint16_t>(u(4) | u(5) << 8);
    g.data3 = static_cast<uint16_t>(u(6) | u(7) << 8);
    std::memcpy(g.data4, b.data() + 8, 8);
    return true;
  }
  bool AtEnd() const { return pos_ == in_.size(); }

 private:
  // Only a reference, so the image must outlive the reader.
  const std::string& in_;
  size_t pos_ = 0;
};

bool StartsWith(const std::string& bytes, const unsigned char (&signature)[8]) {
  return bytes.size() >= 8 && std::memcmp(bytes.data(), signature, 8) == 0;
}

class MemoryStorage : public Object<IStorage> {
 public:
  explicit MemoryStorage(ILockBytes* bytes) : bytes_(bytes) {}

  // Reads the image that bytes hold; false when it is neither kind.
  bool Parse() {
    std::string image;
    if (Failed(bytes_->ReadAll(&image))) return false;
    if (StartsWith(image, kCompoundFileSignature)) {
      foreign_ = std::move(image);
      return true;
    }
    if (!StartsWith(image, kStorageSignature)) return false;
    ImageReader in(image);
    // Signature (8), class (16) and count (4) make 28 bytes for an empty storage. Each item adds
    // two lengths, its name and its data: a 2-byte name with 3 bytes of data takes 4 + 2 + 4 + 3 =
    // 13.
    uint32_t count = 0;
    if (!in.Bytes(8, nullptr) || !in.ReadGuid(clsid_) || !in.U32(count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t n = 0;
      std::string name, data;
      if (!in.U32(n) || !in.Bytes(n, &name) || !in.U32(n) || !in.Bytes(n, &data)) return false;
      items_[name] = std::move(data);
    }
    // Bytes left over after the last item make the image invalid.
    return in.AtEnd();
  }

  Result SetClass(const Guid& clsid) override {
    if (foreign_) return STG_E_ACCESSDENIED;
    clsid_ = clsid;
    return Commit();
  }
  Result GetClass(Guid* clsid) override {
    *clsid = foreign_ ? kNullGuid : clsid_;
    return S_OK;
  }
  Result WriteItem(const std::string& name, const std::string& bytes) override {
    if (foreign_) return STG_E_ACCESSDENIED;
    items_[name] = bytes;
    return Commit();
  }
  Result ReadItem(const std::string& name, std::string* bytes) override {
    // A foreign storage has no items, so every name ends up as not found there.
    auto it = items_.find(name);
    if (it == items_.end()) return STG_E_FILENOTFOUND;
    *bytes = it->second;
    return S_OK;
  }
  Result ItemNames(std::vector<std::string>* names) override {
    names->clear();
    for (const auto& item : items_) names->push_back(item.first);
    return S_OK;
  }
  Result Commit() override {
    std::string image;
    GetImage(&image);
    return bytes_->WriteAll(image);
  }
  Result IsForeign() override { return foreign_ ? S_OK : S_FALSE; }
  Result GetImage(std::string* image) override {
    if (foreign_) {
      *image = *foreign_;
      return S_OK;
    }
    image->assign(reinterpret_cast<const char*>(kStorageSignature), 8);
    PutGuid(*image, clsid_);
    PutU32(*image, static_cast<uint32_t>(items_.size()));
    // The map is sorted by name, so the image does not depend on the order in which items were
    // written.
    for (const auto& item : items_) {
      PutU32(*image, static_cast<uint32_t>(item.first.size()));
      *image += item.first;
      PutU32(*image, static_cast<uint32_t>(item.second.size()));
      *image += item.second;
    }
    return S_OK;
  }
  Result CopyFrom(IStorage* source) override {
    if (!source) return E_POINTER;
    // Copying from itself would clear the items before they were read.
    if (source == this) return S_OK;
    items_.clear();
    foreign_.reset();
    if (source->IsForeign() == S_OK) {
      std::string image;
      source->GetImage(&image);
      foreign_ = std::move(image);
      return Commit();
    }
    source->GetClass(&clsid_);
    std::vector<std::string> names;
    source->ItemNames(&names);
    // Fills the map directly instead of through WriteItem, so the image is written once at the end
    // and not once per item.
    for (const std::string& name : names) source->ReadItem(name, &items_[name]);
    return Commit();
  }

 private:
  ComPtr<ILockBytes> bytes_;
  Guid clsid_;
  std::map<std::string, std::string> items_;
  std::optional<std::string> foreign_;
};

}  // namespace

Result CreateLockBytesOnGlobal(sys::HGlobal block, bool freeOnRelease, ILockBytes** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The lock serves only to test the handle and is undone at once.
  if (!sys::GlobalLock(block)) return E_INVALIDARG;  // stale or made up
  sys::GlobalUnlock(block);
  *out = new GlobalLockBytes(block, freeOnRelease);
  return S_OK;
}

Result GetGlobalFromLockBytes(ILockBytes* bytes, sys::HGlobal* block) {
  if (!bytes || !block) return E_POINTER;
  return bytes->GetBlock(block);
}

Result CreateStorageOnLockBytes(ILockBytes* bytes, IStorage** out) {
  if (!bytes || !out) return E_POINTER;
  auto storage = MakeObject<MemoryStorage>(bytes);
  // Writes the empty image, replacing whatever the block held, so that the block can be opened as
  // a storage from now on.
  Result r = storage->Commit();
  if (Failed(r)) {
    *out = nullptr;
    return r;
  }
  *out = storage.Detach();
  return S_OK;
}

Result OpenStorageOnLockBytes(ILockBytes* bytes, IStorage** out) {
  if (!bytes || !out) return E_POINTER;
  *out = nullptr;
  auto storage = MakeObject<MemoryStorage>(bytes);
  if (!storage->Parse()) return STG_E_INVALIDHEADER;
  *out = storage.Detach();
  return S_OK;
}

Result CreateMemoryStorage(IStorage** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  sys::HGlobal block = sys::GlobalAlloc(sys::kGlobalMoveable, 0);
  if (!block) return E_OUTOFMEMORY;
  ComPtr<ILockBytes> bytes;
  Result r = CreateLockBytesOnGlobal(block, true, bytes.Put());
  if (Failed(r)) {
    // Ownership passes to the lock bytes only on success, so a failure must free the block here.
    // After success the lock bytes free it, and the storage's reference keeps them alive once the
    // local one is gone.
    sys::GlobalFree(block);
    return r;
  }
  return CreateStorageOnLockBytes(bytes.Get(), out);
}

}  // namespace ole
