// The interfaces of an embedded object: its persistence in a storage, the
// object itself as a container sees it, and the container's site for it.
#pragma once

#include "platform/ole/unknown.h"

namespace ole {

class IStorage;

// Saves an object into a storage and loads it back.
class IPersistStorage : public IUnknown {
 public:
  static constexpr Guid kIid{0x0000010A, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  virtual Result GetClassID(Guid* clsid) = 0;
  // S_OK when the object changed since it was last saved, else S_FALSE.
  virtual Result IsDirty() = 0;
  virtual Result InitNew(IStorage* storage) = 0;
  virtual Result Load(IStorage* storage) = 0;
  // sameAsLoad: the storage is the one the object was loaded from.
  virtual Result Save(IStorage* storage, bool sameAsLoad) = 0;
  virtual Result SaveCompleted(IStorage* storage) = 0;
  virtual Result HandsOffStorage() = 0;
};

// The container's side of one embedded object.
class IOleClientSite : public IUnknown {
 public:
  static constexpr Guid kIid{0x00000118, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  // The object asks to be saved into its storage.
  virtual Result SaveObject() = 0;
};

// An embedded object as a container holds it.
class IOleObject : public IUnknown {
 public:
  static constexpr Guid kIid{0x00000112, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  virtual Result SetClientSite(IOleClientSite* site) = 0;
  // Adds a reference to the site it returns (null when none).
  virtual Result GetClientSite(IOleClientSite** site) = 0;
  // The class a user sees the object as.
  virtual Result GetUserClassID(Guid* clsid) = 0;
  // Leaves the running state; the container keeps its reference.
  virtual Result Close() = 0;
};

}  // namespace ole
