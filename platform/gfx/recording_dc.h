// A device context that draws nothing and records every call with its
// arguments, so that tests can assert what drawing code asked for. It
// measures text with the fixed-metrics fonts unless given another engine.
#pragma once

#include <string>
#include <vector>

#include "platform/gfx/dc.h"

namespace gfx {

struct RecordedCall {
  std::string op;               // the call's name, e.g. "PolylineTo"
  std::vector<int32_t> args;    // its numbers in the order of the call
  std::vector<Point> points;    // the points of polylines
  std::string text;             // the bytes of text calls

  // "op a1 a2 ...", points as "(x,y)" and text in quotes.
  std::string ToString() const;
};

class RecordingDc : public Dc {
 public:
  explicit RecordingDc(const DeviceCaps& caps = ScreenCaps(), const FontEngine& fonts = FixedMetricsFonts());

  const std::vector<RecordedCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // Calls of one name, in order.
  std::vector<RecordedCall> CallsNamed(const std::string& op) const;
  int32_t Count(const std::string& op) const;
  // One line per call.
  std::string Transcript() const;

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
  bool TextOut(int32_t x, int32_t y, const std::string& text) override;
  bool BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, Dc* source, int32_t xSrc, int32_t ySrc,
              uint32_t rop) override;

 protected:
  void DeviceLines(const Point*, int32_t, bool) override {}
  void DeviceRectangle(const Rect&) override {}
  void DeviceEllipse(const Rect&) override {}
  void DeviceFill(const Rect&, const Brush&) override {}
  void DeviceText(const TextPlacement&, const std::string&, uint32_t, const Rect*) override {}
  bool DeviceBlit(const Rect&, const Dc&, Point, uint32_t) override { return true; }

 private:
  RecordedCall& Record(const char* op, std::vector<int32_t> args = {});

  std::vector<RecordedCall> calls_;
  bool inTextOut_ = false;
};

}  // namespace gfx
