// The rich-text buffer behind the editor windows: characters with formats,
// embedded objects, a selection, one level of undo, a text limit, find, plain
// and RTF streaming, and the clipboard.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ole/unknown.h"
#include "platform/ui/char_format.h"
#include "platform/ui/rich_text/object_callback.h"
#include "platform/ui/rich_text/rich_fragment.h"

namespace gfx {
class Dc;
struct Rect;
}  // namespace gfx

namespace ui {

// Which notifications reach the events handler (the text-limit notice always
// does).
enum RichTextEventMask : uint32_t {
  kNotifyChange = 0x00000001,
  kNotifySelectionChange = 0x00080000,
};

// Find options; the values are those a find dialog reports.
enum FindFlag : uint32_t {
  kFindWholeWord = 0x00000002,
  kFindMatchCase = 0x00000004,
};

enum class StreamFormat { kText, kRtf };

// Handlers a container installs; they run synchronously inside the edit.
class RichTextEvents {
 public:
  virtual ~RichTextEvents() = default;
  virtual void OnChange() {}
  virtual void OnSelectionChange(int /*start*/, int /*end*/) {}
  // An edit was cut short at the text limit.
  virtual void OnTextLimit() {}
};

class RichText {
 public:
  static constexpr int kDefaultTextLimit = 32767;

  RichText();
  ~RichText();
  RichText(const RichText&) = delete;
  RichText& operator=(const RichText&) = delete;

  // Positions: a line end (CR LF) counts 2, an object 1.
  int GetTextLength() const { return static_cast<int>(text_.size()); }
  // The whole text, every object as a blank.
  const std::string& GetText() const { return text_; }
  std::string GetTextRange(int start, int end) const;
  // Replaces everything, every line end made CR LF, in the default format;
  // removes every object (with its delete notice) and empties the undo.
  void SetText(const std::string& text);

  // end -1 (or past the text) means the end; start -1 collapses the
  // selection at its end.
  void SetSel(int start, int end);
  int SelStart() const { return selStart_; }
  int SelEnd() const { return selEnd_; }
  std::string GetSelText() const { return GetTextRange(selStart_, selEnd_); }
  // A double click at position: selects the word there (letters, digits
  // and "_"), a run of blanks, or one other character; at a line end the
  // caret only moves there. At the very end it takes the last character's.
  void SelectWordAt(int position);
  // Replaces the selection with text in the insertion format; the caret
  // ends after it.
  void ReplaceSel(const std::string& text, bool canUndo = true);
  // Deletes the selection (an undoable change); refused when read-only.
  void Clear();

  // Formats. The format of a selection carries in its mask the attributes
  // in which every selected character agrees; an empty selection gives the
  // insertion-point format.
  CharFormat GetSelectionFormat() const;
  // Applies the attributes of format.mask to the selection (to the
  // insertion point when it is empty).
  void SetSelectionFormat(const CharFormat& format);
  void SetAllFormat(const CharFormat& format);
  CharFormat GetDefaultFormat() const { return default_; }
  // The format of new text where no other applies (an empty buffer).
  void SetDefaultFormat(const CharFormat& format);
  CharFormat GetCharFormatAt(int position) const;

  // Undo of the last text change (replace, paste, cut, clear, object
  // insertion), restoring its text, formats and objects; an undo can itself
  // be undone.
  bool CanUndo() const { return undo_.has_value(); }
  bool Undo();
  void EmptyUndoBuffer() { undo_.reset(); }

  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool IsReadOnly() const { return readOnly_; }
  // Edits that would pass the limit are cut to fit and notify.
  void SetTextLimit(int limit) { limit_ = limit; }
  int GetTextLimit() const { return limit_; }

  void SetEventMask(uint32_t mask) { eventMask_ = mask; }
  uint32_t GetEventMask() const { return eventMask_; }
  void SetEvents(RichTextEvents* events) { events_ = events; }

  // The first match of what at or after start that ends at or before end
  // (-1: the end of the text); -1 when none. A whole word is delimited by
  // characters that are not letters, digits or '_'.
  int FindText(int start, int end, const std::string& what, uint32_t flags) const;

