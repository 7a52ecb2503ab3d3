// Plays the records of a metafile read by the test reader onto a device
// context, so that a test can compare a played metafile with the same
// drawing made directly.
#pragma once

#include <map>
#include <string>

#include "tests/support/platform/emf_reader.h"
#include "platform/gfx/cp1252.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/emf_dc.h"

namespace gfx::testing {

// The byte of Windows-1252 text that a wide character came from.
inline char NarrowFromWide(char16_t c) {
  for (int b = 0x80; b < 0xA0; ++b)
    if (Cp1252ToUnicode(uint8_t(b)) == c) return char(b);
  return char(c);
}

class EmfPlayer {
 public:
  explicit EmfPlayer(Dc& dc) : dc_(dc) {}

  // Plays every record; false, with the record's type, at one it does not know.
  bool Play(const EmfFile& f, uint32_t* unknown = nullptr) {
    for (size_t i = 1; i + 1 < f.records.size(); ++i) {
      if (!PlayOne(f.records[i])) {
        if (unknown) *unknown = f.records[i].type;
        return false;
      }
    }
    return true;
  }

 private:
  struct Object {
    int kind = 0;  // 1 pen, 2 brush, 3 font
    Pen pen;
    Brush brush;
    Font font;
  };

  Rect RectAt(const EmfRecord& r, size_t at) const { return {r.I32(at), r.I32(at + 4), r.I32(at + 8), r.I32(at + 12)}; }

  void Select(uint32_t handle) {
    if (handle & kEmfStockFlag) {
      uint32_t stock = handle & ~kEmfStockFlag;
      if (stock != kDefaultPalette) dc_.SelectStockObject(StockObject(stock));
      return;
    }
    const Object& o = objects_[handle];
    if (o.kind == 1) dc_.SelectObject(o.pen);
    if (o.kind == 2) dc_.SelectObject(o.brush);
    if (o.kind == 3) dc_.SelectObject(o.font);
  }

  std::vector<Point> PointsAt(const EmfRecord& r, bool small) const {
    std::vector<Point> pts(r.U32(24));
    for (size_t i = 0; i < pts.size(); ++i) {
      if (small) {
        pts[i] = {int16_t(r.U16(28 + 4 * i)), int16_t(r.U16(30 + 4 * i))};
      } else {
        pts[i] = {r.I32(28 + 8 * i), r.I32(32 + 8 * i)};
      }
    }
    return pts;
  }

