// The item stream's byte layout, lookups, shared strings, writer misuse and
// damaged input.
#include "desktop/document/file/item_stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>

#include "platform/ui/geometry.h"

namespace {

// Turns hex pairs split by whitespace into raw bytes, the inverse of Hex. An empty text gives an
// empty string, as the empty damaged stream needs.
std::string Bytes(const std::string& hex) {
  std::istringstream in(hex);
  std::string out;
  for (std::string byte; in >> byte;) out += static_cast<char>(std::stoi(byte, nullptr, 16));
  return out;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // Taken as unsigned char, because a signed char such as FE would shift to a negative index into
  // digits.
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// A whole stream written by fill into a top-level record after prefix.
std::string Write(const std::function<void(ItemWriter&)>& fill, const std::string& prefix = "") {
  std::ostringstream out;
  out << prefix;
  ItemWriter w(out);
  fill(w);
  // Closing writes the index and the trailer, so it has to come before the bytes are taken.
  w.Close();
  return out.str();
}

// Classes derived from E match too: a std::range_error passes where std::runtime_error is
// expected, so the exact message has to tell the two apart.
template <class E>
void ExpectThrowWhat(const std::function<void()>& f, const std::string& what) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected " << what;
  } catch (const E& e) {
    EXPECT_EQ(what, e.what());
  }
}

// After 13 bytes the int stands at offset 13: FE is its type code, 0A the varint 5. The index at
// offset 15 is 02 02 1A: count 1, id 1, offset 13. The trailer takes the last eight bytes, and its
// varint 1E is the index offset 15. Offsets thus count from the start of the stream, not of the
// record.
TEST(ItemStream, WorkedExampleIsTwentySixBytes) {
  const std::string prefix(13, 'M');
  const std::string s = Write([](ItemWriter& w) { w.PutInt(1, 5); }, prefix);
  ASSERT_EQ(26u, s.size());
  EXPECT_EQ("FE 0A 02 02 1A 1E 00 00 00 00 00 00 00", Hex(s.substr(13)));
  std::istringstream in(s);
  EXPECT_EQ(5, ItemReader(in).GetInt(1, 0));
}

// An index without entries is the single count byte 00, and the trailer adds eight. After the
// prefix the trailer begins with 1A, the varint 13, where the index stands.
TEST(ItemStream, EmptyRecordIsNineBytesAfterWhatPrecedes) {
  EXPECT_EQ("00 00 00 00 00 00 00 00 00", Hex(Write([](ItemWriter&) {})));
  const std::string s = Write([](ItemWriter&) {}, std::string(13, 'M'));
  EXPECT_EQ(22u, s.size());
  EXPECT_EQ("00 1A 00 00 00 00 00 00 00", Hex(s.substr(13)));
  std::istringstream in(s);
  EXPECT_TRUE(ItemReader(in).Empty());
}

TEST(ItemStream, VarintsUseTheShortestFormAndReadBack) {
  struct Case {
    int value;
    int bytes;
  };
  // The cases sit on the size limits: one byte holds -64 to 63, two bytes -8192 to 8191, four
  // bytes -268435456 to 268435455. There is no three-byte form, so 8192 takes four.
  const Case cases[] = {{-64, 1},   {63, 1},   {-65, 2},       {64, 2},         {8191, 2},
                        {8192, 4},  {-8192, 2}, {-8193, 4},     {268435455, 4},  {-268435456, 4}};
  for (const Case& c : cases) {
    // The int item stands at offset 0: type code FE, then the varint, then
    // the index.
    const std::string s = Write([&](ItemWriter& w) { w.PutInt(0, c.value); });
    std::istringstream in(s);
    ItemReader r(in);
    EXPECT_EQ(c.value, r.GetInt(0, 0)) << c.value;
    // Type code, varint, three one-byte varints of index (count 1, id 0, offset 0) and the
    // trailer. For 64 that is 1 + 2 + 3 + 8 = 14.
    EXPECT_EQ(1 + c.bytes + 3 + 8, static_cast<int>(s.size())) << c.value;
    EXPECT_EQ(c.bytes, VarintSize(c.value)) << c.value;
  }
  // The first values outside the four-byte range. PutInt has to refuse them before it writes the
  // type code, or a stray byte would stay in the stream.
  for (int tooLarge : {268435456, -268435457}) {
    std::ostringstream out;
    ItemWriter w(out);
    ExpectThrowWhat<std::range_error>([&] { w.PutInt(0, tooLarge); }, "int too large");
    ExpectThrowWhat<std::range_error>([&] { w.WriteVarint(tooLarge); }, "int too large");
    EXPECT_EQ("", out.str());
  }
}

