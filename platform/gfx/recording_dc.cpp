// The recording device context: every call becomes a record.
#include "platform/gfx/recording_dc.h"

#include <sstream>

namespace gfx {

namespace {
// Keeps a list of the calls made on a device context, for later lookup by name or as text. An
// override first appends a record holding the call's name and arguments, then hands the same
// arguments to the base class, whose result it returns. Because the record is made before the base
// call, the list keeps the order in which calls came in. The one exception is an ExtTextOut that
// arrives while TextOut is running, which goes to the base class unrecorded.
std::vector<int32_t> RectArgs(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
}  // namespace

// Quotes appear when there is text, and also for an op whose name contains "Text" even if its text
// is empty. So SetTextColor with 255 prints as SetTextColor 255 "", while MoveTo 3 4 has no
// quotes.
std::string RecordedCall::ToString() const {
  std::ostringstream out;
  out << op;
  for (int32_t a : args) out << ' ' << a;
  for (Point p : points) out << " (" << p.x << ',' << p.y << ')';
  if (!text.empty() || op.find("Text") != std::string::npos) out << " \"" << text << '"';
  return out.str();
}

RecordingDc::RecordingDc(const DeviceCaps& caps, const FontEngine& fonts) : Dc(caps, fonts) {}

// The returned reference lets a caller add points, text or further numbers to the new record. It
// holds only until the next Record or ClearCalls, since the vector may move its elements, so
// callers finish with it before they call the base class.
RecordedCall& RecordingDc::Record(const char* op, std::vector<int32_t> args) {
  calls_.push_back(RecordedCall{op, std::move(args), {}, {}});
  return calls_.back();
}

// Returns copies, which stay valid when more calls are recorded or the list is cleared.
std::vector<RecordedCall> RecordingDc::CallsNamed(const std::string& op) const {
  std::vector<RecordedCall> out;
  for (const RecordedCall& c : calls_)
    if (c.op == op) out.push_back(c);
  return out;
}

int32_t RecordingDc::Count(const std::string& op) const {
  int32_t n = 0;
  // The comparison yields 0 or 1, so the sum is the number of matches.
  for (const RecordedCall& c : calls_) n += c.op == op;
  return n;
}

std::string RecordingDc::Transcript() const {
  std::string out;
  for (const RecordedCall& c : calls_) out += c.ToString() + '\n';
  return out;
}

int32_t RecordingDc::SaveDC() {
  Record("SaveDC");
  return Dc::SaveDC();
}

bool RecordingDc::RestoreDC(int32_t saved) {
  Record("RestoreDC", {saved});
  return Dc::RestoreDC(saved);
}

Pen RecordingDc::SelectObject(const Pen& pen) {
  RecordedCall& c = Record("SelectPen", {int32_t(pen.style), pen.width, int32_t(pen.color), pen.stock});
  // Dashes follow the four fixed numbers, so they start at args[4]; a pen with dashes 3 and 1
  // gives six numbers.
  for (uint32_t d : pen.dashes) c.args.push_back(int32_t(d));
  return Dc::SelectObject(pen);
}

Brush RecordingDc::SelectObject(const Brush& brush) {
  Record("SelectBrush", {int32_t(brush.style), int32_t(brush.color), brush.stock});
  return Dc::SelectObject(brush);
}

Font RecordingDc::SelectObject(const Font& font) {
  const LogFont& lf = font.logFont;
  RecordedCall& c = Record("SelectFont", {lf.height, lf.weight, lf.italic, lf.escapement, font.stock});
  // The face name goes into text, as args holds numbers only.
  c.text = FaceName(lf);
  return Dc::SelectObject(font);
}

const Palette* RecordingDc::SelectPalette(const Palette* palette, bool forceBackground) {
  // A null palette is recorded as -1, which keeps it apart from a palette of size 0.
  Record("SelectPalette", {palette ? palette->Size() : -1, forceBackground ? 1 : 0});
  return Dc::SelectPalette(palette, forceBackground);
}

int32_t RecordingDc::RealizePalette() {
  Record("RealizePalette");
  return Dc::RealizePalette();
}

Color RecordingDc::SetTextColor(Color c) {
  Record("SetTextColor", {int32_t(c)});
  return Dc::SetTextColor(c);
}

Color RecordingDc::SetBkColor(Color c) {
  Record("SetBkColor", {int32_t(c)});
  return Dc::SetBkColor(c);
}

int32_t RecordingDc::SetBkMode(int32_t mode) {
  Record("SetBkMode", {mode});
  return Dc::SetBkMode(mode);
}

uint32_t RecordingDc::SetTextAlign(uint32_t align) {
  Record("SetTextAlign", {int32_t(align)});
  return Dc::SetTextAlign(align);
}

int32_t RecordingDc::SetROP2(int32_t mode) {
  Record("SetROP2", {mode});
  return Dc::SetROP2(mode);
}

Point RecordingDc::SetWindowOrg(int32_t x, int32_t y) {
  Record("SetWindowOrg", {x, y});
  return Dc::SetWindowOrg(x, y);
}

Point RecordingDc::SetViewportOrg(int32_t x, int32_t y) {
  Record("SetViewportOrg", {x, y});
  return Dc::SetViewportOrg(x, y);
}

int32_t RecordingDc::IntersectClipRect(const Rect& r) {
  Record("IntersectClipRect", RectArgs(r));
  return Dc::IntersectClipRect(r);
}

int32_t RecordingDc::SelectClipRect(const Rect* r) {
  // A null rectangle leaves args empty; otherwise there are four numbers.
  Record("SelectClipRect", r ? RectArgs(*r) : std::vector<int32_t>{});
  return Dc::SelectClipRect(r);
}

Point RecordingDc::MoveTo(int32_t x, int32_t y) {
  Record("MoveTo", {x, y});
  return Dc::MoveTo(x, y);
}

bool RecordingDc::LineTo(int32_t x, int32_t y) {
  Record("LineTo", {x, y});
  return Dc::LineTo(x, y);
}

bool RecordingDc::Polyline(const Point* points, int32_t count) {
  // A negative count is taken as 0 here, so the copied range is empty rather than reversed. The
  // base class still gets the count as passed.
  Record("Polyline").points.assign(points, points + std::max(count, 0));
  return Dc::Polyline(points, count);
}

bool RecordingDc::PolylineTo(const Point* points, int32_t count) {
  Record("PolylineTo").points.assign(points, points + std::max(count, 0));
  return Dc::PolylineTo(points, count);
}

bool RecordingDc::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Record("Rectangle", {left, top, right, bottom});
  return Dc::Rectangle(left, top, right, bottom);
}

bool RecordingDc::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Record("Ellipse", {left, top, right, bottom});
  return Dc::Ellipse(left, top, right, bottom);
}

