// A graph window's tab control: its pages and tabs, its two tool bars and
// the buttons' states, the layout of bars, strip and page, and the run strip.
#include "desktop/windows/graph/page_tabs.h"

#include <algorithm>

#include "desktop/document/common/app_services.h"
#include "desktop/document/common/format_number.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/runs/batch_runs.h"
#include "desktop/runs/run.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "desktop/windows/params/parameter_plot_dialog.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/drawing_objects.h"
#include "platform/gfx/raster_dc.h"
#include "platform/ui/display.h"
#include "platform/ui/menu_resources.h"
#include "platform/ui/message.h"
#include "platform/ui/resource_table.h"
#include "platform/ui/string_format.h"
#include "platform/ui/system_colours.h"
#include "platform/ui/window_font.h"
#include "resources/resource_ids.h"

namespace {

// Tenths of a point, so 80 asks PointLogFont for an 8 point font.
constexpr int32_t kFontTenths = 80;
const char kFontFace[] = "MS Sans Serif";
// Bitmap sizes of the two bars' images; a button is its image and a margin.
constexpr ui::Size kRunImage{24, 12};
constexpr ui::Size kGraphImage{12, 12};
constexpr ui::Size kButtonMargin{7, 6};
// NoResize and NoDivider keep a tool bar from placing and sizing itself along the parent's edge;
// Layout sets both bars' rectangles instead.
constexpr uint32_t kBarStyle =
    ui::kWsChild | ui::kWsVisible | ui::kTbstyleToolTips | ui::kCcsNoDivider | ui::kCcsNoResize;

// The buttons that only a graph uses; table mode hides them.
constexpr uint32_t kGraphOnlyButtons[] = {
    ID_PAGE_LEGEND,   ID_PAGE_PARAMETERS,   ID_PAGE_OSCILLOSCOPE,
    ID_PAGE_COLORS,   ID_PAGE_DASHED_LINES, ID_PAGE_DATA_POINTS,
    ID_PAGE_GRID,     ID_PAGE_READOUT,      ID_PAGE_INITIAL_CONDITIONS,
    ID_PAGE_ZOOM_OUT, ID_PAGE_NULLCLINES,
};

// The plain buttons of the graph bar; the others are check buttons.
bool IsPlainButton(uint32_t command) {
    return command == ID_PAGE_NEW || command == ID_PAGE_DELETE || command == ID_PAGE_ZOOM_OUT;
}

// With the margin of 7 by 6, a Run Model button becomes 31 by 18 and a graph button 19 by 18, so
// both bars have rows of equal height.
ui::Size ButtonSize(ui::Size image) { return {image.cx + kButtonMargin.cx, image.cy + kButtonMargin.cy}; }

// Bits of the page's style word that the buttons toggle.
constexpr unsigned kLines = Plot::kJoinedPoints;
constexpr unsigned kPoints = Plot::kPointMarkers;

// A button that only flips bits of the page's style word. Data Points is not in this table because
// its handler must also keep lines or points switched on.
struct StyleButton {
    uint32_t command;
    unsigned bits;
};
constexpr StyleButton kStyleButtons[] = {
    {ID_PAGE_COLORS, Plot::kColouredLines},
    {ID_PAGE_DASHED_LINES, Plot::kDashedLines},
    {ID_PAGE_GRID, Plot::kGrid},
};

// The page's toggles the other check buttons run; the readout's modes
// repaint the strip, which shows the readout.
struct ToggleButton {
    uint32_t command;
    void (COutputView::*toggle)();
    bool repaintsStrip;
};
const ToggleButton kToggleButtons[] = {
    {ID_PAGE_LEGEND, &COutputView::ToggleLegend, false},
    {ID_PAGE_PARAMETERS, &COutputView::ToggleParams, false},
    {ID_PAGE_OSCILLOSCOPE, &COutputView::ToggleOscilloscope, false},
    {ID_PAGE_READOUT, &COutputView::ToggleReadout, true},
    {ID_PAGE_INITIAL_CONDITIONS, &COutputView::ToggleInitialConditions, true},
    {ID_PAGE_NULLCLINES, &COutputView::ToggleNullclines, false},
};

}  // namespace

