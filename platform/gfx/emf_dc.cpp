// The enhanced-metafile writer: records, handles, bounds and the header.
#include "platform/gfx/emf_dc.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/cp1252.h"
#include "platform/gfx/pen_stroker.h"
#include "platform/gfx/raster.h"

namespace gfx {

namespace {
// These 108 bytes end with the device size in micrometres, which Close writes last and the player
// looks for at offset 100.
constexpr uint32_t kHeaderSize = 108;
constexpr uint32_t kEofSize = 20;
constexpr uint32_t kRgnCopy = 5;
constexpr uint32_t kRegionRectangles = 1;
constexpr uint32_t kRegionHeaderSize = 32;
constexpr uint32_t kGraphicsCompatible = 1;
constexpr uint32_t kLogPaletteVersion = 0x300;
constexpr uint32_t kDibRgbColors = 0;
// The bytes before the bitmap header: 8 of type and size, 16 of bounds, 16 of target, 4 of raster
// operation, 8 of source origin, 24 of transform, 8 of colour and usage, 16 of offsets and sizes.
constexpr uint32_t kBitBltFixedSize = 100;
constexpr uint32_t kTextFixedSize = 76;
// A quarter of INT_MAX lets DeviceBounds reach this far both ways and still have a width, about
// 1.07 billion, that fits int32_t.
constexpr int32_t kFarAway = INT_MAX / 4;
constexpr int32_t kMicrometresPerInch = 25400;
}  // namespace

// Little-endian record bytes with a running record count.
class EmfDc::Writer {
 public:
  std::vector<uint8_t> bytes;
  uint32_t records = 0;

