// A device context that writes an enhanced metafile: every call becomes its
// record (objects with their handles and the stock objects, states, clipping,
// lines, shapes, fills, text with its advances, bitmaps), the header carries
// the bounds, the frame, the reference device's sizes and the exact counts.
// Measurements are those of the reference device, so that a layout made for
// the metafile is the layout of the screen. PlayEnhMetaFile reads such a
// metafile back onto another device context.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/dc.h"

namespace gfx {

// Record types the writer produces.
enum EmfRecordType : uint32_t {
  EMR_HEADER = 1,
  EMR_POLYLINE = 4,
  EMR_POLYLINETO = 6,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTORGEX = 12,
  EMR_EOF = 14,
  EMR_SETBKMODE = 18,
  EMR_SETROP2 = 20,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_SELECTPALETTE = 48,
  EMR_CREATEPALETTE = 49,
  EMR_REALIZEPALETTE = 52,
  EMR_LINETO = 54,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYLINE16 = 87,
  EMR_POLYLINETO16 = 89,
  EMR_EXTCREATEPEN = 95,
};

constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kEmfStockFlag = 0x80000000;
constexpr uint32_t kDefaultPalette = 15;

class EmfDc : public Dc {
 public:
  // A metafile on the reference device's terms; frame in hundredths of a
  // millimetre (none: from the bounds of the drawing); a file path, or empty
  // to keep it in memory. Null with errorCode = errno when the file cannot
  // be created.
  static std::unique_ptr<EmfDc> Create(Dc& reference, const Rect* frame, const std::string& path,
                                       int* errorCode = nullptr);
  ~EmfDc() override;

  // Ends the metafile: the end record, the finished header, the file written.
  // The bytes, or empty when the file could not be written (errorCode set).
  std::vector<uint8_t> Close(int* errorCode = nullptr);

  Dc& AttribDc() override { return *reference_; }
  int32_t SaveDC() override;
  bool RestoreDC(int32_t saved) override;
  Pen SelectObject(const Pen& pen) override;
  Brush SelectObject(const Brush& brush) override;
  Font SelectObject(const Font& font) override;
  using Dc::SelectObject;
  const Palette* SelectPalette(const Palette* palette, bool forceBackground) override;
  int32_t RealizePalette() override;
  Color SetTextColor(Color c) override;
  Color SetBkColor(Color c) override;
  int32_t SetBkMode(int32_t mode) override;
  uint32_t SetTextAlign(uint32_t align) override;
  int32_t SetROP2(int32_t mode) override;
  Point SetWindowOrg(int32_t x, int32_t y) override;
  Point SetViewportOrg(int32_t x, int32_t y) override;
  int32_t IntersectClipRect(const Rect& r) override;
  int32_t SelectClipRect(const Rect* r) override;
  Point MoveTo(int32_t x, int32_t y) override;
  bool LineTo(int32_t x, int32_t y) override;
  bool Polyline(const Point* points, int32_t count) override;
  bool PolylineTo(const Point* points, int32_t count) override;
  bool Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  bool Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void FillRect(const Rect& r, const Brush& brush) override;
  bool ExtTextOut(int32_t x, int32_t y, uint32_t options, const Rect* rect, const std::string& text) override;
  bool BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, Dc* source, int32_t xSrc, int32_t ySrc,
              uint32_t rop) override;

 protected:
  Rect DeviceBounds() const override;
  void DeviceLines(const Point* points, int32_t count, bool restartStyle) override;
  void DeviceRectangle(const Rect& r) override;
  void DeviceEllipse(const Rect& r) override;
  void DeviceFill(const Rect& r, const Brush& brush) override;
  void DeviceText(const TextPlacement& place, const std::string& text, uint32_t options,
                  const Rect* deviceRect) override;
  bool DeviceBlit(const Rect& target, const Dc& source, Point sourceOrigin, uint32_t rop) override;

 private:
  // Handles of the selected objects (0: a stock object).
  struct Selection {
    uint32_t pen = 0, brush = 0, font = 0, palette = 0;
  };
  class Writer;

  EmfDc(Dc& reference, const Rect* frame, std::FILE* file);
  void Simple(uint32_t type, std::initializer_list<uint32_t> values);
  uint32_t NewHandle();
  void Retain(uint32_t handle);
  void Release(uint32_t handle);
  void RetainAll(const Selection& s);
  void ReleaseAll(const Selection& s);
  // Selects a created object or a stock one and lets go of the previous.
  void SelectHandle(uint32_t& slot, uint32_t created, int32_t stock);
  uint32_t CreatePenRecord(const Pen& pen);
  uint32_t CreateBrushRecord(const Brush& brush);
  uint32_t CreateFontRecord(const Font& font);
  void Lines(uint32_t type32, uint32_t type16, const Point* points, int32_t count);
  void AddBounds(const Rect& deviceRect);
  void BlitRecord(const Rect& target, const Raster* source, Point sourceOrigin, uint32_t rop);

  Dc* reference_;
  bool frameGiven_ = false;
  Rect frame_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<Writer> out_;
  Rect bounds_;  // device pixels drawn, half-open
  Selection selected_;
  std::vector<Selection> saved_;
  std::map<uint32_t, int> references_;  // handle -> selections holding it
  std::vector<bool> used_;              // handle table; 0 is the metafile's own
  uint32_t maxHandles_ = 1;
  bool closed_ = false;
};

// Plays every record of emf on dc. With a target, the picture frame
// (hundredths of a millimetre on the reference device the header names) is
// mapped onto it: coordinates, pen widths and font sizes are scaled, which
// leaves them unchanged when the frame covers exactly the target. Without
// one, every record draws at its recorded coordinates. The context's state
// (objects, colours, modes, clipping, origins) is restored afterwards.
// False at a malformed file, or at a record that is malformed (a count
// that runs past its end) or of a kind it does not know, after playing the
// records before it; that record's type in *unknown.
bool PlayEnhMetaFile(Dc& dc, const std::vector<uint8_t>& emf, const Rect* target, uint32_t* unknown = nullptr);

}  // namespace gfx
