// SliderBar: measuring and building the rows, the values of slider
// positions, the user's moves, "10x" and double clicks, painting, and the
// bar's place relative to the main frame.
#include "desktop/windows/params/slider_bar.h"

#include <algorithm>
#include <cmath>

#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/common/format_number.h"
#include "desktop/document/common/window_helpers.h"
#include "desktop/document/file/document_settings.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/document/param_value.h"
#include "desktop/windows/params/param_commands.h"
#include "engine/numerics.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/device_caps.h"
#include "platform/gfx/drawing_objects.h"
#include "platform/gfx/recording_dc.h"
#include "platform/gfx/raster_dc.h"
#include "platform/ui/app.h"
#include "platform/ui/display.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/window_font.h"
#include "resources/resource_ids.h"

namespace {

// Shows one slider row per definition of the document and turns slider movements into parameter
// values. Rebuild creates the rows it lacks, runs Setup on each and sizes the window, using the
// font and metrics that Measure has filled. Messages from the controls find their row through the
// control id, which is the row index. While a slider moves only the value text is redrawn; the end
// of the movement stores the parameter and may post a model run. Changes made elsewhere come in
// through ParamChanged. Position and ValueAt convert in opposite directions and share the row's
// rangeStart, step and logMode.
constexpr gfx::Color kBackground = 0xC0C0C0;
constexpr gfx::Color kDisabledText = 0x808080;
constexpr gfx::Color kText = 0x000000;
constexpr const char kFace[] = "MS Sans Serif";
constexpr int kFontTenths = 80;
constexpr const char kCheckSample[] = "nnnnnn";
constexpr const char kValueSample[] = "-0.00000e+00";
constexpr const char kTenTimes[] = "10x";
constexpr const char kTitleSuffix[] = " - Sliders";
constexpr const char kLabelSuffix[] = " = ";
// A slider has at least one step and at most this many.
constexpr int kMaxSteps = 32767;

gfx::Rect ToGfx(const ui::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

gfx::Color TextColour(const SliderBar::Slider& row) {
    return row.slider.IsWindowEnabled() ? kText : kDisabledText;
}

}  // namespace

// --- the controls that remember their last release

void SliderEx::OnLButtonUp(uint32_t flags, ui::Point) {
    // Stored before Default, because the end-of-movement report it triggers makes OnHScroll read
    // keyFlags.
    keyFlags = flags;
    Default();
}

void SpinButtonEx::OnLButtonUp(uint32_t flags, ui::Point) {
    keyFlags = flags;
    Default();
}

// --- one row

SliderBar::Slider::~Slider() {
    // Rebuild can drop surplus rows while the bar lives on, so each row takes down its own control
    // windows.
    slider.DestroyWindow();
    spin.DestroyWindow();
    tenTimes.DestroyWindow();
}

void SliderBar::Slider::Setup(const SliderDef& def) {
    // The increment is adjusted so that whole steps span the range exactly: 0 to 1 by 0.3 gives
    // round(3.33) = 3 steps of 0.333. The lower limit of 1 also keeps the division below from
    // dividing by zero.
    const int steps = std::clamp(round_int((def.max - def.min) / def.increment), 1, kMaxSteps);
    param = def.param;
    rangeStart = def.min;
    step = (def.max - def.min) / steps;
    logMode = !def.logarithmic ? 0 : def.negative ? -1 : 1;
    // Position reads param, rangeStart, step and logMode, so all four must be set before this
    // call.
    const int position = Position();
    slider.SetRange(0, steps, slider.GetPos() == position);
    slider.SetPos(position);
    tenTimes.SetCheck(ui::kBstUnchecked);
    label = SymbolDisplayName(*param->sym) + kLabelSuffix;
}

int SliderBar::Slider::Position() const {
    double v = LoadParam(*param->sym);
    // The sign is dropped here and comes back from logMode in ValueAt. With rangeStart 0 and step
    // 0.1, a value of 2.718 has logarithm 1 and lands on position 10.
    if (logMode != 0) v = std::log(std::fabs(v));
    return round_int((v - rangeStart) / step);
}

double SliderBar::Slider::ValueAt(int position) const {
    const double at = rangeStart + position * step;
    // In logarithmic mode, logMode doubles as the sign: position 10 with rangeStart 0 and step 0.1
    // gives 2.718 for 1 and -2.718 for -1.
    return logMode == 0 ? at : logMode * std::exp(at);
}

// --- the bar

SliderBar::SliderBar(CQuorvelDoc* doc_) : doc(doc_), surface(kBackground) {
    const ui::Rect area = OwnerArea();
    const ui::Point centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    CreateMini(ui::AfxGetMainWnd(), "", ui::kWsCaption | ui::kWsSysMenu | ui::kMfsSyncActive,
               ui::Rect::FromSize(centre.x, centre.y, 0, 0));
    UpdateTitle();
    // Rebuild places rows with the font and sizes set here, so Measure has to come first. The
    // window has no size until Rebuild gives it one.
    Measure();
    Rebuild();
}

SliderBar::~SliderBar() {
    // The rows' controls go before the rows.
    if (IsWindow()) DestroyWindow();
}

void SliderBar::Measure() {
    font = gfx::PointLogFont(kFontTenths, kFace, gfx::ScreenCaps().logPixelsY);
    gfx::RecordingDc ic(gfx::ScreenCaps(), gfx::DefaultFontEngine());
    ic.SelectObject(font);
    const int32_t h = ui::GetSystemMetrics(ui::kSmCyHScroll);
    // Sizes derive from the scroll bar height in integer arithmetic: a height of 17 gives rows of
    // 25, up-downs of 34 by 17 and sliders 200 wide.
    rowHeight = 3 * h / 2;
    checkWidth = ic.GetTextExtent(kCheckSample).cx;
    checkHeight = rowHeight;
    spinWidth = 2 * h;
    spinHeight = h;
    sliderWidth = 8 * rowHeight;
    // The value box has a fixed width taken from a sample with sign, six digits and exponent, so
    // it does not change with the number shown.
    const gfx::Size value = ic.GetTextExtent(kValueSample);
    valueWidth = value.cx;
    textHeight = value.cy;
    frameWidth = ui::GetSystemMetrics(ui::kSmCxFrame);
    frameHeight = ui::GetSystemMetrics(ui::kSmCyFrame);
    // The four frame widths are the gaps before the box, between box and up-down, between up-down
    // and slider, and before the name. CreateRow uses the same offsets, so change both together.
    nameColumn = checkWidth + 4 * frameWidth + spinWidth + sliderWidth;
}

// Places the row's three controls, centring the lower ones in the row height. The position depends
// only on the index and the metrics, which is why Rebuild can keep existing rows without moving
// them.
void SliderBar::CreateRow(Slider& row, int index, int32_t top) {
    const uint32_t child = ui::kWsChild | ui::kWsVisible;
    row.tenTimes.Create(this, kTenTimes, child | ui::kWsTabStop | ui::kBsAutoCheckBox,
                        ui::Rect::FromSize(frameWidth, top + (rowHeight - checkHeight) / 2, checkWidth, checkHeight),
                        index);
    ui::SetWindowFont(row.tenTimes, font);
    row.spin.Create(this, "", child | ui::kUdsHorz,
                    ui::Rect::FromSize(checkWidth + 2 * frameWidth, top + (rowHeight - spinHeight) / 2, spinWidth,
                                       spinHeight),
                    index);
    row.slider.Create(this, "", child | ui::kWsTabStop | ui::kTbsBoth | ui::kTbsNoTicks,
                      ui::Rect::FromSize(checkWidth + 3 * frameWidth + spinWidth, top, sliderWidth, rowHeight), index);
}

void SliderBar::Rebuild() {
    const size_t n = doc->sliders.size();
    rows.resize(n);  // rows beyond n go with their controls
    gfx::RecordingDc ic(gfx::ScreenCaps(), gfx::DefaultFontEngine());
    ic.SelectObject(font);
    int32_t widest = 0;
    for (size_t i = 0; i < n; ++i) {
        const int32_t top = frameHeight + static_cast<int32_t>(i) * (rowHeight + frameHeight);
        // A row that already exists keeps its windows; only its definition, label and value box
        // are refreshed.
        if (!rows[i]) {
            rows[i] = RCPtr<Slider>(new Slider);
            CreateRow(*rows[i], static_cast<int>(i), top);
        }
        Slider& row = *rows[i];
        row.Setup(doc->sliders[i]);
        widest = std::max(widest, ic.GetTextExtent(row.label).cx);
        row.valueRect.top = top + (rowHeight - textHeight) / 2;
        row.valueRect.bottom = row.valueRect.top + textHeight;
    }
    // A second pass is needed because the value column starts after the widest label, known only
    // once every row has been measured.
    for (const RCPtr<Slider>& row : rows) {
        row->valueRect.left = nameColumn + widest;
        row->valueRect.right = row->valueRect.left + valueWidth;
    }
    UpdateEnabled();
    if (n == 0) {
        clientHeight = ui::GetSystemMetrics(ui::kSmCyCaption);
        clientWidth = 5 * clientHeight;
    } else {
        clientWidth = rows.front()->valueRect.right + frameWidth;
        // One gap precedes the first row and one follows each row: three rows of 25 with gaps of 4
        // need 4 + 3 * 29 = 91.
        clientHeight = frameHeight + static_cast<int32_t>(n) * (rowHeight + frameHeight);
    }
    const ui::Rect r = GetWindowRect();
    // OnWindowPosChanging imposes clientWidth and clientHeight on any resize, so both must be up
    // to date before this call.
    SetWindowPos(nullptr, FitInside(ui::Rect::FromSize(r.left, r.top, clientWidth, clientHeight), OwnerArea()),
                 ui::kSwpNoZOrder | ui::kSwpNoActivate);
    Invalidate();
}

// The id is unsigned, so one comparison rejects everything outside the rows, including a -1
// converted to a large number.
SliderBar::Slider* SliderBar::RowOf(uint32_t id) const { return id < rows.size() ? rows[id].get() : nullptr; }

void SliderBar::ParamChanged(const symbol* sym) {
    for (const RCPtr<Slider>& row : rows) {
        if (row->param->sym != sym) continue;
        row->slider.SetPos(row->Position());
        // The text shows the parameter itself, not the slider position, so values between steps or
        // beyond the range are not rounded to a step.
        DrawValue(*row, LoadParam(*row->param->sym));
        return;
    }
}

void SliderBar::Enable(bool enable) {
    enabled = enable;
    UpdateEnabled();
}

void SliderBar::UpdateEnabled() {
    for (const RCPtr<Slider>& row : rows) {
        const bool on = enabled && doc->IsSymbolApplicable(*row->param);
        // The slider's own enabled state serves as the record of the row's state; unchanged rows
        // are skipped and not repainted.
        if (row->slider.IsWindowEnabled() == on) continue;
        row->spin.EnableWindow(on);
        row->slider.EnableWindow(on);
        row->tenTimes.EnableWindow(on);
        // The bar paints name and value itself, in a colour that follows the slider's state, so
        // enabling the controls does not refresh them.
        InvalidateRect({nameColumn, row->valueRect.top, row->valueRect.right, row->valueRect.bottom});
    }
}

void SliderBar::UpdateTitle() { SetWindowText(doc->GetTitle() + kTitleSuffix); }

// --- the user's moves

intptr_t SliderBar::DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (msg == ui::kMsgHScroll) {
        OnHScroll(ui::ScrollCodeOf(wParam), static_cast<ui::Handle>(lParam));
        return 0;
    }
    return ui::MiniFrameWnd::DefWindowProc(msg, wParam, lParam);
}