  // Returns an offset, not a pointer, because the vector may reallocate while the record is
  // filled. The size field stays 0 until End gets the same offset. A second Begin before that End
  // would land inside the first record's size.
  size_t Begin(uint32_t type) {
    size_t at = bytes.size();
    U32(type);
    U32(0);
    ++records;
    return at;
  }
  // The padding comes before the size is taken, so it counts as part of the record and the next
  // record starts on a multiple of four: 18 bytes become 20.
  void End(size_t at) {
    while (bytes.size() % 4) bytes.push_back(0);
    Patch(at + 4, uint32_t(bytes.size() - at));
  }
  void U8(uint8_t v) { bytes.push_back(v); }
  void U16(uint32_t v) { U8(uint8_t(v)), U8(uint8_t(v >> 8)); }
  void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
  void I32(int32_t v) { U32(uint32_t(v)); }
  void F32(float f) {
    // Copies the bit pattern; a cast would convert the value. 1.0f has to arrive as 0x3F800000.
    uint32_t v;
    std::memcpy(&v, &f, 4);
    U32(v);
  }
  void RectL(const Rect& r) { I32(r.left), I32(r.top), I32(r.right), I32(r.bottom); }
  void Patch(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
  }
};

std::unique_ptr<EmfDc> EmfDc::Create(Dc& reference, const Rect* frame, const std::string& path, int* errorCode) {
  std::FILE* file = nullptr;
  // With an empty path file stays null, and that null alone later tells Close to skip the writing.
  if (!path.empty()) {
    file = std::fopen(path.c_str(), "wb");
    if (!file) {
      if (errorCode) *errorCode = errno;
      return nullptr;
    }
  }
  return std::unique_ptr<EmfDc>(new EmfDc(reference, frame, file));
}

// Takes ownership of file, but not of reference, which must outlive this context because AttribDc
// hands it out. A drawing call then has two steps: the override appends its record to out_, and
// the Dc method of the same name follows, whose Device hooks here draw nothing and just widen
// bounds_.
EmfDc::EmfDc(Dc& reference, const Rect* frame, std::FILE* file)
    : Dc(reference.Caps(), reference.Fonts()), reference_(&reference), file_(file), out_(new Writer) {
  if (frame) frameGiven_ = true, frame_ = *frame;
  // Entry 0 is taken from the start, so NewHandle begins at 1 and a 0 in Selection is free to mean
  // a stock object.
  used_.push_back(true);
  // Begin has no matching End here: the space is reserved so that later records keep their
  // offsets, and Close overwrites it whole. The header is already counted in records.
  out_->Begin(EMR_HEADER);
  out_->bytes.resize(kHeaderSize, 0);  // finished by Close
}

EmfDc::~EmfDc() {
  // The file is still open here if Close was not called; it is then empty, since Close does the
  // writing.
  if (file_) std::fclose(file_);
}

std::vector<uint8_t> EmfDc::Close(int* errorCode) {
  // A repeated call must not append a second end record.
  if (closed_) return out_->bytes;
  closed_ = true;
  // The end record goes in before the header is built, because the header's byte and record totals
  // include it.
  size_t eof = out_->Begin(EMR_EOF);
  out_->U32(0);           // no palette entries
  out_->U32(16);          // where they would start
  out_->U32(kEofSize);    // the size of this record, read from the end
  out_->End(eof);
  const DeviceCaps& caps = Caps();
  // bounds_ is half-open while the header wants inclusive edges: pixels 0 to 99 are held as 0 to
  // 100 and written as 0 to 99. With nothing drawn, right and bottom of -1 mark an empty
  // rectangle.
  Rect drawn = bounds_.IsEmpty() ? Rect{0, 0, -1, -1} : Rect{bounds_.left, bounds_.top, bounds_.right - 1, bounds_.bottom - 1};
  Rect frame = frame_;
  if (!frameGiven_) {
    // Pixels become hundredths of a millimetre: on a device 1920 pixels and 508 mm wide, pixel 960
    // gives 960 * 50800 / 1920 = 25400.
    frame = {MulDiv(drawn.left, caps.horzSizeMm * 100, caps.horzRes), MulDiv(drawn.top, caps.vertSizeMm * 100, caps.vertRes),
             MulDiv(drawn.right, caps.horzSizeMm * 100, caps.horzRes),
             MulDiv(drawn.bottom, caps.vertSizeMm * 100, caps.vertRes)};
  }
  // A separate Writer keeps the header's bytes and records out of the totals read from out_. Its
  // fields must add up to at least kHeaderSize, because the copy below takes that many bytes from
  // it.
  Writer h;
  h.U32(EMR_HEADER);
  h.U32(kHeaderSize);
  h.RectL(drawn);
  h.RectL(frame);
  h.U32(kEmfSignature);
  h.U32(0x00010000);  // version
  h.U32(uint32_t(out_->bytes.size()));
  h.U32(out_->records);
  // The count covers entry 0 too: at most two objects alive at once give 3.
  h.U16(maxHandles_);
  h.U16(0);
  h.U32(0);  // no description
  h.U32(0);
  h.U32(0);  // no palette entries
  h.I32(caps.horzRes), h.I32(caps.vertRes);
  h.I32(caps.horzSizeMm), h.I32(caps.vertSizeMm);
  h.U32(0), h.U32(0), h.U32(0);  // no pixel format, no OpenGL
  // The size in micrometres exactly, not the whole millimetres above, so
  // that a player maps the frame onto the device without drift.
  h.I32(MulDiv(caps.horzRes, kMicrometresPerInch, caps.logPixelsX));
  h.I32(MulDiv(caps.vertRes, kMicrometresPerInch, caps.logPixelsY));
  std::memcpy(out_->bytes.data(), h.bytes.data(), kHeaderSize);
  if (file_) {
    bool ok = std::fwrite(out_->bytes.data(), 1, out_->bytes.size(), file_) == out_->bytes.size();
    // fclose stands first in the condition so that the file is closed even after a failed write.
    // Its result counts because buffered bytes may fail to reach the disk only at this point.
    ok = std::fclose(file_) == 0 && ok;
    // Keeps the destructor from closing the file again.
    file_ = nullptr;
    if (!ok) {
      // EIO stands in when errno is 0, so that a failure is not reported with a code of 0.
      if (errorCode) *errorCode = errno ? errno : EIO;
      return {};
    }
  }
  return out_->bytes;
}

// For records whose body is nothing but 32-bit values. Signed arguments arrive cast to uint32_t,
// which keeps their bits: -1 is written as 0xFFFFFFFF.
void EmfDc::Simple(uint32_t type, std::initializer_list<uint32_t> values) {
  size_t at = out_->Begin(type);
  for (uint32_t v : values) out_->U32(v);
  out_->End(at);
}

// Gives the lowest free number, so numbers freed by Release are used again and the table stays
// small. The new handle has no reference yet; the caller has to Retain it, or no delete record
// will follow.
uint32_t EmfDc::NewHandle() {
  uint32_t h = 1;
  while (h < used_.size() && used_[h]) ++h;
  if (h == used_.size()) used_.push_back(false);
  used_[h] = true;
  // used_ does not shrink, so its size is the largest table the player will need.
  maxHandles_ = std::max<uint32_t>(maxHandles_, uint32_t(used_.size()));
  return h;
}

// Handle 0 is passed over here and in Release, since a stock object has no record to delete.
void EmfDc::Retain(uint32_t handle) {
  if (handle) ++references_[handle];
}

void EmfDc::Release(uint32_t handle) {
  // The delete record waits for the last reference: an object replaced in the present selection
  // may still belong to a saved state that RestoreDC brings back.
  if (!handle || --references_[handle] > 0) return;
  references_.erase(handle);
  Simple(EMR_DELETEOBJECT, {handle});
  used_[handle] = false;
}

void EmfDc::RetainAll(const Selection& s) {
  for (uint32_t h : {s.pen, s.brush, s.font, s.palette}) Retain(h);
}

void EmfDc::ReleaseAll(const Selection& s) {
  for (uint32_t h : {s.pen, s.brush, s.font, s.palette}) Release(h);
}

// The new object is selected before the old one is released, so a delete record does not hit the
// object still selected. The caller has created the new one while the old still held its number:
// the first pen gets 1, the second 2, then 1 is deleted and a third pen takes 1.
void EmfDc::SelectHandle(uint32_t& slot, uint32_t created, int32_t stock) {
  Simple(EMR_SELECTOBJECT, {created ? created : kEmfStockFlag | uint32_t(stock)});
  Retain(created);
  uint32_t old = slot;
  slot = created;
  Release(old);
}

int32_t EmfDc::SaveDC() {
  Simple(EMR_SAVEDC, {});
  // The saved copy holds references of its own, which keep its objects alive when others are
  // selected after the save.
  saved_.push_back(selected_);
  RetainAll(selected_);
  return Dc::SaveDC();
}

bool EmfDc::RestoreDC(int32_t saved) {
  int32_t depth = SavedDepth();
  // A negative value counts back from the latest state, a positive one is the level itself: at
  // depth 3, -1 means level 3 and -3 means level 1.
  int32_t target = saved < 0 ? depth + saved + 1 : saved;
  if (saved == 0 || target < 1 || target > depth) return false;
  // The level is recorded relative to the top, -3 for level 1 at depth 3, so that it holds
  // whatever the playing context had saved before. PlayEnhMetaFile itself saves one state first.
  Simple(EMR_RESTOREDC, {uint32_t(target - depth - 1)});
  // Copied because the resize below drops the entry. The restore record is already out, so the
  // delete records that follow concern objects no longer selected.
  Selection back = saved_[size_t(target - 1)];
  ReleaseAll(selected_);
  // Starts just above the target state: the states over it are discarded, while its own references
  // must stay.
  for (size_t i = size_t(target); i < saved_.size(); ++i) ReleaseAll(saved_[i]);
  selected_ = back;  // its references pass from the saved state to the present one
  saved_.resize(size_t(target - 1));
  return Dc::RestoreDC(saved);
}

uint32_t EmfDc::CreatePenRecord(const Pen& pen) {
  uint32_t h = NewHandle();
  // The short record has room for style, width and colour alone. Geometric pens and styles beyond
  // PS_INSIDEFRAME, such as custom dashes, need the extended one.
  bool simple = !pen.IsGeometric() && pen.LineStyle() <= PS_INSIDEFRAME;
  size_t at = out_->Begin(simple ? EMR_CREATEPEN : EMR_EXTCREATEPEN);
  out_->U32(h);
  if (simple) {
    out_->U32(pen.style);
    // The width is stored as a point, of which y is not used.
    out_->I32(pen.width), out_->I32(0);
    out_->U32(PlainColor(pen.color) | (pen.color & kPaletteRelative));
  } else {
    out_->U32(0), out_->U32(0), out_->U32(0), out_->U32(0);  // no brush bitmap
    out_->U32(pen.style);
    out_->U32(uint32_t(pen.width));
    out_->U32(BS_SOLID);
    out_->U32(pen.color);
    out_->U32(0);
    out_->U32(uint32_t(pen.dashes.size()));
    for (uint32_t d : pen.dashes) out_->U32(d);
  }
  out_->End(at);
  return h;
}

uint32_t EmfDc::CreateBrushRecord(const Brush& brush) {
  uint32_t h = NewHandle();
  Simple(EMR_CREATEBRUSHINDIRECT, {h, brush.style, brush.color, uint32_t(brush.hatch)});
  return h;
}

uint32_t EmfDc::CreateFontRecord(const Font& font) {
  uint32_t h = NewHandle();
  const LogFont& lf = font.logFont;
  size_t at = out_->Begin(EMR_EXTCREATEFONTINDIRECTW);
  out_->U32(h);
  out_->I32(lf.height), out_->I32(lf.width), out_->I32(lf.escapement), out_->I32(lf.orientation);
  out_->I32(lf.weight);
  for (uint8_t b : {lf.italic, lf.underline, lf.strikeOut, lf.charset, lf.outPrecision, lf.clipPrecision,
                    lf.quality, lf.pitchAndFamily})
    out_->U8(b);
  std::u16string face = Cp1252ToUtf16(FaceName(lf));
  // The name field has a fixed length: a short name is filled up with zeros, a long one is cut at
  // kFaceSize units.
  for (int i = 0; i < LogFont::kFaceSize; ++i) out_->U16(i < int(face.size()) ? face[size_t(i)] : 0);
  out_->End(at);
  return h;
}

Pen EmfDc::SelectObject(const Pen& pen) {
  // A stock pen gets no create record: 0 is passed as the handle, and SelectHandle writes the
  // stock number with its flag instead.
  SelectHandle(selected_.pen, pen.stock == kNoStock ? CreatePenRecord(pen) : 0, pen.stock);
  return Dc::SelectObject(pen);
}

Brush EmfDc::SelectObject(const Brush& brush) {
  SelectHandle(selected_.brush, brush.stock == kNoStock ? CreateBrushRecord(brush) : 0, brush.stock);
  return Dc::SelectObject(brush);
}

Font EmfDc::SelectObject(const Font& font) {
  SelectHandle(selected_.font, font.stock == kNoStock ? CreateFontRecord(font) : 0, font.stock);
  return Dc::SelectObject(font);
}

const Palette* EmfDc::SelectPalette(const Palette* palette, bool forceBackground) {
  uint32_t h = 0;
  if (palette) {
    h = NewHandle();
    size_t at = out_->Begin(EMR_CREATEPALETTE);
    out_->U32(h);
    out_->U16(kLogPaletteVersion);
    out_->U16(uint32_t(palette->Size()));
    for (Color c : palette->Entries()) out_->U8(RedOf(c)), out_->U8(GreenOf(c)), out_->U8(BlueOf(c)), out_->U8(0);
    out_->End(at);
  }
  Simple(EMR_SELECTPALETTE, {h ? h : kEmfStockFlag | kDefaultPalette});
  Retain(h);
  uint32_t old = selected_.palette;
  selected_.palette = h;
  Release(old);
  return Dc::SelectPalette(palette, forceBackground);
}

int32_t EmfDc::RealizePalette() {
  Simple(EMR_REALIZEPALETTE, {});
  return Dc::RealizePalette();
}

Color EmfDc::SetTextColor(Color c) {
  Simple(EMR_SETTEXTCOLOR, {c});
  return Dc::SetTextColor(c);
}

Color EmfDc::SetBkColor(Color c) {
  Simple(EMR_SETBKCOLOR, {c});
  return Dc::SetBkColor(c);
}

int32_t EmfDc::SetBkMode(int32_t mode) {
  Simple(EMR_SETBKMODE, {uint32_t(mode)});
  return Dc::SetBkMode(mode);
}

uint32_t EmfDc::SetTextAlign(uint32_t align) {
  Simple(EMR_SETTEXTALIGN, {align});
  return Dc::SetTextAlign(align);
}

int32_t EmfDc::SetROP2(int32_t mode) {
  Simple(EMR_SETROP2, {uint32_t(mode)});
  return Dc::SetROP2(mode);
}

Point EmfDc::SetWindowOrg(int32_t x, int32_t y) {
  Simple(EMR_SETWINDOWORGEX, {uint32_t(x), uint32_t(y)});
  return Dc::SetWindowOrg(x, y);
}

Point EmfDc::SetViewportOrg(int32_t x, int32_t y) {
  Simple(EMR_SETVIEWPORTORGEX, {uint32_t(x), uint32_t(y)});
  return Dc::SetViewportOrg(x, y);
}

int32_t EmfDc::IntersectClipRect(const Rect& r) {
  Simple(EMR_INTERSECTCLIPRECT, {uint32_t(r.left), uint32_t(r.top), uint32_t(r.right), uint32_t(r.bottom)});
  return Dc::IntersectClipRect(r);
}

int32_t EmfDc::SelectClipRect(const Rect* r) {
  size_t at = out_->Begin(EMR_EXTSELECTCLIPRGN);
  // A region of size 0 in copy mode removes the clipping; the player recognises this case by the
  // zero.
  if (!r) {
    out_->U32(0);
    out_->U32(kRgnCopy);
  } else {
    // A region is recorded in device pixels, unlike the rectangle of IntersectClipRect, which
    // stays logical.
    Rect dev = LPtoDP(r->Normalized());
    out_->U32(kRegionHeaderSize + 16);
    out_->U32(kRgnCopy);
    out_->U32(kRegionHeaderSize), out_->U32(kRegionRectangles), out_->U32(1), out_->U32(16);
    // The first rectangle is the region's bounds and completes the 32-byte region header; the
    // second is the region's single rectangle, hence the same values.
    out_->RectL(dev);
    out_->RectL(dev);
  }
  out_->End(at);
  return Dc::SelectClipRect(r);
}

Point EmfDc::MoveTo(int32_t x, int32_t y) {
  Simple(EMR_MOVETOEX, {uint32_t(x), uint32_t(y)});
  return Dc::MoveTo(x, y);
}

bool EmfDc::LineTo(int32_t x, int32_t y) {
  Simple(EMR_LINETO, {uint32_t(x), uint32_t(y)});
  return Dc::LineTo(x, y);
}

// Picks the 16-bit form, 4 bytes a point instead of 8, when all coordinates fit; a single 32768
// sends the whole record to the 32-bit form. Callers ensure at least one point, as the box would
// otherwise stay inverted.
void EmfDc::Lines(uint32_t type32, uint32_t type16, const Point* points, int32_t count) {
  Rect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  bool small = true;
  for (int32_t i = 0; i < count; ++i) {
    box = {std::min(box.left, points[i].x), std::min(box.top, points[i].y), std::max(box.right, points[i].x),
           std::max(box.bottom, points[i].y)};
    small = small && points[i].x >= INT16_MIN && points[i].x <= INT16_MAX && points[i].y >= INT16_MIN &&
            points[i].y <= INT16_MAX;
  }
  size_t at = out_->Begin(small ? type16 : type32);
  out_->RectL(box);
  out_->U32(uint32_t(count));
  for (int32_t i = 0; i < count; ++i) {
    if (small) {
      out_->U16(uint32_t(points[i].x) & 0xFFFF), out_->U16(uint32_t(points[i].y) & 0xFFFF);
    } else {
      out_->I32(points[i].x), out_->I32(points[i].y);
    }
  }
  out_->End(at);
}

bool EmfDc::Polyline(const Point* points, int32_t count) {
  if (count < 2) return false;
  Lines(EMR_POLYLINE, EMR_POLYLINE16, points, count);
  return Dc::Polyline(points, count);
}

bool EmfDc::PolylineTo(const Point* points, int32_t count) {
  if (count < 1) return false;
  Lines(EMR_POLYLINETO, EMR_POLYLINETO16, points, count);
  return Dc::PolylineTo(points, count);
}

bool EmfDc::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Simple(EMR_RECTANGLE, {uint32_t(left), uint32_t(top), uint32_t(right), uint32_t(bottom)});
  return Dc::Rectangle(left, top, right, bottom);
}

