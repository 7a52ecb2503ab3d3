// The interface through which a rich-text buffer asks its container for
// storage for new objects, tells it of inserted and deleted objects, and asks
// which clipboard format a paste or drop takes.
#pragma once

#include "platform/ole/data_object.h"
#include "platform/ole/ole_object.h"
#include "platform/ole/storage.h"
#include "platform/ole/unknown.h"

namespace ui {

// Why data reaches the buffer (QueryAcceptData's operation).
enum class DataOperation { kPaste, kDrop };

class RichTextCallback : public ole::IUnknown {
 public:
  static constexpr ole::Guid kIid{0x00020D03, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  // A new storage for an object the buffer creates (a pasted object).
  virtual ole::Result GetNewStorage(ole::IStorage** out) = 0;
  virtual ole::Result GetInPlaceContext() = 0;
  virtual ole::Result ShowContainerUI(bool show) = 0;
  // Asked before an object of class clsid is pasted, dropped or inserted by
  // the insert-object command at position; a failure refuses it.
  virtual ole::Result QueryInsertObject(const ole::Guid& clsid, ole::IStorage* storage,
                                        int position) = 0;
  // Told of every object the buffer removes, whatever removes it.
  virtual ole::Result DeleteObject(ole::IOleObject* object) = 0;
  // Chooses the format to take from data (in/out; 0 on entry lets the
  // container choose). really is false when the buffer only asks whether it
  // could paste. A failure refuses the data.
  virtual ole::Result QueryAcceptData(ole::IDataObject* data, ole::ClipFormat* format,
                                      DataOperation operation, bool really) = 0;
  virtual ole::Result ContextSensitiveHelp(bool enter) = 0;
  virtual ole::Result GetClipboardData() = 0;
  virtual ole::Result GetDragDropEffect() = 0;
  virtual ole::Result GetContextMenu() = 0;
};

}  // namespace ui
