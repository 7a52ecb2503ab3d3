// The resource compiler: reads the resource scripts of resources/ and writes
// the one id header and the compiled-in tables.
//
//   resource_compiler --header OUT.h --source OUT.cpp SCRIPT.rsc...
//
// A script is a sequence of blocks, each a kind name and its entries in
// braces. A new kind of resource (menus, accelerators, tool bars, dialog
// templates) is one more reader in kBlockReaders and, where it has data, one
// more table in ResourceSet.
#include <cctype>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "resource_set.h"
#include "script_reader.h"

namespace rc {
namespace {

void check(ScriptReader& in, const std::string& error, int line) {
  if (!error.empty()) in.fail(error, line);
}

// strings { NAME NUMBER "text" ... }
void readStrings(ScriptReader& in, ResourceSet& set) {
  while (!in.peekPunct('}')) {
    int line = in.peek().line;
    std::string name = in.expectName();
    uint32_t id = in.expectNumber();
    std::string text = in.expectString();
    check(in, set.defineId(name, id, "Strings"), line);
    check(in, set.addString(id, text), line);
  }
}

// rich_text { NAME NUMBER "file" ... }: the file's bytes, as they are, become
// the "RichText" resource of that number. File names are relative to the
// script's folder.
void readRichText(ScriptReader& in, ResourceSet& set) {
  while (!in.peekPunct('}')) {
    int line = in.peek().line;
    std::string name = in.expectName();
    uint32_t id = in.expectNumber();
    std::string file = in.folder() + in.expectString();
    std::ifstream data(file, std::ios::binary);
    if (!data) in.fail("cannot read " + file, line);
    std::ostringstream bytes;
    bytes << data.rdbuf();
    check(in, set.defineId(name, id, "Byte resources"), line);
    check(in, set.addBytes("RichText", id, bytes.str()), line);
  }
}

// commands { NAME NUMBER ... }: command and control ids that carry no data.
void readCommands(ScriptReader& in, ResourceSet& set) {
  while (!in.peekPunct('}')) {
    int line = in.peek().line;
    std::string name = in.expectName();
    check(in, set.defineId(name, in.expectNumber(), "Commands"), line);
  }
}

// A command named in a menu, accelerator table or tool bar: NAME NUMBER
// declares it, NAME alone takes a number declared earlier.
uint32_t readCommandId(ScriptReader& in, ResourceSet& set) {
  int line = in.peek().line;
  std::string name = in.expectName();
  uint32_t value = 0;
  if (in.peek().kind == Token::Number) {
    value = in.expectNumber();
    check(in, set.defineId(name, value, "Commands"), line);
  } else if (!set.findId(name, value)) {
    in.fail("'" + name + "' has no number yet; give it one where it is first named", line);
  }
  return value;
}

// The items of one popup (or of the bar), up to its closing brace.
void readMenuItems(ScriptReader& in, ResourceSet& set, std::vector<MenuEntry>& entries) {
  while (!in.peekPunct('}')) {
    int line = in.peek().line;
    std::string word = in.expectName();
    if (word == "separator") {
      entries.push_back({MenuEntry::Separator, 0, ""});
    } else if (word == "item") {
      uint32_t id = readCommandId(in, set);
      entries.push_back({MenuEntry::Item, id, in.expectString()});
    } else if (word == "popup") {
      entries.push_back({MenuEntry::Popup, 0, in.expectString()});
      in.expectPunct('{');
      readMenuItems(in, set, entries);
      in.expectPunct('}');
      entries.push_back({MenuEntry::End, 0, ""});
    } else {
      in.fail("'item', 'popup' or 'separator' expected, not '" + word + "'", line);
    }
  }
}

// menus { NAME NUMBER { popup "text" { item NAME [NUMBER] "text" separator
// popup ... } ... } ... }
void readMenus(ScriptReader& in, ResourceSet& set) {
  while (!in.peekPunct('}')) {
    int line = in.peek().line;
    std::string name = in.expectName();
    uint32_t id = in.expectNumber();
    check(in, set.defineId(name, id, "Menus, accelerators and tool bars"), line);
    std::vector<MenuEntry> entries;
    in.expectPunct('{');
    readMenuItems(in, set, entries);
    in.expectPunct('}');
    check(in, set.addMenu(id, std::move(entries)), line);
  }
}

// accelerators { NAME NUMBER { [ctrl] [shift] [alt] "K" COMMAND ... } ... }:
// a one-character key (letters as capitals).
void readAccelerators(ScriptReader& in, ResourceSet& set) {
  const std::map<std::string, uint32_t> modifiers = {{"ctrl", 1}, {"shift", 2}, {"alt", 4}};
  while (!in.peekPunct('}')) {
    int line = in.peek().line;
    std::string name = in.expectName();
    uint32_t id = in.expectNumber();
    check(in, set.defineId(name, id, "Menus, accelerators and tool bars"), line);
    std::vector<AccelEntry> entries;
    in.expectPunct('{');
    while (!in.peekPunct('}')) {
      AccelEntry entry;
      while (in.peek().kind == Token::Name && modifiers.count(in.peek().text)) entry.modifiers |= modifiers.at(in.next().text);
      int keyLine = in.peek().line;
      std::string key = in.expectString();
      if (key.size() != 1) in.fail("an accelerator key is one character", keyLine);
      entry.key = static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(key[0])));
      entry.command = readCommandId(in, set);
      entries.push_back(entry);
    }
    in.expectPunct('}');
    check(in, set.addAccelerators(id, std::move(entries)), line);
  }
}