COutputTab::COutputTab(COutputFrame& owner) : owner_(owner) { MapButtons(); }

COutputTab::~COutputTab() = default;

// Commands routed through OnPageCommand need a current page and mark the document modified. Run
// Model and the 3D graph are mapped directly, so the tab control itself does not mark the document
// for them.
void COutputTab::MapButtons() {
    MapCommand(ID_PAGE_NEW, [this] { OnPageCommand(&COutputTab::OnNewPage); });
    MapCommand(ID_PAGE_DELETE, [this] { OnPageCommand(&COutputTab::OnDeletePage); });
    MapCommand(ID_GRAPH_LOCK, [this] { OnPageCommand(&COutputTab::OnLock); });
    MapCommand(ID_GRAPH_OVERLAY, [this] { OnPageCommand(&COutputTab::OnOverlay); });
    MapCommand(ID_PAGE_TABLE, [this] { OnPageCommand(&COutputTab::OnTable); });
    MapCommand(ID_PAGE_FFT, [this] { OnPageCommand(&COutputTab::OnFFT); });
    MapCommand(ID_PAGE_DATA_POINTS, [this] { OnPageCommand(&COutputTab::OnDataPoints); });
    MapCommand(ID_PAGE_ZOOM_OUT, [this] { OnPageCommand(&COutputTab::OnZoomOut); });
    MapCommand(ID_GRAPH_RUN_MODEL, [this] { OnRunModel(); });
    MapCommand(ID_PAGE_3D_GRAPH, [this] {
        if (current_) current_->Show3DGraph();
    });
    // The handlers run long after these loops have ended, so they capture the bits, or below the
    // whole table entry, by value.
    for (const StyleButton& b : kStyleButtons)
        MapCommand(b.command, [this, bits = b.bits] {
            if (!current_) return;
            current_->ToggleStyle(bits);
            owner_.doc->SetModifiedFlag();
        });
    for (const ToggleButton& b : kToggleButtons)
        MapCommand(b.command, [this, b] {
            if (!current_) return;
            (current_->*b.toggle)();
            if (b.repaintsStrip) strip_.Invalidate();
            owner_.doc->SetModifiedFlag();
        });
}

// --- creation

int COutputTab::OnCreate(const ui::CreateStruct& cs) {
    // The order matters from here: the font is set before the bars are created, the Sync calls
    // need the bars' buttons, and the pages come last because adding and selecting them updates
    // buttons and lays out the window.
    if (ui::TabCtrl::OnCreate(cs) == -1) return -1;
    const gfx::LogFont font = gfx::PointLogFont(kFontTenths, kFontFace, ui::kScreenDpi);
    ui::SetWindowFont(*this, font);
    if (!CreateBars()) return -1;
    SyncLockButton();
    SyncOverlayButton();
    stripText_ = ui::LoadString(IDS_NO_RUNS);
    const gfx::Size extent = gfx::DefaultFontEngine().Resolve(font, ui::kScreenDpi)->Extent(stripText_);
    // The width of the "no runs" text plus a frame is what Layout keeps free for the strip when it
    // wraps the graph bar. Longer statistics do not change it.
    stripWidth_ = extent.cx + ui::GetSystemMetrics(ui::kSmCxFrame);
    stripHeight_ = extent.cy;
    if (!strip_.Create(this, "", ui::kWsChild | ui::kWsVisible | ui::kSsOwnerDraw, {}, IDC_RUN_STRIP)) return -1;
    if (!source_) {
        AddPage(nullptr);
    } else {
        // GetPage returns null past the last tab, which ends the loop. Pages are copied in tab
        // order, so the source's selected index then points at the matching copy.
        for (int i = 0; const COutputView* page = source_->GetPage(i); ++i) AddPage(page);
        SetCurSel(source_->GetCurSel());
    }
    SelectPage();
    // A window without a current page is refused: if no page could be made, creation fails here.
    return current_ ? 0 : -1;
}

