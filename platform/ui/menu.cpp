// ui::Menu: item look-up by command or position, edits and updates.
#include "platform/ui/menu.h"

#include "platform/ui/command_target.h"

namespace ui {

namespace {
// Holds a menu as a tree in which each popup item owns its submenu. Most look-ups and edits start
// with Find, which turns a command id or a position into the menu that holds the item and its
// index there; an edit by id can therefore change a nested popup. Appending works on this menu
// alone, and UpdateItems refreshes one level from command routing.
constexpr uint32_t kStateBits = kMfGrayed | kMfDisabled | kMfChecked;
}

Menu::Menu(const Menu& other) { *this = other; }

Menu& Menu::operator=(const Menu& other) {
    // Without this test, clearing items_ would empty the source as well.
    if (this == &other) return *this;
    items_.clear();
    for (const Item& item : other.items_)
        items_.push_back({item.id, item.text, item.flags, item.popup ? std::make_unique<Menu>(*item.popup) : nullptr});
    return *this;
}

Menu::Found Menu::Find(uint32_t item, uint32_t flags) const {
    // Drops const so that the reading and the editing methods can share one search; the const
    // callers only read through the result.
    Menu* self = const_cast<Menu*>(this);
    if (flags & kMfByPosition)
        return item < items_.size() ? Found{self, static_cast<int>(item)} : Found{nullptr, -1};
    // Searches depth first and the first match wins. With a popup holding id 10 followed by item
    // 11, Find(11) gives this menu and index 1, Find(10) the popup and index 0. Popup items and
    // separators never match an id, so they are reached by position only.
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (it.popup) {
            Found inner = it.popup->Find(item, flags);
            if (inner.menu) return inner;
        } else if (!(it.flags & kMfSeparator) && it.id == item) {
            return {self, static_cast<int>(i)};
        }
    }
    return {nullptr, -1};
}

const Menu::Item* Menu::GetItem(int pos) const {
    return pos >= 0 && pos < GetMenuItemCount() ? &items_[static_cast<size_t>(pos)] : nullptr;
}

uint32_t Menu::GetMenuItemID(int pos) const {
    const Item* item = GetItem(pos);
    if (!item || item->popup) return kMenuNone;
    return (item->flags & kMfSeparator) ? 0 : item->id;
}

Menu* Menu::GetSubMenu(int pos) const {
    const Item* item = GetItem(pos);
    return item ? item->popup.get() : nullptr;
}

std::string Menu::GetMenuString(uint32_t item, uint32_t flags) const {
    Found f = Find(item, flags);
    return f.menu ? f.menu->items_[static_cast<size_t>(f.pos)].text : std::string();
}

uint32_t Menu::GetMenuState(uint32_t item, uint32_t flags) const {
    Found f = Find(item, flags);
    return f.menu ? f.menu->items_[static_cast<size_t>(f.pos)].flags : kMenuNone;
}

bool Menu::AppendMenu(uint32_t flags, uint32_t id, const std::string& text) {
    // kMfPopup is dropped because the item has no submenu; flag and pointer must agree.
    items_.push_back({id, (flags & kMfSeparator) ? std::string() : text, flags & ~kMfPopup, nullptr});
    return true;
}

bool Menu::AppendPopup(const std::string& text, std::unique_ptr<Menu> popup, uint32_t flags) {
    if (!popup) return false;
    items_.push_back({0, text, (flags & kStateBits) | kMfPopup, std::move(popup)});
    return true;
}

bool Menu::InsertMenu(uint32_t item, uint32_t flags, uint32_t id, const std::string& text) {
    Item added{id, (flags & kMfSeparator) ? std::string() : text, flags & ~(kMfByPosition | kMfPopup), nullptr};
    // Find rejects a position past the end, so appending is settled first: with three items,
    // position 3 or 5 both add a fourth.
    if ((flags & kMfByPosition) && item >= items_.size()) {
        items_.push_back(std::move(added));
        return true;
    }
    Found f = Find(item, flags);
    if (!f.menu) return false;
    f.menu->items_.insert(f.menu->items_.begin() + f.pos, std::move(added));
    return true;
}

bool Menu::DeleteMenu(uint32_t item, uint32_t flags) {
    Found f = Find(item, flags);
    if (!f.menu) return false;
    f.menu->items_.erase(f.menu->items_.begin() + f.pos);
    return true;
}

std::unique_ptr<Menu> Menu::RemoveMenu(uint32_t item, uint32_t flags) {
    Found f = Find(item, flags);
    if (!f.menu) return nullptr;
    // The submenu is moved out before the erase, which would otherwise destroy it with its item.
    std::unique_ptr<Menu> popup = std::move(f.menu->items_[static_cast<size_t>(f.pos)].popup);
    f.menu->items_.erase(f.menu->items_.begin() + f.pos);
    return popup;
}

bool Menu::ModifyMenu(uint32_t item, uint32_t flags, uint32_t newId, const std::string& text) {
    Found f = Find(item, flags);
    if (!f.menu) return false;
    Item& it = f.menu->items_[static_cast<size_t>(f.pos)];
    it.id = newId;
    it.text = text;
    // Only the popup bit survives from the old flags, and addressing bits are not stored: old
    // 0x0018 with flags 0x0401 gives 0x0011, a grayed popup whose check is gone.
    it.flags = (it.flags & kMfPopup) | (flags & (kStateBits | kMfSeparator));
    return true;
}

uint32_t Menu::CheckMenuItem(uint32_t item, uint32_t flags) {
    Found f = Find(item, flags);
    if (!f.menu) return kMenuNone;
    uint32_t& state = f.menu->items_[static_cast<size_t>(f.pos)].flags;
    const uint32_t old = state & kMfChecked;
    state = (state & ~kMfChecked) | (flags & kMfChecked);
    return old;
}

uint32_t Menu::EnableMenuItem(uint32_t item, uint32_t flags) {
    Found f = Find(item, flags);
    if (!f.menu) return kMenuNone;
    uint32_t& state = f.menu->items_[static_cast<size_t>(f.pos)].flags;
    const uint32_t old = state & (kMfGrayed | kMfDisabled);
    state = (state & ~(kMfGrayed | kMfDisabled)) | (flags & (kMfGrayed | kMfDisabled));
    return old;
}

Menu* Menu::FindPopupOf(uint32_t id) {
    Found f = Find(id, kMfByCommand);
    // This is the menu itself when the command sits at its top level, and null when the command is
    // nowhere.
    return f.menu;
}

void Menu::UpdateItems(CommandTarget& router) {
    for (Item& item : items_) {
        if (item.popup || (item.flags & kMfSeparator)) continue;
        CmdUI ui(item.id);
        router.UpdateCommandUI(ui, true);
        item.flags &= ~(kMfGrayed | kMfDisabled);
        if (!ui.enabled()) item.flags |= kMfGrayed;
        // Check and text change only if the handler set them; the enabled state, in contrast, is
        // rewritten on every update.
        if (ui.check()) item.flags = *ui.check() ? (item.flags | kMfChecked) : (item.flags & ~kMfChecked);
        if (ui.text()) item.text = *ui.text();
    }
}

}  // namespace ui
