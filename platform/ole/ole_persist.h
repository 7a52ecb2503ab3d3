// Saving an object into a storage and loading one from a storage. An object
// whose class is not registered here, or one held in a foreign compound
// file, loads as an opaque object that saves the very same bytes back.
#pragma once

#include <string>

#include "platform/ole/ole_object.h"
#include "platform/ole/storage.h"
#include "platform/ole/unknown.h"

namespace ole {

// Writes the object's class into the storage, lets the object save itself
// and commits the storage.
Result OleSave(IPersistStorage* object, IStorage* storage, bool sameAsLoad);

// Creates the object of the storage's class, lets it load itself from the
// storage and asks it for iid; site, when given, becomes its client site.
// Unregistered classes and foreign storages give an opaque object.
Result OleLoad(IStorage* storage, const Guid& iid, IOleClientSite* site, void** out);

// Whether the object is an opaque stand-in made by OleLoad.
bool IsOpaqueObject(IUnknown* object);

// The image of a new memory storage that the object (which must answer
// IPersistStorage) was saved into; empty when it cannot be saved.
std::string SaveToImage(IUnknown* object);
// A storage opened on a copy of image (its block freed with the storage);
// null when image holds no storage.
ComPtr<IStorage> StorageFromImage(const std::string& image);

}  // namespace ole