// Creates both bars, with each bar's bitmap resource id also serving as its control id. The order
// of commands in the tool bar resource fixes the order of buttons and images.
bool COutputTab::CreateBars() {
    if (!runBar_.Create(this, "", kBarStyle, {}, IDB_RUN_MODEL_TOOLBAR)) return false;
    runBar_.SetButtonSize(ButtonSize(kRunImage));
    runBar_.AddBitmap(1, IDB_RUN_MODEL_TOOLBAR);
    runBar_.AddButtons({{0, ID_GRAPH_RUN_MODEL, ui::kTbstateEnabled, ui::kTbstyleButton}});

    if (!graphBar_.Create(this, "", kBarStyle | ui::kTbstyleWrapable, {}, IDB_GRAPH_TOOLBAR)) return false;
    graphBar_.SetButtonSize(ButtonSize(kGraphImage));
    const std::vector<uint32_t> commands = ui::LoadToolBarResource(IDB_GRAPH_TOOLBAR);
    graphBar_.AddBitmap(static_cast<int>(commands.size()), IDB_GRAPH_TOOLBAR);
    std::vector<ui::ToolBarButton> buttons;
    for (size_t i = 0; i < commands.size(); ++i) {
        // Delete starts disabled because a window begins with one page; AddPage enables it once a
        // second tab exists.
        const uint8_t state = commands[i] == ID_PAGE_DELETE ? 0 : uint8_t{ui::kTbstateEnabled};
        // A check button flips its own checked state when clicked, so most handlers change only
        // the page. Code that alters a page by another route must set the check itself.
        const uint8_t style = IsPlainButton(commands[i]) ? uint8_t{ui::kTbstyleButton} : uint8_t{ui::kTbstyleCheck};
        buttons.push_back({static_cast<int>(i), commands[i], state, style});
    }
    return graphBar_.AddButtons(buttons);
}

// --- pages

COutputView* COutputTab::GetPage(int index) const {
    // The item's parameter holds the page pointer. The range test also turns a selection of -1,
    // meaning no tab, into null, and SelectPage relies on that.
    return index >= 0 && index < GetItemCount() ? reinterpret_cast<COutputView*>(GetItemParam(index)) : nullptr;
}

// With three pages, index 3 adds a fourth and returns it, while index 4 adds nothing and returns
// null. If adding fails, the lookup returns null too.
COutputView* COutputTab::GetOrAddPage(int index) {
    if (index == GetItemCount()) AddPage(nullptr);
    return GetPage(index);
}

int COutputTab::AddPage(const COutputView* copyOf) {
    auto* page = copyOf ? new COutputView(*copyOf) : new COutputView;
    // The page joins the document's views before its window is created.
    owner_.doc->AddView(page);
    // A page window that fails deletes its object itself.
    if (!page->Create(this, "", ui::kWsChild | ui::kWsClipChildren, {}, IDW_PANE_FIRST)) return -1;
    // The label counts from 1 and the index from 0: with two tabs present, the new one is page 3
    // at index 2.
    const int count = GetItemCount();
    const int index =
        InsertItem(count, ui::FormatResource(IDS_PAGE_NUMBER, count + 1), reinterpret_cast<intptr_t>(page));
    if (index < 0) {
        // Without a tab nothing would point to the page, so its window is destroyed before the
        // failure is reported.
        page->DestroyWindow();
        return -1;
    }
    if (index >= 1) graphBar_.EnableButton(ID_PAGE_DELETE);
    return index;
}