// toolbars { NAME NUMBER { COMMAND ... separator ... } ... }
void readToolBars(ScriptReader& in, ResourceSet& set) {
  while (!in.peekPunct('}')) {
    int line = in.peek().line;
    std::string name = in.expectName();
    uint32_t id = in.expectNumber();
    check(in, set.defineId(name, id, "Menus, accelerators and tool bars"), line);
    std::vector<uint32_t> buttons;
    in.expectPunct('{');
    while (!in.peekPunct('}')) {
      if (in.peek().kind == Token::Name && in.peek().text == "separator") {
        in.next();
        buttons.push_back(0);
      } else {
        buttons.push_back(readCommandId(in, set));
      }
    }
    in.expectPunct('}');
    check(in, set.addToolBar(id, std::move(buttons)), line);
  }
}

int expectInt(ScriptReader& in) { return static_cast<int>(in.expectNumber()); }

// dialogs { NAME NUMBER "caption" x y cx cy [visible] { KIND NAME NUMBER
// [CLASS] "text" x y cx cy "style words" ... } ... }: KIND is button, edit,
// static, listbox, combobox or custom (followed by its class name); units
// are dialog units. The platform reads the style words.
void readDialogs(ScriptReader& in, ResourceSet& set) {
  const std::map<std::string, unsigned> kinds = {{"button", 0}, {"edit", 1},     {"static", 2},
                                                 {"listbox", 3}, {"combobox", 4}, {"custom", 5}};
  while (!in.peekPunct('}')) {
    int line = in.peek().line;
    std::string name = in.expectName();
    uint32_t id = in.expectNumber();
    check(in, set.defineId(name, id, "Dialogs"), line);
    DialogEntry dialog;
    dialog.caption = in.expectString();
    dialog.x = expectInt(in);
    dialog.y = expectInt(in);
    dialog.cx = expectInt(in);
    dialog.cy = expectInt(in);
    if (in.peek().kind == Token::Name && in.peek().text == "visible") {
      in.next();
      dialog.style = 1;
    }
    in.expectPunct('{');
    while (!in.peekPunct('}')) {
      int controlLine = in.peek().line;
      std::string kind = in.expectName();
      auto k = kinds.find(kind);
      if (k == kinds.end()) in.fail("unknown control kind '" + kind + "'", controlLine);
      DialogControlEntry c;
      c.kind = k->second;
      std::string controlName = in.expectName();
      c.id = in.expectNumber();
      check(in, set.defineId(controlName, c.id, "Dialog controls"), controlLine);
      if (kind == "custom") c.className = in.expectName();
      c.text = in.expectString();
      c.x = expectInt(in);
      c.y = expectInt(in);
      c.cx = expectInt(in);
      c.cy = expectInt(in);
      c.styles = in.expectString();
      dialog.controls.push_back(std::move(c));
    }
    in.expectPunct('}');
    check(in, set.addDialog(id, std::move(dialog)), line);
  }
}

using BlockReader = std::function<void(ScriptReader&, ResourceSet&)>;

const std::map<std::string, BlockReader> kBlockReaders = {
    {"strings", readStrings},
    {"rich_text", readRichText},
    {"commands", readCommands},
    {"menus", readMenus},
    {"accelerators", readAccelerators},
    {"toolbars", readToolBars},
    {"dialogs", readDialogs},
};

void readScript(const std::string& path, ResourceSet& set) {
  ScriptReader in(path);
  while (!in.atEnd()) {
    int line = in.peek().line;
    std::string kind = in.expectName();
    auto reader = kBlockReaders.find(kind);
    if (reader == kBlockReaders.end()) in.fail("unknown block kind '" + kind + "'", line);
    in.expectPunct('{');
    reader->second(in, set);
    in.expectPunct('}');
  }
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw ScriptError(path + ": cannot be written");
}

}  // namespace
}  // namespace rc

int main(int argc, char** argv) {
  std::string header, source;
  std::vector<std::string> scripts;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--header" && i + 1 < argc) {
      header = argv[++i];
    } else if (arg == "--source" && i + 1 < argc) {
      source = argv[++i];
    } else {
      scripts.push_back(arg);
    }
  }
  if (header.empty() || source.empty()) {
    std::cerr << "usage: resource_compiler --header OUT.h --source OUT.cpp SCRIPT...\n";
    return 2;
  }
  try {
    rc::ResourceSet set;
    for (const std::string& script : scripts) rc::readScript(script, set);
    std::ostringstream h, s;
    set.writeHeader(h);
    set.writeSource(s);
    rc::writeFile(header, h.str());
    rc::writeFile(source, s.str());
  } catch (const rc::ScriptError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
