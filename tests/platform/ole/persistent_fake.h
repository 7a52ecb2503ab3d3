// A test class that embeds and saves itself: one integer value, saved as the
// item "value" of its storage.
#pragma once

#include <string>

#include "platform/ole/class_registry.h"
#include "platform/ole/ole_object.h"
#include "platform/ole/storage.h"

namespace ole_test {

inline constexpr ole::Guid kPersistentClass{0xA1B2C3D4, 0x0001, 0x0002, {9, 8, 7, 6, 5, 4, 3, 2}};

class PersistentFake : public ole::Object<ole::IOleObject, ole::IPersistStorage> {
 public:
  explicit PersistentFake(int value = 0) : value(value) {}

  ole::Result SetClientSite(ole::IOleClientSite* s) override {
    site = ole::ComPtr<ole::IOleClientSite>(s);
    return ole::S_OK;
  }
  // The caller receives a reference of its own, detached from a temporary copy, and must release
  // it; the member keeps the one it holds.
  ole::Result GetClientSite(ole::IOleClientSite** s) override {
    *s = ole::ComPtr<ole::IOleClientSite>(site).Detach();
    return ole::S_OK;
  }
  ole::Result GetUserClassID(ole::Guid* clsid) override { return GetClassID(clsid); }
  ole::Result Close() override { return ole::S_OK; }

  ole::Result GetClassID(ole::Guid* clsid) override {
    *clsid = kPersistentClass;
    return ole::S_OK;
  }
  ole::Result IsDirty() override { return ole::S_FALSE; }
  ole::Result InitNew(ole::IStorage*) override { return ole::S_OK; }
  // The value changes only when the item could be read. Otherwise the storage's error is returned
  // and the old value stays.
  ole::Result Load(ole::IStorage* storage) override {
    std::string text;
    ole::Result r = storage->ReadItem("value", &text);
    if (ole::Succeeded(r)) value = std::stoi(text);
    return r;
  }
  // The value is stored as decimal text, so 42 becomes the item "42". The class id is not written
  // here; after OleSave the storage carries it.
  ole::Result Save(ole::IStorage* storage, bool) override {
    return storage->WriteItem("value", std::to_string(value));
  }
  ole::Result SaveCompleted(ole::IStorage*) override { return ole::S_OK; }
  ole::Result HandsOffStorage() override { return ole::S_OK; }

  // Release returns the count that is left, so adding a reference and dropping it again reads the
  // count without changing it.
  uint32_t Count() {
    AddRef();
    return Release();
  }

  int value;
  ole::ComPtr<ole::IOleClientSite> site;
};

// Registers the class for the life of the object.
class PersistentClassRegistration {
 public:
  PersistentClassRegistration() {
    ole::RegisterClass(kPersistentClass, ole::CLSCTX_INPROC_SERVER, [] {
      // Both interfaces derive from IUnknown, so a direct cast would be ambiguous; going through
      // IOleObject picks one of the two bases.
      return static_cast<ole::IUnknown*>(static_cast<ole::IOleObject*>(new PersistentFake));
    });
  }
  ~PersistentClassRegistration() { ole::RevokeClass(kPersistentClass); }
};

}  // namespace ole_test