bool EmfDc::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Simple(EMR_ELLIPSE, {uint32_t(left), uint32_t(top), uint32_t(right), uint32_t(bottom)});
  return Dc::Ellipse(left, top, right, bottom);
}

void EmfDc::FillRect(const Rect& r, const Brush& brush) {
  // Recorded as a pattern transfer with the brush selected for it.
  Brush previous = GetCurrentBrush();
  // Filling with a new brush while a stock brush is selected writes five records: create, select,
  // transfer, select stock, delete. With an equal brush just the transfer is written.
  bool swap = !(previous == brush);
  if (swap) SelectObject(brush);
  BitBlt(r.left, r.top, r.Width(), r.Height(), nullptr, 0, 0, PATCOPY);
  if (swap) SelectObject(previous);
}

void EmfDc::BlitRecord(const Rect& target, const Raster* source, Point sourceOrigin, uint32_t rop) {
  // A source travels as a 24-bit bottom-up bitmap of the copied part.
  int32_t w = target.Width(), h = target.Height();
  // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored in 16.
  uint32_t stride = (uint32_t(w) * 3 + 3) & ~3u;
  uint32_t bitsSize = source ? stride * uint32_t(h) : 0;
  size_t at = out_->Begin(EMR_BITBLT);
  Rect dev = LPtoDP(target);
  out_->RectL({dev.left, dev.top, dev.right - 1, dev.bottom - 1});
  out_->I32(target.left), out_->I32(target.top), out_->I32(w), out_->I32(h);
  out_->U32(rop);
  out_->I32(sourceOrigin.x), out_->I32(sourceOrigin.y);
  for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) out_->F32(f);
  out_->U32(GetBkColor());
  out_->U32(kDibRgbColors);
  // Offsets count from the start of the record. Without a source all four fields are 0, and the
  // player tests the header size among them to know a plain pattern fill.
  out_->U32(source ? kBitBltFixedSize : 0), out_->U32(source ? 40 : 0);
  out_->U32(source ? kBitBltFixedSize + 40 : 0), out_->U32(bitsSize);
  if (source) {
    // A 40-byte bitmap header. A positive height means that the bottom row comes first, which is
    // why the loop below counts lines downwards.
    for (uint32_t v : {40u, uint32_t(w), uint32_t(h)}) out_->U32(v);
    out_->U16(1), out_->U16(24);
    for (int i = 0; i < 6; ++i) out_->U32(0);
    for (int32_t line = h - 1; line >= 0; --line) {
      for (int32_t x = 0; x < w; ++x) {
        int32_t sx = sourceOrigin.x + x, sy = sourceOrigin.y + line;
        // Pixels beyond the source are written white rather than skipped, so that the data keeps
        // the length announced in bitsSize.
        bool inside = sx >= 0 && sy >= 0 && sx < source->Width() && sy < source->Height();
        Color c = inside ? source->ColorAt(sx, sy) : kWhite;
        out_->U8(BlueOf(c)), out_->U8(GreenOf(c)), out_->U8(RedOf(c));
      }
      for (uint32_t pad = uint32_t(w) * 3; pad < stride; ++pad) out_->U8(0);
    }
  }
  out_->End(at);
}

