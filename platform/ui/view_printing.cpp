// ui::View's printing protocol: the print command and the print preview
// run a view's prepare, begin, page and end steps on a printer context.
#include <utility>

#include "platform/gfx/printer_dc.h"
#include "platform/ui/app.h"
#include "platform/ui/document.h"
#include "platform/ui/print_dialog.h"
#include "platform/ui/print_spooler.h"
#include "platform/ui/view.h"

namespace ui {

// Runs printing and preview through one path, RunPrintJob, told apart by the preview flag: it
// skips the dialog and has the finished document shown before it is spooled. The virtual steps
// share one PrintInfo, so what an override changes in it steers the steps after it.
bool View::OnPreparePrinting(PrintInfo& info) { return DoPreparePrinting(info); }

bool View::DoPreparePrinting(PrintInfo& info) {
    if (info.preview) return true;
    Window* owner = App::Get() ? App::Get()->GetMainWnd() : nullptr;
    PrintDialog dialog(info, owner);
    return dialog.DoModal() == kIdOk;
}

void View::OnPrint(gfx::Dc& dc, PrintInfo&) { OnDraw(dc); }

void View::OnFilePrint() { RunPrintJob(false); }

void View::OnFilePrintPreview() { RunPrintJob(true); }

void View::RunPrintJob(bool preview) {
    PrintInfo info;
    info.preview = preview;
    if (const App* app = App::Get()) info.printer = app->GetPrinter();
    if (!OnPreparePrinting(info)) return;
    gfx::PrinterDc dc(info.printer);
    OnBeginPrinting(dc, info);
    const std::string name = document_ ? document_->GetTitle() : GetWindowText();
    dc.StartDoc(name);
    const uint32_t last = info.LastPage();
    // With pages 2 to 4, an OnPrint that clears continuePrinting on page 3 still gets that page
    // ended, and page 4 is not started. The document is closed and spooled either way.
    for (uint32_t page = info.FirstPage(); page <= last && info.continuePrinting; ++page) {
        info.curPage = page;
        dc.StartPage();
        info.drawRect = {0, 0, dc.GetDeviceCaps(gfx::HORZRES), dc.GetDeviceCaps(gfx::VERTRES)};
        OnPrint(dc, info);
        dc.EndPage();
    }
    dc.EndDoc();
    OnEndPrinting(dc, info);
    SpooledDocument done{name, preview, info.printer, dc.Pages()};
    // Must come before the spooling, which moves done away.
    if (preview) ShowPreview(done);
    SpoolDocument(std::move(done));
}

}  // namespace ui