  bool PlayOne(const EmfRecord& r) {
    switch (r.type) {
      case EMR_SAVEDC: dc_.SaveDC(); return true;
      case EMR_RESTOREDC: dc_.RestoreDC(r.I32(8)); return true;
      case EMR_SELECTOBJECT: Select(r.U32(8)); return true;
      case EMR_DELETEOBJECT: objects_.erase(r.U32(8)); return true;
      case EMR_CREATEPEN: {
        Object& o = objects_[r.U32(8)];
        o.kind = 1;
        o.pen = Pen::Extended(r.U32(12), r.I32(16), r.U32(24));
        return true;
      }
      case EMR_EXTCREATEPEN: {
        Object& o = objects_[r.U32(8)];
        o.kind = 1;
        std::vector<uint32_t> dashes;
        for (uint32_t i = 0; i < r.U32(48); ++i) dashes.push_back(r.U32(52 + 4 * i));
        o.pen = Pen::Extended(r.U32(28), r.I32(32), r.U32(40), dashes);
        return true;
      }
      case EMR_CREATEBRUSHINDIRECT: {
        Object& o = objects_[r.U32(8)];
        o.kind = 2;
        o.brush = r.U32(12) == BS_NULL ? Brush::Null() : Brush::Solid(r.U32(16));
        return true;
      }
      case EMR_EXTCREATEFONTINDIRECTW: {
        Object& o = objects_[r.U32(8)];
        o.kind = 3;
        LogFont& lf = o.font.logFont;
        lf.height = r.I32(12), lf.width = r.I32(16), lf.escapement = r.I32(20), lf.orientation = r.I32(24);
        lf.weight = r.I32(28);
        lf.italic = r.data[32], lf.underline = r.data[33], lf.strikeOut = r.data[34], lf.charset = r.data[35];
        lf.outPrecision = r.data[36], lf.clipPrecision = r.data[37], lf.quality = r.data[38];
        lf.pitchAndFamily = r.data[39];
        std::string face;
        for (size_t i = 0; i < 32 && r.U16(40 + 2 * i); ++i) face.push_back(NarrowFromWide(r.U16(40 + 2 * i)));
        SetFaceName(lf, face);
        return true;
      }
      case EMR_CREATEPALETTE:
      case EMR_SELECTPALETTE:
      case EMR_REALIZEPALETTE: return true;
      case EMR_SETTEXTCOLOR: dc_.SetTextColor(r.U32(8)); return true;
      case EMR_SETBKCOLOR: dc_.SetBkColor(r.U32(8)); return true;
      case EMR_SETBKMODE: dc_.SetBkMode(r.I32(8)); return true;
      case EMR_SETTEXTALIGN: dc_.SetTextAlign(r.U32(8)); return true;
      case EMR_SETROP2: dc_.SetROP2(r.I32(8)); return true;
      case EMR_SETWINDOWORGEX: dc_.SetWindowOrg(r.I32(8), r.I32(12)); return true;
      case EMR_SETVIEWPORTORGEX: dc_.SetViewportOrg(r.I32(8), r.I32(12)); return true;
      case EMR_INTERSECTCLIPRECT: dc_.IntersectClipRect(RectAt(r, 8)); return true;
      case EMR_EXTSELECTCLIPRGN: {
        if (r.U32(8) == 0) {
          dc_.SelectClipRect(nullptr);
        } else {
          Rect logical = dc_.DPtoLP(RectAt(r, 16 + 32));
          dc_.SelectClipRect(&logical);
        }
        return true;
      }
      case EMR_MOVETOEX: dc_.MoveTo(r.I32(8), r.I32(12)); return true;
      case EMR_LINETO: dc_.LineTo(r.I32(8), r.I32(12)); return true;
      case EMR_POLYLINE:
      case EMR_POLYLINE16:
      case EMR_POLYLINETO:
      case EMR_POLYLINETO16: {
        std::vector<Point> pts = PointsAt(r, r.type == EMR_POLYLINE16 || r.type == EMR_POLYLINETO16);
        if (r.type == EMR_POLYLINE || r.type == EMR_POLYLINE16) {
          dc_.Polyline(pts.data(), int32_t(pts.size()));
        } else {
          dc_.PolylineTo(pts.data(), int32_t(pts.size()));
        }
        return true;
      }
      case EMR_RECTANGLE: {
        Rect b = RectAt(r, 8);
        dc_.Rectangle(b.left, b.top, b.right, b.bottom);
        return true;
      }
      case EMR_ELLIPSE: {
        Rect b = RectAt(r, 8);
        dc_.Ellipse(b.left, b.top, b.right, b.bottom);
        return true;
      }
      case EMR_BITBLT: return r.U32(40) == PATCOPY && r.U32(88) == 0 &&
                              dc_.BitBlt(r.I32(24), r.I32(28), r.I32(32), r.I32(36), nullptr, 0, 0, PATCOPY);
      case EMR_EXTTEXTOUTW: {
        std::string text;
        uint32_t n = r.U32(44), offString = r.U32(48);
        for (uint32_t i = 0; i < n; ++i) text.push_back(NarrowFromWide(r.U16(offString + 2 * i)));
        uint32_t options = r.U32(52);
        Rect rect = RectAt(r, 56);
        dc_.ExtTextOut(r.I32(36), r.I32(40), options, options ? &rect : nullptr, text);
        return true;
      }
      default: return false;
    }
  }

  Dc& dc_;
  std::map<uint32_t, Object> objects_;
};

}  // namespace gfx::testing
