// The fixture writer's files, read back item by item with the plain reader:
// each item where the files' tables put it, with its type.
#include "tests/support/desktop/model_file_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "desktop/document/file/font_spec.h"
#include "desktop/document/file/item_stream.h"
#include "tests/support/platform/scratch_folder.h"

namespace {

// The offsets of ids in r, in the order given.
std::vector<int> Offsets(const ItemReader& r, std::initializer_list<int> ids) {
  std::vector<int> offsets;
  for (int id : ids) {
    auto it = std::find_if(r.Entries().begin(), r.Entries().end(),
                           [id](const ItemReader::Entry& e) { return e.id == id; });
    // An id the record lacks gives -1, which is no possible offset and which Ascending treats as a
    // failure.
    offsets.push_back(it == r.Entries().end() ? -1 : it->offset);
  }
  return offsets;
}

// True when no id is missing and the items stand in the stream in the order asked for. The search
// for -1 is separate because a -1 in front would pass as sorted.
bool Ascending(const std::vector<int>& offsets) {
  return std::find(offsets.begin(), offsets.end(), -1) == offsets.end() &&
         std::is_sorted(offsets.begin(), offsets.end());
}

std::vector<int> Ids(const ItemReader& r) {
  std::vector<int> ids;
  for (const auto& e : r.Entries()) ids.push_back(e.id);
  return ids;
}

// Entries come sorted by id, so Ids shows which items exist, and the offsets show the order they
// were written in: font record 1 first, item 0 only eighth. Id 17 is absent because equations
// without objects are written as item 0.
TEST(ModelFileFixture, TopLevelItemsFollowTheWritingOrder) {
  fixture::ModelFile m;
  m.equations.text = "x = 1\r\n";
  m.equationFont.face = "Courier";
  m.equationsRect = {1, 2, 3, 4};
  m.settings = "@ not parsed here";
  const std::string bytes = fixture::ModelFileBytes(m);
  ASSERT_EQ(fixture::kModelMagic, bytes.substr(0, 13));
  EXPECT_EQ(std::string("\x01QuorvelModel"), fixture::kModelMagic);

  std::istringstream in(bytes);
  const ItemReader top(in);
  EXPECT_EQ(std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23}),
            Ids(top));
  EXPECT_TRUE(Ascending(Offsets(top, {1, 2, 3, 4, 10, 5, 6, 0, 13, 12, 11, 7, 8, 16, 15, 14, 22, 23, 9, 18, 19,
                                      20, 21})));
  // A nested record's own entry points at its type code, which follows its items. The first byte
  // after the magic therefore belongs to item 0 inside record 1.
  EXPECT_EQ(13, Offsets(ItemReader(top, 1), {0})[0]);  // the first item follows the magic
  EXPECT_EQ("x = 1\r\n", top.GetString(0));
  EXPECT_TRUE(top.GetBool(3, false));
  EXPECT_TRUE(top.GetBool(21, false));
  int l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(top.GetRect(5, l, t, r, b));
  EXPECT_EQ(1 + 2 + 3 + 4, l + t + r + b);
  EXPECT_EQ("@ not parsed here", top.GetString(9));
  // The document's own reader takes the fixture's font record.
  FontSpec font;
  ASSERT_TRUE(ReadFontSpec(top, 1, font));
  EXPECT_EQ("Courier", font.face);
}

TEST(ModelFileFixture, OmittedAndExtraItems) {
  fixture::ModelFile m;
  m.omit = {1, 3, 4, 18};
  // The callback gets the top-level writer while it is still open, so it can add ids the fixture
  // itself does not write.
  m.extra = [](ItemWriter& w) { w.PutInt(30, 7); };
  std::istringstream in(fixture::ModelFileBytes(m));
  const ItemReader top(in);
  for (int id : {1, 3, 4, 18}) EXPECT_EQ(ItemReader::kNoItem, top.TypeOf(id)) << id;
  EXPECT_EQ(7, top.GetInt(30, 0));
}

