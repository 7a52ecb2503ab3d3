// The program's compiled-in resources: the string table and byte resources
// (such as "RichText" documents), found by number. The tables are generated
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

// The tables as the resource compiler lays them out: strings sorted by id.
struct ResourceTables {
  const StringResource* strings;
  std::size_t stringCount;
  const ByteResource* byteResources;
  std::size_t byteResourceCount;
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

}  // namespace ui