// The low bits of the first byte tell the length, and the bytes go out lowest first. One byte
// holds the value times 2. Two bytes hold the value times 4 plus 1: 100 gives 401, or 0x191,
// stored as 91 01. Four bytes hold the value times 8 plus 3: 10000 gives 80003, or 0x13883, stored
// as 83 38 01 00.
TEST(ItemStream, VarintExamplesHaveTheirBytes) {
  const std::pair<int, const char*> examples[] = {{0, "00"},        {5, "0A"},          {-1, "FE"},
                                                  {64, "01 01"},    {100, "91 01"},     {-65, "FD FE"},
                                                  {8192, "03 00 01 00"}, {10000, "83 38 01 00"}};
  for (const auto& e : examples) {
    std::ostringstream out;
    ItemWriter w(out);
    w.WriteVarint(e.first);
    EXPECT_EQ(e.second, Hex(out.str())) << e.first;
  }
}

TEST(ItemStream, FloatAndDoubleAreLittleEndian) {
  const std::string s = Write([](ItemWriter& w) {
    w.PutFloat(0, 1.5f);
    w.PutDouble(1, -2.25);
  });
  EXPECT_EQ("FC 00 00 C0 3F", Hex(s.substr(0, 5)));
  EXPECT_EQ("FA 00 00 00 00 00 00 02 C0", Hex(s.substr(5, 9)));
  std::istringstream in(s);
  ItemReader r(in);
  EXPECT_EQ(1.5f, r.GetFloat(0, 0));
  EXPECT_EQ(-2.25, r.GetDouble(1, 0));
}

TEST(ItemStream, StringsKeepEveryByte) {
  // The length is given because the literal holds a zero byte, at which it would otherwise end. It
  // returns below as the length varint 0C.
  const std::string odd("a\0b\xff\r\n", 6);
  const std::string s = Write([&](ItemWriter& w) {
    w.PutString(0, odd);
    w.PutString(1, "");
  });
  std::istringstream in(s);
  ItemReader r(in);
  EXPECT_EQ(odd, r.GetString(0));
  EXPECT_EQ("", r.GetString(1));
  EXPECT_EQ("F8 0C", Hex(s.substr(0, 2)));
}

// Repeated text gets no second copy: its index entries share the offset of the first string item,
// even from a nested record. The ids stay separate entries in their own records.
TEST(ItemStream, AStringIsStoredOnceAcrossRecords) {
  const std::string text = "shared-text";
  const std::string s = Write([&](ItemWriter& w) {
    w.PutString(3, text);
    w.PutString(7, text);
    ItemWriter nested(w, 9);
    nested.PutString(3, text);
    nested.PutString(7, "other");
    nested.Close();
  });
  EXPECT_EQ(s.find(text), s.rfind(text));
  std::istringstream in(s);
  ItemReader top(in);
  ItemReader nested(top, 9);
  ASSERT_EQ(3, top.Count());
  ASSERT_EQ(2, nested.Count());
  EXPECT_EQ(top.Entries()[0].offset, top.Entries()[1].offset);
  EXPECT_EQ(top.Entries()[0].offset, nested.Entries()[0].offset);
  EXPECT_EQ(text, top.GetString(3));
  EXPECT_EQ(text, top.GetString(7));
  EXPECT_EQ(text, nested.GetString(3));
  EXPECT_EQ("other", nested.GetString(7));
}

TEST(ItemStream, NestedRecordIndexFollowsItsTypeCode) {
  const std::string s = Write([](ItemWriter& w) {
    w.PutInt(0, 1);
    ItemWriter nested(w, 4);
    nested.PutInt(2, 3);
    // A nested record's items go out among the parent's, and closing it writes F6 and its index.
    // The parent's entry for id 4 therefore holds offset 4, where F6 stands, not 2, where the
    // nested int begins.
    nested.Close();
    w.PutInt(5, 6);
  });
  // 0: FE 02 (id 0); 2: FE 06 (nested id 2); 4: F6 then the nested index
  // 02 04 04 (count 1, id 2, offset 2); 8: FE 0C (id 5); 10: top index.
  EXPECT_EQ("FE 02 FE 06 F6 02 04 04 FE 0C 06 00 00 08 08 0A 10", Hex(s.substr(0, 17)));
  std::istringstream in(s);
  ItemReader top(in);
  ItemReader nested(top, 4);
  EXPECT_EQ(3, nested.GetInt(2, 0));
  EXPECT_EQ(6, top.GetInt(5, 0));
  EXPECT_EQ(1, top.GetInt(0, 0));
}