TEST(ModelFileFixture, WritesTheSameBytesToAFile) {
  platform_test::ScratchFolder dir;
  fixture::ModelFile m;
  m.equations.text = "y = 2\r\n";
  fixture::WriteModelFile(dir.file("a.qvl"), m);
  EXPECT_EQ(fixture::ModelFileBytes(m), platform_test::ReadWholeFile(dir.file("a.qvl")));
  // The folder no/such does not exist, so the file cannot be created, and the writer must say so.
  EXPECT_THROW(fixture::WriteModelFile(dir.file("no/such/b.qvl"), m), std::runtime_error);
}

// Objects move the equation text into record 17, where item 0 is the text, 1 the objects and 2 the
// initial values; the top level then has no item 0. The reaction's position 3 is the lone space
// after a, carriage return and line feed.
TEST(ModelFileFixture, EquationsWithObjectsAreRecordSeventeen) {
  fixture::ModelFile m;
  m.equations.text = "a\r\n \r\n";
  m.equations.objects.push_back(fixture::Object::Rxn(3, {1, "2 A", "B", 0.5f, 2}));
  m.equations.inits.push_back({"A", 1.5f});
  std::istringstream in(fixture::ModelFileBytes(m));
  const ItemReader top(in);
  EXPECT_EQ(ItemReader::kNoItem, top.TypeOf(0));
  const ItemReader text(top, 17);
  EXPECT_EQ("a\r\n \r\n", text.GetString(0));
  EXPECT_EQ(std::vector<int>({0, 1, 2}), Ids(text));
  // The record in between is a temporary that is gone after this statement, so a nested reader
  // must not depend on its parent object staying alive.
  const ItemReader object(ItemReader(text, 1), 0);
  EXPECT_EQ(3, object.GetInt(0, -1));
  EXPECT_EQ("", object.GetString(2));
  const ItemReader rxn(object, 3);
  EXPECT_EQ(1, rxn.GetInt(0, 0));
  EXPECT_EQ("2 A", rxn.GetString(1));
  EXPECT_EQ("B", rxn.GetString(2));
  EXPECT_EQ(0.5f, rxn.GetFloat(3, 0));
  EXPECT_EQ(2.0f, rxn.GetFloat(4, 0));
  const ItemReader init(ItemReader(text, 2), 0);
  EXPECT_EQ("A", init.GetString(0));
  EXPECT_EQ(1.5f, init.GetFloat(1, 0));
}

// Runs pair a length with a style number: 5 characters in style 1 and 6 in style 0 cover the 11 of
// Hello world. The object sits at position 5, the space. Objects are written last although their
// id, 1, is lower than those of runs and styles.
TEST(ModelFileFixture, TextRecordsHoldRunsStylesAndObjectsInOrder) {
  fixture::Text notes;
  notes.text = "Hello world";
  notes.styles = {{"Arial", 200}, {"Times", 240, true}};
  notes.runs = {{5, 1}, {6, 0}};
  notes.objects.push_back(fixture::Object::Ole(5, std::string("\0ole", 4)));
  std::ostringstream out;
  ItemWriter w(out);
  fixture::WriteTextRecord(w, 2, notes);
  w.Close();
  std::istringstream in(out.str());
  const ItemReader text(ItemReader(in), 2);
  EXPECT_TRUE(Ascending(Offsets(text, {0, 3, 4, 1})));
  const ItemReader run1(ItemReader(text, 3), 1);
  EXPECT_EQ(6, run1.GetInt(0, 0));
  EXPECT_EQ(0, run1.GetInt(1, -1));
  FontSpec style;
  ASSERT_TRUE(ReadFontSpec(ItemReader(text, 4), 1, style));
  EXPECT_EQ("Times", style.face);
  EXPECT_TRUE(style.bold);
  const ItemReader object(ItemReader(text, 1), 0);
  EXPECT_EQ(5, object.GetInt(0, 0));
  EXPECT_EQ(std::string("\0ole", 4), object.GetString(2));

  // A text alone is the single item 0.
  std::ostringstream plainOut;
  ItemWriter plain(plainOut);
  fixture::WriteTextRecord(plain, 0, {"just text", {}, {}, {}, {}});
  plain.Close();
  std::istringstream plainIn(plainOut.str());
  EXPECT_EQ(std::vector<int>({0}), Ids(ItemReader(ItemReader(plainIn), 0)));
}

