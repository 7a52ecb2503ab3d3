// Fuzz target: arbitrary bytes as an item stream. Reading every item of every
// record ends in values or in the reader's range or type errors, never a
// crash, another exception or an allocation larger than the stream; what
// reads whole writes out again and reads back to the same items. Nested
// records are walked to a bounded depth and number of items: a damaged index
// may name its own record, or one record many times.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "desktop/document/file/item_stream.h"

namespace {

constexpr int kMaxDepth = 12;
constexpr int kMaxItems = 4000;

// Thrown when a walk has visited kMaxItems items or reached kMaxDepth.
struct Exhausted {};

template <class T>
std::string BitsOf(T value) {
    std::string bits(sizeof value, '\0');
    std::memcpy(&bits[0], &value, sizeof value);
    return bits;
}

// Appends a line per item of r (nested records indented) to out, and writes
// each item into copy when it is given.
void Walk(const ItemReader& r, int depth, std::string& out, ItemWriter* copy, int& budget) {
    std::set<int> seen;  // a damaged index may repeat an id; lookups find the first
    for (const ItemReader::Entry& e : r.Entries()) {
        if (!seen.insert(e.id).second) continue;
        if (--budget < 0) throw Exhausted();
        const int type = r.TypeOf(e.id);
        out += std::string(size_t(depth), ' ') + std::to_string(e.id) + ':' + std::to_string(type) + '=';
        switch (type) {
        case kItemBool: {
            const bool v = r.GetBool(e.id, false);
            out += v ? "true" : "false";
            if (copy) copy->PutBool(e.id, v);
            break;
        }
        case kItemRect: {
            int left = 0, top = 0, right = 0, bottom = 0;
            r.GetRect(e.id, left, top, right, bottom);
            out += std::to_string(left) + ',' + std::to_string(top) + ',' + std::to_string(right) + ',' +
                   std::to_string(bottom);
            if (copy) copy->PutRect(e.id, left, top, right, bottom);
            break;
        }
        case kItemMatrix: {
            matrix<float> m;
            r.GetMatrix(e.id, m);
            out += std::to_string(m.rows) + 'x' + std::to_string(m.cols) + ':';
            for (int k = 0; k < m.rows * m.cols; ++k) out += BitsOf(m.data[k]);
            if (copy) copy->PutMatrix(e.id, m);
            break;
        }
        case kItemInt: {
            const int v = r.GetInt(e.id, 0);
            out += std::to_string(v);
            if (copy) copy->PutInt(e.id, v);
            break;
        }
        case kItemFloat: {
            const float v = r.GetFloat(e.id, 0);
            out += BitsOf(v);
            if (copy) copy->PutFloat(e.id, v);
            break;
        }
        case kItemDouble: {
            const double v = r.GetDouble(e.id, 0);
            out += BitsOf(v);
            if (copy) copy->PutDouble(e.id, v);
            break;
        }
        case kItemString: {
            const std::string v = r.GetString(e.id);
            out += std::to_string(v.size()) + ':' + v;
            if (copy) copy->PutString(e.id, v);
            break;
        }
        case kItemRecord: {
            if (depth >= kMaxDepth) throw Exhausted();
            out += "{\n";
            const ItemReader nested(r, e.id);
            if (copy) {
                ItemWriter child(*copy, e.id);
                Walk(nested, depth + 1, out, &child, budget);
                child.Close();
            } else {
                Walk(nested, depth + 1, out, nullptr, budget);
            }
            out += std::string(size_t(depth), ' ') + '}';
            break;
        }
        default:
            out += "unknown";  // not written: no writer makes it
        }
        out += '\n';
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string items;
    std::ostringstream copied;
    try {
        const ItemReader top(in);
        ItemWriter copy(copied);
        int budget = kMaxItems;
        Walk(top, 0, items, &copy, budget);
        copy.Close();
    } catch (const Exhausted&) {
        return 0;
    } catch (const std::range_error&) {
        return 0;
    } catch (const std::runtime_error& e) {
        if (std::strcmp(e.what(), "type mismatch") != 0) std::abort();
        return 0;
    } catch (...) {
        std::abort();
    }
    // The copy holds no unknown items, so its walk can differ only there.
    if (items.find("unknown") != std::string::npos) return 0;
    std::istringstream again(copied.str());
    std::string reread;
    try {
        const ItemReader top(again);
        int budget = kMaxItems;
        Walk(top, 0, reread, nullptr, budget);
    } catch (...) {
        std::abort();
    }
    if (reread != items) std::abort();
    return 0;
}
