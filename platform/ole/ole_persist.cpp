// OleSave, OleLoad and the opaque stand-in for objects the process cannot
// serve: it keeps a copy of the storage it was loaded from.
#include "platform/ole/ole_persist.h"

#include "platform/ole/class_registry.h"
#include "platform/ole/data_object.h"
#include "platform/ole/memory_storage.h"

namespace ole {

namespace {

// Identifies the opaque class to IsOpaqueObject; no other object answers it.
constexpr Guid kOpaqueIid{0x6C1B2F40, 0x3D1E, 0x4F7A, {0x9B, 0x11, 0x5E, 0x70, 0x2A, 0x44, 0xC3, 0x01}};

// Serves class, load and save requests purely from copy_, a private storage, without interpreting
// what is in it. Nothing but Load changes that copy, so IsDirty can answer S_FALSE every time, and
// closing or handing off the storage needs no work.
class OpaqueObject : public Object<IOleObject, IPersistStorage> {
 public:
  explicit OpaqueObject(ComPtr<IStorage> copy) : copy_(std::move(copy)) {}

  Result SetClientSite(IOleClientSite* site) override {
    site_ = ComPtr<IOleClientSite>(site);
    return S_OK;
  }
  Result GetClientSite(IOleClientSite** site) override {
    if (!site) return E_POINTER;
    *site = ComPtr<IOleClientSite>(site_).Detach();
    return S_OK;
  }
  Result GetUserClassID(Guid* clsid) override { return GetClassID(clsid); }
  Result Close() override { return S_OK; }

  Result GetClassID(Guid* clsid) override {
    if (!clsid) return E_POINTER;
    return copy_->GetClass(clsid);
  }
  Result IsDirty() override { return S_FALSE; }
  Result InitNew(IStorage*) override { return E_NOTIMPL; }
  Result Load(IStorage* storage) override { return copy_->CopyFrom(storage); }
  Result Save(IStorage* storage, bool sameAsLoad) override {
    if (!storage) return E_POINTER;
    // When saving to the storage it was loaded from, the bytes are already there; any other
    // storage is overwritten with the full copy, class included.
    return sameAsLoad ? S_OK : storage->CopyFrom(copy_.Get());
  }
  Result SaveCompleted(IStorage*) override { return S_OK; }
  Result HandsOffStorage() override { return S_OK; }

 protected:
  void* QueryMore(const Guid& iid) override {
    // The pointer leaves as void*, so IsOpaqueObject must cast it back to this same IOleObject
    // type; the object has two interface bases.
    return iid == kOpaqueIid ? static_cast<IOleObject*>(this) : nullptr;
  }

 private:
  ComPtr<IStorage> copy_;
  ComPtr<IOleClientSite> site_;
};

Result LoadOpaque(IStorage* storage, ComPtr<IUnknown>& out) {
  ComPtr<IStorage> copy;
  Result r = CreateMemoryStorage(copy.Put());
  // Copying makes the object independent of the caller's storage, which may change or go away
  // afterwards.
  if (Succeeded(r)) r = copy->CopyFrom(storage);
  if (Failed(r)) return r;
  // IUnknown is reachable through both interfaces, so the cast picks one path; Adopt takes over
  // the reference the new object starts with.
  out = ComPtr<IUnknown>::Adopt(static_cast<IOleObject*>(new OpaqueObject(std::move(copy))));
  return S_OK;
}

Result LoadRegistered(IStorage* storage, const Guid& clsid, ComPtr<IUnknown>& out) {
  auto persist = CreateInstance<IPersistStorage>(clsid, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER);
  if (!persist) return CLASS_E_CLASSNOTAVAILABLE;
  Result r = persist->Load(storage);
  if (Failed(r)) return r;
  out = persist;
  return S_OK;
}

}  // namespace

Result OleSave(IPersistStorage* object, IStorage* storage, bool sameAsLoad) {
  if (!object || !storage) return E_POINTER;
  Guid clsid;
  Result r = object->GetClassID(&clsid);
  // A foreign storage refuses SetClass with STG_E_ACCESSDENIED, which would stop the save before
  // the object got its turn.
  if (Succeeded(r) && storage->IsForeign() != S_OK) r = storage->SetClass(clsid);
  if (Succeeded(r)) r = object->Save(storage, sameAsLoad);
  if (Succeeded(r)) r = storage->Commit();
  return r;
}

Result OleLoad(IStorage* storage, const Guid& iid, IOleClientSite* site, void** out) {
  if (!storage || !out) return E_POINTER;
  *out = nullptr;
  Guid clsid;
  storage->GetClass(&clsid);
  ComPtr<IUnknown> object;
  // The foreign test comes first because such a storage reports the null class, which says nothing
  // about what it holds.
  Result r = storage->IsForeign() == S_OK || !IsClassRegistered(clsid)
                 ? LoadOpaque(storage, object)
                 : LoadRegistered(storage, clsid, object);
  if (Failed(r)) return r;
  // The site is set only after loading has succeeded, and only on an object that answers
  // IOleObject.
  if (site)
    if (auto ole = Query<IOleObject>(object)) ole->SetClientSite(site);
  // The caller gets its own reference from this query; the local one is dropped on return, so an
  // object that does not answer iid goes away here.
  return object->QueryInterface(iid, out);
}

bool IsOpaqueObject(IUnknown* object) {
  void* p = nullptr;
  if (!object || Failed(object->QueryInterface(kOpaqueIid, &p))) return false;
  // Gives back the reference that the successful query added.
  static_cast<IUnknown*>(static_cast<IOleObject*>(p))->Release();
  return true;
}

std::string SaveToImage(IUnknown* object) {
  auto persist = Query<IPersistStorage>(object);
  ComPtr<IStorage> storage;
  std::string image;
  // The storage is new, so sameAsLoad is false; with true an opaque object would write nothing. If
  // any step fails, image stays empty.
  if (persist && Succeeded(CreateMemoryStorage(storage.Put())) &&
      Succeeded(OleSave(persist.Get(), storage.Get(), false)))
    storage->GetImage(&image);
  return image;
}

ComPtr<IStorage> StorageFromImage(const std::string& image) {
  ComPtr<IStorage> storage;
  sys::HGlobal block = BlockFromBytes(image);
  if (!block) return storage;
  ComPtr<ILockBytes> bytes;
  if (Failed(CreateLockBytesOnGlobal(block, true, bytes.Put()))) {
    sys::GlobalFree(block);
    return storage;
  }
  // The result needs no check: on failure storage stays null, and the local reference to bytes,
  // then the last one, frees the block on return.
  OpenStorageOnLockBytes(bytes.Get(), storage.Put());
  return storage;
}

}  // namespace ole
