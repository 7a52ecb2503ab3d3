// The resource compiler: reads the resource scripts of resources/ and writes
// the one id header and the compiled-in tables.
//
//   resource_compiler --header OUT.h --source OUT.cpp SCRIPT.rsc...
//
// A script is a sequence of blocks, each a kind name and its entries in
// braces. A new kind of resource (menus, accelerators, tool bars, dialog
// templates) is one more reader in kBlockReaders and, where it has data, one
// more table in ResourceSet.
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

using BlockReader = std::function<void(ScriptReader&, ResourceSet&)>;

const std::map<std::string, BlockReader> kBlockReaders = {
    {"strings", readStrings},
    {"rich_text", readRichText},
    {"commands", readCommands},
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
