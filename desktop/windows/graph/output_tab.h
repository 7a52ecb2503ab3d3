// COutputTab: the page tab control of a graph window, the only child of its
// frame; it holds the window's pages, one of them current.
#pragma once

#include <vector>

#include "platform/ui/window.h"

class COutputFrame;
class COutputView;

class COutputTab : public ui::Window {
public:
    explicit COutputTab(COutputFrame& owner) : owner_(owner) {}

    // The page of that index, or null past the last page.
    COutputView* GetPage(int index) const;
    // Adds a new page first when the index equals the page count.
    COutputView* GetOrAddPage(int index);
    int GetPageCount() const { return int(pages_.size()); }
    // Makes the selected page the current one and the frame's active view.
    void SelectPage();
    int GetCurSel() const { return current_; }
    void SetCurSel(int index) { current_ = index; }

    // The tool-bar buttons follow the frame's flags and the model.
    void SyncLockButton() {}
    void SyncOverlayButton() {}
    void UpdateOscButton() {}

protected:
    // Creates the first page.
    int OnCreate(const ui::CreateStruct& cs) override;

private:
    COutputView* AddPage();

    COutputFrame& owner_;
    std::vector<COutputView*> pages_;  // windows of their own: they delete themselves
    int current_ = 0;
};
