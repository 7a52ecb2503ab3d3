// The process's clipboard: formats registered by name, and the one data
// object that the clipboard holds.
#pragma once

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

}  // namespace ole