// Hides the old page, then takes the new one from the tab selection, so callers must set the
// selection first. With no tab selected, current_ becomes null and only the title is updated.
void COutputTab::SelectPage() {
    if (current_) current_->ShowWindow(ui::kSwHide);
    current_ = GetPage(GetCurSel());
    if (current_) {
        SetButtonsFrom(*current_);
        // These follow SetButtonsFrom because they can switch a mode off and clear the check it
        // has just set.
        SyncInitialConditionsButton();
        SyncNullclinesButton();
        UpdateZoomOutButton();
        ShowGraphButtons(current_->IsTableMode());
        // Laid out while still hidden, so the page appears at its final place and size, below bars
        // whose hidden buttons already match its mode.
        Layout();
        current_->ShowWindow(ui::kSwShow);
        owner_.SetActiveView(current_, true);
    }
    owner_.UpdateTitle();
}

void COutputTab::SetButtonsFrom(const COutputView& page) {
    graphBar_.CheckButton(ID_PAGE_TABLE, page.IsTableMode());
    graphBar_.CheckButton(ID_PAGE_FFT, page.IsFFT());
    graphBar_.CheckButton(ID_PAGE_LEGEND, page.IsLegendShown());
    graphBar_.CheckButton(ID_PAGE_PARAMETERS, page.IsParamsShown());
    graphBar_.CheckButton(ID_PAGE_OSCILLOSCOPE, page.IsOscilloscope());
    graphBar_.CheckButton(ID_PAGE_COLORS, (page.Style() & Plot::kColouredLines) != 0);
    graphBar_.CheckButton(ID_PAGE_DASHED_LINES, (page.Style() & Plot::kDashedLines) != 0);
    graphBar_.CheckButton(ID_PAGE_DATA_POINTS, (page.Style() & kPoints) != 0);
    graphBar_.CheckButton(ID_PAGE_GRID, (page.Style() & Plot::kGrid) != 0);
    graphBar_.CheckButton(ID_PAGE_INITIAL_CONDITIONS, page.IsInitialConditionsMode());
    graphBar_.CheckButton(ID_PAGE_READOUT, page.IsReadoutMode());
}

// A tab change made by the user counts as a change to the document; a direct call of SelectPage
// does not.
bool COutputTab::OnSelChange() {
    SelectPage();
    owner_.doc->SetModifiedFlag();
    return true;
}

// --- commands

void COutputTab::OnPageCommand(void (COutputTab::*handler)(COutputView&)) {
    if (!current_) return;
    (this->*handler)(*current_);
    owner_.doc->SetModifiedFlag();
}

// The new page is a copy of the current one. If it cannot be made, the selection stays where it
// was.
void COutputTab::OnNewPage(COutputView& page) {
    const int index = AddPage(&page);
    if (index < 0) return;
    SetCurSel(index);
    SelectPage();
}

// Takes the page off the tabs first and destroys its window last, so the replacement is already
// shown and active by then.
void COutputTab::OnDeletePage(COutputView& page) {
    const int selected = GetCurSel();
    const int last = GetItemCount() - 1;
    // With tabs 0 to 2 and tab 1 selected, page 2 moves to tab 1, tab 2 is removed and tab 1 stays
    // selected. The labels then still read 1 and 2 without a gap.
    if (selected < last) {
        // The labels stay in tab order; the pages after the deleted one
        // move down a tab, so the selection shows the next page.
        for (int i = selected; i < last; ++i) SetItemParam(i, GetItemParam(i + 1));
        DeleteItem(last);
        SetCurSel(selected);
    } else {
        // The last tab has no successor, so the page before it is selected before the tab goes
        // away.
        SetCurSel(selected - 1);
        DeleteItem(selected);
    }
    // Cleared so that SelectPage does not treat the page being deleted as the old current page.
    current_ = nullptr;
    SelectPage();
    graphBar_.EnableButton(ID_PAGE_DELETE, GetItemCount() >= 2);
    page.DestroyWindow();
}

void COutputTab::OnLock(COutputView&) {
    owner_.locked = !owner_.locked;
    SyncLockButton();
    SyncInitialConditionsButton();
}

void COutputTab::OnOverlay(COutputView&) {
    owner_.overlay = !owner_.overlay;
    SyncOverlayButton();
}