  // Streaming replaces the selection (selectionOnly) or everything. Reading
  // pulls chunks from read (it returns the bytes given, 0 at the end);
  // line ends are made CR LF. Text streamed out shows objects as blanks.
  // A malformed RTF stream changes nothing and returns false.
  using StreamReader = std::function<int(char* buffer, int size)>;
  bool StreamIn(const StreamReader& read, StreamFormat format, bool selectionOnly = false);
  bool StreamIn(const std::string& data, StreamFormat format, bool selectionOnly = false);
  std::string StreamOut(StreamFormat format, bool selectionOnly = false) const;

  // Objects, in position order.
  int GetObjectCount() const { return static_cast<int>(objects_.size()); }
  // The object at index, or nullptr.
  const RichTextObject* GetObject(int index) const;
  // The object standing at position, or nullptr.
  const RichTextObject* ObjectAt(int position) const;
  // Replaces the selection with the object (an undoable change). The
  // container's insert query runs when askContainer (the insert-object
  // command, paste and drop); a refusal changes nothing.
  bool InsertObject(const RichTextObject& object, bool askContainer);

  // The clipboard. Copy offers the selection as "Embedded Object" (when it
  // is one object), "Rich Text Format" and plain text. Paste and drop ask
  // the container which format to take (the buffer picks the first of those
  // three the data offers when the container leaves it open) and are one
  // undoable change; a pasted or dropped object passes the insert query.
  bool Copy() const;
  bool Cut();
  bool Paste();
  // Whether Paste would take something from the clipboard now.
  bool CanPaste() const;
  bool Drop(ole::IDataObject* data, int position);

  // Lays the characters [start, end) (end -1: the end of the text) into
  // page, a rectangle in twips, line by line on dc's resolution: lines end
  // at line ends and wrap after the last blank that fits (within a word
  // when none does); a line goes on the page only while it fits below the
  // lines before it, though the first always does. Draws the lines when
  // draw is set. Returns the first character left for the next page (end
  // when all fit).
  int FormatRange(gfx::Dc& dc, const gfx::Rect& page, int start, int end, bool draw);

  // The container's callback; the buffer holds one reference.
  void SetCallback(RichTextCallback* callback);
  RichTextCallback* GetCallback() const { return callback_.Get(); }
  // The client site objects of this buffer are given.
  ole::ComPtr<ole::IOleClientSite> GetClientSite();

  // A fragment of the content and the replacement of a range by one; the
  // clipboard and the streams use them.
  RichFragment Extract(int start, int end) const;

 private:
  struct UndoRecord {
    int start = 0;
    int end = 0;  // the range the change put in
    RichFragment removed;
  };
  enum class Edit { kUndoable, kNoUndo, kReset };

  void Replace(int start, int end, RichFragment fragment, Edit edit);
  void CutToLimit(RichFragment& fragment, int removedLength);
  void EraseRange(int start, int end);
  void InsertFragment(int at, const RichFragment& fragment, int insertFormat);
  void NotifyDeleted(const RichFragment& removed);
  void ClampRange(int& start, int& end) const;
  int InsertionFormatFor(int start, int end) const;
  void UpdateInsertionFormat();
  int Intern(const CharFormat& format);
  void ApplyFormat(int start, int end, const CharFormat& change);
  void NotifyChange();
  void NotifySelectionChange();
  RichFragment PlainFragment(const std::string& text) const;
  ole::ComPtr<ole::IDataObject> SelectionData() const;
  ole::ClipFormat ChooseFormat(ole::IDataObject* data, DataOperation operation, bool really) const;
  bool InsertData(ole::IDataObject* data, DataOperation operation);
  bool ObjectFragment(ole::IDataObject* data, ole::ClipFormat format, RichFragment& out);
  // Loads the objects of a fragment that arrive as storages only; with
  // askContainer each passes the insert query. Objects that do not load or
  // are refused are dropped (their blanks stay).
  void LoadObjects(RichFragment& fragment, bool askContainer);
  bool LoadObject(RichTextObject& object);

  std::string text_;
  std::vector<uint32_t> formatOf_;  // one pool index per character
  std::vector<CharFormat> pool_;
  std::vector<RichTextObject> objects_;
  CharFormat default_;
  int insertFormat_ = 0;
  int selStart_ = 0;
  int selEnd_ = 0;
  std::optional<UndoRecord> undo_;
  bool readOnly_ = false;
  int limit_ = kDefaultTextLimit;
  uint32_t eventMask_ = 0;
  RichTextEvents* events_ = nullptr;
  ole::ComPtr<RichTextCallback> callback_;
  ole::ComPtr<ole::IOleClientSite> site_;
};

}  // namespace ui
