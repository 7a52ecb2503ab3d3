// Item stream writer and reader: varints, typed items, record indexes, shared
// strings and the top-level trailer.
#include "desktop/document/file/item_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace {

[[noreturn]] void ThrowTooLarge() { throw std::range_error("int too large"); }

const char kDuplicateId[] = "duplicate item id";

// A write the buffer refuses sets badbit; with it in the mask that very write
// throws, not the next one (which may never come).
constexpr std::ios::iostate kWriteFailures = std::ios::failbit | std::ios::badbit;

uint32_t FloatBits(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

uint64_t DoubleBits(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Least significant byte first, whatever the machine's byte order.
template <class U>
void StoreLittleEndian(U value, unsigned char* bytes) {
  for (size_t i = 0; i < sizeof(U); ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

template <class U>
U LoadLittleEndian(const unsigned char* bytes) {
  U value = 0;
  // The byte is widened to U before the shift; left as an int, it would lose what a 64-bit value
  // needs above bit 31.
  for (size_t i = 0; i < sizeof(U); ++i) value |= static_cast<U>(bytes[i]) << (8 * i);
  return value;
}

}  // namespace

// The low bits of a varint's first byte mark its length: a tag of one, two or three bits leaves 7,
// 14 or 29 bits for the signed value. Many callers drop the result and use the call only as a
// range check, so it has to throw and not clamp.
int VarintSize(long long v) {
  if (v >= -64 && v <= 63) return 1;
  if (v >= -8192 && v <= 8191) return 2;
  if (v >= kVarintMin && v <= kVarintMax) return 4;
  ThrowTooLarge();
}

// ---------------------------------------------------------------- writer

ItemWriter::ItemWriter(std::ostream& out)
    : out_(out),
      parent_(nullptr),
      id_(0),
      ownTable_(new StringTable),
      strings_(ownTable_.get()),
      uncaught_(std::uncaught_exceptions()) {
  out_.exceptions(kWriteFailures);
}

// Nothing is written here, and the id enters the parent's index only at Close. It is checked now
// so that a duplicate fails before the nested items are written, and childOpen_ keeps the parent
// from taking the id in between. That flag is set last: a constructor that throws runs no
// destructor, and the parent would stay locked.
ItemWriter::ItemWriter(ItemWriter& parent, int id)
    : out_(parent.out_), parent_(&parent), id_(id), strings_(parent.strings_), uncaught_(std::uncaught_exceptions()) {
  parent.RequireWritable();
  VarintSize(id);
  if (parent.index_.count(id)) throw std::logic_error(kDuplicateId);
  out_.exceptions(kWriteFailures);
  parent.childOpen_ = true;
}

// The count is compared with the one at construction, not with zero, so a writer created and
// dropped by cleanup code during unwinding still closes itself. Close can throw, hence
// noexcept(false).
ItemWriter::~ItemWriter() noexcept(false) {
  // Closing while an exception unwinds could throw a second one; the record
  // is lost then anyway, as its writer failed.
  if (!closed_ && std::uncaught_exceptions() <= uncaught_) Close();
}

void ItemWriter::Close() {
  RequireWritable();
  // Set before any output, so that the destructor does not try to close the record again after a
  // write below has thrown.
  closed_ = true;
  if (parent_) {
    // The parent must be unlocked first, as BeginItem refuses while a nested record is open. The
    // record's item is just its type code and index; the items that index lists already lie
    // earlier in the stream.
    parent_->childOpen_ = false;
    parent_->BeginItem(id_, kItemRecord);
    WriteIndex();
    return;
  }
  ownTable_.reset();
  strings_ = nullptr;
  const int indexAt = Position();
  WriteIndex();
  // The end is fixed before the offset is written, so the padding fills whatever its varint leaves
  // of the 8 bytes. An index at 100 takes two bytes and gets six zeros.
  const long long trailerEnd = static_cast<long long>(Position()) + kTrailerSize;
  WriteVarint(indexAt);
  static const char zeros[kTrailerSize] = {};
  WriteRaw(zeros, static_cast<size_t>(trailerEnd - Position()));
}

void ItemWriter::RequireWritable() const {
  if (closed_) throw std::logic_error("record is closed");
  if (childOpen_) throw std::logic_error("nested record is open");
}

// Offsets count from the start of the stream, not of the record, so bytes ahead of the first item,
// such as the model magic, are included. A position beyond the varint range throws, which limits
// how large a stream can grow.
int ItemWriter::Position() const {
  const long long pos = static_cast<long long>(out_.tellp());
  if (pos < 0) throw std::ios_base::failure("stream position unknown");
  VarintSize(pos);
  return static_cast<int>(pos);
}

void ItemWriter::PutInt(int id, int value) {
  // Checked before BeginItem, so a value out of range leaves neither an index entry nor a type
  // code behind.
  VarintSize(value);
  BeginItem(id, kItemInt);
  WriteVarint(value);
}

void ItemWriter::PutFloat(int id, float value) {
  BeginItem(id, kItemFloat);
  WriteRaw(value);
}

void ItemWriter::PutDouble(int id, double value) {
  BeginItem(id, kItemDouble);
  WriteRaw(value);
}

// A repeated text adds only an index entry pointing at the first copy, even when another record of
// the stream wrote it. The writable check comes first because strings_ is null once the top-level
// record is closed.
void ItemWriter::PutString(int id, const std::string& value) {
  RequireWritable();
  auto known = strings_->find(value);
  if (known != strings_->end()) {
    AddIndexEntry(id, known->second);
    return;
  }
  VarintSize(static_cast<long long>(value.size()));
  const int offset = BeginItem(id, kItemString);
  WriteVarint(static_cast<int>(value.size()));
  WriteRaw(value.data(), value.size());
  // Recorded only after the bytes are written, so a failed write never leaves an offset for later
  // strings to share.
  strings_->emplace(value, offset);
}

void ItemWriter::PutBool(int id, bool value) {
  BeginItem(id, kItemBool);
  WriteVarint(value ? 1 : 0);
}

void ItemWriter::PutRect(int id, int left, int top, int right, int bottom) {
  for (int v : {left, top, right, bottom}) VarintSize(v);
  BeginItem(id, kItemRect);
  for (int v : {left, top, right, bottom}) WriteVarint(v);
}

void ItemWriter::PutMatrix(int id, int rows, int cols, const float* values) {
  VarintSize(rows);
  VarintSize(cols);
  BeginItem(id, kItemMatrix);
  WriteVarint(rows);
  WriteVarint(cols);
  const long long n = rows > 0 && cols > 0 ? static_cast<long long>(rows) * cols : 0;
  for (long long i = 0; i < n; ++i) WriteRaw(values[i]);
}

// The entry is added before the type code is written, so a duplicate id throws with the stream
// unchanged.
int ItemWriter::BeginItem(int id, int type) {
  RequireWritable();
  VarintSize(id);
  const int offset = Position();
  AddIndexEntry(id, offset);
  WriteVarint(type);
  return offset;
}

void ItemWriter::AddIndexEntry(int id, int offset) {
  RequireWritable();
  VarintSize(id);
  VarintSize(offset);
  if (!index_.emplace(id, offset).second) throw std::logic_error(kDuplicateId);
}

// The shifts work on unsigned values, and the narrowing drops surplus sign bits. For example, 100
// becomes 100 * 4 + 1 = 401, stored as 0x91 0x01, and -1 becomes the single byte 0xFE.
void ItemWriter::WriteVarint(int value) {
  unsigned char bytes[4];
  const int n = VarintSize(value);
  const uint32_t v = static_cast<uint32_t>(value);
  if (n == 1) {
    bytes[0] = static_cast<unsigned char>(v << 1);
  } else if (n == 2) {
    StoreLittleEndian(static_cast<uint16_t>((v << 2) | 1u), bytes);
  } else {
    StoreLittleEndian((v << 3) | 3u, bytes);
  }
  WriteRaw(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
}

// The map yields ascending ids, the order the reader's binary search relies on.
void ItemWriter::WriteIndex() {
  WriteVarint(static_cast<int>(index_.size()));
  for (const auto& entry : index_) {
    WriteVarint(entry.first);
    WriteVarint(entry.second);
  }
}

void ItemWriter::WriteRaw(float value) {
  unsigned char bytes[4];
  StoreLittleEndian(FloatBits(value), bytes);
  WriteRaw(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void ItemWriter::WriteRaw(double value) {
  unsigned char bytes[8];
  StoreLittleEndian(DoubleBits(value), bytes);
  WriteRaw(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void ItemWriter::WriteRaw(const char* bytes, size_t n) {
  out_.write(bytes, static_cast<std::streamsize>(n));
}

// ---------------------------------------------------------------- reader

ItemReader::ItemReader(std::istream& in) : in_(in), end_(0) {
  if (!in_.good()) ThrowTooLarge();
  in_.seekg(0, std::ios::end);
  end_ = static_cast<long long>(in_.tellg());
  if (end_ < 0) ThrowTooLarge();
  // A stream shorter than the trailer gives a negative offset, which SeekTo refuses.
  SeekTo(end_ - kTrailerSize);
  SeekTo(ReadVarint());
  ReadIndex();
  // The writer puts the trailer right after the index: a stream cut short
  // (or grown) points its trailer elsewhere.
  if (static_cast<long long>(in_.tellg()) != end_ - kTrailerSize) ThrowTooLarge();
}

ItemReader::ItemReader(const ItemReader& parent, int id) : in_(parent.in_), end_(parent.end_) {
  // Find leaves the stream just past the type code, where the nested index begins. The new reader
  // keeps its own index and refers to the stream, so it does not need the parent afterwards.
  if (parent.Find(id, kItemRecord)) ReadIndex();
}

// If a damaged index repeats an id, the entry stored first wins, since ReadIndex sorts stably.
const ItemReader::Entry* ItemReader::Lookup(int id) const {
  auto it = std::lower_bound(index_.begin(), index_.end(), id,
                             [](const Entry& e, int key) { return e.id < key; });
  return it != index_.end() && it->id == id ? &*it : nullptr;
}

// Leaves the stream at the payload, which Find and the getters read next; another lookup in
// between would move it. kNoItem lies outside the varint range, so no stored code can equal it.
int ItemReader::TypeOf(int id) const {
  const Entry* entry = Lookup(id);
  if (!entry) return kNoItem;
  SeekTo(entry->offset);
  return ReadVarint();
}

bool ItemReader::Find(int id, int type) const {
  const int found = TypeOf(id);
  if (found == kNoItem) return false;
  if (found != type) throw std::runtime_error("type mismatch");
  return true;
}

int ItemReader::GetInt(int id, int def) const { return Find(id, kItemInt) ? ReadVarint() : def; }

float ItemReader::GetFloat(int id, float def) const { return Find(id, kItemFloat) ? ReadFloat() : def; }

double ItemReader::GetDouble(int id, double def) const { return Find(id, kItemDouble) ? ReadDouble() : def; }

std::string ItemReader::GetString(int id) const {
  if (!Find(id, kItemString)) return std::string();
  return ReadBytes(ReadVarint());
}

bool ItemReader::GetBool(int id, bool def) const { return Find(id, kItemBool) ? ReadVarint() != 0 : def; }

bool ItemReader::GetRect(int id, int& left, int& top, int& right, int& bottom) const {
  if (!Find(id, kItemRect)) return false;
  // All four are read before any is assigned, so a damaged item leaves the caller's coordinates as
  // they were.
  int v[4];
  for (int& c : v) c = ReadVarint();
  left = v[0];
  top = v[1];
  right = v[2];
  bottom = v[3];
  return true;
}

bool ItemReader::GetMatrix(int id, matrix<float>& m) const {
  if (!Find(id, kItemMatrix)) return false;
  const int rows = ReadVarint();
  const int cols = ReadVarint();
  // A row is made of its values, all of them in the stream: rows without
  // columns cannot be held to it.
  if (rows < 0 || cols < 0 || (cols == 0 && rows > 0)) ThrowTooLarge();
  // Each factor is below 2^28, so neither the product nor its fourfold byte count overflows 64
  // bits.
  const long long n = static_cast<long long>(rows) * cols;
  if (n * 4 > Remaining()) ThrowTooLarge();
  m.resize(rows, cols);
  // The raw bytes land in the matrix's own storage and are converted in place: each group of four
  // is loaded before its float overwrites it.
  unsigned char* bytes = reinterpret_cast<unsigned char*>(m.data);
  ReadExactly(reinterpret_cast<char*>(bytes), n * 4);
  for (long long i = 0; i < n; ++i) {
    const uint32_t bits = LoadLittleEndian<uint32_t>(bytes + 4 * i);
    std::memcpy(m.data + i, &bits, sizeof bits);
  }
  return true;
}

// Undoes WriteVarint, fetching the first byte alone so that a short varint at the stream's end is
// not read past. Only the last byte is signed and carries the sign: 0x91 0x01 gives 1 * 64 + 36 =
// 100. Multiplying avoids shifting a negative number left. A first byte with all three low bits
// set is never written and is refused.
int ItemReader::ReadVarint() const {
  unsigned char b[4];
  ReadExactly(reinterpret_cast<char*>(b), 1);
  if ((b[0] & 1) == 0) return static_cast<signed char>(b[0]) >> 1;
  if ((b[0] & 2) == 0) {
    ReadExactly(reinterpret_cast<char*>(b + 1), 1);
    return static_cast<signed char>(b[1]) * 64 + (b[0] >> 2);
  }
  if ((b[0] & 4) == 0) {
    ReadExactly(reinterpret_cast<char*>(b + 1), 3);
    return static_cast<signed char>(b[3]) * (1 << 21) + b[2] * (1 << 13) + b[1] * (1 << 5) + (b[0] >> 3);
  }
  ThrowTooLarge();
}

void ItemReader::ReadIndex() {
  const int n = ReadVarint();
  if (n < 1) return;
  // Every entry takes at least two bytes: a count the stream cannot hold is
  // damage, found before anything is reserved.
  if (2LL * n > Remaining()) ThrowTooLarge();
  index_.reserve(index_.size() + static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int id = ReadVarint();
    // Offsets are not checked here; SeekTo refuses a bad one when its item is looked up.
    const int offset = ReadVarint();
    index_.push_back(Entry{id, offset});
  }
  // Lookups search the index; a damaged one out of order must not defeat that.
  auto byId = [](const Entry& a, const Entry& b) { return a.id < b.id; };
  if (!std::is_sorted(index_.begin(), index_.end(), byId)) std::stable_sort(index_.begin(), index_.end(), byId);
}

float ItemReader::ReadFloat() const {
  unsigned char bytes[4];
  ReadExactly(reinterpret_cast<char*>(bytes), sizeof bytes);
  const uint32_t bits = LoadLittleEndian<uint32_t>(bytes);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

double ItemReader::ReadDouble() const {
  unsigned char bytes[8];
  ReadExactly(reinterpret_cast<char*>(bytes), sizeof bytes);
  const uint64_t bits = LoadLittleEndian<uint64_t>(bytes);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

std::string ItemReader::ReadBytes(int n) const {
  if (n < 0 || n > Remaining()) ThrowTooLarge();  // before the allocation
  std::string s(static_cast<size_t>(n), '\0');
  ReadExactly(&s[0], n);
  return s;
}

void ItemReader::SeekTo(long long offset) const {
  if (offset < 0 || offset >= end_) ThrowTooLarge();
  in_.seekg(offset);
}

long long ItemReader::Remaining() const {
  const long long pos = static_cast<long long>(in_.tellg());
  // A failed stream reports position -1; counting that as nothing left makes the next read throw.
  return pos < 0 ? 0 : end_ - pos;
}

// A read past the end is refused before the stream is touched, whatever its
// exception mask, so the stream stays usable for the next lookup.
void ItemReader::ReadExactly(char* bytes, long long n) const {
  if (n <= 0) return;
  if (n > Remaining()) ThrowTooLarge();
  in_.read(bytes, static_cast<std::streamsize>(n));
  // Reached with a short count only if the stream's mask lets failures pass; under the mask that
  // ReadNativeFile sets, the read itself throws.
  if (in_.gcount() != n) ThrowTooLarge();
}