// Three pairs become a matrix of 3 rows and 2 columns, so values(2, 1) is the second number of the
// last pair, 6. Item 2 is true for the table, and a dataset with just a name has no matrix item.
TEST(ModelFileFixture, DatasetsAreSubRecordsWithTheirMatrix) {
  fixture::ModelFile m;
  m.datasets = {fixture::Dataset::Vector("#v", {{1, 2}, {3, 4}, {5, 6}}),
                fixture::Dataset::Table("#t", 1, 2, {7, 8}), fixture::Dataset::NameOnly("#n")};
  std::istringstream in(fixture::ModelFileBytes(m));
  const ItemReader sets(ItemReader(in), 14);
  ASSERT_EQ(3, sets.Count());
  const ItemReader v(sets, 0), t(sets, 1), n(sets, 2);
  matrix<float> values;
  ASSERT_TRUE(v.GetMatrix(1, values));
  EXPECT_EQ(3, values.rows);
  EXPECT_EQ(2, values.cols);
  EXPECT_EQ(6.0f, values(2, 1));
  EXPECT_FALSE(v.GetBool(2, false));
  ASSERT_TRUE(t.GetMatrix(1, values));
  EXPECT_EQ(8.0f, values(0, 1));
  EXPECT_TRUE(t.GetBool(2, false));
  EXPECT_EQ("#n", n.GetString(0));
  EXPECT_EQ(ItemReader::kNoItem, n.TypeOf(1));
  EXPECT_THROW(fixture::Dataset::Table("#bad", 2, 2, {1}), std::invalid_argument);
}

// A settings text, opened past nothing: its offsets count the 0x40 byte.
struct SettingsFile {
  explicit SettingsFile(const fixture::Settings& s) : text(fixture::SettingsText(s)), in(text), top(in) {}
  // The order of these members matters: the stream is made from the text and the reader from the
  // stream, and members are initialised in the order they are declared.
  std::string text;
  std::istringstream in;
  ItemReader top;
};

TEST(SettingsTextFixture, MinimalTextHoldsTheAlwaysWrittenItems) {
  // The braces are needed: with parentheses this line would declare a function instead of an
  // object.
  SettingsFile f{fixture::Settings()};
  EXPECT_EQ('\x40', f.text[0]);
  EXPECT_EQ(std::vector<int>({1, 3, 5, 16}), Ids(f.top));
  EXPECT_TRUE(Ascending(Offsets(f.top, {1, 16, 3, 5})));
  EXPECT_TRUE(ItemReader(f.top, 1).Empty());
  EXPECT_TRUE(ItemReader(f.top, 5).Empty());
}

