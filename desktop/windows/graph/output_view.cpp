// A graph page: its modes and style switches, its zoom history, its axis
// labels, its staleness and its painting.
#include "desktop/windows/graph/output_view.h"

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/preferences.h"
#include "desktop/document/common/expression_helpers.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/queued_errors.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/page_params.h"
#include "desktop/windows/table/table_window.h"
#include "platform/gfx/raster_dc.h"
#include "engine/model.h"
#include "platform/ui/resource_table.h"
#include "resources/resource_ids.h"

namespace {

// The settings of new graph windows.
GraphDefaults Defaults() {
    // Without an application object the page falls back on default-constructed settings.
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
// The boxes' backgrounds and where a new page places them.
constexpr gfx::Color kLegendBackground = gfx::PaletteRgb(240, 240, 255);
constexpr gfx::Color kParamsBackground = gfx::PaletteRgb(255, 255, 240);
constexpr float kLegendX = 0.3f, kParamsX = 0.7f, kBoxY = 0.5f;
// A floating box tells its page that it was dragged.
constexpr uint32_t kBoxMoved = 0x400;

}  // namespace

COutputView::COutputView() {
    // Each mode starts with one default level, which leaves the axes automatic. The PopZoom below
    // uses up the present mode's level; the others wait for the first switch to their mode.
    for (ZoomStack& stack : zoom_) stack.assign(1, ZoomLevel{});
    InitBoxes();
    const GraphDefaults prefs = Defaults();
    buttonsWanted_ = prefs.dataButtons;
    tableMode_ = prefs.tableView;
    plot_.style = PreferredStyle(prefs);
    legendShown_ = prefs.legend;
    paramsShown_ = prefs.parameters;
    PopZoom();
    MapCommandUpdates();
}

// The base is default-constructed, so the copy starts without the source's window or document.
// Curves and table are not copied either; the new page builds its own.
COutputView::COutputView(const COutputView& source) : ui::View(), xVar(source.xVar), yVars(source.yVars) {
    // The histories are copied whole and nothing is popped, because the present scales are copied
    // straight from the source's axes below.
    for (int mode = 0; mode < kModeCount; ++mode) zoom_[mode] = source.zoom_[mode];
    InitBoxes();
    fft_ = source.fft_;
    oscilloscope_ = source.oscilloscope_;
    buttonsWanted_ = source.buttonsWanted_;
    tableMode_ = source.tableMode_;
    plot_.style = source.plot_.style;
    for (int axis = 0; axis < kAxisCount; ++axis) {
        const Plot::Axis& from = source.plot_.axes[axis];
        plot_.axes[axis].logarithmic = from.logarithmic;
        // A fixed scale is passed on; an automatic axis is left alone, so the copy finds its own
        // range.
        if (!from.automatic) plot_.axes[axis].SetScale(from.scale);
        labels_[axis] = source.labels_[axis];
    }
    legend_->posX = source.legend_->posX;
    legend_->posY = source.legend_->posY;
    params_->posX = source.params_->posX;
    params_->posY = source.params_->posY;
    legendShown_ = source.legendShown_;
    paramsShown_ = source.paramsShown_;
    readoutMode_ = source.readoutMode_;
    nullclines_ = source.nullclines_;
    initialConditions_ = source.initialConditions_;
    readoutPoint = source.readoutPoint;
    MapCommandUpdates();
}

COutputView::~COutputView() = default;

// Both constructors call this before they touch the boxes' positions. The callback captures this
// page, so a copy needs one of its own rather than the source's.
void COutputView::InitBoxes() {
    plot_.onClipFailure = [this](const std::string& text) { QueueClipFailure(text); };
    legend_ = plot_.CreateLegend(this, kLegendBackground);
    // No frame is known at this point; OnCreate and ShowBoxes fill it in later.
    params_ = std::make_unique<Params>(this, kParamsBackground, nullptr);
    legend_->posX = kLegendX;
    params_->posX = kParamsX;
    legend_->posY = params_->posY = kBoxY;
}

// No message box may open while the page paints (nor while it prints or
// exports): it would stop the drawing half done and paint over it. So the
// failure is queued, as the worker's errors are, and shown when the main
// thread next runs the queue, once the paint is over; painted again, the
// same failure is not queued a second time.
void COutputView::QueueClipFailure(const std::string& text) {
    // Just the latest text is remembered: the same failure twice in a row is queued once, but A,
    // B, A is queued three times.
    if (text == lastClipFailure_) return;
    lastClipFailure_ = text;
    QueueErrorMsg(Doc(), text);
}

void COutputView::ShowBoxes() {
    // Before the page has a window there is nothing to show; OnCreate calls this again once it has
    // one.
    if (!IsWindow()) return;
    // The page may be made before its tab joins the frame, and the frame's
    // runs may have changed since the box last measured them.
    params_->frame = Frame();
    params_->measured = false;
    // Table mode hides the boxes without changing legendShown_ or paramsShown_, so they return as
    // they were with the graph.
    legend_->Show(!tableMode_ && legendShown_);
    params_->Show(!tableMode_ && paramsShown_);
}

void COutputView::ToggleLegend() {
    legendShown_ = !legendShown_;
    ShowBoxes();
}

void COutputView::ToggleParams() {
    paramsShown_ = !paramsShown_;
    ShowBoxes();
}

// Null while the page has no document or one of another type, so callers test the result; Frame()
// works the same way.
CQuorvelDoc* COutputView::Doc() const { return dynamic_cast<CQuorvelDoc*>(GetDocument()); }

COutputFrame* COutputView::Frame() const { return dynamic_cast<COutputFrame*>(GetParentFrame()); }

std::string COutputView::GetFrameTitle() const {
    const COutputFrame* frame = Frame();
    return frame ? frame->GetTitleText() : std::string();
}

void COutputView::UpdateFrameTitle() {
    if (COutputFrame* frame = Frame()) frame->UpdateTitle();
}

// The handlers capture this page, so each constructor registers its own set instead of copying the
// source's.
void COutputView::MapCommandUpdates() {
    // The texts name what the command acts on, the table or the graph.
    const auto byMode = [this](ui::ResourceId graph, ui::ResourceId table) {
        // The two ids are captured by value because the handler runs long after byMode has
        // returned. The mode is read at each update, so the text follows ToggleTable.
        return [this, graph, table](ui::CmdUI& ui) {
            ui.SetText(ui::LoadString(tableMode_ ? table : graph));
            ui.Enable(!IsEmpty());
        };
    };
    MapUpdate(ID_FILE_PRINT, byMode(IDS_PRINT_GRAPH, IDS_PRINT_TABLE));
    MapUpdate(ID_EDIT_COPY, byMode(IDS_COPY_GRAPH, IDS_COPY_TABLE));
    MapUpdate(ID_FILE_SAVE_WINDOW_AS, byMode(IDS_SAVE_GRAPH_AS, IDS_SAVE_TABLE_AS));
    MapUpdate(ID_FILE_PRINT_PREVIEW, [this](ui::CmdUI& ui) { ui.Enable(!IsEmpty()); });
    MapUpdate(ID_GRAPH_AXIS_SETTINGS, [this](ui::CmdUI& ui) { ui.Enable(!tableMode_); });
    MapPrintCommands();
    MapExportCommands();
    MapDialogCommands();
}

symbol* COutputView::TimeSymbol() const {
    const CQuorvelDoc* doc = Doc();
    // The pointer leads into the document's model and is null when there is no document or no
    // model.
    return doc && doc->model ? &doc->model->symbols[::model::SS_TIME] : nullptr;
}

std::string COutputView::TimeName() const {
    symbol* time = TimeSymbol();
    return time ? SymID(time).text() : std::string();
}

bool COutputView::ModelHasTrigger() const {
    const CQuorvelDoc* doc = Doc();
    return doc && doc->model && doc->model->find(kTriggerSymbol) >= 0;
}

// --- labels

std::string COutputView::GetAxisLabel(int axis, bool force) const {
    // With force the user's own text is passed over and the automatic label is worked out.
    if (!force && !labels_[axis].automatic) return labels_[axis].text;
    if (axis == kX) {
        if (fft_) return kFrequencyLabel;
        return oscilloscope_ ? TimeName() : xVar.text();
    }
    std::string label;
    for (const YVarID& entry : yVars) {
        // Keeps the shown variables of the axis asked for. With A and C on the left and B on the
        // right, the left label is "A, C" and the right one "B"; with none shown it is empty.
        if (!entry.shown || entry.rightAxis != (axis == kRightY)) continue;
        if (!label.empty()) label += ", ";
        label += entry.text();
    }
    return label;
}

void COutputView::SetAxisLabel(int axis, const std::string& text) {
    labels_[axis] = {false, text};
    // While the curves are stale, just the stored label changes and the plot's copy is left alone.
    if (!curvesStale_) plot_.axes[axis].label = text;
}

void COutputView::ResetAxisLabel(int axis) {
    labels_[axis] = {};
    // The label is asked for with force, so the result is the automatic text whatever was stored
    // before.
    if (!curvesStale_) plot_.axes[axis].label = GetAxisLabel(axis, true);
}

// --- modes and switches

COutputView::Mode COutputView::PresentMode() const {
    // FFT wins over the oscilloscope. With both flags set, the FFT history is the one in use, and
    // switching the oscilloscope does not change the stack.
    if (fft_) return kFFTMode;
    return oscilloscope_ ? kOscilloscopeMode : kNormalMode;
}

void COutputView::ToggleFFT() {
    // The order matters: PushZoom saves the axes on the old mode's stack, the flag changes what
    // PresentMode returns, and PopZoom then restores the axes from the new mode's stack. Flipping
    // first would store the scales under the wrong mode.
    PushZoom();
    fft_ = !fft_;
    PopZoom();
    Update(kUpdateData);
    UpdateFrameTitle();
}

void COutputView::ToggleOscilloscope() {
    PushZoom();
    oscilloscope_ = !oscilloscope_;
    PopZoom();
    Update(kUpdateData);
}

void COutputView::ToggleNullclines() {
    // PresentMode does not look at nullclines_, so the level pushed here is the one popped below:
    // the scales stay, but the axes are marked invalid and the layout stale.
    PushZoom();
    nullclines_ = !nullclines_;
    PopZoom();
    Update(kUpdateData);
    UpdateFrameTitle();
}

void COutputView::ToggleStyle(unsigned bits) {
    // Exclusive or flips each given bit, so several styles can be switched in one call.
    plot_.style ^= bits;
    Update(kUpdateRepaint);
    // The legend's line samples follow these bits.
    constexpr unsigned kLegendSampleBits = Plot::kPrinting | Plot::kColouredLines | Plot::kDashedLines;
    // The legend is a window of its own, so repainting the page does not redraw its samples.
    if ((bits & kLegendSampleBits) && legend_->IsShown() && legend_->IsWindow()) legend_->Invalidate();
}

void COutputView::ToggleTable() {
    tableMode_ = !tableMode_;
    if (tableMode_) {
        if (Table* table = EnsureTable()) {
            table->MoveWindow(layoutRect_);
            table->ShowWindow(ui::kSwShow);
        }
    } else if (table_) {
        table_->ShowWindow(ui::kSwHide);
    }
    ShowBoxes();
    // Even a plain repaint rebuilds what went stale while it was hidden, so the view just switched
    // to is brought up to date here.
    Update(kUpdateRepaint);
}

Table* COutputView::EnsureTable() {
    // The table is made on first use and then kept. The result is null as long as the page has no
    // window to hold it.
    if (!table_ && IsWindow()) table_ = std::make_unique<Table>(this);
    return table_.get();
}


void COutputView::SetFont(const FontSpec& font) {
    plot_.labelFontSpec = font;
    // Axis labels are bold whatever the given font says.
    plot_.labelFontSpec.bold = true;
    if (table_) tableStale_ = true;
    Update(kUpdateLayout);
}

// --- tables

std::string COutputView::XAxisName() const {
    // The frequency axis comes first, then the parameter of a parameter plot, and time is the
    // fallback.
    if (fft_) return kFrequencyLabel;
    if (const COutputFrame* frame = Frame(); frame && frame->paramPlot && frame->paramPlot->sym)
        return SymbolDisplayName(*frame->paramPlot->sym);
    return TimeName();
}

bool COutputView::IsEmpty() const {
    // In table mode the columns decide, not the curves; a table not yet made counts as empty. The
    // print, copy and save commands are disabled by this.
    if (tableMode_) return !table_ || table_->ColumnCount() == 0;
    return plot_.curves.empty();
}

void COutputView::ToggleReadout() {
    readoutMode_ = !readoutMode_;
    readout_.Show(ReadoutActive());
    if (COutputFrame* frame = Frame()) frame->tab.GetStrip().Invalidate();
}

void COutputView::ToggleInitialConditions() {
    initialConditions_ = !initialConditions_;
    readout_.Show(ReadoutActive());
    if (COutputFrame* frame = Frame()) frame->tab.GetStrip().Invalidate();
}

void COutputView::ToggleVariableButtons() {
    if (!buttonsWanted_) {
        buttonsWanted_ = true;
        CreateVariableButtons();
    } else {
        DestroyVariableButtons();
        buttonsWanted_ = false;
    }
    // The buttons change how the page is divided, so the children are placed again before the plot
    // is laid out anew.
    LayoutChildren();
    Update(kUpdateLayout);
}

// --- zoom

void COutputView::PushZoom() {
    ZoomLevel level;
    for (int axis = 0; axis < kAxisCount; ++axis) {
        Plot::Axis& a = plot_.axes[axis];
        const ScaleSpec& scale = a.GetScale();  // first: a scale it cannot draw leaves it automatic
        if (!a.automatic) level.scale[axis] = scale;
        level.logarithmic[axis] = a.logarithmic;
    }
    zoom_[PresentMode()].push_back(level);
}

void COutputView::PopZoom() {
    ZoomStack& stack = zoom_[PresentMode()];
    // With no level left the axes stay as they are, so one Zoom Out too many does no harm to the
    // scales.
    if (stack.empty()) return;
    const ZoomLevel& level = stack.back();
    for (int axis = 0; axis < kAxisCount; ++axis) {
        Plot::Axis& a = plot_.axes[axis];
        if (level.scale[axis].divisions != 0)
            a.SetScale(level.scale[axis]);
        else
            a.automatic = true;
        // The axis is marked invalid in both cases, so that its range is worked out again even
        // when the same scale comes back.
        a.valid = false;
        a.logarithmic = level.logarithmic[axis];
    }
    // The level is a reference into the stack, so it may be removed only after the last axis has
    // been read.
    stack.pop_back();
    layoutStale_ = true;
    if (COutputFrame* frame = Frame()) frame->tab.UpdateZoomOutButton();
}

// --- updating and painting

void COutputView::Update(int what) {
    // Data changes mark everything stale, but just the visible form is rebuilt at once. In table
    // mode kUpdateData fills the table and leaves curvesStale_ set; the curves are then built by
    // the Update that ToggleTable makes on the way back.
    if (what == kUpdateAll && params_->IsShown()) params_->Refresh(true);
    if (what == kUpdateLayout) layoutStale_ = true;
    if (what == kUpdateAll || what == kUpdateData) {
        // Buttons that were wanted before the page had a window, or that are missing for another
        // reason, are made up for here.
        if (buttonsWanted_ && !buttons_ && IsWindow()) {
            CreateVariableButtons();
            LayoutChildren();
        }
        tableStale_ = curvesStale_ = layoutStale_ = true;
        readout_.Invalidate();
    }
    if (!tableMode_) {
        // The flags decide here, not the argument, so a mere repaint also completes work left over
        // from earlier.
        if (curvesStale_) {
            BuildCurves();
            curvesStale_ = false;
            // New curves can change the legend's entries, so its old size no longer holds.
            legend_->measured = false;
        }
    } else if (tableStale_) {
        if (Table* table = EnsureTable()) FillTable(*table);
        tableStale_ = false;
    }
    if (IsWindow()) Invalidate();
}

int COutputView::OnCreate(const ui::CreateStruct& cs) {
    if (ui::View::OnCreate(cs) == -1) return -1;
    params_->frame = Frame();
    // A page that already has an X variable, such as a copy, keeps it. Otherwise the frame's
    // parameter is taken, or else time; without a model it stays unset.
    if (!xVar.get()) {
        const COutputFrame* frame = params_->frame;
        if (frame && frame->paramPlot && frame->paramPlot->sym)
            xVar.reset(std::make_unique<PrmID>(frame->paramPlot->sym));
        else if (symbol* time = TimeSymbol())
            xVar.reset(std::make_unique<SymID>(time));
    }
    // SetFont ends in Update, which may build curves or fill the table, so the X variable has to
    // be chosen before this.
    if (const CQuorvelDoc* doc = Doc()) SetFont(doc->equationFont);
    if (buttonsWanted_) CreateVariableButtons();
    // The children are placed before the table is moved to layoutRect_.
    LayoutChildren();
    if (tableMode_) {
        EnsureTable()->MoveWindow(layoutRect_);
        table_->ShowWindow(ui::kSwShow);
    }
    ShowBoxes();
    return 0;
}

void COutputView::OnDraw(gfx::Dc& dc) {
    // In table mode the table window covers the page and does its own painting.
    if (tableMode_) return;
    const ui::Rect client = GetClientRect();
    dc.FillSolidRect(gfx::Rect{client.left, client.top, client.right, client.bottom}, kBackground);
    // Layout waits until painting because it needs the device context. Several updates before the
    // next paint therefore cost one layout.
    if (layoutStale_) {
        const ui::Rect& r = layoutRect_;
        plot_.Layout(dc, gfx::Rect{r.left, r.top, r.right, r.bottom});
        layoutStale_ = false;
        // A new layout may move the curves on the page, so what the readout worked out for the old
        // one is dropped.
        readout_.Invalidate();
        if (COutputFrame* frame = Frame()) {
            frame->tab.SyncInitialConditionsButton();
            frame->tab.SyncNullclinesButton();
            if (ReadoutActive()) frame->tab.GetStrip().Invalidate();
        }
    }
    plot_.Draw(dc);
    if (ReadoutActive()) readout_.Paint(dc);
}

std::unique_ptr<gfx::RasterDc> COutputView::GetWindowDC() { return surface_.CreateDc(*this); }

void COutputView::OnSize(int type, int32_t cx, int32_t cy) {
    ui::View::OnSize(type, cx, cy);
    // The children come first and the boxes last, so the boxes are placed in a page that already
    // has its new size.
    LayoutChildren();
    Update(kUpdateLayout);
    legend_->Place();
    params_->Place();
}

intptr_t COutputView::WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) {
    if (msg == kBoxMoved) {
        // The box's new position belongs to the document's state, so dragging it marks the
        // document as modified.
        if (CQuorvelDoc* doc = Doc()) doc->SetModifiedFlag(true);
        return 0;
    }
    return ui::View::WindowProc(msg, wParam, lParam);
}
