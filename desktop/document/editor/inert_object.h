// The stand-in an editor puts where a stored object cannot be loaded into
// its control: an object of no class that keeps the stored entry, so that
// the entry is handed back unchanged when the text is read out again.
#pragma once

#include "desktop/document/file/text_storage.h"
#include "platform/ole/ole_object.h"

// A new inert object holding the entry.
ole::ComPtr<ole::IOleObject> MakeInertObject(const RCPtr<TWStorage::Object>& entry);
// The entry an inert object holds; null for any other object.
RCPtr<TWStorage::Object> InertObjectData(ole::IUnknown* object);
