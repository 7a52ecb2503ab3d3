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

class ResourceSet {
 public:
  // Names an id. A name may be declared more than once (a string and a menu
  // that share their number) only with the same value; the group heads the
  // header section the name is listed in. Returns an error text, empty when
  // accepted.
  std::string defineId(const std::string& name, uint32_t value, const std::string& group);
  std::string addString(uint32_t id, const std::string& text);
  std::string addBytes(const std::string& type, uint32_t id, const std::string& bytes);

  void writeHeader(std::ostream& out) const;
  void writeSource(std::ostream& out) const;

 private:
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
};

// Writes bytes as the body of a C++ string literal (without quotes), every
// byte that is not plain printable ASCII as a three-digit octal escape.
void writeLiteral(std::ostream& out, const std::string& bytes);

}  // namespace rc
