// A piece of rich text outside a buffer: its characters, their formats as
// runs, and its embedded objects. Edits, undo, the clipboard and the RTF
// reader and writer move content in this form.
#pragma once

#include <string>
#include <vector>

#include "platform/ole/guid.h"
#include "platform/ole/ole_object.h"
#include "platform/ole/storage.h"
#include "platform/ole/unknown.h"
#include "platform/ui/char_format.h"

namespace ui {

// One embedded object as the buffer holds it.
struct RichTextObject {
  int position = -1;  // character position in its buffer or fragment
  ole::Guid clsid;
  ole::ComPtr<ole::IOleObject> object;
  ole::ComPtr<ole::IStorage> storage;
  ole::ComPtr<ole::IOleClientSite> site;
};

struct FormatRun {
  int length = 0;
  CharFormat format;
};

struct RichFragment {
  // Line ends are CR LF; every object stands on one blank.
  std::string text;
  // Consecutive runs from position 0; together as long as text (or empty:
  // the receiver's format applies).
  std::vector<FormatRun> runs;
  // In position order, positions relative to the fragment. Objects read
  // from a stream have a storage and no object until the buffer loads them.
  std::vector<RichTextObject> objects;

  int length() const { return static_cast<int>(text.size()); }
};

// Appends length characters in format to runs, joining an equal last run.
void AppendRun(std::vector<FormatRun>& runs, int length, const CharFormat& format);

// Every line end (CR LF, lone CR, lone LF) made CR LF.
std::string NormaliseLineEnds(const std::string& text);

}  // namespace ui
