// The rich-text buffer: every change of its content goes through Replace,
// which keeps the limit, the objects, the undo record and the notifications.
#include "platform/ui/rich_text/rich_text.h"

#include <algorithm>
#include <utility>

#include "platform/ui/rich_text/rtf.h"
#include "platform/ui/rich_text/text_format.h"

namespace ui {

namespace {

// Holds text in which formatOf_ gives each character an index into pool_, the distinct formats,
// and objects_ lists embedded objects in position order, each on one blank. Text edits meet in
// Replace, which copies out the old range, erases it, inserts the fragment and then notifies; the
// copied range serves both undo and the deletion notices. Format changes rewrite only indices and
// make no undo record. insertFormat_ is the pool index for text typed at the caret and is
// recomputed when the selection moves.
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kObjectCharacter = ' ';
constexpr int kStreamChunk = 4096;

// The site given to the objects of a buffer; the buffer saves its objects'
// storages itself, so a request to save needs no work.
class BufferSite : public ole::Object<ole::IOleClientSite> {
 public:
  ole::Result SaveObject() override { return ole::S_OK; }
};

// The accented capitals lie 0x20 below their small letters; 0xD7 is left out because in Latin-1 it
// is the multiplication sign, not a letter.
unsigned char FoldCase(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + ('a' - 'A'));
  // The accented capitals of the 8-bit text encoding.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
  return c;
}

bool IsWordCharacter(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t'; }

}  // namespace

void AppendRun(std::vector<FormatRun>& runs, int length, const CharFormat& format) {
  if (length <= 0) return;
  if (!runs.empty() && SameFormat(runs.back().format, format)) {
    runs.back().length += length;
    return;
  }
  runs.push_back({length, format});
}

std::string NormaliseLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == kCr || c == kLf) {
      out += "\r\n";
      // A CR LF pair is one line end, so its LF is skipped; CR CR LF counts as two line ends.
      if (c == kCr && i + 1 < text.size() && text[i + 1] == kLf) ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// Interning the default at once makes insertFormat_ a valid pool index before there is any text.
RichText::RichText() : default_(DefaultCharFormat()) { insertFormat_ = Intern(default_); }

RichText::~RichText() = default;

std::string RichText::GetTextRange(int start, int end) const {
  ClampRange(start, end);
  return text_.substr(start, end - start);
}

void RichText::ClampRange(int& start, int& end) const {
  const int n = GetTextLength();
  // A negative end means the end of the text, so (0, -1) covers everything.
  if (end < 0 || end > n) end = n;
  start = std::clamp(start, 0, n);
  if (start > end) std::swap(start, end);
  // Never split a line end: a range widens over it, a caret moves past it.
  auto inside = [&](int p) { return p > 0 && p < n && text_[p - 1] == kCr && text_[p] == kLf; };
  // In "ab\r\ncd" a caret at 3 moves to 4, while the range 3 to 5 widens to 2 to 5.
  if (start == end && inside(start)) {
    start = ++end;
    return;
  }
  if (inside(start)) --start;
  if (inside(end)) ++end;
}

RichFragment RichText::PlainFragment(const std::string& text) const {
  RichFragment f;
  f.text = NormaliseLineEnds(text);
  return f;
}

void RichText::SetText(const std::string& text) {
  RichFragment f = PlainFragment(text);
  // Without an explicit run, the new text would inherit the format of the first character it
  // replaces.
  AppendRun(f.runs, f.length(), default_);
  Replace(0, GetTextLength(), std::move(f), Edit::kReset);
  SetSel(0, 0);
}

void RichText::SetSel(int start, int end) {
  // A negative start collapses the selection to its current end.
  if (start < 0) start = end = selEnd_;
  ClampRange(start, end);
  // Returning here also preserves a caret format chosen through SetSelectionFormat, which the
  // update below would overwrite.
  if (start == selStart_ && end == selEnd_) return;
  selStart_ = start;
  selEnd_ = end;
  UpdateInsertionFormat();
  NotifySelectionChange();
}

void RichText::SelectWordAt(int position) {
  const int n = GetTextLength();
  position = std::clamp(position, 0, n);
  // At the end of the text the last character decides what is selected.
  if (position == n && n > 0) --position;
  if (position == n || text_[position] == kCr || text_[position] == kLf) {
    SetSel(position, position);
    return;
  }
  // Punctuation matches neither kind, not even itself, so it is selected alone: in "foo, bar"
  // position 1 selects 0 to 3 and position 3 selects 3 to 4.
  const auto sameKind = [this, position](int i) {
    const unsigned char at = text_[position], c = text_[i];
    return (IsWordCharacter(at) && IsWordCharacter(c)) || (IsBlank(at) && IsBlank(c));
  };
  int start = position, end = position + 1;
  while (start > 0 && sameKind(start - 1)) --start;
  while (end < n && sameKind(end)) ++end;
  SetSel(start, end);
}

void RichText::ReplaceSel(const std::string& text, bool canUndo) {
  Replace(selStart_, selEnd_, PlainFragment(text), canUndo ? Edit::kUndoable : Edit::kNoUndo);
}

void RichText::Clear() {
  if (readOnly_ || selStart_ == selEnd_) return;
  Replace(selStart_, selEnd_, RichFragment(), Edit::kUndoable);
}

// There is one level of undo, and undoing is itself undoable, so a second call redoes. Typing x
// over "abc" at 0 records range 0 to 1 with "abc"; undoing puts "abc" back and records range 0 to
// 3 with "x".
bool RichText::Undo() {
  if (!undo_ || readOnly_) return false;
  // The record is moved out first because Replace overwrites undo_.
  UndoRecord record = std::move(*undo_);
  undo_.reset();
  Replace(record.start, record.end, std::move(record.removed), Edit::kUndoable);
  return true;
}

RichFragment RichText::Extract(int start, int end) const {
  ClampRange(start, end);
  RichFragment f;
  f.text = text_.substr(start, end - start);
  for (int i = start; i < end;) {
    // Interned formats are distinct, so comparing indices is enough to find where a run ends.
    int j = i + 1;
    while (j < end && formatOf_[j] == formatOf_[i]) ++j;
    AppendRun(f.runs, j - i, pool_[formatOf_[i]]);
    i = j;
  }
  for (const RichTextObject& o : objects_) {
    // Objects are copied with their references, so a removed object stays available to the undo
    // record.
    if (o.position < start || o.position >= end) continue;
    f.objects.push_back(o);
    f.objects.back().position -= start;
  }
  return f;
}

void RichText::Replace(int start, int end, RichFragment fragment, Edit edit) {
  ClampRange(start, end);
  // The replaced characters free their room: with limit 10 and length 8, replacing 3 leaves room
  // for 5, so a fragment of 6 is cut.
  const bool cut = fragment.length() > limit_ - (GetTextLength() - (end - start));
  if (cut) CutToLimit(fragment, end - start);
  // This must precede the erase, since a replaced range passes on the format of its first
  // character.
  const int insertFormat = InsertionFormatFor(start, end);
  RichFragment removed = Extract(start, end);
  EraseRange(start, end);
  InsertFragment(start, fragment, insertFormat);
  // The recorded end uses the fragment's length after any cut. removed is copied, not moved,
  // because NotifyDeleted still needs it.
  if (edit == Edit::kUndoable)
    undo_ = UndoRecord{start, start + fragment.length(), removed};
  else
    undo_.reset();
  selStart_ = selEnd_ = start + fragment.length();
  UpdateInsertionFormat();
  // Notifications come last, so a handler that reads the buffer finds text, formats, objects and
  // caret already in agreement.
  NotifyDeleted(removed);
  if (cut && events_) events_->OnTextLimit();
  NotifyChange();
  NotifySelectionChange();
}

void RichText::CutToLimit(RichFragment& fragment, int removedLength) {
  int room = std::max(0, limit_ - (GetTextLength() - removedLength));
  // The cut must not part a CR from its LF: "ab\r\nc" with room for 3 keeps only "ab".
  if (room > 0 && room < fragment.length() && fragment.text[room - 1] == kCr &&
      fragment.text[room] == kLf)
    --room;
  fragment.text.resize(room);
  int covered = 0;
  auto run = fragment.runs.begin();
  // The run that crosses the cut is shortened and later ones are dropped; runs of 4 and 6 with
  // room for 5 become 4 and 1.
  for (; run != fragment.runs.end() && covered < room; ++run) {
    run->length = std::min(run->length, room - covered);
    covered += run->length;
  }
  fragment.runs.erase(run, fragment.runs.end());
  // Objects are in position order, so everything from the first one past the cut can go.
  auto firstCut = std::find_if(fragment.objects.begin(), fragment.objects.end(),
                               [&](const RichTextObject& o) { return o.position >= room; });
  fragment.objects.erase(firstCut, fragment.objects.end());
}

void RichText::EraseRange(int start, int end) {
  if (start == end) return;
  text_.erase(start, end - start);
  formatOf_.erase(formatOf_.begin() + start, formatOf_.begin() + end);
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [&](const RichTextObject& o) {
                                  return o.position >= start && o.position < end;
                                }),
                 objects_.end());
  // The remaining objects lie wholly before or after the erased range; only those after it shift.
  for (RichTextObject& o : objects_)
    if (o.position >= end) o.position -= end - start;
}

