// ui::View: the window inside a frame that shows a document; commands
// reach the view first and then its document.
#pragma once

#include <cstdint>

#include "platform/ui/window.h"

namespace ui {

class Document;
class FrameWindow;
struct PrintInfo;

// Views are created on the heap and delete themselves when their window is
// destroyed; a view leaves its document's view list when it is deleted.
class View : public Window {
public:
    View();
    ~View() override;

    Document* GetDocument() const { return document_; }
    FrameWindow* GetParentFrame() const;

    // The first update after the frame is made: by default OnUpdate.
    virtual void OnInitialUpdate();
    // The document changed (UpdateAllViews); by default invalidates.
    virtual void OnUpdate(View* sender, intptr_t hint, void* hintObject);
    virtual void OnDraw(gfx::Dc& dc);
    // The view became (activate) or stopped being its frame's active view.
    virtual void OnActivateView(bool activate, View* activated, View* deactivated);

    // The view's own handlers, then its document's.
    bool OnCmdMsg(const CmdRequest& request) override;

    // --- printing
    // The standard print command: prepare (the print dialog), begin, each
    // chosen page, end; the pages go to the spooler.
    void OnFilePrint();
    // The standard print preview: the same pages rendered on the selected
    // printer without the dialog, spooled as a preview.
    void OnFilePrintPreview();
    // By default DoPreparePrinting; false ends the job before it begins.
    virtual bool OnPreparePrinting(PrintInfo& info);
    // The print dialog (not for a preview); false when it was cancelled.
    bool DoPreparePrinting(PrintInfo& info);
    virtual void OnBeginPrinting(gfx::Dc&, PrintInfo&) {}
    // One page, info.curPage, into info.drawRect; by default OnDraw.
    virtual void OnPrint(gfx::Dc& dc, PrintInfo& info);
    virtual void OnEndPrinting(gfx::Dc&, PrintInfo&) {}

protected:
    intptr_t DefWindowProc(uint32_t msg, uint64_t wParam, int64_t lParam) override;
    void OnPaint(gfx::Dc& dc) override;
    void PostNcDestroy() override;

private:
    void RunPrintJob(bool preview);

    friend class Document;
    Document* document_ = nullptr;
};

}  // namespace ui