// Handles scroll messages from both the slider and the up-down of a row; either way the value is
// read from the slider's position. Messages before the end of the movement only update the
// displayed number.
void SliderBar::OnHScroll(uint32_t code, ui::Handle from) {
    ui::Window* control = ui::Window::FromHandle(from);
    Slider* row = control ? RowOf(control->GetDlgCtrlID()) : nullptr;
    if (!row) return;
    const double value = row->ValueAt(row->slider.GetPos());
    DrawValue(*row, value);
    // A movement that ends on the stored value neither marks the document modified nor starts a
    // run.
    if (code != ui::kSbEndScroll || value == LoadParam(*row->param->sym)) return;
    const uint32_t keyFlags = from == row->spin.GetSafeHwnd() ? row->spin.keyFlags : row->slider.keyFlags;
    // With the key flags and the document in locals, nothing after SetParam reads the row or the
    // bar.
    CQuorvelDoc& document = *doc;
    document.SetParam(row->param->sym, value, false);
    // Holding Ctrl at the release changes the parameter without a run. The command is posted
    // rather than sent, so the run begins after this handler has returned and the document is
    // marked modified.
    if (!(keyFlags & ui::kMkControl))
        if (ui::Window* main = ui::AfxGetMainWnd()) main->PostMessage(ui::kMsgCommand, ui::PackCommand(ID_MODEL_RUN, 0));
    document.SetModifiedFlag();
}