void RichText::InsertFragment(int at, const RichFragment& fragment, int insertFormat) {
  const int n = fragment.length();
  if (n == 0) return;
  text_.insert(at, fragment.text);
  std::vector<uint32_t> formats;
  formats.reserve(n);
  // Each run is capped at the characters still uncovered, so formats cannot outgrow the text.
  for (const FormatRun& run : fragment.runs)
    formats.insert(formats.end(), std::min(run.length, n - static_cast<int>(formats.size())),
                   static_cast<uint32_t>(Intern(run.format)));
  // Characters without a run take insertFormat; for a plain fragment that is all of them.
  formats.resize(n, static_cast<uint32_t>(insertFormat));
  formatOf_.insert(formatOf_.begin() + at, formats.begin(), formats.end());
  // Existing objects shift before the new ones go in, or the new ones would be moved twice. An
  // object exactly at the insertion point is pushed right with its blank.
  for (RichTextObject& o : objects_)
    if (o.position >= at) o.position += n;
  for (RichTextObject o : fragment.objects) {
    o.position += at;
    text_[o.position] = kObjectCharacter;
    auto place = std::lower_bound(
        objects_.begin(), objects_.end(), o.position,
        [](const RichTextObject& a, int position) { return a.position < position; });
    objects_.insert(place, std::move(o));
  }
}