TEST(ItemStream, TypedItemsRoundTrip) {
  matrix<float> m(2, 3);
  for (int i = 0; i < 6; ++i) m.data[i] = 0.5f * i;
  const std::string s = Write([&](ItemWriter& w) {
    w.PutBool(0, true);
    w.PutBool(1, false);
    w.PutRect(2, ui::Rect{-10, 20, 3000, -40000});
    w.PutMatrix(3, m);
  });
  std::istringstream in(s);
  ItemReader r(in);
  EXPECT_TRUE(r.GetBool(0, false));
  EXPECT_FALSE(r.GetBool(1, true));
  ui::Rect rect;
  ASSERT_TRUE(r.GetRect(2, rect));
  EXPECT_EQ(-10, rect.left);
  EXPECT_EQ(20, rect.top);
  EXPECT_EQ(3000, rect.right);
  EXPECT_EQ(-40000, rect.bottom);
  matrix<float> back(1, 1);
  ASSERT_TRUE(r.GetMatrix(3, back));
  ASSERT_EQ(2, back.rows);
  ASSERT_EQ(3, back.cols);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(0.5f * i, back.data[i]);
  // rows 2, columns 3, then the floats: 0.0f first.
  const std::string matrixBytes = s.substr(s.find(Bytes("04 04 06")), 7);
  EXPECT_EQ("04 04 06 00 00 00 00", Hex(matrixBytes));
}

// Zero rows with three columns is a legal size and keeps its column count, while rows without
// columns are refused, as the damaged streams below show.
TEST(ItemStream, AMatrixOfColumnsWithoutRowsReadsEmpty) {
  const std::string s = Write([](ItemWriter& w) {
    w.PutMatrix(0, 0, 3, nullptr);
    w.PutMatrix(1, 0, 0, nullptr);
  });
  std::istringstream in(s);
  ItemReader r(in);
  for (int id : {0, 1}) {
    matrix<float> m(2, 2);
    ASSERT_TRUE(r.GetMatrix(id, m));
    EXPECT_EQ(0, m.rows);
    EXPECT_EQ(id == 0 ? 3 : 0, m.cols);
  }
}

TEST(ItemStream, BoolReadsAnyNonZeroAsTrue) {
  // Type 0 with the value 2, index at 2, trailer.
  std::istringstream in(Bytes("00 04 02 00 00 04 00 00 00 00 00 00 00"));
  EXPECT_TRUE(ItemReader(in).GetBool(0, false));
}

// A missing id is no error: scalar reads hand back the caller's default, strings come back empty,
// and GetRect and GetMatrix return false with their outputs untouched.
TEST(ItemStream, AbsentIdsGiveDefaults) {
  const std::string s = Write([](ItemWriter& w) { w.PutInt(1, 5); });
  std::istringstream in(s);
  ItemReader r(in);
  EXPECT_EQ(-7, r.GetInt(2, -7));
  EXPECT_EQ(2.5f, r.GetFloat(2, 2.5f));
  EXPECT_EQ(3.5, r.GetDouble(2, 3.5));
  EXPECT_EQ("", r.GetString(2));
  EXPECT_TRUE(r.GetBool(2, true));
  int l = 1, t = 2, rr = 3, b = 4;
  EXPECT_FALSE(r.GetRect(2, l, t, rr, b));
  EXPECT_EQ(1 + 2 + 3 + 4, l + t + rr + b);
  matrix<float> m(1, 1);
  m.data[0] = 9;
  EXPECT_FALSE(r.GetMatrix(2, m));
  EXPECT_EQ(9, m.data[0]);
  EXPECT_EQ(ItemReader::kNoItem, r.TypeOf(2));
  // A nested reader on a missing id acts as an empty record, so a caller can read through it and
  // get defaults without testing first.
  const ItemReader absent(r, 2);
  EXPECT_TRUE(absent.Empty());
  EXPECT_EQ(11, absent.GetInt(0, 11));
  EXPECT_EQ(5, r.GetInt(1, 0));
}