TEST(SettingsTextFixture, ItemsFollowTheSettingsTable) {
  fixture::Settings s;
  s.method = "RK4";
  s.parameters = {{"a", 1.5}, {"b", -2}};
  s.sliders = {{"a", 0, 10, 1, false, true}, {"b", 1, 100, 10, true, true}};
  s.oldSliders = {{"c", 1, 2, 0.5}};
  s.batchKind = 2;
  s.series = {{"", 0, 4}, {"a", 1, 5, 1, 32, true}};
  s.curveFit = fixture::CurveFit{{{"a", 0, 1, 0.2, 0.8}}, {}, false, "x", "#d", 0.01};
  s.optimisation = fixture::Optimisation{{}, "x^2", 0.002};
  s.boundaryValue = fixture::BoundaryValue{{{"x", 1, 10}}, {{"a", 0, 5}}, 0.003};
  s.sensitivity = std::vector<std::string>{"a", "b"};
  SettingsFile f(s);
  const ItemReader& top = f.top;
  EXPECT_EQ(std::vector<int>({1, 2, 3, 4, 5, 6, 7, 9, 10, 12, 13, 14, 15, 16, 17, 19, 21, 22}), Ids(top));
  EXPECT_TRUE(Ascending(Offsets(top, {12, 1, 16, 3, 5, 6, 19, 7, 17, 9, 21, 22, 13, 14, 15, 10})));
  EXPECT_EQ("RK4", top.GetString(12));
  // Names and values alternate in one flat record: parameter n has its name at 2n and its value at
  // 2n + 1, so b, at n = 1, is read from 2 and 3.
  const ItemReader params(top, 1);
  EXPECT_EQ("b", params.GetString(2));
  EXPECT_EQ(-2.0, params.GetDouble(3, 0));
  const ItemReader linear(ItemReader(top, 16), 0), logarithmic(ItemReader(top, 16), 1);
  EXPECT_EQ(ItemReader::kNoItem, linear.TypeOf(5));
  EXPECT_TRUE(logarithmic.GetBool(5, false));
  EXPECT_EQ(0.5, ItemReader(top, 2).GetDouble(3, 0));
  EXPECT_EQ(1, top.GetInt(4, -1));
  const ItemReader noParameter(ItemReader(top, 5), 0), series(ItemReader(top, 5), 1);
  // A series without a parameter name is written with item 2 alone.
  EXPECT_EQ(std::vector<int>({2}), Ids(noParameter));
  EXPECT_EQ(32.0, series.GetDouble(4, 0));
  const ItemReader fitRange(ItemReader(top, 6), 0);
  EXPECT_EQ(0.8, fitRange.GetDouble(2, 0));
  EXPECT_EQ("#d", top.GetString(17));
  const ItemReader bvRange(ItemReader(top, 14), 0);
  // This range leaves out item 1 yet keeps its 5 at item 4: an absent item does not move the later
  // ones up.
  EXPECT_EQ(ItemReader::kNoItem, bvRange.TypeOf(1));
  EXPECT_EQ(5.0, bvRange.GetDouble(4, 0));
  EXPECT_EQ(10.0, ItemReader(ItemReader(top, 13), 0).GetDouble(2, 0));
  EXPECT_EQ("b", ItemReader(top, 10).GetString(1));
}

// Absent parts leave gaps in the ids: the placed window has no item 1, as it plots no parameter,
// and the plain one has no 0 and no 5. The pages, item 4, are written for both and are an empty
// record when there are none.
TEST(SettingsTextFixture, GraphWindowsCarryTheirPagesAndCurrentPage) {
  fixture::Settings s;
  fixture::GraphWindow placed;
  placed.rect = fixture::Rect{1, 2, 3, 4};
  placed.locked = true;
  placed.pages = {[](ItemWriter& w) { w.PutInt(9, 1); }, [](ItemWriter& w) { w.PutInt(9, 2); }};
  placed.currentPage = 1;
  fixture::GraphWindow plain;
  plain.paramPlot = "k";
  s.graphWindows = {placed, plain};
  SettingsFile f(s);
  const ItemReader windows(f.top, 11);
  ASSERT_EQ(2, windows.Count());
  const ItemReader first(windows, 0), second(windows, 1);
  EXPECT_EQ(std::vector<int>({0, 2, 3, 4, 5}), Ids(first));
  EXPECT_TRUE(Ascending(Offsets(first, {0, 2, 3, 4, 5})));
  EXPECT_TRUE(first.GetBool(2, false));
  EXPECT_EQ(1, first.GetInt(5, 0));
  // Page 1 is the second callback, which wrote 2. The pages are separate records, so both can use
  // id 9.
  EXPECT_EQ(2, ItemReader(ItemReader(first, 4), 1).GetInt(9, 0));
  EXPECT_EQ(std::vector<int>({1, 2, 3, 4}), Ids(second));
  EXPECT_EQ("k", second.GetString(1));
  EXPECT_TRUE(ItemReader(second, 4).Empty());
}

}  // namespace