void RichText::NotifyDeleted(const RichFragment& removed) {
  if (!callback_) return;
  for (const RichTextObject& o : removed.objects) callback_->DeleteObject(o.object.Get());
}

// A replaced range gives its first character's format, the caret gives its pending format, and any
// other place gives the format of the character before it.
int RichText::InsertionFormatFor(int start, int end) const {
  if (start < end) return static_cast<int>(formatOf_[start]);
  if (start == selStart_ && start == selEnd_) return insertFormat_;
  if (start > 0) return static_cast<int>(formatOf_[start - 1]);
  // An empty text has only the caret at 0, which is handled above.
  return text_.empty() ? insertFormat_ : static_cast<int>(formatOf_[0]);
}

// The caret continues the character before it, or the first character when it stands at 0. This
// reads formatOf_, so it must run after the text and its formats have been updated.
void RichText::UpdateInsertionFormat() {
  if (selStart_ > 0)
    insertFormat_ = static_cast<int>(formatOf_[selStart_ - 1]);
  else if (!text_.empty())
    insertFormat_ = static_cast<int>(formatOf_[0]);
  else
    insertFormat_ = Intern(default_);
}

// New formats are appended, so indices already held in formatOf_ and insertFormat_ keep their
// meaning.
int RichText::Intern(const CharFormat& format) {
  for (size_t i = 0; i < pool_.size(); ++i)
    if (SameFormat(pool_[i], format)) return static_cast<int>(i);
  pool_.push_back(format);
  pool_.back().mask = kFullCharMask;
  return static_cast<int>(pool_.size() - 1);
}

