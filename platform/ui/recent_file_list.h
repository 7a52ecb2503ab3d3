// The recent-file list: newest first, a repeated path moves to the top,
// the oldest drops beyond the size; read from and written to the profile
// only when asked, and shown in a menu in place of its first item.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sys {
class AppProfile;
}

namespace ui {

class Menu;

class RecentFileList {
public:
    // Entries are stored as "File1".."FileN" in section.
    RecentFileList(std::string section, size_t maxSize);

    void Add(const std::string& path);
    void Remove(size_t index);
    size_t Size() const { return entries_.size(); }
    size_t MaxSize() const { return maxSize_; }
    const std::vector<std::string>& Entries() const { return entries_; }

    void ReadList(const sys::AppProfile& profile);
    void WriteList(sys::AppProfile& profile) const;

    // Puts the entries ("&1 name" ...) into the menu in place of the items
    // firstId..firstId+MaxSize-1; with no entries one grayed item firstId
    // with the placeholder text stays.
    void UpdateMenu(Menu& menu, unsigned firstId, const std::string& placeholder) const;

private:
    std::string section_;
    size_t maxSize_;
    std::vector<std::string> entries_;
};

}  // namespace ui
