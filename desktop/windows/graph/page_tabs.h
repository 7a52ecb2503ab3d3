// COutputTab: the page tab control of a graph window, the only child of its
// frame. Each tab carries one page; above the pages stand the Run Model tool
// bar, the graph tool bar whose buttons act on the current page or on the
// window, and the run strip with the last run's statistics or the readout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/controls/static_ctrl.h"
#include "platform/ui/controls/tab_ctrl.h"
#include "platform/ui/controls/tool_bar_ctrl.h"
#include "platform/ui/window_surface.h"

class COutputFrame;
class COutputView;
struct ParamRecord;
namespace gfx {
class Dc;
}

class COutputTab : public ui::TabCtrl {
public:
    explicit COutputTab(COutputFrame& owner);
    ~COutputTab() override;

    // During creation only: the tab control whose pages are copied.
    void SetPageSource(const COutputTab* source) { source_ = source; }

    // --- pages
    // The page of that tab, or null when the index has no tab.
    COutputView* GetPage(int index) const;
    // Adds a new default page first when the index equals the page count.
    COutputView* GetOrAddPage(int index);
    int GetPageCount() const { return GetItemCount(); }
    COutputView* GetCurrentPage() const { return current_; }
    // A new page, default or a copy, labelled "Page n"; its tab index, -1
    // when it could not be made.
    int AddPage(const COutputView* copyOf);
    // Makes the selected tab's page current: buttons follow it, the layout
    // is redone, it is shown and becomes the frame's active view.
    void SelectPage();

    // --- buttons
    // Run Model, Lock and Overlay Plots while the document (or another) runs
    // a job of that parameter-plot setting; null when the run has ended.
    void UpdateRunButtons(const ParamRecord* runningSetting);
    void SyncLockButton();
    void SyncOverlayButton();
    void UpdateFFTButton();
    void UpdateOscButton();
    void UpdateZoomOutButton();
    void SyncInitialConditionsButton();
    void SyncNullclinesButton();
    // Hides the buttons that only a graph uses in table mode.
    void ShowGraphButtons(bool tableMode);
    void Layout();

    // --- the run strip
    // The last run's statistics or "No runs"; repainted unless the strip
    // shows the current page's readout.
    void UpdateRunStrip();
    const std::string& GetStripText() const { return stripText_; }
    // Prepares the strip's DC for the readout: the tab font, button-face
    // background and the strip's clip; release restores it.
    gfx::Dc* GetStripDC(gfx::Dc& dc);
    // The same on the strip's own window pixels.
    gfx::Dc* GetStripDC();
    void ReleaseStripDC();
    // What the strip shows; painting the strip lands here.
    ui::WindowSurface& StripSurface() { return stripSurface_; }

    ui::ToolBarEx& GetRunBar() { return runBar_; }
    ui::ToolBarEx& GetGraphBar() { return graphBar_; }
    ui::StaticCtrl& GetStrip() { return strip_; }

protected:
    int OnCreate(const ui::CreateStruct& cs) override;
    void OnSize(int type, int32_t cx, int32_t cy) override;
    void OnDrawItem(uint32_t id, ui::DrawItemInfo& info) override;
    bool OnSelChange() override;

private:
    bool CreateBars();
    void MapButtons();
    // Runs a page command when there is a current page, then marks the
    // document modified.
    void OnPageCommand(void (COutputTab::*handler)(COutputView&));
    void OnNewPage(COutputView& page);
    void OnDeletePage(COutputView& page);
    void OnLock(COutputView& page);
    void OnOverlay(COutputView& page);
    void OnTable(COutputView& page);
    void OnFFT(COutputView& page);
    void OnDataPoints(COutputView& page);
    void OnZoomOut(COutputView& page);
    void OnRunModel();
    void SetButtonsFrom(const COutputView& page);
    bool ShowsReadout() const;
    // Whether the page's X and first Y variables make a phase plane whose
    // initial values can be set.
    bool PhasePlaneTest() const;
    // Enables a phase-plane mode's button; switches the mode off when the
    // page is no phase plane.
    void SyncModeButton(uint32_t command, bool on, void (COutputView::*toggle)());
    bool DocumentRunning() const;

    COutputFrame& owner_;
    const COutputTab* source_ = nullptr;
    COutputView* current_ = nullptr;
    ui::ToolBarEx runBar_;
    ui::ToolBarEx graphBar_;
    ui::StaticCtrl strip_;
    int32_t stripWidth_ = 0;
    int32_t stripHeight_ = 0;
    std::string stripText_;
    gfx::Dc* stripDc_ = nullptr;
    int32_t stripSaved_ = 0;
    ui::WindowSurface stripSurface_;
    std::unique_ptr<gfx::RasterDc> stripWindowDc_;
};
