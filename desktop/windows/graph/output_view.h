// COutputView: one page of a graph window. It keeps the page's X variable
// and Y variables, its display modes (FFT, oscilloscope, table), its style
// word, the wanted boxes and bars, a zoom history per display mode over the
// plot's axes, the readout point and the axis labels, each custom or the
// default one; it stores all of that in the model file and writes it as the
// export's tagged text.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "desktop/document/file/var_ids.h"
#include "desktop/windows/graph/axes.h"
#include "desktop/windows/graph/page_state.h"
#include "desktop/windows/graph/readout.h"
#include "platform/ui/controls/tool_bar_ctrl.h"
#include "platform/ui/cursor.h"
#include "platform/ui/print_dialog.h"
#include "platform/sys/global_memory.h"
#include "platform/ui/view.h"
#include "platform/ui/window_surface.h"

class COutputFrame;
class CQuorvelDoc;
class CurveTable;
class FontSpec;
class ItemReader;
class ItemWriter;
class Run;
class Table;
namespace gfx {
class RasterDc;
}

class COutputView : public ui::View {
public:
    class Params;
    enum Axis { kX = 0, kLeftY = 1, kRightY = 2, kAxisCount = 3 };
    // The display modes, each with its own zoom stack.
    enum Mode { kNormalMode = 0, kFFTMode = 1, kOscilloscopeMode = 2, kModeCount = 3 };
    // What Update refreshes.
    enum UpdateWhat { kUpdateAll = 0, kUpdateData = 1, kUpdateLayout = 2, kUpdateRepaint = 3 };

    // A new page: modes off, automatic linear axes, style and wanted boxes
    // from the graph-window preferences.
    COutputView();
    // A copy of a page (New Page): modes, style, boxes, zoom history, axis
    // scales and labels; its curves are built by its first update.
    explicit COutputView(const COutputView& source);
    ~COutputView() override;

    // --- variables
    // Replaces the Y entries; the variable buttons are made again at the
    // next update.
    void SetYVars(std::vector<YVarID> vars);
    // The document removed or replaced that dataset: its first Y entry goes
    // when the id is no longer valid, and the page is rebuilt.
    void DatasetRemoved(int id);
    XVarID xVar;  // TIME, or the swept parameter, once the page is a window
    std::vector<YVarID> yVars;

    // --- labels
    // The custom label, or the default one; with force always the default:
    // X "FREQ" in FFT mode, TIME in oscilloscope mode, else the X variable;
    // each Y axis the shown variables on it, joined by ", ".
    std::string GetAxisLabel(int axis, bool force = false) const;
    // A custom label; the axis leaves its default.
    void SetAxisLabel(int axis, const std::string& text);
    void ResetAxisLabel(int axis);
    bool IsDefaultLabel(int axis) const { return labels_[axis].automatic; }

    // --- modes and switches
    bool IsFFT() const { return fft_; }
    bool IsOscilloscope() const { return oscilloscope_; }
    bool IsNullclineMode() const { return nullclines_; }
    bool IsTableMode() const { return tableMode_; }
    bool IsLegendShown() const { return legendShown_; }
    bool IsParamsShown() const { return paramsShown_; }
    bool IsReadoutMode() const { return readoutMode_; }
    bool IsInitialConditionsMode() const { return initialConditions_; }
    bool AreVariableButtonsWanted() const { return buttonsWanted_; }
    unsigned Style() const { return plot_.style; }
    // The mode whose zoom stack is in use: FFT first, then oscilloscope.
    Mode PresentMode() const;

    void ToggleFFT();
    void ToggleOscilloscope();
    void ToggleNullclines();
    void ToggleStyle(unsigned bits);
    void ToggleTable();
    void ToggleLegend();
    void ToggleParams();
    // The crosshair shows while either is on; the run strip repaints.
    void ToggleReadout();
    void ToggleInitialConditions();
    void ToggleVariableButtons();