TEST(ItemStream, WrongTypesAreATypeMismatch) {
  const std::string s = Write([](ItemWriter& w) {
    w.PutInt(0, 5);
    w.PutString(1, "x");
  });
  std::istringstream in(s);
  ItemReader r(in);
  int l, t, rr, b;
  matrix<float> m;
  const std::function<void()> reads[] = {
      [&] { r.GetFloat(0, 0); },      [&] { r.GetDouble(0, 0); },        [&] { r.GetString(0); },
      [&] { r.GetBool(0, false); },   [&] { r.GetRect(0, l, t, rr, b); }, [&] { r.GetMatrix(0, m); },
      [&] { r.GetInt(1, 0); },        [&] { ItemReader nested(r, 0); },
  };
  for (const auto& read : reads) ExpectThrowWhat<std::runtime_error>(read, "type mismatch");
  EXPECT_EQ("x", r.GetString(1));
}

// A refused put must leave both the stream and the writer's state alone. The record still closes
// with two entries afterwards, which also shows that the failed nested writer did not leave its
// parent waiting.
TEST(ItemStream, ADuplicateIdWritesNothing) {
  std::ostringstream out;
  ItemWriter w(out);
  w.PutInt(4, 1);
  w.PutString(5, "dup");
  const std::string before = out.str();
  matrix<float> m(1, 1);
  const std::function<void()> puts[] = {
      [&] { w.PutInt(4, 2); },        [&] { w.PutFloat(4, 1); },   [&] { w.PutDouble(4, 1); },
      [&] { w.PutString(4, "new"); }, [&] { w.PutString(4, "dup"); }, [&] { w.PutBool(4, true); },
      [&] { w.PutRect(4, 1, 2, 3, 4); }, [&] { w.PutMatrix(4, m); }, [&] { ItemWriter nested(w, 4); },
  };
  for (const auto& put : puts) {
    ExpectThrowWhat<std::logic_error>(put, "duplicate item id");
    EXPECT_EQ(before, out.str());
  }
  w.Close();
  std::istringstream in(out.str());
  ItemReader r(in);
  EXPECT_EQ(2, r.Count());
  EXPECT_EQ(1, r.GetInt(4, 0));
}

TEST(ItemStream, UnsortedIdsOfAnyOrderAreIndexedAscending) {
  const std::string s = Write([](ItemWriter& w) {
    w.PutInt(9, 1);
    w.PutInt(-3, 2);
    w.PutInt(4, 3);
  });
  std::istringstream in(s);
  ItemReader r(in);
  ASSERT_EQ(3, r.Count());
  EXPECT_EQ(-3, r.Entries()[0].id);
  EXPECT_EQ(4, r.Entries()[1].id);
  EXPECT_EQ(9, r.Entries()[2].id);
  EXPECT_EQ(2, r.GetInt(-3, 0));
}

// The readers share one stream and so one read position. Alternating works only if a read goes to
// its item's offset first instead of continuing where the last one stopped.
TEST(ItemStream, ReadersOfOneStreamInterleave) {
  const std::string s = Write([](ItemWriter& w) {
    for (int k = 0; k < 3; ++k) {
      ItemWriter sub(w, k);
      sub.PutInt(0, 10 * k);
      sub.PutString(1, std::string(k + 1, 'a'));
      sub.Close();
    }
  });
  std::istringstream in(s);
  ItemReader top(in);
  ItemReader a(top, 0), b(top, 2);
  EXPECT_EQ("aaa", b.GetString(1));
  EXPECT_EQ(0, a.GetInt(0, -1));
  EXPECT_EQ(20, b.GetInt(0, -1));
  EXPECT_EQ("a", a.GetString(1));
  EXPECT_EQ("aa", ItemReader(top, 1).GetString(1));
}

TEST(ItemStreamWriter, ParentWaitsForItsNestedRecord) {
  std::ostringstream out;
  ItemWriter w(out);
  ItemWriter nested(w, 1);
  EXPECT_THROW(w.PutInt(2, 0), std::logic_error);
  EXPECT_THROW(w.Close(), std::logic_error);
  EXPECT_THROW(ItemWriter(w, 3), std::logic_error);
  nested.Close();
  EXPECT_THROW(nested.PutInt(0, 0), std::logic_error);
  w.PutInt(2, 0);
  w.Close();
  EXPECT_THROW(w.Close(), std::logic_error);
}

// Leaving the block destroys nested before w, so the nested index is out before the parent closes.
// The other way round, the parent would still be waiting for its nested record.
TEST(ItemStreamWriter, DestructorClosesAnOpenRecord) {
  std::ostringstream implicitOut;
  {
    ItemWriter w(implicitOut);
    w.PutInt(1, 5);
    ItemWriter nested(w, 2);
    nested.PutBool(0, true);
  }
  const std::string explicitBytes = Write([](ItemWriter& w) {
    w.PutInt(1, 5);
    ItemWriter nested(w, 2);
    nested.PutBool(0, true);
    nested.Close();
  });
  EXPECT_EQ(explicitBytes, implicitOut.str());
}

