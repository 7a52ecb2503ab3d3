// A graph window's record in the document settings: what the window itself
// holds, with each page's state left to the page.
#include "desktop/windows/graph/graph_frame_record.h"

#include "desktop/document/file/item_stream.h"
#include "desktop/document/quorvel_doc.h"
#include "desktop/windows/graph/graph_frame.h"
#include "desktop/windows/graph/output_view.h"
#include "engine/symbol.h"

namespace {

// Items of the graph-window record.
enum FrameItem : int {
    kParamPlot = 1,
    kLocked = 2,
    kOverlay = 3,
    kPages = 4,
    kCurrentPage = 5,
};

}  // namespace

void WriteGraphFrameRecord(ItemWriter& record, COutputFrame& frame) {
    if (frame.paramPlot) record.PutString(kParamPlot, frame.paramPlot->sym->name);
    record.PutBool(kLocked, frame.locked);
    record.PutBool(kOverlay, frame.overlay);
    // The current page's index belongs to this record, and no item may be
    // written here while the pages' record is open: it follows the pages.
    int current = -1;
    ItemWriter pages(record, kPages);
    for (int i = 0; COutputView* page = frame.tab.GetPage(i); ++i) {
        if (i == frame.tab.GetCurSel()) current = i;
        page->StoreState(pages, i);
    }
    pages.Close();
    if (current >= 0) record.PutInt(kCurrentPage, current);
}

void ReadGraphFrameRecord(const ItemReader& record, COutputFrame& frame, CQuorvelDoc& doc) {
    const std::string name = record.GetString(kParamPlot);
    frame.SetParamPlot(name.empty() ? nullptr : doc.FindParam(name));
    frame.locked = record.GetBool(kLocked, false);
    frame.tab.SyncLockButton();
    frame.overlay = record.GetBool(kOverlay, false);
    frame.tab.SyncOverlayButton();
    const ItemReader pages(record, kPages);
    for (int i = 0; i < pages.Count(); ++i) {
        COutputView* page = frame.tab.GetOrAddPage(i);
        if (!page) break;
        page->LoadState(pages, i);
    }
    const int current = record.GetInt(kCurrentPage, 0);
    if (frame.tab.GetPage(current)) frame.tab.SetCurSel(current);
    frame.tab.SelectPage();
}
