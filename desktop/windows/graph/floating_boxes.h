// Floating boxes over a graph page: PlotObj, a child window the user drags
// anywhere over its owner, that scrolls a column of equal rows and keeps
// its place as fractions of the owner's size, and Plot::Legend, the box
// that lists a plot's curves.
#pragma once

#include <cstdint>

#include "desktop/windows/graph/axes.h"
#include "platform/gfx/dc.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/window.h"

class PlotObj : public ui::Window {
public:
    // Messages a box handles beyond those the layer names. The erase
    // message carries the device context in wParam; the hit test and the
    // non-client press carry a point of the owner's client area in lParam.
    enum Message : uint32_t {
        kMsgEraseBkgnd = 0x0014,
        kMsgNcHitTest = 0x0084,
        kMsgNcLButtonDown = 0x00A1,
    };
    // Answers of the non-client hit test.
    enum HitTest : int { kHtNowhere = 0, kHtClient = 1, kHtCaption = 2, kHtHScroll = 6, kHtVScroll = 7, kHtBorder = 18 };
    enum Bar { kHorizontal = 0, kVertical = 1 };

    PlotObj(ui::Window* owner, gfx::Color background);
    ~PlotObj() override;

    // Creates (and places) or destroys the window; nothing when already so.
    void Show(bool show);
    bool IsShown() const { return shown; }
    // Places the box again, measuring its content first when asked, and
    // repaints it.
    void Refresh(bool remeasure);
    void Place();
    // Draws the box into target as it would float over a page covering area.
    void DrawTo(gfx::Dc& target, const gfx::Rect& area);

    const ui::ScrollBar& GetScrollBar(Bar bar) const { return bars_[bar]; }
    // The client area: the window less its border and visible bars.
    gfx::Size ClientSize() const;
    // Thumb tracking as the system reports it: the position the user drags
    // the thumb to, then a tracking request.
    void TrackThumb(Bar bar, int pos);
    void SetPalette(const gfx::Palette* p) { palette = p; }
    // Whether the display uses a palette (the application's flag).
    void SetPaletteDisplay(bool on) { paletteDisplay_ = on; }

    intptr_t WindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override;

    ui::Window* owner;
    gfx::LogFont font;
    gfx::Color background;
    const gfx::Palette* palette = nullptr;
    float posX = 0.5f, posY = 0.5f;        // the centre, fractions of the owner's client
    float scrollX = 0.0f, scrollY = 0.0f;  // fractions of the scrollable extent
    bool shown = false;
    bool measured = false;
    int contentWidth = 0;
    int contentHeight = 0;
    int rowHeight = 0;

protected:
    // Fills size with the content's size on dc and returns the row height;
    // may keep device-dependent layout values.
    virtual int Measure(gfx::Dc& dc, gfx::Size& size) = 0;
    // Draws row `row` with its top-left corner at x, y; rows that do not
    // exist draw nothing.
    virtual void DrawRow(gfx::Dc& dc, int x, int y, int row) = 0;

    void OnPaint(gfx::Dc& dc) override;

private:
    void EraseBackground(gfx::Dc& dc);
    void UsePalette(gfx::Dc& dc);
    void MeasureOnScreen();
    void SetScrollBar(Bar bar, int max, int page, int pos);
    void OnScroll(Bar bar, uint32_t request);
    int HitTest(int64_t lParam) const;
    void AfterDrag();
    void DrawRows(gfx::Dc& dc, int x, int y, int height, int first, int last);

    ui::ScrollBar bars_[2];
    bool paletteDisplay_ = false;
};

class Plot::Legend : public PlotObj {
public:
    Legend(ui::Window* owner, gfx::Color background, Plot* plot);

    Plot* plot;
    int lineLength = 0;
    int halfHeight = 0;
    int gap = 0;

protected:
    int Measure(gfx::Dc& dc, gfx::Size& size) override;
    void DrawRow(gfx::Dc& dc, int x, int y, int row) override;
};