    // --- zoom
    // Appends the axes' present scales (automatic ones as divisions 0) and
    // log flags to the present mode's stack.
    void PushZoom();
    // Applies and removes the top of the present mode's stack.
    void PopZoom();
    bool CanZoomOut() const { return !zoom_[PresentMode()].empty(); }
    const ZoomStack& GetZoomStack(Mode mode) const { return zoom_[mode]; }
    // Zooms the axes to the dragged rectangle: to round limits (nice), or
    // to its exact limits keeping each axis's divisions.
    void ZoomToRect(bool nice);
    // One axis to the pixel range a..b of its span p0..p1; false when the
    // axis has no scale and stays as it is.
    bool ZoomAxis(int axis, int p0, int p1, int a, int b, bool nice);
    // Back one level, or with all back to the first one.
    void ZoomOut(bool all);

    // --- the mouse (a zoom drag, or the readout's tracking)
    bool IsMouseCaptured() const { return captured_; }
    bool IsDragging() const { return dragging_; }
    ui::Point DragAnchor() const { return dragAnchor_; }
    ui::Point DragCorner() const { return dragCorner_; }
    Readout& GetReadout() { return readout_; }
    // The cursors of the plot area: readout and initial conditions, zoom.
    static ui::Cursor ReadoutCursor();
    static ui::Cursor ZoomCursor();

    // --- dialogs of the page
    // Graph > Choose Variables: the variables, or in a parameter-plot
    // window the parameter plot, once the model compiles.
    void ChooseVariables();
    // Graph > Axis Settings on that page (0 Scales, 1 Labels), or with -1
    // on the page last shown.
    void AxisSettings(int page);
    static int AxisSettingsPage();
    // Parameters > Parameter Plot: handled here (as Choose Variables) only
    // in a parameter-plot window; false lets the document take it.
    bool OnParameterPlot();

    // --- export
    // The layout rectangle with the shown boxes, page coordinates.
    ui::Rect ExportRect() const;
    // The graph and its shown boxes drawn on dc over rect (page coordinates).
    void Render(gfx::Dc& dc, const ui::Rect& rect);
    // The export rectangle as a packed RLE8 bitmap in a movable block, with
    // the size of its header and colour table; none after a message box.
    sys::HGlobal MakeDIB(uint32_t* headerSize);
    // The export rectangle as an enhanced metafile: the block of its bytes,
    // or none after a message box.
    sys::HGlobal MakeMetafile();
    // Edit > Copy: the graph as a bitmap and a metafile, or the table as
    // tab-separated text ending in a zero byte.
    void OnEditCopy();
    // File > Save Window As: .bmp or .emf, or the table as .txt or .csv.
    void OnFileSaveWindowAs();
    // The proposed name: the document's path less its file's extension,
    // with " graph" or " table".
    std::string ProposedExportName() const;
    // The page's series written tab-separated into a new temporary file
    // whose path is appended to paths; nothing without a series with points.
    void WriteTableFile(std::string& paths);
    // The tab control's 3D Graph: the table file handed to the 3D viewer.
    void Show3DGraph();

    // --- printing: one sheet for a graph, the table's pages in table mode
    bool OnPreparePrinting(ui::PrintInfo& info) override;
    void OnBeginPrinting(gfx::Dc& dc, ui::PrintInfo& info) override;
    void OnPrint(gfx::Dc& dc, ui::PrintInfo& info) override;
    void OnEndPrinting(gfx::Dc& dc, ui::PrintInfo& info) override;
    // The sheet less the margins, printer device units, of the present job.
    const gfx::Rect& PrintRect() const { return printRect_; }

    // The axis titles take the document's new font, in bold.
    void SetFont(const FontSpec& font);

    // --- tables of the page's series
    // The X column title of this page's tables: "FREQ" in FFT mode, the
    // swept parameter's name in a parameter plot, else the time symbol's.
    std::string XAxisName() const;
    // The page's series as the table child's columns, or as a curve table.
    void FillTable(Table& table) const;
    void FillCurveTable(CurveTable& table) const;
    // The table child, created on first use in table mode.
    Table* GetTable() const { return table_.get(); }
    // Nothing to show: no column in table mode, else no curve.
    bool IsEmpty() const;

