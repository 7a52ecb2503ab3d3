// ui::Menu: a menu bar or popup as data, items addressed by command id
// (searched through the popups) or by position, brought up to date through
// command routing before it is shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class CommandTarget;

enum MenuFlag : uint32_t {
    kMfString = 0x0000,
    kMfByCommand = 0x0000,
    kMfEnabled = 0x0000,
    kMfUnchecked = 0x0000,
    kMfGrayed = 0x0001,
    kMfDisabled = 0x0002,
    kMfChecked = 0x0008,
    kMfPopup = 0x0010,
    kMfByPosition = 0x0400,
    kMfSeparator = 0x0800,
};

// GetMenuItemID of a popup, and the state of an item that is not there.
constexpr uint32_t kMenuNone = 0xFFFFFFFF;

class Menu {
public:
    struct Item {
        uint32_t id = 0;
        std::string text;
        uint32_t flags = 0;  // kMfGrayed, kMfDisabled, kMfChecked, kMfPopup, kMfSeparator
        std::unique_ptr<Menu> popup;
    };

    Menu() = default;
    Menu(const Menu& other);
    Menu& operator=(const Menu& other);

    int GetMenuItemCount() const { return static_cast<int>(items_.size()); }
    // The item's command id; kMenuNone for a popup or a bad position, 0 for
    // a separator.
    uint32_t GetMenuItemID(int pos) const;
    Menu* GetSubMenu(int pos) const;
    std::string GetMenuString(uint32_t item, uint32_t flags) const;
    // The item's flags, or kMenuNone when there is no such item.
    uint32_t GetMenuState(uint32_t item, uint32_t flags) const;
    const Item* GetItem(int pos) const;

    bool AppendMenu(uint32_t flags, uint32_t id = 0, const std::string& text = {});
    bool AppendPopup(const std::string& text, std::unique_ptr<Menu> popup, uint32_t flags = 0);
    // Inserts before the item named by item and flags; a position past the
    // end appends.
    bool InsertMenu(uint32_t item, uint32_t flags, uint32_t id, const std::string& text);
    // Removes the item; a popup is destroyed with it.
    bool DeleteMenu(uint32_t item, uint32_t flags);
    // Removes the item and hands a popup to the caller (null otherwise).
    std::unique_ptr<Menu> RemoveMenu(uint32_t item, uint32_t flags);
    bool ModifyMenu(uint32_t item, uint32_t flags, uint32_t newId, const std::string& text);
    // Both return the previous check or enable state, kMenuNone when absent.
    uint32_t CheckMenuItem(uint32_t item, uint32_t flags);
    uint32_t EnableMenuItem(uint32_t item, uint32_t flags);

    // The popup of this menu (at any depth) that holds the command.
    Menu* FindPopupOf(uint32_t id);

    // Asks the router's update handlers about every command item (not the
    // popups' items): enabled state, check and text. Items whose command has
    // no handler at all are disabled.
    void UpdateItems(CommandTarget& router);

private:
    struct Found {
        Menu* menu;
        int pos;
    };
    Found Find(uint32_t item, uint32_t flags) const;

    std::vector<Item> items_;
};

}  // namespace ui
