// The enhanced-metafile player: the records of EmfDc read back and drawn,
// optionally mapped from the picture frame onto a target rectangle.
#include "platform/gfx/emf_dc.h"

#include <cstdlib>
#include <map>
#include <string>

#include "platform/gfx/cp1252.h"

namespace gfx {

namespace {

constexpr size_t kRecordHeader = 8;
// The part of the header up to and including the device size in millimetres; headers of this
// length have no micrometre fields.
constexpr size_t kMinHeaderSize = 88;
constexpr size_t kMicrometresAt = 100;  // present in headers of 108 bytes
constexpr int32_t kHundredthsMmPerMm = 100;
constexpr int32_t kMicrometresPerHundredthMm = 10;

// The Windows-1252 byte a wide character of the metafile's text came from.
char NarrowFromWide(char16_t c) {
  // Windows-1252 departs from Unicode's first 256 codes in the range 0x80 to 0x9F, so only these
  // bytes are searched: U+20AC is found at 0x80. Other characters keep their low byte.
  for (int b = 0x80; b < 0xA0; ++b)
    if (Cp1252ToUnicode(uint8_t(b)) == c) return char(b);
  return char(c);
}

// One record's bytes, read little-endian; reads past its end give 0.
class Record {
 public:
  // Refers to the caller's bytes without copying them, so the metafile must outlive the record.
  // The size is taken as given; PlayEnhMetaFile checks it against the file before fields are read.
  Record(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint32_t Type() const { return U32(0); }
  uint32_t U32(size_t at) const {
    if (at + 4 > size_) return 0;
    return uint32_t(data_[at]) | uint32_t(data_[at + 1]) << 8 | uint32_t(data_[at + 2]) << 16 |
           uint32_t(data_[at + 3]) << 24;
  }
  int32_t I32(size_t at) const { return int32_t(U32(at)); }
  uint16_t U16(size_t at) const { return at + 2 > size_ ? 0 : uint16_t(data_[at] | data_[at + 1] << 8); }
  uint8_t U8(size_t at) const { return at < size_ ? data_[at] : 0; }
  Rect RectAt(size_t at) const { return {I32(at), I32(at + 4), I32(at + 8), I32(at + 12)}; }
  size_t Size() const { return size_; }
  // Whether count items of itemSize bytes from at lie inside the record, so
  // that a count read from the file never drives a loop past it.
  bool Holds(size_t at, uint64_t count, size_t itemSize) const { return at + count * itemSize <= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Recorded coordinates to the target's: identity, or the frame's rectangle
// in reference pixels onto the target.
class Mapping {
 public:
  Mapping() = default;
  // Equal rectangles switch the scaling off, so coordinates pass through unrounded. Otherwise from
  // must have a width and height above 0, since both are divisors.
  Mapping(const Rect& from, const Rect& to) : from_(from), to_(to), identity_(from == to) {}

  // From 0..100 onto 50..250, x = 30 becomes 50 + 30 * 200 / 100 = 110, while W, which adds no
  // origin, turns a length of 30 into 60.
  int32_t X(int32_t x) const { return identity_ ? x : to_.left + MulDiv(x - from_.left, to_.Width(), from_.Width()); }
  int32_t Y(int32_t y) const { return identity_ ? y : to_.top + MulDiv(y - from_.top, to_.Height(), from_.Height()); }
  // Lengths: widths scale with x, heights with y (the sign kept).
  int32_t W(int32_t w) const { return identity_ ? w : MulDiv(w, to_.Width(), from_.Width()); }
  int32_t H(int32_t h) const { return identity_ ? h : MulDiv(h, to_.Height(), from_.Height()); }
  Point P(Point p) const { return {X(p.x), Y(p.y)}; }
  Rect R(const Rect& r) const { return {X(r.left), Y(r.top), X(r.right), Y(r.bottom)}; }

 private:
  Rect from_, to_;
  bool identity_ = true;
};

// The frame of the header (hundredths of a millimetre) in pixels of the
// reference device, from its size in pixels and in micrometres.
Rect FrameInPixels(const Record& header) {
  const Rect frame = header.RectAt(24);
  const int32_t pixelsX = header.I32(72), pixelsY = header.I32(76);
  // Whole millimetres times 1000 serve as the device size when the header has no exact one.
  int32_t microX = header.I32(80) * kHundredthsMmPerMm * kMicrometresPerHundredthMm;
  int32_t microY = header.I32(84) * kHundredthsMmPerMm * kMicrometresPerHundredthMm;
  // The exact size needs both a long enough header and values above 0.
  if (header.Size() >= kMicrometresAt + 8 && header.I32(kMicrometresAt) > 0 && header.I32(kMicrometresAt + 4) > 0)
    microX = header.I32(kMicrometresAt), microY = header.I32(kMicrometresAt + 4);
  // With no usable device size there is nothing to convert by, and the frame's numbers are used as
  // they stand.
  if (microX <= 0 || microY <= 0) return frame;
  // With 1920 pixels on 508000 micrometres, a frame edge at 2540, one inch, becomes 25400 * 1920 /
  // 508000 = 96 pixels.
  const auto x = [&](int32_t v) { return MulDiv(v * kMicrometresPerHundredthMm, pixelsX, microX); };
  const auto y = [&](int32_t v) { return MulDiv(v * kMicrometresPerHundredthMm, pixelsY, microY); };
  return {x(frame.left), y(frame.top), x(frame.right), y(frame.bottom)};
}

class Player {
 public:
  Player(Dc& dc, const Mapping& map) : dc_(dc), map_(map) {}

  // Returning false ends the playback and reports this record's type, so records that are merely
  // without effect must return true. Field offsets count from the record's start, where type and
  // size take the first 8 bytes.
  bool Play(const Record& r) {
    switch (r.Type()) {
      case EMR_SAVEDC: dc_.SaveDC(); return true;
      // The writer records a level relative to the top, which stays right on top of the state
      // PlayEnhMetaFile has saved.
      case EMR_RESTOREDC: dc_.RestoreDC(r.I32(8)); return true;
      case EMR_SELECTOBJECT: Select(r.U32(8)); return true;
      case EMR_DELETEOBJECT: objects_.erase(r.U32(8)); return true;
      case EMR_CREATEPEN: Make(r.U32(8)).pen = Pen::Extended(r.U32(12), Width(r.I32(16)), r.U32(24)); return true;
      case EMR_EXTCREATEPEN: {
        // Checked before the loop trusts the count. Holds multiplies in 64 bits; in 32 bits a
        // count of 0x40000000 times 4 would wrap to 0 and pass.
        if (!r.Holds(52, r.U32(48), 4)) return false;
        std::vector<uint32_t> dashes;
        // Dashes are lengths along the pen and scale like its width, with 1 left at 1.
        for (uint32_t i = 0; i < r.U32(48); ++i) dashes.push_back(uint32_t(Width(r.I32(52 + 4 * i))));
        Make(r.U32(8)).pen = Pen::Extended(r.U32(28), Width(r.I32(32)), r.U32(40), dashes);
        return true;
      }
      case EMR_CREATEBRUSHINDIRECT: {
        Object& o = Make(r.U32(8), Object::kBrush);
        o.brush = r.U32(12) == BS_NULL ? Brush::Null() : Brush::Solid(r.U32(16));
        return true;
      }
      case EMR_EXTCREATEFONTINDIRECTW: Make(r.U32(8), Object::kFont).font = FontAt(r); return true;
      // Palettes are accepted without effect, so that a metafile which has them still plays to its
      // end.
      case EMR_CREATEPALETTE:
      case EMR_SELECTPALETTE:
      case EMR_REALIZEPALETTE: return true;
      case EMR_SETTEXTCOLOR: dc_.SetTextColor(r.U32(8)); return true;
      case EMR_SETBKCOLOR: dc_.SetBkColor(r.U32(8)); return true;
      case EMR_SETBKMODE: dc_.SetBkMode(r.I32(8)); return true;
      case EMR_SETTEXTALIGN: dc_.SetTextAlign(r.U32(8)); return true;
      case EMR_SETROP2: dc_.SetROP2(r.I32(8)); return true;
      // Origins are lengths: what they shift is mapped with the coordinates.
      case EMR_SETWINDOWORGEX: dc_.SetWindowOrg(map_.W(r.I32(8)), map_.H(r.I32(12))); return true;
      case EMR_SETVIEWPORTORGEX: dc_.SetViewportOrg(map_.W(r.I32(8)), map_.H(r.I32(12))); return true;
      case EMR_INTERSECTCLIPRECT: dc_.IntersectClipRect(map_.R(r.RectAt(8))); return true;
      case EMR_EXTSELECTCLIPRGN: {
        if (r.U32(8) == 0) {
          dc_.SelectClipRect(nullptr);
        } else {
          // The rectangle follows 16 bytes of fields and the 32-byte region header. It is in
          // device pixels, whereas SelectClipRect takes logical ones, hence the conversion after
          // the mapping.
          const Rect logical = dc_.DPtoLP(map_.R(r.RectAt(16 + 32)));
          dc_.SelectClipRect(&logical);
        }
        return true;
      }
      case EMR_MOVETOEX: dc_.MoveTo(map_.X(r.I32(8)), map_.Y(r.I32(12))); return true;
      case EMR_LINETO: dc_.LineTo(map_.X(r.I32(8)), map_.Y(r.I32(12))); return true;
      case EMR_POLYLINE:
      case EMR_POLYLINE16: {
        // Must come before PointsAt, which allocates as many points as the record claims.
        if (!HoldsPoints(r)) return false;
        const std::vector<Point> points = PointsAt(r);
        dc_.Polyline(points.data(), int32_t(points.size()));
        return true;
      }
      case EMR_POLYLINETO:
      case EMR_POLYLINETO16: {
        if (!HoldsPoints(r)) return false;
        const std::vector<Point> points = PointsAt(r);
        dc_.PolylineTo(points.data(), int32_t(points.size()));
        return true;
      }
      case EMR_RECTANGLE: {
        const Rect b = map_.R(r.RectAt(8));
        dc_.Rectangle(b.left, b.top, b.right, b.bottom);
        return true;
      }
      case EMR_ELLIPSE: {
        const Rect b = map_.R(r.RectAt(8));
        dc_.Ellipse(b.left, b.top, b.right, b.bottom);
        return true;
      }
      // Pattern fills only: the writer's bitmaps are not played.
      case EMR_BITBLT: return r.U32(40) == PATCOPY && r.U32(88) == 0 &&
                              dc_.BitBlt(map_.X(r.I32(24)), map_.Y(r.I32(28)), map_.W(r.I32(32)),
                                         map_.H(r.I32(36)), nullptr, 0, 0, PATCOPY);
      case EMR_EXTTEXTOUTW: {
        std::string text;
        const uint32_t n = r.U32(44), offString = r.U32(48);
        // Both the offset and the count come from the file, so they are checked together before a
        // character is read.
        if (!r.Holds(offString, n, 2)) return false;
        for (uint32_t i = 0; i < n; ++i) text.push_back(NarrowFromWide(r.U16(offString + 2 * i)));
        const uint32_t options = r.U32(52);
        const Rect rect = map_.R(r.RectAt(56));
        // The rectangle is passed on only if options are set. The writer records 0 when it had
        // none, and the rectangle's field is then just zeros.
        dc_.ExtTextOut(map_.X(r.I32(36)), map_.Y(r.I32(40)), options, options ? &rect : nullptr, text);
        return true;
      }
      default: return false;
    }
  }

 private:
  // One handle table serves three kinds of object; kind tells which of the members is the valid
  // one.
  struct Object {
    enum Kind { kPen, kBrush, kFont };
    Kind kind = kPen;
    Pen pen;
    Brush brush;
    Font font;
  };

  // A handle that was deleted and is created again gets a new entry; one still present is
  // overwritten in place, so kind has to be set each time.
  Object& Make(uint32_t handle, Object::Kind kind = Object::kPen) {
    Object& o = objects_[handle];
    o.kind = kind;
    return o;
  }

  // A pen's width: one pixel stays one pixel.
  int32_t Width(int32_t w) const { return w <= 1 ? w : map_.W(w); }

  Font FontAt(const Record& r) const {
    LogFont lf;
    // A negative height, which in a LOGFONT means character height rather than cell height, stays
    // negative through the scaling.
    lf.height = map_.H(r.I32(12)), lf.width = map_.W(r.I32(16));
    // Angles and weight are not lengths and are taken over unscaled.
    lf.escapement = r.I32(20), lf.orientation = r.I32(24), lf.weight = r.I32(28);
    lf.italic = r.U8(32), lf.underline = r.U8(33), lf.strikeOut = r.U8(34), lf.charset = r.U8(35);
    lf.outPrecision = r.U8(36), lf.clipPrecision = r.U8(37), lf.quality = r.U8(38), lf.pitchAndFamily = r.U8(39);
    std::string face;
    // Stops at the first zero or after kFaceSize units, as a name that fills the field has no
    // terminator.
    for (size_t i = 0; i < size_t(LogFont::kFaceSize) && r.U16(40 + 2 * i); ++i)
      face.push_back(NarrowFromWide(r.U16(40 + 2 * i)));
    SetFaceName(lf, face);
    return Font::FromLogFont(lf);
  }

  void Select(uint32_t handle) {
    if (handle & kEmfStockFlag) {
      const uint32_t stock = handle & ~kEmfStockFlag;
      // The default palette is a stock number too, but palettes are not played.
      if (stock != kDefaultPalette) dc_.SelectStockObject(StockObject(stock));
      return;
    }
    const auto found = objects_.find(handle);
    // A handle that was not created, or was already deleted, leaves the present selection as it
    // is.
    if (found == objects_.end()) return;
    const Object& o = found->second;
    if (o.kind == Object::kPen) dc_.SelectObject(o.pen);
    if (o.kind == Object::kBrush) dc_.SelectObject(o.brush);
    if (o.kind == Object::kFont) dc_.SelectObject(o.font);
  }

  static bool IsSmall(const Record& r) { return r.Type() == EMR_POLYLINE16 || r.Type() == EMR_POLYLINETO16; }
  // The bounds fill bytes 8 to 24 and the count follows, so points start at 28. They take 4 bytes
  // in the 16-bit records and 8 in the others.
  static bool HoldsPoints(const Record& r) { return r.Holds(28, r.U32(24), IsSmall(r) ? 4 : 8); }

  std::vector<Point> PointsAt(const Record& r) const {
    const bool small = IsSmall(r);
    std::vector<Point> points(r.U32(24));
    for (size_t i = 0; i < points.size(); ++i) {
      // The cast to int16_t restores the sign: 0xFFFF is read as -1, not 65535.
      const Point p = small ? Point{int16_t(r.U16(28 + 4 * i)), int16_t(r.U16(30 + 4 * i))}
                            : Point{r.I32(28 + 8 * i), r.I32(32 + 8 * i)};
      points[i] = map_.P(p);
    }
    return points;
  }

  Dc& dc_;
  Mapping map_;
  std::map<uint32_t, Object> objects_;
};

}  // namespace

bool PlayEnhMetaFile(Dc& dc, const std::vector<uint8_t>& emf, const Rect* target, uint32_t* unknown) {
  // Reads the 8-byte head first to learn the full size. The caller has to make sure that 8 bytes
  // are there, and to check that size against the file before using the record.
  const auto recordAt = [&emf](size_t at) -> Record {
    const Record head(&emf[at], kRecordHeader);
    return Record(&emf[at], head.U32(4));
  };
  if (emf.size() < kMinHeaderSize || Record(emf.data(), kRecordHeader).Type() != EMR_HEADER) return false;
  const Record header = recordAt(0);
  // The size test stands before the signature, so that the signature is read from within the file.
  if (header.Size() < kMinHeaderSize || header.Size() > emf.size() || header.U32(40) != kEmfSignature) return false;
  Mapping map;
  if (target) {
    const Rect frame = FrameInPixels(header);
    // An empty frame would make Mapping divide by zero. Nothing has been played or saved yet at
    // this point.
    if (frame.Width() <= 0 || frame.Height() <= 0) return false;
    map = Mapping(frame, *target);
  }
  Player player(dc, map);
  const int32_t saved = dc.SaveDC();
  bool ok = true;
  // Starts behind the header. Playing ends at the end record or when fewer than 8 bytes remain,
  // and both count as success.
  for (size_t at = header.Size(); ok && at + kRecordHeader <= emf.size();) {
    const uint32_t size = Record(&emf[at], kRecordHeader).U32(4);
    // A size below 8 is refused because a size of 0 would leave at where it is and loop forever.
    // unknown is not set here, as the damage lies in the file's structure, not in a record's type.
    if (size < kRecordHeader || size % 4 || at + size > emf.size()) {
      ok = false;
      break;
    }
    const Record r = recordAt(at);
    if (r.Type() == EMR_EOF) break;
    if (!player.Play(r)) {
      if (unknown) *unknown = r.Type();
      ok = false;
    }
    at += size;
  }
  // Runs after a failure too. It goes back to the level noted before the first record, which also
  // drops states the metafile saved and did not restore.
  dc.RestoreDC(saved);
  return ok;
}

}  // namespace gfx
