// The record-tree printer of itemdump. Each offset of a stream is printed
// once: a later index entry pointing at it is marked shared, so a damaged
// stream whose records point at each other still prints a bounded tree.
#include "tools/itemdump/item_dump.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

#include "desktop/document/file/item_stream.h"
#include "desktop/document/file/model_file.h"

namespace {

constexpr char kSettingsMarker = 0x40;
// Records and settings texts inside each other, at most.
constexpr int kMaxDepth = 64;

std::string Escaped(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c >= 0x20 && c < 0x7F) {
          out += static_cast<char>(c);
        } else {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        }
    }
  }
  return out + "\"";
}

// The shortest of a few precisions that reads back as the same value.
template <class T>
std::string Number(T v, int shortPrecision, int fullPrecision) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*g", shortPrecision, static_cast<double>(v));
  if (static_cast<T>(std::strtod(text, nullptr)) != v)
    std::snprintf(text, sizeof text, "%.*g", fullPrecision, static_cast<double>(v));
  return text;
}

std::string Number(float v) { return Number(v, 6, 9); }
std::string Number(double v) { return Number(v, 15, 17); }

std::string Items(int n) { return std::to_string(n) + (n == 1 ? " item" : " items"); }

// The reader's words ("int too large", "type mismatch") with where it stood
// in the stream and what was being read: a damaged or cut-short file is
// found by its place, not by the reader's error alone.
class Damage : public std::runtime_error {
public:
  Damage(const std::exception& e, std::istream& in, const std::string& reading)
      : std::runtime_error(std::string(e.what()) + " at offset " + Offset(in) + ", reading " + reading) {}

private:
  static std::string Offset(std::istream& in) {
    in.clear();  // a short read leaves the stream failed, at its end
    return std::to_string(static_cast<long long>(in.tellg()));
  }
};

const std::string kTopIndex = "the top-level index that the trailer (the last " + std::to_string(kTrailerSize) +
                              " bytes) points at: the file is cut short or damaged";

// Runs what reads `in`, naming the damage it meets by what it was reading.
template <class F>
auto Reading(std::istream& in, const std::string& what, F read) -> decltype(read()) {
  try {
    return read();
  } catch (const Damage&) {
    throw;
  } catch (const std::exception& e) {
    throw Damage(e, in, what);
  }
}

class Dumper {
public:
  Dumper(std::ostream& out, int depth, std::istream& in) : out_(out), depth_(depth), in_(in) {}

  void Tree(const ItemReader& top) {
    Line(depth_) << "record: " << Items(top.Count()) << '\n';
    Record(top, depth_ + 1);
  }

private:
  std::ostream& Line(int depth) { return out_ << std::string(2 * static_cast<size_t>(depth), ' '); }

  void Record(const ItemReader& r, int depth) {
    if (depth > kMaxDepth) throw std::runtime_error("records nested too deeply");
    const ItemReader::Entry* previous = nullptr;
    for (const ItemReader::Entry& e : r.Entries()) {
      // Lookups by id find the first of equal ids (a damaged index), so a
      // repeated id is named, not read again.
      if (previous && previous->id == e.id)
        Line(depth) << e.id << " @" << e.offset << " (duplicate id)\n";
      else
        Reading(in_, "item " + std::to_string(e.id) + " @" + std::to_string(e.offset), [&] { Item(r, e, depth); });
      previous = &e;
    }
  }

  void Item(const ItemReader& r, const ItemReader::Entry& e, int depth) {
    const int type = r.TypeOf(e.id);
    std::ostream& line = Line(depth) << e.id << ' ' << TypeName(type) << " @" << e.offset;
    if (!seen_.insert(e.offset).second) {
      line << " (shared)\n";
      return;
    }
    switch (type) {
      case kItemInt: line << ' ' << r.GetInt(e.id, 0) << '\n'; break;
      case kItemBool: line << ' ' << (r.GetBool(e.id, false) ? "true" : "false") << '\n'; break;
      case kItemFloat: line << ' ' << Number(r.GetFloat(e.id, 0)) << '\n'; break;
      case kItemDouble: line << ' ' << Number(r.GetDouble(e.id, 0)) << '\n'; break;
      case kItemRect: {
        int left, top, right, bottom;
        r.GetRect(e.id, left, top, right, bottom);
        line << " {" << left << ", " << top << ", " << right << ", " << bottom << "}\n";
        break;
      }
      case kItemString: String(r.GetString(e.id), line, depth); break;
      case kItemMatrix: Matrix(r, e.id, line, depth); break;
      case kItemRecord: {
        const ItemReader nested(r, e.id);
        line << ": " << Items(nested.Count()) << '\n';
        Record(nested, depth + 1);
        break;
      }
      default: line << '\n';
    }
  }

  static std::string TypeName(int type) {
    switch (type) {
      case kItemInt: return "int";
      case kItemBool: return "bool";
      case kItemFloat: return "float";
      case kItemDouble: return "double";
      case kItemRect: return "rect";
      case kItemString: return "string";
      case kItemMatrix: return "matrix";
      case kItemRecord: return "record";
      default: return "type " + std::to_string(type);
    }
  }

  void String(const std::string& s, std::ostream& line, int depth) {
    if (s.empty() || s[0] != kSettingsMarker || depth >= kMaxDepth) {
      line << ' ' << Escaped(s) << '\n';
      return;
    }
    // Most likely a settings text; shown as plain bytes when it is not one.
    std::ostringstream tree;
    try {
      std::istringstream in(s);
      Dumper(tree, depth + 1, in).Tree(ItemReader(in));
    } catch (const std::exception& e) {
      line << ' ' << Escaped(s) << " (not a settings text: " << e.what() << ")\n";
      return;
    }
    line << " settings text\n" << tree.str();
  }

  void Matrix(const ItemReader& r, int id, std::ostream& line, int depth) {
    matrix<float> m;
    r.GetMatrix(id, m);
    line << ' ' << m.rows << " x " << m.cols << '\n';
    if (m.cols < 1) return;
    for (int row = 0; row < m.rows; ++row) {
      std::ostream& values = Line(depth + 1);
      for (int col = 0; col < m.cols; ++col) values << (col ? " " : "") << Number(m(row, col));
      values << '\n';
    }
  }

  std::ostream& out_;
  int depth_;
  std::istream& in_;  // the stream the records are read from
  std::set<int> seen_;  // offsets printed, in this stream
};

}  // namespace

void DumpItemStream(const std::string& bytes, std::ostream& out) {
  const bool modelFile = bytes.compare(0, kModelMagicSize, kModelMagic) == 0;
  if (modelFile) out << "model file\n";
  std::istringstream in(bytes);
  std::unique_ptr<ItemReader> top;
  try {
    top = std::make_unique<ItemReader>(in);
  } catch (const std::exception& e) {
    // Without the magic and without a stream's trailer the bytes are most
    // likely something else altogether (an empty file, equation text).
    if (modelFile) throw Damage(e, in, kTopIndex);
    throw std::runtime_error(std::string("not a model file: ") + e.what());
  }
  Dumper(out, 0, in).Tree(*top);
}