    Plot& GetPlot() { return plot_; }
    const Plot& GetPlot() const { return plot_; }

    // --- floating boxes, placed at fractions of the page
    Plot::Legend& GetLegend() const { return *legend_; }
    Params& GetParams() const { return *params_; }

    // The readout's point, in the units of its axes.
    struct Point {
        float x = 0;
        float y = 0;
    };
    Point readoutPoint;

    // --- model file and export
    // The page's state as the sub-record with the page index as its id.
    void StoreState(ItemWriter& parent, int index);
    // Applies a stored state through the page's own switches; a stored item
    // of the wrong type throws the item stream's "type mismatch". Reading
    // keeps the X variable unless the stored one resolves, and replaces the
    // Y variables by the stored entries that resolve (parametric outputs
    // only in a window with a parameter-plot setting).
    void LoadState(const ItemReader& parent, int index);
    // The page as the "<SingleView>" block of the XML export.
    void WriteTaggedText(FILE* file) const;

    // The bar of one check button per Y variable (command id = its index),
    // while it is wanted and made; null otherwise.
    ui::ToolBarEx* GetVariableButtons() const { return buttons_.get(); }

    // Refreshes the page (0 all, 1 data, 2 layout, 3 repaint); rebuilds only
    // what is stale for the mode shown.
    void Update(int what);
    bool CurvesStale() const { return curvesStale_; }
    bool TableStale() const { return tableStale_; }
    bool LayoutStale() const { return layoutStale_; }

    // --- a run drawn while its job goes on
    // Draws a run that has just finished, without holding it: the first
    // one replaces the curves unless overlaying and repaints the page at
    // once; later ones add their curves and draw only those. Nothing in
    // table mode.
    void DrawRunLive(Run& run, bool overlay);
    // Removes the curves drawn live and repaints the page.
    void DropLiveCurves();
    // The index of the first curve drawn live, -1 when none.
    int FirstLiveCurve() const { return firstLive_; }

    // The graph window's caption suffix as last built; empty outside one.
    std::string GetFrameTitle() const;

    // Paints the page's invalid part onto its pixels now.
    bool UpdateWindow() { return surface_.UpdateWindow(*this); }
    const ui::WindowSurface& Surface() const { return surface_; }
    // A device context on the page's pixels, outside painting.
    std::unique_ptr<gfx::RasterDc> GetWindowDC();

    // The page's background.
    static constexpr gfx::Color kBackground = gfx::Rgb(192, 192, 192);

protected:
    int OnCreate(const ui::CreateStruct& cs) override;
    void OnDraw(gfx::Dc& dc) override;
    void OnSize(int type, int32_t cx, int32_t cy) override;
    intptr_t WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override;
    // A variable button's click: shows or hides its entry; with Shift a
    // shown entry changes axis, with Ctrl the axes fit its curves.
    bool OnCommand(uint32_t id, uint32_t code) override;
    void OnLButtonDown(uint32_t flags, ui::Point point) override;
    void OnMouseMove(uint32_t flags, ui::Point point) override;
    void OnLButtonUp(uint32_t flags, ui::Point point) override;
    void OnLButtonDblClk(uint32_t flags, ui::Point point) override;
    void OnKeyDown(uint32_t key, uint32_t flags) override;
    bool OnSetCursor(ui::Window* window, uint32_t hitTest, uint32_t message) override;
    void OnCaptureChanged(ui::Window* gaining) override;

private:
    friend class Readout;
    // The model symbol whose values start an oscilloscope sweep.
    static constexpr char kTriggerSymbol[] = "trigger";

    struct Label {
        bool automatic = true;
        std::string text;
    };

