// The rich-text buffer's side of the clipboard and of drag and drop: the
// data it offers for its selection and the data it takes in.
#include <algorithm>
#include <string>

#include "platform/ole/clipboard.h"
#include "platform/ole/memory_storage.h"
#include "platform/ole/ole_persist.h"
#include "platform/ui/rich_text/rich_text.h"
#include "platform/ui/rich_text/rtf.h"

namespace ui {

namespace {

struct Formats {
  ole::ClipFormat rtf = ole::RegisterClipboardFormat(ole::kRichTextFormatName);
  ole::ClipFormat object = ole::RegisterClipboardFormat(ole::kEmbeddedObjectFormatName);
};

// Registration runs on the first call and the ids then stay fixed, so data offered and data taken
// in are compared against the same values.
const Formats& TheFormats() {
  static const Formats formats;
  return formats;
}

}  // namespace

ole::ComPtr<ole::IDataObject> RichText::SelectionData() const {
  auto data = ole::MakeObject<ole::MemoryDataObject>();
  const RichTextObject* only = ObjectAt(selStart_);
  // Only a selection of exactly one object, such as 4 to 5 with an object at 4, is offered as an
  // object image. An object that saves to an empty image still goes out through the RTF and text
  // below.
  if (only && selEnd_ == selStart_ + 1) {
    std::string image = ole::SaveToImage(only->object.Get());
    if (!image.empty()) data->SetData(TheFormats().object, image);
  }
  data->SetData(TheFormats().rtf, StreamOut(StreamFormat::kRtf, true));
  std::string text = GetSelText();
  text += '\0';  // plain text on the clipboard ends with a zero
  data->SetData(ole::CF_TEXT, text);
  return data;
}

bool RichText::Copy() const {
  if (selStart_ == selEnd_) return false;
  return ole::Succeeded(ole::SetClipboard(SelectionData().Get()));
}

bool RichText::Cut() {
  // Copy comes first, so a selection that is empty or fails to reach the clipboard is not deleted.
  if (readOnly_ || !Copy()) return false;
  Clear();
  return true;
}

bool RichText::Paste() {
  ole::ComPtr<ole::IDataObject> data;
  if (readOnly_ || ole::Failed(ole::GetClipboard(data.Put()))) return false;
  return InsertData(data.Get(), DataOperation::kPaste);
}

bool RichText::CanPaste() const {
  ole::ComPtr<ole::IDataObject> data;
  if (readOnly_ || ole::Failed(ole::GetClipboard(data.Put()))) return false;
  // Passing false for really marks this as a question to the container; no data is fetched or
  // inserted.
  return ChooseFormat(data.Get(), DataOperation::kPaste, false) != 0;
}

bool RichText::Drop(ole::IDataObject* data, int position) {
  if (readOnly_ || !data) return false;
  // The selection collapses before the container is asked, so a refused drop still leaves the
  // caret at the drop position.
  SetSel(position, position);
  return InsertData(data, DataOperation::kDrop);
}

ole::ClipFormat RichText::ChooseFormat(ole::IDataObject* data, DataOperation operation,
                                       bool really) const {
  const Formats& f = TheFormats();
  ole::ClipFormat format = 0;
  // A failed query vetoes the data altogether. Success with format still 0 leaves the choice to
  // the loop below, where the data's own enumeration order decides.
  if (callback_ && ole::Failed(callback_->QueryAcceptData(data, &format, operation, really)))
    return 0;
  ole::ComPtr<ole::IEnumFormats> formats;
  if (format == 0 && ole::Succeeded(data->EnumFormats(formats.Put()))) {
    for (ole::ClipFormat next; formats->Next(&next) == ole::S_OK;)
      if (next == f.rtf || next == f.object || next == ole::CF_TEXT) {
        format = next;
        break;
      }
  }
  // Pictures have no object class here to hold them.
  if (format != f.rtf && format != f.object && format != ole::CF_TEXT) return 0;
  // The container may name a format the data does not hold, so the data itself has the last word.
  return data->QueryGetData(format) == ole::S_OK ? format : 0;
}

bool RichText::InsertData(ole::IDataObject* data, DataOperation operation) {
  const ole::ClipFormat format = ChooseFormat(data, operation, true);
  if (format == 0) return false;
  RichFragment f;
  std::string bytes;
  if (format == TheFormats().object) {
    if (!ObjectFragment(data, format, f)) return false;
  } else if (!ole::GetDataBytes(data, format, &bytes)) {
    return false;
  } else if (format == TheFormats().rtf) {
    // The selection's format is the base for text that the stream leaves unformatted.
    if (!ReadRtf(bytes, GetSelectionFormat(), f)) return false;
    LoadObjects(f, true);
  } else {
    // Text ends at the first zero; without one, find returns npos and substr keeps all the bytes.
    f = PlainFragment(bytes.substr(0, bytes.find('\0')));
  }
  // The old selection is replaced only after the fragment is complete, so each failure above
  // leaves the text as it was.
  Replace(selStart_, selEnd_, std::move(f), Edit::kUndoable);
  return true;
}

bool RichText::ObjectFragment(ole::IDataObject* data, ole::ClipFormat format, RichFragment& out) {
  std::string image;
  if (!ole::GetDataBytes(data, format, &image)) return false;
  RichTextObject o;
  o.storage = ole::StorageFromImage(image);
  if (!o.storage) return false;
  o.position = 0;
  out.text = " ";
  out.objects.push_back(std::move(o));
  LoadObjects(out, true);
  // With its one object refused or unloadable, the fragment would be a bare blank, so this counts
  // as failure and InsertData inserts nothing.
  return !out.objects.empty();
}

void RichText::LoadObjects(RichFragment& fragment, bool askContainer) {
  // The fragment will start here, so with a selection at 10, an object at offset 3 is announced to
  // the container as position 13.
  const int at = std::min(selStart_, selEnd_);
  std::vector<RichTextObject> loaded;
  for (RichTextObject& o : fragment.objects) {
    if (!o.object && !LoadObject(o)) continue;
    if (askContainer && callback_ &&
        ole::Failed(callback_->QueryInsertObject(o.clsid, o.storage.Get(), at + o.position)))
      continue;
    loaded.push_back(std::move(o));
  }
  fragment.objects = std::move(loaded);
}

bool RichText::LoadObject(RichTextObject& o) {
  ole::ComPtr<ole::IStorage> storage;
  // Without a callback, or when it provides no storage, the object gets one in memory.
  if (!callback_ || ole::Failed(callback_->GetNewStorage(storage.Put())))
    if (ole::Failed(ole::CreateMemoryStorage(storage.Put()))) return false;
  // The object is loaded from a copy in its new storage, which then replaces the one it arrived
  // with.
  if (ole::Failed(storage->CopyFrom(o.storage.Get())) ||
      ole::Failed(ole::OleLoad(storage.Get(), ole::IOleObject::kIid, GetClientSite().Get(),
                               o.object.PutVoid())))
    return false;
  // The object's own answer for its class is preferred; the class recorded in the storage is the
  // fallback.
  if (ole::Failed(o.object->GetUserClassID(&o.clsid))) storage->GetClass(&o.clsid);
  o.storage = storage;
  o.site = GetClientSite();
  return true;
}

}  // namespace ui
