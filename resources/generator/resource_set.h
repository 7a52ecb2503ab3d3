// Everything the resource scripts declare: named ids, the string table and
// byte resources, and how they are written out as the id header and the
// compiled-in tables of the platform layer.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace rc {

// One entry of a menu's flattened tree: a popup's items follow it up to
// its End entry.
struct MenuEntry {
  enum Kind { Item = 0, Separator = 1, Popup = 2, End = 3 };
  Kind kind = Item;
  uint32_t id = 0;
  std::string text;
};

struct AccelEntry {
  uint32_t key = 0;
  uint32_t modifiers = 0;  // 1 ctrl, 2 shift, 4 alt
  uint32_t command = 0;
};

struct DialogControlEntry {
  unsigned kind = 0;  // 0 button, 1 edit, 2 static, 3 list box, 4 combo box, 5 custom
  uint32_t id = 0;
  std::string className;
  std::string text;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string styles;
};

struct DialogEntry {
  std::string caption;
  int x = 0, y = 0, cx = 0, cy = 0;
  unsigned style = 0;
  std::vector<DialogControlEntry> controls;
};

class ResourceSet {
 public:
  // Names an id. A name may be declared more than once (a string and a menu
  // that share their number) only with the same value; the group heads the
  // header section the name is listed in. Returns an error text, empty when
  // accepted.
  std::string defineId(const std::string& name, uint32_t value, const std::string& group);
  std::string addString(uint32_t id, const std::string& text);
  std::string addBytes(const std::string& type, uint32_t id, const std::string& bytes);
  std::string addMenu(uint32_t id, std::vector<MenuEntry> entries);
  std::string addAccelerators(uint32_t id, std::vector<AccelEntry> entries);
  // A tool bar's buttons: command ids in order, 0 for a separator.
  std::string addToolBar(uint32_t id, std::vector<uint32_t> buttons);
  std::string addDialog(uint32_t id, DialogEntry dialog);
  // The value of a name declared earlier.
  bool findId(const std::string& name, uint32_t& value) const;

  void writeHeader(std::ostream& out) const;
  void writeSource(std::ostream& out) const;

 private:
  void writeMenus(std::ostream& out) const;
  void writeDialogs(std::ostream& out) const;

  struct NamedId {
    std::string name;
    uint32_t value;
    std::string group;
  };
  struct Bytes {
    std::string type;
    uint32_t id;
    std::string bytes;
  };

  std::vector<NamedId> ids_;                 // in declaration order
  std::map<std::string, size_t> idIndex_;    // name -> index into ids_
  std::map<uint32_t, std::string> strings_;  // sorted by id, as the loader searches
  std::vector<Bytes> bytes_;
  std::map<uint32_t, std::vector<MenuEntry>> menus_;
  std::map<uint32_t, std::vector<AccelEntry>> accelerators_;
  std::map<uint32_t, std::vector<uint32_t>> toolBars_;
  std::map<uint32_t, DialogEntry> dialogs_;
};

// Writes bytes as the body of a C++ string literal (without quotes), every
// byte that is not plain printable ASCII as a three-digit octal escape.
void writeLiteral(std::ostream& out, const std::string& bytes);

}  // namespace rc