    CQuorvelDoc* Doc() const;
    COutputFrame* Frame() const;
    void MapCommandUpdates();
    void MapPrintCommands();
    void MapExportCommands();
    // Choose Variables, Axis Settings and Parameter Plot.
    void MapDialogCommands();
    // The file of Save Window As for the chosen filter (from 1); empty
    // after a message box.
    std::string ExportBytes(int filter);
    // Print Preview, with the graph window's preview flag set meanwhile.
    void OnFilePrintPreview();
    // The rubber band of a zoom drag, inverting: drawn twice it is gone.
    void DrawZoomRect();
    // Whether a page point lies in the plot area, or the plot with its
    // axes and tick labels.
    bool InPlot(ui::Point point) const;
    bool InInner(ui::Point point) const;
    bool ReadoutActive() const { return readoutMode_ || initialConditions_; }
    // The mouse starts a drag or the readout's tracking.
    void BeginCapture(ui::Point point);
    // Ctrl-click beside the plot: every axis automatic.
    void AutoScaleAll();
    // Both boxes, at their fractions of a new page.
    void InitBoxes();
    // A curve's failed clip, told the user after the paint.
    void QueueClipFailure(const std::string& text);
    // Outside table mode the boxes show as they are wanted; in it, neither.
    void ShowBoxes();
    void CreateVariableButtons();
    void DestroyVariableButtons();
    // The window's caption follows a change of what the page plots.
    void UpdateFrameTitle();
    // The layout rectangle is the client area above the variable buttons;
    // the table child covers it.
    void LayoutChildren();
    // The table child, made when the page is a window and has none.
    Table* EnsureTable();
    // The model's time symbol; null without a model.
    symbol* TimeSymbol() const;
    // The time symbol's text; empty without a model.
    std::string TimeName() const;
    // Whether the document's compiled model defines the trigger symbol.
    bool ModelHasTrigger() const;
    // Rebuilds the curves: datasets first, then the runs oldest first; the
    // colour cycle and the dash index restart.
    void BuildCurves();
    void AddDatasetCurves(CQuorvelDoc& doc);
    // The run's curves; the text of an error is kept in error (the first
    // one of the rebuild) and the entry takes its colours as if drawn.
    void AddRunCurves(Run& run, CQuorvelDoc& doc, std::string& error);
    void AddElementCurves(Run& run);
    // A curve of the cycle `step` places on, taking its colour and dash
    // index.
    void AddCycleCurve(PlotCurve curve, const YVarID& entry, int yIndex, int step = 0);
    void AdvanceCycle(int steps);
    // Calls add(dataset, name) for each series of the page's tables.
    template <class Add>
    void CollectSeries(Add add) const;
    void LoadVariables(const ItemReader& page);
    void ApplyStoredFlags(const ItemReader& page);
    void ApplyOlderScales(const ItemReader& page);
    void ApplyStoredLabels(const ItemReader& page);

    bool fft_ = false;
    bool oscilloscope_ = false;
    bool nullclines_ = false;
    bool tableMode_ = false;
    bool buttonsWanted_ = true;
    bool legendShown_ = false;
    bool paramsShown_ = false;
    bool readoutMode_ = false;
    bool initialConditions_ = false;
    bool curvesStale_ = true;
    bool tableStale_ = true;
    bool layoutStale_ = true;
    Plot plot_;
    int colourIndex_ = 0;  // the colour cycle, 0 to 6
    int curveCount_ = 0;   // curves of this rebuild; the next dash index
    int firstLive_ = -1;   // the first curve drawn live, -1 when none
    std::unique_ptr<Table> table_;
    std::unique_ptr<ui::ToolBarEx> buttons_;
    std::unique_ptr<Plot::Legend> legend_;
    std::unique_ptr<Params> params_;
    ui::Rect layoutRect_;
    ZoomStack zoom_[kModeCount];
    Label labels_[kAxisCount];
    ui::WindowSurface surface_{kBackground};
    bool captured_ = false;
    std::unique_ptr<gfx::RasterDc> dragDc_;
    ui::Point dragAnchor_;
    ui::Point dragCorner_;
    bool dragging_ = false;
    Readout readout_{*this};
    gfx::Rect printRect_;
    std::string lastClipFailure_;  // the failed clip queued last
};
