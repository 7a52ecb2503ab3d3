// The item stream: tagged binary records in which the desktop program stores
// everything persistent. ItemWriter writes one record, ItemReader reads one.
#pragma once

#include <climits>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/matrix.h"

// Type codes of the items, as stored before each payload.
enum ItemType : int {
  kItemBool = 0,
  kItemRect = 1,
  kItemMatrix = 2,
  kItemInt = -1,
  kItemFloat = -2,
  kItemDouble = -3,
  kItemString = -4,
  kItemRecord = -5,
};

// The range of integers a varint holds; anything else is "int too large".
constexpr int kVarintMin = -268435456;
constexpr int kVarintMax = 268435455;
// The trailer after the top-level index: the index offset, zero-padded.
constexpr int kTrailerSize = 8;

// Number of bytes of the varint of v (1, 2 or 4); throws std::range_error
// "int too large" when v does not fit.
int VarintSize(long long v);

// Writes one record into an output byte stream. The top-level writer owns
// the stream's shared string table; nested writers borrow it. A nested
// writer must be closed before its parent writes again; the top-level writer
// is closed last. Close explicitly: the destructor closes an unclosed record
// only when no exception is propagating.
class ItemWriter {
public:
  // The top-level record of a stream positioned where its first item goes.
  // Sets the stream's exception mask to failbit and badbit, so that every
  // failed write throws the stream's failure exception.
  explicit ItemWriter(std::ostream& out);
  // A record nested in parent under id; throws std::logic_error "duplicate
  // item id" when the parent already has the id.
  ItemWriter(ItemWriter& parent, int id);
  ItemWriter(const ItemWriter&) = delete;
  ItemWriter& operator=(const ItemWriter&) = delete;
  ~ItemWriter() noexcept(false);

  // Writes the index (and for the top-level record the trailer). Once only.
  void Close();

  void PutInt(int id, int value);
  void PutFloat(int id, float value);
  void PutDouble(int id, double value);
  // A string equal to one already written in this stream is stored once.
  void PutString(int id, const std::string& value);
  void PutBool(int id, bool value);
  void PutRect(int id, int left, int top, int right, int bottom);
  template <class Rect>
  void PutRect(int id, const Rect& r) { PutRect(id, r.left, r.top, r.right, r.bottom); }
  void PutMatrix(int id, int rows, int cols, const float* values);
  void PutMatrix(int id, const matrix<float>& m) { PutMatrix(id, m.rows, m.cols, m.data); }

  // The item's offset is the current position: registers it under id, writes
  // the type code and returns the offset.
  int BeginItem(int id, int type);
  // Throws std::logic_error "duplicate item id", writing nothing, when the
  // record already has the id.
  void AddIndexEntry(int id, int offset);
  void WriteVarint(int value);
  void WriteIndex();
  void WriteRaw(float value);
  void WriteRaw(double value);
  void WriteRaw(const char* bytes, size_t n);

private:
  using StringTable = std::map<std::string, int>;

  void RequireWritable() const;
  int Position() const;

  std::ostream& out_;
  ItemWriter* parent_;
  int id_;
  std::map<int, int> index_;
  std::unique_ptr<StringTable> ownTable_;
  StringTable* strings_;
  bool closed_ = false;
  bool childOpen_ = false;
  int uncaught_;
};

// Reads one record from an input byte stream. Every lookup seeks the shared
// stream itself, so readers of one stream may be used in any order. Damaged
// input throws std::range_error "int too large" (a read past either end of
// the stream, or a length, count or size that cannot fit in what remains)
// or std::runtime_error "type mismatch"; it never drives an allocation or a
// loop larger than the stream. A top-level index that does not end where
// the trailer starts (a stream cut short) is "int too large" too.
class ItemReader {
public:
  struct Entry {
    int id;
    int offset;
  };
  // Returned by TypeOf for an id the record does not hold.
  static constexpr int kNoItem = INT_MIN;

  // The top-level record: its index is found through the stream's trailer.
  // The stream's exception mask is left as it is.
  explicit ItemReader(std::istream& in);
  // The record nested in parent under id; empty when the parent has no such
  // record.
  ItemReader(const ItemReader& parent, int id);

  bool Empty() const { return index_.empty(); }
  int Count() const { return static_cast<int>(index_.size()); }
  const std::vector<Entry>& Entries() const { return index_; }
  // The type code stored at the item of id, kNoItem when absent.
  int TypeOf(int id) const;

  int GetInt(int id, int def) const;
  float GetFloat(int id, float def) const;
  double GetDouble(int id, double def) const;
  std::string GetString(int id) const;
  bool GetBool(int id, bool def) const;
  // False, leaving the coordinates untouched, when the id is absent.
  bool GetRect(int id, int& left, int& top, int& right, int& bottom) const;
  template <class Rect>
  bool GetRect(int id, Rect& r) const { return GetRect(id, r.left, r.top, r.right, r.bottom); }
  // Replaces m by the stored matrix; false, leaving m untouched, when absent.
  bool GetMatrix(int id, matrix<float>& m) const;

  // Seeks to the item of id and reads its type code: false when absent,
  // std::runtime_error "type mismatch" when it is not type.
  bool Find(int id, int type) const;
  int ReadVarint() const;
  void ReadIndex();
  float ReadFloat() const;
  double ReadDouble() const;
  std::string ReadBytes(int n) const;

private:
  const Entry* Lookup(int id) const;
  void SeekTo(long long offset) const;
  long long Remaining() const;
  void ReadExactly(char* bytes, long long n) const;

  std::istream& in_;
  long long end_;  // the stream's length
  std::vector<Entry> index_;
};