bool EmfDc::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, Dc* source, int32_t xSrc, int32_t ySrc,
                   uint32_t rop) {
  bool readsSource = RopUsesSource(rop);
  const Raster* raster = source ? source->SourceRaster() : nullptr;
  // Refused before anything is recorded, so no record claims a source without having its pixels.
  if (readsSource && !raster) return false;
  // The source's own mapping turns the origin into raster pixels, which is what BlitRecord indexes
  // by.
  Point from = source ? source->LPtoDP(Point{xSrc, ySrc}) : Point{xSrc, ySrc};
  BlitRecord(Rect{x, y, x + width, y + height}.Normalized(), readsSource ? raster : nullptr, from, rop);
  return Dc::BitBlt(x, y, width, height, source, xSrc, ySrc, rop);
}

bool EmfDc::ExtTextOut(int32_t x, int32_t y, uint32_t options, const Rect* rect, const std::string& text) {
  TextPlacement place = PlaceText(x, y, text);
  const FontFace& face = CurrentFace();
  Rect box = place.box;
  // The order matters when both options are set: the union takes in the whole rectangle, then the
  // intersection cuts the box back to it.
  if (rect && (options & ETO_OPAQUE)) box = box.Union(LPtoDP(rect->Normalized()));
  if (rect && (options & ETO_CLIPPED)) box = box.Intersect(LPtoDP(rect->Normalized()));
  std::u16string wide = Cp1252ToUtf16(text);
  uint32_t n = uint32_t(wide.size());
  // Three characters take 6 bytes and are padded to 8, so the advances start at 76 + 8 = 84.
  uint32_t stringBytes = (n * 2 + 3) & ~3u;
  const DeviceCaps& caps = Caps();
  size_t at = out_->Begin(EMR_EXTTEXTOUTW);
  out_->RectL(box.IsEmpty() ? Rect{0, 0, -1, -1} : Rect{box.left, box.top, box.right - 1, box.bottom - 1});
  out_->U32(kGraphicsCompatible);
  // Hundredths of a millimetre per pixel: 508 mm over 1920 pixels give about 26.46.
  out_->F32(float(caps.horzSizeMm * 100.0 / caps.horzRes));
  out_->F32(float(caps.vertSizeMm * 100.0 / caps.vertRes));
  out_->I32(x), out_->I32(y);
  out_->U32(n);
  out_->U32(kTextFixedSize);
  out_->U32(rect ? options : 0);
  out_->RectL(rect ? rect->Normalized() : Rect{});
  out_->U32(kTextFixedSize + stringBytes);
  for (char16_t c : wide) out_->U16(c);
  if (n % 2) out_->U16(0);
  for (unsigned char c : text) out_->I32(face.Advance(c));
  out_->End(at);
  return Dc::ExtTextOut(x, y, options, rect, text);
}