intptr_t SliderBar::OnNotify(const ui::NotifyHeader& header, int64_t lParam) {
    if (header.code == ui::kUdnDeltaPos)
        if (Slider* row = RowOf(header.id)) {
            const auto& change = *reinterpret_cast<const ui::NmUpDown*>(lParam);
            // The up-down's direction is reversed for the slider: at position 10, a delta of 1
            // moves it to 9. This notification precedes the up-down's scroll message, so OnHScroll
            // finds the slider already moved.
            row->slider.SetPos(row->slider.GetPos() - change.delta);
        }
    return 0;
}

bool SliderBar::OnCommand(uint32_t id, uint32_t code) {
    Slider* row = RowOf(id);
    if (code != ui::kBnClicked || !row) return ui::MiniFrameWnd::OnCommand(id, code);
    OnTenTimes(*row, static_cast<int>(id));
    return true;
}

void SliderBar::OnTenTimes(Slider& row, int index) {
    // The box toggles itself before reporting the click, so this is the new state. Unchecking
    // restores the full range from the definition at the same index.
    if (row.tenTimes.GetCheck() != ui::kBstChecked) {
        row.Setup(doc->sliders[index]);
        return;
    }
    double v = LoadParam(*row.param->sym);
    if (row.logMode != 0) v = std::log(std::fabs(v));
    row.step *= 0.1;
    // Centres a range a tenth as wide on the current value: for 0 to 100 in 100 steps and a value
    // of 30, the step becomes 0.1 and the range 25 to 35, with the slider at 50. Logarithmic rows
    // do the same with the value's logarithm.
    row.rangeStart = v - row.slider.GetRangeMax() * row.step * 0.5;
    row.slider.SetPos(row.Position());
}