void COutputTab::OnTable(COutputView& page) {
    // The page has not been toggled yet, so the negated flag is the mode it is about to enter.
    // Buttons and layout are settled for that mode before the page switches.
    ShowGraphButtons(!page.IsTableMode());
    Layout();
    page.ToggleTable();
}

void COutputTab::OnFFT(COutputView& page) {
    page.ToggleFFT();
    // The oscilloscope button is disabled while the page shows an FFT, so it must follow the new
    // state.
    UpdateOscButton();
}

// Keeps at least one of lines and points on, since a graph with neither would show no curve. A
// plain click toggles the points, and Ctrl with a click toggles the lines.
void COutputTab::OnDataPoints(COutputView& page) {
    const unsigned both = kLines | kPoints;
    if (graphBar_.LastKeyFlags() & ui::kMkControl) {
        page.ToggleStyle(kLines);
        // The button shows the points, but the click has flipped its check although only the lines
        // changed, so the check is set back. If lines were the only bit on, both are now off;
        // points are then switched on, which agrees with the check the click has set.
        if (page.Style() & both)
            graphBar_.CheckButton(ID_PAGE_DATA_POINTS, (page.Style() & kPoints) != 0);
        else
            page.ToggleStyle(kPoints);
    } else {
        page.ToggleStyle(kPoints);
        // Example: with points only, a click clears them, and lines are switched on in their
        // place.
        if (!(page.Style() & both)) page.ToggleStyle(kLines);
    }
}

void COutputTab::OnZoomOut(COutputView& page) {
    // With Ctrl back to the first level.
    if (page.CanZoomOut()) page.ZoomOut((graphBar_.LastKeyFlags() & ui::kMkControl) != 0);
    // Going back may have reached the first level, where no further zooming out is possible.
    UpdateZoomOutButton();
}

// Without a parameter plot setting this is a normal run of the model. With one, the model must
// compile first; a current page that has Y variables starts the parametric run directly, and
// otherwise RunParameterPlot is called with the frame.
void COutputTab::OnRunModel() {
    if (!owner_.paramPlot) {
        owner_.doc->RunModel();
        return;
    }
    if (!owner_.doc->EnsureCompiled(false)) return;
    if (current_ && !current_->yVars.empty())
        ParametricRun(*owner_.doc, owner_.paramPlot);
    else
        RunParameterPlot(*owner_.doc, &owner_);
}

// --- button states

bool COutputTab::DocumentRunning() const {
    const AppServices* app = TheApp();
    return app && app->RunningDoc() == owner_.doc;
}

// Run Model depends on the document and the lock alone. Lock and Overlay are left as they are
// while the document runs a job of a different setting than this window's, and are enabled again
// when it is not running.
void COutputTab::UpdateRunButtons(const ParamRecord* runningSetting) {
    const bool running = DocumentRunning();
    runBar_.EnableButton(ID_GRAPH_RUN_MODEL, !running && !owner_.locked);
    if (running && owner_.paramPlot != runningSetting) return;
    graphBar_.EnableButton(ID_GRAPH_LOCK, !running);
    graphBar_.EnableButton(ID_GRAPH_OVERLAY, !running);
}

void COutputTab::SyncLockButton() {
    graphBar_.CheckButton(ID_GRAPH_LOCK, owner_.locked);
    // The same condition as in UpdateRunButtons; the two must stay in step, or Run Model would
    // depend on which was called last.
    runBar_.EnableButton(ID_GRAPH_RUN_MODEL, !owner_.locked && !DocumentRunning());
}

void COutputTab::SyncOverlayButton() { graphBar_.CheckButton(ID_GRAPH_OVERLAY, owner_.overlay); }

void COutputTab::UpdateFFTButton() {
    graphBar_.HideButton(ID_PAGE_FFT, owner_.paramPlot != nullptr);
    // Hiding or showing a button changes the extent of the graph bar, and the strip and page are
    // placed from that extent.
    Layout();
}

