// The process's clipboard: formats registered by name, and the one data
// object that the clipboard holds.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ole/data_object.h"

namespace ole {

// The format of a name, registered on first use from kFirstRegisteredFormat
// on; names compare without regard to letter case. 0 for an empty name.
ClipFormat RegisterClipboardFormat(const std::string& name);
// The name of a registered format; empty for any other.
std::string GetClipboardFormatName(ClipFormat format);

// The names the rich-text buffer offers its data under.
inline constexpr const char* kRichTextFormatName = "Rich Text Format";
inline constexpr const char* kEmbeddedObjectFormatName = "Embedded Object";

// Puts data on the clipboard (null empties it); the clipboard holds one
// reference.
Result SetClipboard(IDataObject* data);
// The data object on the clipboard (a new reference), or E_FAIL when empty.
Result GetClipboard(IDataObject** data);
bool IsClipboardFormatAvailable(ClipFormat format);

// The handing over of data block by block: one owner (a window handle, 0
// for none) opens the clipboard; emptying it gives it a new, empty content;
// each block put under a format then belongs to the clipboard, which keeps
// its bytes (an enhanced metafile travels as the block of its bytes).
// Opening fails while another owner has the clipboard open; a block is
// refused, and stays the caller's, while the caller has not opened it, and
// when it is none or stale.
bool OpenClipboard(uint32_t owner);
bool CloseClipboard();
// The owner that has the clipboard open; 0 when it is closed.
uint32_t GetOpenClipboardOwner();
bool EmptyClipboard();
bool SetClipboardData(ClipFormat format, sys::HGlobal block);

}  // namespace ole
