// Building menus, accelerator tables and tool bar layouts from resources.
#include "platform/ui/menu_resources.h"

#include "platform/ui/resource_table.h"

namespace ui {

namespace {

// Appends the entries from pos up to the end of this level; returns the
// position after it.
std::size_t Fill(Menu& menu, const MenuResource& res, std::size_t pos) {
    // The entries are a flat list in which a popup's own entries follow it up to an End. Popup
    // File, Item Open, End, Item Exit, End gives File holding Open, then Exit beside File. Running
    // out of entries closes a level too.
    while (pos < res.count) {
        const MenuEntryResource& e = res.entries[pos++];
        switch (e.kind) {
        case MenuEntryResource::End: return pos;
        case MenuEntryResource::Separator: menu.AppendMenu(kMfSeparator); break;
        case MenuEntryResource::Item: menu.AppendMenu(kMfString, e.id, e.text); break;
        case MenuEntryResource::Popup: {
            auto popup = std::make_unique<Menu>();
            // The nested call returns the position after the popup's End, where this level goes
            // on; ignoring it would add the popup's items here a second time.
            pos = Fill(*popup, res, pos);
            menu.AppendPopup(e.text, std::move(popup));
            break;
        }
        }
    }
    return pos;
}

}  // namespace

std::unique_ptr<Menu> LoadMenuResource(uint32_t id) {
    const MenuResource* res = FindMenuResource(id);
    if (!res) return nullptr;
    auto menu = std::make_unique<Menu>();
    // The returned position is not needed: the outermost level ends the menu.
    Fill(*menu, *res, 0);
    return menu;
}

AcceleratorTable LoadAcceleratorResource(uint32_t id) {
    AcceleratorTable table;
    if (const AcceleratorTableResource* res = FindAcceleratorResource(id))
        for (std::size_t i = 0; i < res->count; ++i)
            table.Add({res->entries[i].key, res->entries[i].modifiers, res->entries[i].command});
    return table;
}

std::vector<uint32_t> LoadToolBarResource(uint32_t id) {
    const ToolBarResource* res = FindToolBarResource(id);
    return res ? std::vector<uint32_t>(res->buttons, res->buttons + res->count) : std::vector<uint32_t>();
}

}  // namespace ui