void COutputTab::UpdateOscButton() {
    // Hidden for a parameter plot or a document without a trigger; when visible, it is still
    // disabled while the current page shows an FFT.
    graphBar_.HideButton(ID_PAGE_OSCILLOSCOPE, owner_.paramPlot || !owner_.doc->trigger);
    graphBar_.EnableButton(ID_PAGE_OSCILLOSCOPE, !current_ || !current_->IsFFT());
}

void COutputTab::UpdateZoomOutButton() {
    graphBar_.EnableButton(ID_PAGE_ZOOM_OUT, current_ && current_->CanZoomOut());
}

bool COutputTab::PhasePlaneTest() const { return current_ && current_->GetReadout().SetInitialConditions(false); }

void COutputTab::SyncModeButton(uint32_t command, bool on, void (COutputView::*toggle)()) {
    const bool possible = PhasePlaneTest();
    graphBar_.EnableButton(command, possible);
    // Only a mode that is on but no longer possible is switched off. The toggle would turn a mode
    // on if it were off, hence the test of the flag.
    if (possible || !current_ || !on) return;
    (current_->*toggle)();
    graphBar_.CheckButton(command, false);
}

void COutputTab::SyncInitialConditionsButton() {
    if (!current_) return;
    SyncModeButton(ID_PAGE_INITIAL_CONDITIONS, current_->IsInitialConditionsMode(),
                   &COutputView::ToggleInitialConditions);
}

void COutputTab::SyncNullclinesButton() {
    if (!current_) return;
    SyncModeButton(ID_PAGE_NULLCLINES, current_->IsNullclineMode(), &COutputView::ToggleNullclines);
}

void COutputTab::ShowGraphButtons(bool tableMode) {
    for (uint32_t command : kGraphOnlyButtons) graphBar_.HideButton(command, tableMode);
    // The loop has just unhidden the oscilloscope button along with the others, so its own
    // conditions are applied again afterwards.
    if (!tableMode) UpdateOscButton();
}

// --- layout and the run strip

void COutputTab::OnSize(int type, int32_t cx, int32_t cy) {
    ui::TabCtrl::OnSize(type, cx, cy);
    if (current_) Layout();
}

// Places the Run Model bar, the graph bar and the strip from left to right, and the page below
// them. Anything that hides or shows a button must call this afterwards, because the sizes come
// from the visible buttons.
void COutputTab::Layout() {
    if (!runBar_.GetSafeHwnd() || !graphBar_.GetSafeHwnd()) return;
    ui::Rect display = GetClientRect();
    // Reduces the client rectangle to the area inside the tabs and borders.
    AdjustRect(false, display);
    ui::Rect runItem;
    runBar_.GetItemRect(0, runItem);
    runBar_.MoveWindow({display.left, display.top, display.left + runItem.right, display.top + runItem.bottom});
    const int32_t x0 = display.left + runItem.right;
    // First pass: the bar gets all the width except the strip's share, so that its buttons wrap
    // into rows that can be measured. In a narrow window the maximum keeps the width at zero: with
    // x0 at 35, a right edge of 100 and a strip of 80, the right side is 35 and not 20.
    graphBar_.MoveWindow({x0, display.top, std::max(x0, display.right - stripWidth_), display.top + runItem.bottom});
    ui::Size extent;
    for (int i = 0; i < graphBar_.GetButtonCount(); ++i) {
        ui::ToolBarButton button;
        // Hidden buttons are left out, so that the bar shrinks when table mode removes the graph
        // buttons.
        ui::Rect item;
        if (!graphBar_.GetButton(i, button) || (button.state & ui::kTbstateHidden) || !graphBar_.GetItemRect(i, item))
            continue;
        // The largest right and bottom edges over all rows give the extent. Three visible 19 by 18
        // buttons wrapped as two and one, with no padding, give 38 by 36.
        extent.cx = std::max(extent.cx, item.right);
        extent.cy = std::max(extent.cy, item.bottom);
    }
    // Second pass: the bar is cut to its measured extent, and the strip takes the rest of the
    // width.
    graphBar_.MoveWindow({x0, display.top, x0 + extent.cx, display.top + extent.cy});
    strip_.MoveWindow({x0 + extent.cx, display.top, display.right, display.top + stripHeight_}, false);
    strip_.Invalidate();
    if (!current_) return;
    // The page starts below the taller of graph bar and strip, so extra rows of buttons push it
    // down.
    const int32_t top =
        std::max(display.top + extent.cy, display.top + stripHeight_) + ui::GetSystemMetrics(ui::kSmCyFrame);
    // A window too low for the bars gives the page a height of zero instead of a negative one.
    current_->MoveWindow({display.left, top, display.right, std::max(top, display.bottom)});
}