CharFormat RichText::GetCharFormatAt(int position) const {
  if (position < 0 || position >= GetTextLength()) return pool_[insertFormat_];
  return pool_[formatOf_[position]];
}

// The values come from the first selected character, and the mask keeps only the attributes shared
// by the whole selection.
CharFormat RichText::GetSelectionFormat() const {
  if (selStart_ == selEnd_) return pool_[insertFormat_];
  CharFormat f = pool_[formatOf_[selStart_]];
  uint32_t mask = kFullCharMask;
  uint32_t last = formatOf_[selStart_];
  for (int i = selStart_ + 1; i < selEnd_ && mask; ++i) {
    // A repeated index cannot narrow the mask, so the comparison runs only where the format
    // changes.
    if (formatOf_[i] == last) continue;
    last = formatOf_[i];
    mask &= SameAttributes(f, pool_[last]);
  }
  f.mask = mask;
  return f;
}

void RichText::ApplyFormat(int start, int end, const CharFormat& change) {
  // Maps each old index to its merged one, so every format is merged once. Intern may grow the
  // pool meanwhile, but characters not yet visited hold only old indices, so the initial size
  // suffices.
  std::vector<int> remap(pool_.size(), -1);
  for (int i = start; i < end; ++i) {
    uint32_t old = formatOf_[i];
    if (remap[old] < 0) {
      CharFormat f = pool_[old];
      MergeCharFormat(f, change);
      remap[old] = Intern(f);
    }
    formatOf_[i] = static_cast<uint32_t>(remap[old]);
  }
}

void RichText::SetSelectionFormat(const CharFormat& format) {
  // With a bare caret only the format for the next typing changes; the text does not, so no change
  // is notified.
  if (selStart_ == selEnd_) {
    CharFormat f = pool_[insertFormat_];
    MergeCharFormat(f, format);
    insertFormat_ = Intern(f);
    return;
  }
  ApplyFormat(selStart_, selEnd_, format);
  NotifyChange();
}

void RichText::SetAllFormat(const CharFormat& format) {
  ApplyFormat(0, GetTextLength(), format);
  // The caret format is changed too, so that text typed next matches.
  CharFormat f = pool_[insertFormat_];
  MergeCharFormat(f, format);
  insertFormat_ = Intern(f);
  if (!text_.empty()) NotifyChange();
}

void RichText::SetDefaultFormat(const CharFormat& format) {
  MergeCharFormat(default_, format);
  // Existing text keeps its formats; the new default reaches the caret at once only in an empty
  // buffer.
  if (text_.empty()) insertFormat_ = Intern(default_);
}

int RichText::FindText(int start, int end, const std::string& what, uint32_t flags) const {
  const int n = GetTextLength();
  if (end < 0 || end > n) end = n;
  start = std::clamp(start, 0, n);
  const int length = static_cast<int>(what.size());
  if (length == 0) return -1;
  const bool matchCase = flags & kFindMatchCase;
  auto same = [&](char a, char b) {
    return matchCase ? a == b : FoldCase(static_cast<unsigned char>(a)) ==
                                    FoldCase(static_cast<unsigned char>(b));
  };
  auto wordAt = [&](int p) {
    return p >= 0 && p < n && IsWordCharacter(static_cast<unsigned char>(text_[p]));
  };
  // A match must end within the range, but the whole-word test looks at neighbours beyond it.
  // Searching "concat cat" for the whole word "cat" rejects 3, which follows a letter, and returns
  // 7.
  for (int p = start; p + length <= end; ++p) {
    if (!std::equal(what.begin(), what.end(), text_.begin() + p, same)) continue;
    if ((flags & kFindWholeWord) && (wordAt(p - 1) || wordAt(p + length))) continue;
    return p;
  }
  return -1;
}