void SliderBar::OnLButtonDblClk(uint32_t, ui::Point at) {
    int index = -1;
    // Each row owns its height plus one gap: with 25 and 4, y = 60 gives row 2. Clicks below the
    // last row count as that row, and -1 stands for a bar without rows.
    if (!rows.empty()) index = std::min(at.y / (rowHeight + frameHeight), static_cast<int32_t>(rows.size()) - 1);
    // The dialog may destroy this bar.
    DefineSliders(*doc, index);
}

void SliderBar::OnWindowPosChanging(ui::WindowPos& pos) {
    // Pure moves pass unchanged.
    if (pos.flags & ui::kSwpNoSize) return;
    pos.rect = ui::Rect::FromSize(pos.rect.left, pos.rect.top, clientWidth, clientHeight);
}

// The rectangle has to be read while the window still exists.
void SliderBar::OnDestroy() { doc->SliderBarDestroyed(GetRect()); }

// --- painting

void SliderBar::DrawValue(const Slider& row, double value) {
    // Draws straight onto the surface instead of invalidating, so the number keeps up with the
    // slider. The box is filled first because transparent text would otherwise overlay the old
    // digits.
    std::unique_ptr<gfx::RasterDc> dc = surface.CreateDc(*this);
    dc->SelectObject(font);
    dc->SetBkMode(gfx::TRANSPARENT);
    dc->SetTextColor(TextColour(row));
    dc->FillSolidRect(ToGfx(row.valueRect), kBackground);
    dc->TextOut(row.valueRect.left, row.valueRect.top, FormatNumber(value, 6));
}

void SliderBar::OnPaint(gfx::Dc& dc) {
    if (GetUpdateErase()) dc.FillSolidRect(ToGfx(GetClientRect()), kBackground);
    dc.SelectObject(font);
    dc.SetBkMode(gfx::TRANSPARENT);
    for (const RCPtr<Slider>& row : rows) {
        dc.SetTextColor(TextColour(*row));
        dc.TextOut(nameColumn, row->valueRect.top, row->label);
        dc.TextOut(row->valueRect.left, row->valueRect.top, FormatNumber(LoadParam(*row->param->sym), 6));
    }
}

// --- the place relative to the main frame

ui::Rect SliderBar::OwnerArea() {
    ui::Window* main = ui::AfxGetMainWnd();
    // Without a main window the whole screen serves as the area, so its coordinates are screen
    // coordinates in both cases.
    if (!main) return ui::ScreenRect();
    const ui::Point origin = main->ClientToScreen({0, 0});
    const ui::Rect client = main->GetClientRect();
    return {origin.x, origin.y, origin.x + client.Width(), origin.y + client.Height()};
}

ui::Rect SliderBar::GetRect() const {
    const ui::Rect area = OwnerArea();
    const ui::Rect r = GetWindowRect();
    // Storing offsets lets the bar follow the main frame: at 140 with the area starting at 100 it
    // is saved as 40, and SetRect puts it at 340 once the area starts at 300.
    return {r.left - area.left, r.top - area.top, r.right - area.left, r.bottom - area.top};
}

void SliderBar::SetRect(const ui::Rect& rect) {
    if (rect.IsEmpty()) return;
    const ui::Rect area = OwnerArea();
    const ui::Rect screen{rect.left + area.left, rect.top + area.top, rect.right + area.left, rect.bottom + area.top};
    // The client area may have changed size since the rectangle was saved, so the result is fitted
    // to the current one.
    SetWindowPos(nullptr, FitInside(screen, area), ui::kSwpNoZOrder | ui::kSwpNoActivate);
}