Rect EmfDc::DeviceBounds() const { return {-kFarAway, -kFarAway, kFarAway, kFarAway}; }

// Takes just the part inside the clip, so that drawing which is clipped away does not enlarge the
// header's bounds.
void EmfDc::AddBounds(const Rect& deviceRect) { bounds_ = bounds_.Union(deviceRect.Intersect(DeviceClip())); }

void EmfDc::DeviceLines(const Point* points, int32_t count, bool) {
  const Pen& pen = GetCurrentPen();
  if (pen.IsNull() || count < 2) return;
  if (pen.IsGeometric()) {
    // Half the width, rounded up, is added around each point: a pen 5 wide gives 3, so a point at
    // 10 covers 7 to 13.
    int32_t half = (pen.DrawWidth() + 1) / 2;
    for (int32_t i = 0; i < count; ++i)
      AddBounds({points[i].x - half, points[i].y - half, points[i].x + half + 1, points[i].y + half + 1});
    return;
  }
  // A cosmetic line stops one pixel short of its last point.
  for (int32_t i = 0; i + 1 < count; ++i) AddBounds({points[i].x, points[i].y, points[i].x + 1, points[i].y + 1});
  // Stays at the segment's start if CosmeticLine reports no pixel.
  Point last = points[count - 2];
  DashCursor cursor;
  Point a = points[count - 2], b = points[count - 1];
  Rect nearEnd{std::min(a.x, b.x) - 1, std::min(a.y, b.y) - 1, std::max(a.x, b.x) + 2, std::max(a.y, b.y) + 2};
  // Only the end of the segment matters, so the window is narrowed to three pixels along the
  // longer axis. For (0,0) to (10,4) that is columns 9 to 11. The 64-bit differences cannot
  // overflow.
  if (std::abs(int64_t(b.x) - a.x) >= std::abs(int64_t(b.y) - a.y)) {
    nearEnd.left = b.x - 1, nearEnd.right = b.x + 2;
  } else {
    nearEnd.top = b.y - 1, nearEnd.bottom = b.y + 2;
  }
  // The callback overwrites last at each reported pixel, so the final one drawn remains. A fresh
  // cursor and an empty pattern leave the pen's dashes out of it.
  CosmeticLine(a, b, nearEnd, DashPattern{}, cursor,
               [&](int32_t x, int32_t y, bool) { last = {x, y}; });
  AddBounds({last.x, last.y, last.x + 1, last.y + 1});
}

void EmfDc::DeviceRectangle(const Rect& r) { AddBounds(r); }
void EmfDc::DeviceEllipse(const Rect& r) { AddBounds(r); }
void EmfDc::DeviceFill(const Rect& r, const Brush&) { AddBounds(r); }

void EmfDc::DeviceText(const TextPlacement& place, const std::string&, uint32_t options, const Rect* deviceRect) {
  Rect box = place.box;
  // The same box as in ExtTextOut, but with the rectangle already in device pixels.
  if (deviceRect && (options & ETO_OPAQUE)) box = box.Union(*deviceRect);
  if (deviceRect && (options & ETO_CLIPPED)) box = box.Intersect(*deviceRect);
  AddBounds(box);
}

bool EmfDc::DeviceBlit(const Rect& target, const Dc&, Point, uint32_t) {
  AddBounds(target.Normalized());
  return true;
}

}  // namespace gfx