bool COutputTab::ShowsReadout() const {
    return current_ && !current_->IsTableMode() && current_->IsReadoutMode();
}

void COutputTab::UpdateRunStrip() {
    if (owner_.runs.empty()) {
        stripText_ = ui::LoadString(IDS_NO_RUNS);
    } else {
        const Run& last = *owner_.runs.back();
        stripText_ =
            ui::FormatResource(IDS_RUN_STATISTICS, last.number, last.steps, FormatNumber(last.seconds, 3).c_str());
    }
    // The text is kept even when it is not painted, ready for when the readout leaves the strip.
    if (!ShowsReadout()) strip_.Invalidate();
}

void COutputTab::OnDrawItem(uint32_t id, ui::DrawItemInfo& info) {
    if (id != IDC_RUN_STRIP || !info.dc) return;
    gfx::Dc& dc = *info.dc;
    // Font and clip are changed below, so the caller's state is saved and put back at the end.
    const int32_t saved = dc.SaveDC();
    dc.SelectObject(ui::GetWindowFont(*this));
    const gfx::Rect item{info.rect.left, info.rect.top, info.rect.right, info.rect.bottom};
    if (current_ && !current_->IsTableMode() && (current_->IsReadoutMode() || current_->IsInitialConditionsMode())) {
        // The readout draws its own text here while the mouse moves.
        dc.FillSolidRect(item, dc.GetBkColor());
        dc.IntersectClipRect(item);
        current_->GetReadout().DrawText(dc);
    } else {
        const int32_t width = dc.GetTextExtent(stripText_).cx;
        // Right aligned while it fits: in an item from 0 to 200, a text of 150 starts at 50. A
        // text of 230 would start at -30, so it starts one frame width from the left and is
        // clipped on the right.
        const int32_t x = std::max(item.right - width, item.left + ui::GetSystemMetrics(ui::kSmCxFrame));
        dc.ExtTextOut(x, item.top, gfx::ETO_CLIPPED, &item, stripText_);
    }
    dc.RestoreDC(saved);
}

// The DC is borrowed, and only one can be held at a time: each call must be paired with
// ReleaseStripDC before the next, or the saved state of the first is lost.
gfx::Dc* COutputTab::GetStripDC(gfx::Dc& dc) {
    stripDc_ = &dc;
    stripSaved_ = dc.SaveDC();
    dc.SelectObject(ui::GetWindowFont(*this));
    dc.SetBkColor(ui::GetSysColor(ui::COLOR_BTNFACE));
    const ui::Rect client = strip_.GetClientRect();
    dc.IntersectClipRect({client.left, client.top, client.right, client.bottom});
    return &dc;
}

// Returns null while the strip has no window, so callers must test the result. The DC made here
// belongs to the tab control until the release.
gfx::Dc* COutputTab::GetStripDC() {
    if (!strip_.IsWindow()) return nullptr;
    stripWindowDc_ = stripSurface_.CreateDc(strip_);
    return GetStripDC(*stripWindowDc_);
}

void COutputTab::ReleaseStripDC() {
    if (!stripDc_) return;
    // The state is restored before the owned DC is destroyed, as both pointers may mean the same
    // object. With no DC held, the call does nothing.
    stripDc_->RestoreDC(stripSaved_);
    stripDc_ = nullptr;
    stripWindowDc_.reset();
}
