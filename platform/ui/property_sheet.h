// ui::PropertySheet and ui::PropertyPage: a tabbed dialog of pages, each a
// dialog of its own made when first shown; leaving a page asks it first,
// and OK reaches every page that was shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"

namespace ui {

class PropertySheet;

class PropertyPage : public Dialog {
public:
    explicit PropertyPage(uint32_t templateId) : Dialog(templateId) {}
    explicit PropertyPage(DialogTemplate dialogTemplate) : Dialog(std::move(dialogTemplate)) {}

    const std::string& GetTitle() const { return GetTemplate().caption; }
    PropertySheet* GetSheet() const;

    // The page becomes the active one.
    virtual bool OnSetActive() { return true; }
    // The page is to be left (for another, or for OK); false keeps it.
    virtual bool OnKillActive() { return true; }
    // The sheet closes with OK or Cancel; a page stores its values in OnOK.
    void OnOK() override {}
    void OnCancel() override {}

private:
    friend class PropertySheet;
    bool CreatePage(PropertySheet& sheet);
};

class PropertySheet : public Dialog {
public:
    // The pages are the caller's; the sheet opens on startPage.
    explicit PropertySheet(const std::string& caption, Window* parent = nullptr, int startPage = 0);

    void AddPage(PropertyPage* page) { pages_.push_back(page); }
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return active_; }
    PropertyPage* GetActivePage() const { return GetPage(active_); }
    // Leaves the active page (unless it refuses) and shows the page; false
    // when the change did not happen.
    bool SetActivePage(int index);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    std::vector<PropertyPage*> pages_;
    std::vector<bool> created_;
    int start_;
    int active_ = -1;
};

}  // namespace ui
