// A graph page: its modes and style switches, its zoom history, its axis
// labels, its staleness and its painting.
#include "desktop/windows/graph/output_view.h"

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/preferences.h"
#include "desktop/document/quorvel_doc.h"
#include "engine/model.h"

namespace {

// The settings of new graph windows.
GraphDefaults Defaults() {
    AppServices* app = TheApp();
    return app ? app->Prefs().graphDefaults : GraphDefaults{};
}

// The style word a new page takes from the preferences.
unsigned PreferredStyle(const GraphDefaults& prefs) {
    unsigned style = Plot::kJoinedPoints;
    if (prefs.coloredLines) style |= Plot::kColouredLines;
    if (prefs.dashedLines) style |= Plot::kDashedLines;
    if (prefs.dataPoints) style |= Plot::kPointMarkers;
    if (prefs.gridlines) style |= Plot::kGrid;
    return style;
}

// The X label of an FFT page.
constexpr char kFrequencyLabel[] = "FREQ";
// The model symbol whose values start an oscilloscope sweep.
constexpr char kTriggerSymbol[] = "trigger";
// A floating box tells its page that it was dragged.
constexpr uint32_t kBoxMoved = 0x400;

}  // namespace

COutputView::COutputView() {
    for (ZoomStack& stack : zoom_) stack.assign(1, ZoomLevel{});
    const GraphDefaults prefs = Defaults();
    buttonsWanted_ = prefs.dataButtons;
    tableMode_ = prefs.tableView;
    plot_.style = PreferredStyle(prefs);
    legendShown_ = prefs.legend;
    paramsShown_ = prefs.parameters;
    PopZoom();
}

COutputView::COutputView(const COutputView& source) : ui::View() {
    for (int mode = 0; mode < kModeCount; ++mode) zoom_[mode] = source.zoom_[mode];
    fft_ = source.fft_;
    oscilloscope_ = source.oscilloscope_;
    buttonsWanted_ = source.buttonsWanted_;
    tableMode_ = source.tableMode_;
    plot_.style = source.plot_.style;
    for (int axis = 0; axis < kAxisCount; ++axis) {
        const Plot::Axis& from = source.plot_.axes[axis];
        plot_.axes[axis].logarithmic = from.logarithmic;
        if (!from.automatic) plot_.axes[axis].SetScale(from.scale);
        labels_[axis] = source.labels_[axis];
    }
    legendPosition = source.legendPosition;
    paramsPosition = source.paramsPosition;
    legendShown_ = source.legendShown_;
    paramsShown_ = source.paramsShown_;
    readoutMode_ = source.readoutMode_;
    nullclines_ = source.nullclines_;
    initialConditions_ = source.initialConditions_;
    readoutPoint = source.readoutPoint;
}

CQuorvelDoc* COutputView::Doc() const { return dynamic_cast<CQuorvelDoc*>(GetDocument()); }

bool COutputView::ModelHasTrigger() const {
    const CQuorvelDoc* doc = Doc();
    return doc && doc->model && doc->model->find(kTriggerSymbol) >= 0;
}

// --- labels

std::string COutputView::GetAxisLabel(int axis, bool force) const {
    if (!force && !labels_[axis].automatic) return labels_[axis].text;
    if (axis == kX && fft_) return kFrequencyLabel;
    // The variables' own texts join the default labels once the page has
    // variables.
    return std::string();
}

void COutputView::SetAxisLabel(int axis, const std::string& text) {
    labels_[axis] = {false, text};
    if (!curvesStale_) plot_.axes[axis].label = text;
}

void COutputView::ResetAxisLabel(int axis) {
    labels_[axis] = {};
    if (!curvesStale_) plot_.axes[axis].label = GetAxisLabel(axis, true);
}

// --- modes and switches

COutputView::Mode COutputView::PresentMode() const {
    if (fft_) return kFFTMode;
    return oscilloscope_ ? kOscilloscopeMode : kNormalMode;
}

void COutputView::ToggleFFT() {
    PushZoom();
    fft_ = !fft_;
    PopZoom();
    Update(kUpdateData);
}

void COutputView::ToggleOscilloscope() {
    PushZoom();
    oscilloscope_ = !oscilloscope_;
    PopZoom();
    Update(kUpdateData);
}

void COutputView::ToggleNullclines() {
    PushZoom();
    nullclines_ = !nullclines_;
    PopZoom();
    Update(kUpdateData);
}

void COutputView::ToggleStyle(unsigned bits) {
    plot_.style ^= bits;
    Update(kUpdateRepaint);
}

void COutputView::ToggleTable() {
    tableMode_ = !tableMode_;
    Update(kUpdateRepaint);
}

void COutputView::ToggleVariableButtons() {
    buttonsWanted_ = !buttonsWanted_;
    Update(kUpdateLayout);
}

// --- zoom

void COutputView::PushZoom() {
    ZoomLevel level;
    for (int axis = 0; axis < kAxisCount; ++axis) {
        Plot::Axis& a = plot_.axes[axis];
        if (!a.automatic) level.scale[axis] = a.GetScale();
        level.logarithmic[axis] = a.logarithmic;
    }
    zoom_[PresentMode()].push_back(level);
}

void COutputView::PopZoom() {
    ZoomStack& stack = zoom_[PresentMode()];
    if (stack.empty()) return;
    const ZoomLevel& level = stack.back();
    for (int axis = 0; axis < kAxisCount; ++axis) {
        Plot::Axis& a = plot_.axes[axis];
        if (level.scale[axis].divisions != 0)
            a.SetScale(level.scale[axis]);
        else
            a.automatic = true;
        a.valid = false;
        a.logarithmic = level.logarithmic[axis];
    }
    stack.pop_back();
    layoutStale_ = true;
}

// --- updating and painting

void COutputView::Update(int what) {
    if (what == kUpdateLayout) layoutStale_ = true;
    if (what == kUpdateAll || what == kUpdateData) {
        tableStale_ = curvesStale_ = layoutStale_ = true;
    }
    if (!tableMode_) {
        if (curvesStale_) {
            BuildCurves();
            curvesStale_ = false;
        }
    } else if (tableStale_) {
        tableStale_ = false;
    }
    if (IsWindow()) Invalidate();
}

void COutputView::BuildCurves() {
    plot_.Clear();
    for (int axis = 0; axis < kAxisCount; ++axis) plot_.axes[axis].label = GetAxisLabel(axis);
}

void COutputView::OnDraw(gfx::Dc& dc) {
    if (tableMode_) return;
    if (layoutStale_) {
        const ui::Rect client = GetClientRect();
        plot_.Layout(dc, gfx::Rect{client.left, client.top, client.right, client.bottom});
        layoutStale_ = false;
    }
    plot_.Draw(dc);
}

void COutputView::OnSize(int type, int32_t cx, int32_t cy) {
    ui::View::OnSize(type, cx, cy);
    Update(kUpdateLayout);
}

intptr_t COutputView::WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (msg == kBoxMoved) {
        if (CQuorvelDoc* doc = Doc()) doc->SetModifiedFlag(true);
        return 0;
    }
    return ui::View::WindowProc(msg, wParam, lParam);
}
