// Test doubles for the rich-text buffer's objects and its container: an
// embedded object that counts its references, and a container callback that
// records what the buffer asks and tells.
#pragma once

#include <string>
#include <vector>

#include "platform/ole/ole_object.h"
#include "platform/ui/rich_text/object_callback.h"
#include "platform/ui/rich_text/rich_text.h"

namespace ui_test {

// The two fakes stand on either side of the buffer: FakeObject is what it holds, RecordingCallback
// is whom it asks. A test sets the callback's answer fields, drives the buffer, then compares the
// recorded lists, which grow in call order and are not cleared between steps. The class id ties
// the two together, since ObjectRecord puts it in the record and the insert query hands it back in
// lastClass.
inline constexpr ole::Guid kFakeClass{0x12345678, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

class FakeObject : public ole::Object<ole::IOleObject> {
 public:
  explicit FakeObject(int id) : id(id) {}
  ole::Result SetClientSite(ole::IOleClientSite* s) override {
    site = ole::ComPtr<ole::IOleClientSite>(s);
    return ole::S_OK;
  }
  ole::Result GetClientSite(ole::IOleClientSite** s) override {
    *s = site.Get();
    // The caller receives a reference of its own and must release it.
    if (*s) (*s)->AddRef();
    return ole::S_OK;
  }
  ole::Result GetUserClassID(ole::Guid* clsid) override {
    *clsid = kFakeClass;
    return ole::S_OK;
  }
  ole::Result Close() override { return ole::S_OK; }
  // Release returns the count after its decrement, so the pair reads the count without changing
  // it. The caller's own reference is included.
  uint32_t Count() {
    AddRef();
    return Release();
  }

  int id;
  ole::ComPtr<ole::IOleClientSite> site;
};

// Records the container's calls; answers as its fields say.
class RecordingCallback : public ole::Object<ui::RichTextCallback> {
 public:
  ole::Result GetNewStorage(ole::IStorage**) override { return ole::E_NOTIMPL; }
  ole::Result GetInPlaceContext() override { return ole::E_NOTIMPL; }
  ole::Result ShowContainerUI(bool) override { return ole::E_NOTIMPL; }
  ole::Result QueryInsertObject(const ole::Guid& clsid, ole::IStorage*, int position) override {
    insertQueries.push_back(position);
    lastClass = clsid;
    return refuseInsert ? ole::E_FAIL : ole::S_OK;
  }
  ole::Result DeleteObject(ole::IOleObject* object) override {
    // The cast is unchecked, so a test that removes objects under this callback must have inserted
    // FakeObjects.
    deleted.push_back(static_cast<FakeObject*>(object)->id);
    return ole::S_OK;
  }
  ole::Result QueryAcceptData(ole::IDataObject*, ole::ClipFormat* format, ui::DataOperation op,
                              bool really) override {
    // Recorded before the answer is chosen, so refused queries are in the list too.
    acceptQueries.push_back({op, really});
    if (refuseData) return ole::E_FAIL;
    // A chosenFormat of 0 leaves the format the buffer proposed.
    if (chosenFormat) *format = chosenFormat;
    return ole::S_OK;
  }
  ole::Result ContextSensitiveHelp(bool) override { return ole::E_NOTIMPL; }
  ole::Result GetClipboardData() override { return ole::E_NOTIMPL; }
  ole::Result GetDragDropEffect() override { return ole::E_NOTIMPL; }
  ole::Result GetContextMenu() override { return ole::E_NOTIMPL; }

  struct AcceptQuery {
    ui::DataOperation operation;
    bool really;
  };
  std::vector<int> insertQueries;
  std::vector<int> deleted;
  std::vector<AcceptQuery> acceptQueries;
  ole::Guid lastClass;
  bool refuseInsert = false;
  bool refuseData = false;
  ole::ClipFormat chosenFormat = 0;
};

inline ui::RichTextObject ObjectRecord(const ole::ComPtr<FakeObject>& object) {
  ui::RichTextObject r;
  r.clsid = kFakeClass;
  r.object = object;
  return r;
}

}  // namespace ui_test