// Accepts `room` bytes, then refuses every write.
class LimitedBuffer : public std::streambuf {
public:
  explicit LimitedBuffer(int room) : room_(room) {}

protected:
  // With no put area set, the base class passes each character here, so the limit holds to the
  // byte. Returning eof makes the ostream set badbit.
  int_type overflow(int_type c) override {
    if (room_ <= 0) return traits_type::eof();
    --room_;
    ++pos_;
    return traits_type::not_eof(c);
  }
  // Reports the number of bytes accepted, whatever move is asked for, so that tellp works; the
  // base class would answer -1.
  pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return pos_; }

private:
  int room_;
  long pos_ = 0;
};

// Six bytes take the string's type code, its length and four characters, then the stream fails.
// Both writers are still open while the exception unwinds; a destructor that tried to close and
// threw again would end the program.
TEST(ItemStreamWriter, AFailedWriteUnwindsWithoutClosing) {
  LimitedBuffer buffer(6);
  std::ostream out(&buffer);
  bool caught = false;
  try {
    ItemWriter w(out);
    ItemWriter nested(w, 0);
    nested.PutString(0, "longer than the room");
  } catch (const std::ios_base::failure&) {
    caught = true;  // neither destructor threw a second exception
  }
  EXPECT_TRUE(caught);
}

// Two bytes hold FE 02, the whole int item, so the first failure comes when the destructor writes
// the index. The error reaches the caller only because that destructor is allowed to throw, which
// by default it would not be.
TEST(ItemStreamWriter, AFailedCloseInTheDestructorThrows) {
  LimitedBuffer buffer(2);
  std::ostream out(&buffer);
  auto writeAndForget = [&] {
    ItemWriter w(out);
    w.PutInt(0, 1);
  };
  EXPECT_THROW(writeAndForget(), std::ios_base::failure);
}

// ------------------------------------------------------------ damaged input

struct Damaged {
  const char* name;
  // The bytes in the notation of Bytes; whatever the last eight are, they are taken as the
  // trailer. For the trailer past the end, 7E asks for an index at offset 63 of a nine-byte
  // stream. For the truncated trailer, the last eight bytes begin with 02, so the index is sought
  // at offset 1, where 0A claims five entries with only eight bytes left.
  const char* hex;
  const char* what;  // the message expected
};

// Every damaged stream below is tried with each exception mask: the reader
// refuses it with its own error before the stream is read past either end.
const Damaged kDamaged[] = {
    {"empty stream", "", "int too large"},
    {"shorter than a trailer", "00 00 00", "int too large"},
    {"trailer past the end", "00 7E 00 00 00 00 00 00 00", "int too large"},
    {"trailer before the start", "00 FE 00 00 00 00 00 00 00", "int too large"},
    {"trailer is no varint", "00 07 00 00 00 00 00 00 00", "int too large"},
    {"truncated trailer", "FE 0A 02 02 00 04 00 00 00 00", "int too large"},
    {"huge index count", "03 00 00 40 00 00 00 00 00 00 00 00", "int too large"},
    {"count larger than what remains", "0A 00 00 00 00 00 00 00 00", "int too large"},
    {"huge string length", "F8 03 00 00 40 02 00 00 0A 00 00 00 00 00 00 00", "int too large"},
    {"negative string length", "F8 FE 02 00 00 04 00 00 00 00 00 00 00", "int too large"},
    {"string past the end", "F8 7E 61 02 00 00 06 00 00 00 00 00 00 00", "int too large"},
    {"index entry past the end", "FE 0A 02 00 64 04 00 00 00 00 00 00 00", "int too large"},
    {"index entry before the start", "FE 0A 02 00 FE 04 00 00 00 00 00 00 00", "int too large"},
    {"huge matrix", "04 03 00 00 40 02 02 00 00 0C 00 00 00 00 00 00 00", "int too large"},
    {"matrix rows times columns too large", "04 03 00 01 00 03 00 01 00 02 00 00 12 00 00 00 00 00 00 00",
     "int too large"},
    {"negative matrix size", "04 FE 02 02 00 00 06 00 00 00 00 00 00 00", "int too large"},
    {"matrix rows without columns", "04 FB FF FF 7F 00 02 00 00 0C 00 00 00 00 00 00 00", "int too large"},
    {"one matrix row without columns", "04 02 00 02 00 00 06 00 00 00 00 00 00 00", "int too large"},
    {"varint cut by the end", "02 00 14 00 00 00 00 00 00 00 01", "int too large"},
    {"float cut by the end", "02 00 14 00 00 00 00 00 00 00 FC", "int too large"},
    {"huge nested count", "F6 03 00 00 40 02 00 00 0A 00 00 00 00 00 00 00", "int too large"},
    {"unknown type code read as int", "0E 00 02 00 00 04 00 00 00 00 00 00 00", "type mismatch"},
};

