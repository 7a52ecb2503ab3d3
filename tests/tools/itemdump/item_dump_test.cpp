// The record-tree printer: its marks for shared, repeated and unknown items,
// settings texts inside strings, and every damaged variant of a model file.
#include "tools/itemdump/item_dump.h"

#include <gtest/gtest.h>

#include <sstream>

#include "desktop/document/file/item_stream.h"
#include "tests/support/desktop/model_file_fixture.h"

namespace {

std::string Dump(const std::string& bytes) {
  std::ostringstream out;
  DumpItemStream(bytes, out);
  return out.str();
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST(ItemDump, SharedStringsAreMarkedNotRepeated) {
  std::ostringstream out;
  ItemWriter w(out);
  w.PutString(1, "same");
  w.PutString(2, "same");
  w.PutFloat(3, 1.5f);
  w.PutDouble(4, 0.1);
  w.Close();
  EXPECT_EQ(
      "record: 4 items\n"
      "  1 string @0 \"same\"\n"
      "  2 string @0 (shared)\n"
      "  3 float @6 1.5\n"
      "  4 double @11 0.1\n",
      Dump(out.str()));
}

TEST(ItemDump, ARecordNestedInItselfPrintsOnce) {
  // id 0 at offset 0 is a record whose only entry points at itself.
  const std::string bytes = Bytes({0xF6, 0x02, 0x00, 0x00, 0x02, 0x00, 0x00, 0x08, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(
      "record: 1 item\n"
      "  0 record @0: 1 item\n"
      "    0 record @0 (shared)\n",
      Dump(bytes));
}

TEST(ItemDump, RepeatedIdsAndUnknownTypesAreNamed) {
  // id 3 twice (an int at 0, a float at 2), id 4 of type 7 at 7.
  const std::string bytes = Bytes({0xFE, 0x0A, 0xFC, 0, 0, 0xC0, 0x3F, 0x0E, 0x06, 0x06, 0x00, 0x06, 0x04, 0x08,
                                   0x0E, 0x10, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(
      "record: 3 items\n"
      "  3 int @0 5\n"
      "  3 @2 (duplicate id)\n"
      "  4 type 7 @7\n",
      Dump(bytes));
}

TEST(ItemDump, SettingsTextsInsideStringsAreTrees) {
  fixture::Settings s;
  s.method = "Euler";
  fixture::ModelFile m;
  m.settings = fixture::SettingsText(s);
  m.equations.text = "@ only text";
  const std::string tree = Dump(fixture::ModelFileBytes(m));
  EXPECT_EQ(0u, tree.find("model file\nrecord: 23 items\n"));
  EXPECT_NE(std::string::npos, tree.find(" 0 string @62 \"@ only text\" (not a settings text: int too large)\n")) << tree;
  EXPECT_NE(std::string::npos, tree.find(" settings text\n    record: 5 items\n"));
  EXPECT_NE(std::string::npos, tree.find("      12 string @1 \"Euler\"\n"));
}

std::string DamageOf(const std::string& bytes) {
  try {
    Dump(bytes);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no damage found";
}

// Damage is named with the reader's words, where the reader stood and what
// it was reading: the item, or for a file cut short the top-level index.
TEST(ItemDump, DamageNamesItsPlace) {
  std::ostringstream out;
  ItemWriter w(out);
  w.PutInt(1, 7);
  w.PutString(2, "abc");
  w.Close();
  std::string bytes = out.str();
  ASSERT_EQ(bytes[3], 6);  // the string's length 3 as a varint, after its type at 2
  bytes[3] = 0x7E;         // 63, past the end
  EXPECT_EQ(DamageOf(bytes), "int too large at offset 4, reading item 2 @2");

  fixture::ModelFile m;
  m.equations.text = "x' = -x\r\n";
  const std::string file = fixture::ModelFileBytes(m);
  const std::string cut = DamageOf(file.substr(0, file.size() - 12));
  EXPECT_EQ(cut.find("int too large at offset "), 0u) << cut;
  EXPECT_NE(cut.find(", reading the top-level index that the trailer (the last 8 bytes) points at: the file is cut "
                     "short or damaged"),
            std::string::npos)
      << cut;
}

// Every byte of a model file replaced by a few values, and every prefix of
// it: each either prints or throws, in bounded output, never crashes.
TEST(ItemDump, EveryDamagedVariantIsRefusedOrPrinted) {
  fixture::ModelFile m;
  m.equations.text = "x' = -x\r\n";
  m.notes.text = "n";
  m.notes.styles.push_back({"Arial", 200});
  m.notes.runs = {{1, 0}};
  m.notes.objects.push_back(fixture::Object::Rxn(0, {1, "A", "B"}));
  m.datasets.push_back(fixture::Dataset::Vector("#d", {{0, 1}}));
  fixture::Settings s;
  s.sliders.push_back({"k", 0, 1, 0.1});
  m.settings = fixture::SettingsText(s);
  const std::string good = fixture::ModelFileBytes(m);
  int refused = 0, printed = 0;
  auto attempt = [&](const std::string& bytes) {
    try {
      const std::string tree = Dump(bytes);
      EXPECT_LT(tree.size(), 64 * good.size());
      ++printed;
    } catch (const std::exception&) {
      ++refused;
    }
  };
  for (size_t i = 0; i < good.size(); ++i) {
    for (int value : {0x00, 0xFF, 0x07, 0x7E, 0xF6, good[i] ^ 0x01}) {
      std::string bytes = good;
      bytes[i] = static_cast<char>(value);
      attempt(bytes);
    }
  }
  for (size_t n = 0; n < good.size(); ++n) attempt(good.substr(0, n));
  EXPECT_GT(refused, 0);
  EXPECT_GT(printed, 0);
}

}  // namespace
