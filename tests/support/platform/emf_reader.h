// A small enhanced-metafile reader for tests: it walks every record and
// checks the structure (sizes, counts, header, end record, handle use)
// independently of the writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace gfx::testing {

// Cuts a byte vector into metafile records and collects whatever breaks the format. ReadEmf first
// splits the bytes by each record's size, then copies the header's fields, compares them with what
// was found, checks the last record and follows the object handles through the rest. Faults become
// texts in EmfFile's problems, not exceptions. A bad size or a missing header ends the reading at
// once, leaving the header fields at zero; later faults are collected together.
struct EmfRecord {
  uint32_t type = 0;
  std::vector<uint8_t> data;  // the whole record

  // Little-endian, with the offset counted from the record's start, type and size included; the
  // caller keeps at + 3 inside the record. Bytes 01 02 00 00 give 513.
  uint32_t U32(size_t at) const {
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
  }
  int32_t I32(size_t at) const { return int32_t(U32(at)); }
  uint16_t U16(size_t at) const { return uint16_t(data[at] | data[at + 1] << 8); }
};

struct EmfFile {
  std::vector<EmfRecord> records;
  std::vector<std::string> problems;  // empty when the file is well formed
  int32_t bounds[4] = {};
  int32_t frame[4] = {};
  // What the header claims; the number of records found is records.size().
  uint32_t bytes = 0, recordCount = 0, handles = 0;
  int32_t device[2] = {}, millimetres[2] = {};

  // The pointers point into records, so they last only while this object lives and that vector is
  // unchanged.
  std::vector<const EmfRecord*> OfType(uint32_t type) const {
    std::vector<const EmfRecord*> out;
    for (const EmfRecord& r : records)
      if (r.type == type) out.push_back(&r);
    return out;
  }
};

inline EmfFile ReadEmf(const std::vector<uint8_t>& bytes) {
  constexpr uint32_t kHeader = 1, kEof = 14, kSelect = 37, kDelete = 40, kStock = 0x80000000;
  const std::set<uint32_t> kCreators = {38, 39, 49, 82, 95};  // pens, brushes, palettes, fonts
  EmfFile f;
  auto problem = [&](const std::string& p) { f.problems.push_back(p); };
  size_t at = 0;
  while (at + 8 <= bytes.size()) {
    EmfRecord r;
    std::memcpy(&r.type, &bytes[at], 4);
    uint32_t size;
    std::memcpy(&size, &bytes[at + 4], 4);
    // A size below 8 would not cover the type and size fields, and 0 would keep the loop in place
    // forever.
    if (size < 8 || size % 4 || at + size > bytes.size()) {
      problem("bad size of record " + std::to_string(f.records.size()));
      return f;
    }
    r.data.assign(bytes.begin() + long(at), bytes.begin() + long(at + size));
    f.records.push_back(std::move(r));
    at += size;
  }
  if (at != bytes.size()) problem("bytes after the last record");
  // The fields read below end at byte 88, the last being the four bytes at 84.
  if (f.records.empty() || f.records[0].type != kHeader || f.records[0].data.size() < 88) {
    problem("no header");
    return f;
  }
  const EmfRecord& h = f.records[0];
  for (int i = 0; i < 4; ++i) f.bounds[i] = h.I32(8 + 4 * size_t(i)), f.frame[i] = h.I32(24 + 4 * size_t(i));
  if (h.U32(40) != 0x464D4520) problem("bad signature");
  f.bytes = h.U32(48);
  f.recordCount = h.U32(52);
  f.handles = h.U16(56);
  f.device[0] = h.I32(72), f.device[1] = h.I32(76);
  f.millimetres[0] = h.I32(80), f.millimetres[1] = h.I32(84);
  if (f.bytes != bytes.size()) problem("header byte count " + std::to_string(f.bytes));
  if (f.recordCount != f.records.size()) problem("header record count " + std::to_string(f.recordCount));
  const EmfRecord& last = f.records.back();
  // The size is tested before the last four bytes are read; they must repeat the record's size,
  // 20.
  if (last.type != kEof || last.data.size() != 20 || last.U32(16) != 20) problem("no end record");
  // Handles: created in free slots below the count, used and deleted only while they exist.
  std::set<uint32_t> live;
  // The first and last records are left out, so a header or end record met here is a stray one.
  for (size_t i = 1; i + 1 < f.records.size(); ++i) {
    const EmfRecord& r = f.records[i];
    if (r.type == kHeader || r.type == kEof) problem("header or end record inside");
    if (kCreators.count(r.type)) {
      uint32_t handle = r.U32(8);
      // Slot 0 is not for created objects: a count of 3 allows handles 1 and 2.
      if (handle == 0 || handle >= f.handles) problem("handle out of the table: " + std::to_string(handle));
      if (!live.insert(handle).second) problem("handle created twice: " + std::to_string(handle));
    } else if (r.type == kSelect) {
      uint32_t handle = r.U32(8);
      // Stock objects have the top bit set and need no creation.
      if (!(handle & kStock) && !live.count(handle)) problem("selects a missing object " + std::to_string(handle));
    } else if (r.type == kDelete) {
      if (!live.erase(r.U32(8))) problem("deletes a missing object " + std::to_string(r.U32(8)));
    }
  }
  return f;
}

}  // namespace gfx::testing