bool RichText::StreamIn(const StreamReader& read, StreamFormat format, bool selectionOnly) {
  std::string data;
  char chunk[kStreamChunk];
  for (int got; (got = read(chunk, kStreamChunk)) > 0;) data.append(chunk, got);
  return StreamIn(data, format, selectionOnly);
}

bool RichText::StreamIn(const std::string& data, StreamFormat format, bool selectionOnly) {
  // The format is copied because later interning may reallocate pool_.
  const CharFormat base = selectionOnly ? pool_[InsertionFormatFor(selStart_, selEnd_)] : default_;
  RichFragment f;
  if (format == StreamFormat::kRtf) {
    // Unreadable RTF returns before the buffer is touched.
    if (!ReadRtf(data, base, f)) return false;
    LoadObjects(f, false);
  } else {
    f = PlainFragment(data);
    AppendRun(f.runs, f.length(), base);
  }
  if (selectionOnly) {
    Replace(selStart_, selEnd_, std::move(f), Edit::kUndoable);
    return true;
  }
  // Loading the whole text discards the undo record, while loading into the selection can be
  // undone.
  Replace(0, GetTextLength(), std::move(f), Edit::kReset);
  SetSel(0, 0);
  return true;
}

std::string RichText::StreamOut(StreamFormat format, bool selectionOnly) const {
  int start = selectionOnly ? selStart_ : 0;
  int end = selectionOnly ? selEnd_ : GetTextLength();
  if (format == StreamFormat::kText) return GetTextRange(start, end);
  return WriteRtf(Extract(start, end));
}

// The pointer refers into objects_, so an edit can invalidate it.
const RichTextObject* RichText::GetObject(int index) const {
  if (index < 0 || index >= GetObjectCount()) return nullptr;
  return &objects_[index];
}

const RichTextObject* RichText::ObjectAt(int position) const {
  for (const RichTextObject& o : objects_)
    if (o.position == position) return &o;
  return nullptr;
}

bool RichText::InsertObject(const RichTextObject& object, bool askContainer) {
  if (askContainer && callback_ &&
      ole::Failed(callback_->QueryInsertObject(object.clsid, object.storage.Get(), selStart_)))
    return false;
  RichFragment f;
  f.text.assign(1, kObjectCharacter);
  f.objects.push_back(object);
  f.objects.back().position = 0;
  // Noted now because Replace moves the selection behind the new object.
  const int at = std::min(selStart_, selEnd_);
  Replace(selStart_, selEnd_, std::move(f), Edit::kUndoable);
  // The length limit may have cut the object away, and another may then stand at this position, so
  // identity is checked as well.
  const RichTextObject* placed = ObjectAt(at);
  return placed && placed->object.Get() == object.object.Get();
}

void RichText::SetCallback(RichTextCallback* callback) {
  callback_ = ole::ComPtr<RichTextCallback>(callback);
}

// One site, made on first request, is shared by all callers.
ole::ComPtr<ole::IOleClientSite> RichText::GetClientSite() {
  if (!site_) site_ = ole::MakeObject<BufferSite>();
  return site_;
}

void RichText::NotifyChange() {
  if (events_ && (eventMask_ & kNotifyChange)) events_->OnChange();
}

void RichText::NotifySelectionChange() {
  if (events_ && (eventMask_ & kNotifySelectionChange))
    events_->OnSelectionChange(selStart_, selEnd_);
}

}  // namespace ui