// Reads every item of a record and of its nested records by its type.
void ReadAll(const ItemReader& r, int depth = 0) {
  matrix<float> m;
  int l, t, rr, b;
  for (const ItemReader::Entry& e : r.Entries()) {
    switch (r.TypeOf(e.id)) {
      case kItemBool: r.GetBool(e.id, false); break;
      case kItemRect: r.GetRect(e.id, l, t, rr, b); break;
      case kItemMatrix: r.GetMatrix(e.id, m); break;
      case kItemFloat: r.GetFloat(e.id, 0); break;
      case kItemDouble: r.GetDouble(e.id, 0); break;
      case kItemString: r.GetString(e.id); break;
      case kItemRecord:
        // The limit keeps a record that contains itself from recursing without end; records nested
        // more than eight levels down are left unread.
        if (depth < 8) ReadAll(ItemReader(r, e.id), depth + 1);
        break;
      // Ints and unknown type codes both land here, and GetInt refuses the unknown ones with a
      // type mismatch.
      default: r.GetInt(e.id, 0);
    }
  }
}

TEST(ItemStreamDamage, DamagedStreamsThrowTheirError) {
  // With goodbit a failing stream just sets its flags; with the second mask it throws by itself.
  // Trying both shows that the reader checks ranges before it reads.
  const std::ios::iostate masks[] = {std::ios::goodbit, std::ios::failbit | std::ios::badbit};
  for (const Damaged& d : kDamaged) {
    for (std::ios::iostate mask : masks) {
      std::istringstream in(Bytes(d.hex));
      in.exceptions(mask);
      try {
        ReadAll(ItemReader(in));
        ADD_FAILURE() << d.name << ": no exception";
      } catch (const std::range_error& e) {
        EXPECT_STREQ(d.what, e.what()) << d.name;
      } catch (const std::runtime_error& e) {
        // An exception thrown by the stream itself also lands here, since std::ios_base::failure
        // derives from std::runtime_error as of C++11, and its text then fails the comparison.
        EXPECT_STREQ(d.what, e.what()) << d.name;
      } catch (const std::exception& e) {
        ADD_FAILURE() << d.name << ": " << e.what();
      }
    }
  }
}

// FE at offset 0 is the count -1. It is taken as no entries rather than an error, so lookups give
// their defaults.
TEST(ItemStreamDamage, ANegativeCountReadsAsAnEmptyIndex) {
  std::istringstream in(Bytes("FE 00 00 00 00 00 00 00 00"));
  ItemReader r(in);
  EXPECT_TRUE(r.Empty());
  EXPECT_EQ(3, r.GetInt(0, 3));
}

TEST(ItemStreamDamage, AStreamStaysUsableAfterARefusedRead) {
  // id 0: a string whose length runs past the end; id 1: the int 5.
  std::istringstream in(Bytes("F8 7E FE 0A 04 00 00 02 04 08 00 00 00 00 00 00 00"));
  ItemReader r(in);
  // The length 7E means 63 bytes, and the whole stream has 17. The error must not leave the stream
  // in a failed state, or the next read could not succeed.
  EXPECT_THROW(r.GetString(0), std::range_error);
  EXPECT_EQ(5, r.GetInt(1, 0));
}

// The nested index at offset 1 reads count 1, id 0, offset 0, which points back at F6. Opening a
// reader does not descend, so the cycle ends here; a caller that descends has to set its own
// limit, as ReadAll does.
TEST(ItemStreamDamage, ARecordNestedInItselfIsReadOneLevelAtATime) {
  // id 0 at offset 0 is a nested record whose only entry is itself.
  std::istringstream in(Bytes("F6 02 00 00 02 00 00 08 00 00 00 00 00 00 00"));
  ItemReader top(in);
  ItemReader once(top, 0);
  ItemReader twice(once, 0);
  EXPECT_EQ(1, twice.Count());
}

}  // namespace
