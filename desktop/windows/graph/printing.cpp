// A graph page on the printer: a graph is one sheet, laid out anew inside
// the sheet less the user's margins, with the boxes that are shown; a
// table prints its own pages. Print Preview renders the same pages.
#include "desktop/document/common/app_services.h"
#include "desktop/document/common/preferences.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "desktop/windows/graph/page_params.h"
#include "desktop/windows/table/table_window.h"
#include "resources/resource_ids.h"

namespace {

// Margins are kept in hundredths of a millimetre.
constexpr int kHundredthsMmPerInch = 2540;

ui::Rect Margins() {
    AppServices* app = TheApp();
    return app ? app->Prefs().margins : Preferences{}.margins;
}

}  // namespace

void COutputView::MapPrintCommands() {
    MapCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    MapCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

void COutputView::OnFilePrintPreview() {
    COutputFrame* frame = Frame();
    if (frame) frame->previewFlag = 1;
    ui::View::OnFilePrintPreview();
    if (frame) frame->previewFlag = 0;
}

bool COutputView::OnPreparePrinting(ui::PrintInfo& info) {
    // A page with nothing to show has nothing to print.
    if (IsEmpty()) return false;
    if (!tableMode_) info.SetMaxPage(1);
    return DoPreparePrinting(info);
}

void COutputView::OnBeginPrinting(gfx::Dc& dc, ui::PrintInfo& info) {
    const int offX = dc.GetDeviceCaps(gfx::PHYSICALOFFSETX);
    const int offY = dc.GetDeviceCaps(gfx::PHYSICALOFFSETY);
    const int dpiX = dc.GetDeviceCaps(gfx::LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(gfx::LOGPIXELSY);
    const ui::Rect margins = Margins();
    printRect_ = {-offX, -offY, dc.GetDeviceCaps(gfx::PHYSICALWIDTH) - offX,
                  dc.GetDeviceCaps(gfx::PHYSICALHEIGHT) - offY};
    printRect_.left += gfx::MulDiv(margins.left, dpiX, kHundredthsMmPerInch);
    printRect_.top += gfx::MulDiv(margins.top, dpiY, kHundredthsMmPerInch);
    printRect_.right -= gfx::MulDiv(margins.right, dpiX, kHundredthsMmPerInch);
    printRect_.bottom -= gfx::MulDiv(margins.bottom, dpiY, kHundredthsMmPerInch);
    if (tableMode_ && table_) info.SetMaxPage(static_cast<uint32_t>(table_->BeginPrinting(dc, printRect_)));
}

void COutputView::OnPrint(gfx::Dc& dc, ui::PrintInfo& info) {
    if (tableMode_) {
        if (table_) table_->PrintPage(dc, printRect_, static_cast<int>(info.curPage) - 1);
        return;
    }
    const unsigned style = plot_.style;
    plot_.style |= Plot::kPrinting;
    plot_.Layout(dc, printRect_);
    plot_.Draw(dc);
    // The screen lays the page out again, and paints it at once: until then
    // the plot's rectangles are the printer's, not the window's.
    layoutStale_ = true;
    readout_.Invalidate();
    if (IsWindow()) Invalidate();
    if (legendShown_) legend_->DrawTo(dc, printRect_);
    if (paramsShown_) params_->DrawTo(dc, printRect_);
    plot_.style = style;
}

void COutputView::OnEndPrinting(gfx::Dc&, ui::PrintInfo&) {
    if (tableMode_ && table_) table_->EndPrinting();
}