void RecordingDc::FillRect(const Rect& r, const Brush& brush) {
  std::vector<int32_t> args = RectArgs(r);
  // The brush follows the rectangle: args[4] is its style and args[5] its colour.
  args.push_back(int32_t(brush.style));
  args.push_back(int32_t(brush.color));
  Record("FillRect", std::move(args));
  Dc::FillRect(r, brush);
}

bool RecordingDc::TextOut(int32_t x, int32_t y, const std::string& text) {
  Record("TextOut", {x, y}).text = text;
  // While this is set, an ExtTextOut reached from the base TextOut adds no record, so one TextOut
  // call stays one entry. It must be cleared again before returning, or later direct ExtTextOut
  // calls would go unrecorded.
  inTextOut_ = true;
  bool ok = Dc::TextOut(x, y, text);
  inTextOut_ = false;
  return ok;
}

bool RecordingDc::ExtTextOut(int32_t x, int32_t y, uint32_t options, const Rect* rect, const std::string& text) {
  if (!inTextOut_) {
    std::vector<int32_t> args = {x, y, int32_t(options)};
    // Without a rectangle there are three numbers, with one there are seven, so the length of args
    // tells the two cases apart.
    if (rect) args.insert(args.end(), {rect->left, rect->top, rect->right, rect->bottom});
    Record("ExtTextOut", std::move(args)).text = text;
  }
  return Dc::ExtTextOut(x, y, options, rect, text);
}

bool RecordingDc::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, Dc* source, int32_t xSrc,
                         int32_t ySrc, uint32_t rop) {
  // The source context is not part of the record, only the coordinates and the rop. A rop with its
  // top bit set shows as a negative number.
  Record("BitBlt", {x, y, width, height, xSrc, ySrc, int32_t(rop)});
  return Dc::BitBlt(x, y, width, height, source, xSrc, ySrc, rop);
}

}  // namespace gfx
