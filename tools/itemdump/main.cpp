// itemdump FILE: prints the record tree of a model file, a settings text or
// any other item stream. A damaged file prints the error and exits 1.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "tools/itemdump/item_dump.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: itemdump FILE\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::cerr << "itemdump: cannot open " << argv[1] << '\n';
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  try {
    DumpItemStream(bytes, std::cout);
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "itemdump: " << argv[1] << ": " << e.what() << '\n';
    return 1;
  }
  return 0;
}
