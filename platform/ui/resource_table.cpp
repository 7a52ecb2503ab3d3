// Look-ups in the compiled-in resource tables.
#include "platform/ui/resource_table.h"

#include <algorithm>

namespace ui {

// Looks up compiled-in resources by id: strings by binary search, the other kinds by a linear scan
// that returns the first match. Results refer directly to the tables from resource_data::Tables;
// only LoadString makes a copy.
std::optional<std::string_view> FindString(ResourceId id) {
  const ResourceTables& tables = resource_data::Tables();
  const StringResource* begin = tables.strings;
  const StringResource* end = begin + tables.stringCount;
  // This relies on the strings being sorted by ascending id. With ids 10, 20 and 30, a search for
  // 25 stops at 30, which the id check below rejects.
  const StringResource* found = std::lower_bound(
      begin, end, id, [](const StringResource& entry, ResourceId wanted) { return entry.id < wanted; });
  if (found == end || found->id != id) return std::nullopt;
  return found->text;
}

std::string LoadString(ResourceId id) {
  // A missing string and an empty one look alike here; FindString tells them apart.
  return std::string(FindString(id).value_or(std::string_view()));
}

std::optional<std::string_view> FindResource(std::string_view type, ResourceId id) {
  const ResourceTables& tables = resource_data::Tables();
  for (std::size_t i = 0; i < tables.byteResourceCount; ++i) {
    const ByteResource& entry = tables.byteResources[i];
    // Both must match, so different types may share an id. The type comparison is case-sensitive.
    if (entry.id == id && entry.type == type) return entry.bytes;
  }
  return std::nullopt;
}

namespace {
// Works for any table whose entries have an id; a count of 0 gives null without touching the
// table.
template <class T>
const T* FindById(const T* table, std::size_t count, ResourceId id) {
  for (std::size_t i = 0; i < count; ++i)
    if (table[i].id == id) return &table[i];
  return nullptr;
}
}  // namespace

const MenuResource* FindMenuResource(ResourceId id) {
  const ResourceTables& t = resource_data::Tables();
  return FindById(t.menus, t.menuCount, id);
}

const AcceleratorTableResource* FindAcceleratorResource(ResourceId id) {
  const ResourceTables& t = resource_data::Tables();
  return FindById(t.accelerators, t.acceleratorCount, id);
}

const ToolBarResource* FindToolBarResource(ResourceId id) {
  const ResourceTables& t = resource_data::Tables();
  return FindById(t.toolBars, t.toolBarCount, id);
}

const DialogResource* FindDialogResource(ResourceId id) {
  const ResourceTables& t = resource_data::Tables();
  return FindById(t.dialogs, t.dialogCount, id);
}

}  // namespace ui
