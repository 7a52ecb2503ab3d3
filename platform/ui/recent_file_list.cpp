// The recent-file list, its profile values and its menu items.
#include "platform/ui/recent_file_list.h"

#include <algorithm>
#include <filesystem>

#include "platform/sys/app_profile.h"
#include "platform/ui/menu.h"

namespace ui {

namespace {
// Keeps paths in memory with the newest at index 0 and copies them to and from numbered profile
// values and menu items. Slot i maps to profile value File(i+1), menu id firstId+i and label
// number i+1.
std::string EntryName(size_t i) { return "File" + std::to_string(i + 1); }
}  // namespace

RecentFileList::RecentFileList(std::string section, size_t maxSize) : section_(std::move(section)), maxSize_(maxSize) {}

void RecentFileList::Add(const std::string& path) {
    // Removing the path first makes a repeat a move: adding c to a, b, c gives c, a, b. The
    // comparison is exact, so differently spelled paths stay separate.
    entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
    entries_.insert(entries_.begin(), path);
    if (entries_.size() > maxSize_) entries_.resize(maxSize_);
}

void RecentFileList::Remove(size_t index) {
    if (index < entries_.size()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

void RecentFileList::ReadList(const sys::AppProfile& profile) {
    entries_.clear();
    for (size_t i = 0; i < maxSize_; ++i) {
        std::string path = profile.GetProfileString(section_, EntryName(i), "");
        // Empty slots are skipped, so File1 and File3 alone become entries 0 and 1.
        if (!path.empty()) entries_.push_back(path);
    }
}

void RecentFileList::WriteList(sys::AppProfile& profile) const {
    for (size_t i = 0; i < maxSize_; ++i) {
        // Slots past the end are deleted, or a list that shrank would bring old paths back on the
        // next read.
        if (i < entries_.size())
            profile.WriteProfileString(section_, EntryName(i), entries_[i]);
        else
            profile.DeleteProfileEntry(section_, EntryName(i));
    }
}

void RecentFileList::UpdateMenu(Menu& menu, unsigned firstId, const std::string& placeholder) const {
    Menu* popup = menu.FindPopupOf(firstId);
    if (!popup) return;
    // The position is found before the deletions, which remove the item that marks it.
    int pos = 0;
    while (pos < popup->GetMenuItemCount() && popup->GetMenuItemID(pos) != firstId) ++pos;
    for (unsigned id = firstId; id < firstId + maxSize_; ++id) popup->DeleteMenu(id, kMfByCommand);
    if (entries_.empty()) {
        // The placeholder keeps firstId, by which the next call finds this popup again.
        popup->InsertMenu(static_cast<uint32_t>(pos), kMfByPosition | kMfGrayed, firstId, placeholder);
        return;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        const std::string name = std::filesystem::path(entries_[i]).filename().string();
        popup->InsertMenu(static_cast<uint32_t>(pos + static_cast<int>(i)), kMfByPosition,
                          firstId + static_cast<unsigned>(i), "&" + std::to_string(i + 1) + " " + name);
    }
}

}  // namespace ui
