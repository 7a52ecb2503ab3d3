// The program's compiled-in resources: the string table, byte resources
// (such as "RichText" documents), menus, accelerator tables and tool bars,
// found by number. The tables are generated
// from resources/*.rsc; their ids are named in "resources/resource_ids.h".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

using ResourceId = unsigned;

struct StringResource {
  ResourceId id;
  std::string_view text;
};

struct ByteResource {
  std::string_view type;  // "RichText", ...
  ResourceId id;
  std::string_view bytes;
};

// One entry of a menu's flattened tree: a popup's items follow it up to its
// end entry.
struct MenuEntryResource {
  enum Kind : unsigned { Item = 0, Separator = 1, Popup = 2, End = 3 };
  unsigned kind;
  ResourceId id;
  const char* text;
};

struct MenuResource {
  ResourceId id;
  const MenuEntryResource* entries;
  std::size_t count;
};

struct AcceleratorResource {
  unsigned key;        // the virtual key: capital letters and digits as themselves
  unsigned modifiers;  // 1 ctrl, 2 shift, 4 alt
  ResourceId command;
};

struct AcceleratorTableResource {
  ResourceId id;
  const AcceleratorResource* entries;
  std::size_t count;
};

// A tool bar's buttons: command ids in order, 0 for a separator.
struct ToolBarResource {
  ResourceId id;
  const unsigned* buttons;
  std::size_t count;
};

// One control of a dialog template; rectangles in dialog units, styles as
// the words the platform's dialog templates read.
struct DialogControlResource {
  unsigned kind;  // ui::ControlKind
  ResourceId id;
  const char* className;
  const char* text;
  int x, y, cx, cy;
  const char* styles;
};

struct DialogResource {
  ResourceId id;
  const char* caption;
  int x, y, cx, cy;
  unsigned style;  // 1: visible when created
  const DialogControlResource* controls;
  std::size_t count;
};

// The tables as the resource compiler lays them out: strings sorted by id,
// the others by id.
struct ResourceTables {
  const StringResource* strings;
  std::size_t stringCount;
  const ByteResource* byteResources;
  std::size_t byteResourceCount;
  const MenuResource* menus;
  std::size_t menuCount;
  const AcceleratorTableResource* accelerators;
  std::size_t acceleratorCount;
  const ToolBarResource* toolBars;
  std::size_t toolBarCount;
  const DialogResource* dialogs;
  std::size_t dialogCount;
};

namespace resource_data {
// Defined by the generated resource_data.cpp.
const ResourceTables& Tables();
}  // namespace resource_data

// The string with that id, or nothing when the table has none. The view
// stays valid for the life of the program.
std::optional<std::string_view> FindString(ResourceId id);

// The string with that id; an empty string when the table has none.
std::string LoadString(ResourceId id);

// The bytes of the resource of that type and id, or nothing when there is none.
std::optional<std::string_view> FindResource(std::string_view type, ResourceId id);

// The menu, accelerator table or tool bar of that id; null when there is none.
const MenuResource* FindMenuResource(ResourceId id);
const AcceleratorTableResource* FindAcceleratorResource(ResourceId id);
const ToolBarResource* FindToolBarResource(ResourceId id);
const DialogResource* FindDialogResource(ResourceId id);

}  // namespace ui
