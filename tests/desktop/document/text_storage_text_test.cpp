// The storage's text operations: translation of read texts with the map of
// objects and runs, the model text with its position map, the reaction
// write-back, and moving objects.
#include "desktop/document/file/text_storage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/desktop/model_file_fixture.h"

namespace {

chemrxn::rxn Reaction(int number, const char* left, const char* right, float kf = 1, float kr = 1) {
  return fixture::ToRxn({number, left, right, kf, kr});
}

// The positions of the objects, and the reaction numbers (0 for other
// objects), in position order.
std::vector<int> Positions(const TWStorage& s) {
  // The map's key is the position, so walking it gives ascending order without a sort, and the
  // result lines up with that of Numbers.
  std::vector<int> out;
  for (const auto& entry : s.objects) out.push_back(entry.first);
  return out;
}

std::vector<int> Numbers(const TWStorage& s) {
  std::vector<int> out;
  for (const auto& entry : s.objects) {
    auto* r = dynamic_cast<const TWStorage::ChemRxn*>(entry.second.get());
    out.push_back(r ? r->number : 0);
  }
  return out;
}

std::vector<int> RunLengths(const TWStorage& s) {
  std::vector<int> out;
  for (const auto& run : s.runs) out.push_back(run.length);
  return out;
}

// Returns "no error" when f comes back normally, so a missing exception shows up as a failed
// comparison.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

// ---- translation ----

TEST(TextStorageTranslate, EveryLineEndBecomesCrLfAndObjectsAndRunsFollow) {
  // A lone CR and a lone LF each gain a character and the CR LF pair gains none, so 8 characters
  // become 10. The object on "c" passes two insertions, 4 to 6, and so does the one on "d", 7 to
  // 9.
  TWStorage s;
  s.text = std::string("a\rb\nc\r\nd");
  s.objects.emplace(4, new TWStorage::OleObj("c"));
  s.objects.emplace(7, new TWStorage::OleObj("d"));
  FontSpec plain, bold;
  bold.bold = true;
  s.AddRun(plain, 2);  // a CR
  s.AddRun(bold, 5);   // b LF c CR LF
  s.AddRun(plain, 1);  // d
  s.Translate(false);
  EXPECT_EQ(s.text, "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(Positions(s), std::vector<int>({6, 9}));
  // An added character counts towards the run that holds its line end: the run of 2 grows to 3 and
  // the run of 5 to 6. The sum stays equal to the length of the text, 10.
  EXPECT_EQ(RunLengths(s), std::vector<int>({3, 6, 1}));
  EXPECT_EQ(s.runs[1].style->first.bold, true);
}

// The inputs with a byte such as \xB2 are joined from two literals because a hex escape takes in
// every hex digit that follows, so a "1" written straight after it would become part of the
// escape.
TEST(TextStorageTranslate, TableOfTexts) {
  struct Case {
    std::string in;
    bool mac;
    std::string out;
    int object;  // position of an object after the special bytes, or -1
    int movedTo;
  } cases[] = {
      {std::string("x\xB2") + "1 ", true, "x<=1 ", 3, 4},
      {std::string("x\xB2") + "1 ", false, std::string("x\xB2") + "1 ", 3, 3},
      {"\nab", false, "\r\nab", 2, 3},
      {"\r\n\r\n", false, "\r\n\r\n", -1, 0},
      {"\n\r", false, "\r\n\r\n", -1, 0},
      {std::string("\xAD\xB3\xC9\xD2\xD3\xD4\xD5") + " ", true, "<>>=..\"\"'' ", 7, 10},
      {"", true, "", -1, 0},
  };
  for (const Case& c : cases) {
    TWStorage s;
    s.text = c.in;
    if (c.object >= 0) s.objects.emplace(c.object, new TWStorage::OleObj("o"));
    // The flag turns on the replacement of the special bytes; line ends are translated either way.
    // In the row of seven such bytes three grow into two characters, which moves the object from 7
    // to 10.
    s.Translate(c.mac);
    EXPECT_EQ(s.text, c.out) << c.in;
    // An object position of -1 marks a row without an object, whose movedTo is not looked at.
    if (c.object >= 0) {
      EXPECT_EQ(Positions(s), std::vector<int>({c.movedTo})) << c.in;
    }
  }
}

// ---- model text ----

TEST(TextStorageModelText, ReactionsBecomeTheirEquationsAndErrorsMapToThePlaceholder) {
  // The space at position 7 stands for the reaction; "y" is at 10.
  TWStorage s;
  s.text = "x = 1\r\n \r\ny = x\r\n";
  s.objects.emplace(7, new TWStorage::ChemRxn(Reaction(1, "2A + B", "C", 0.5f, 0.1f)));
  s.inits = {{"A", 1}, {"B", 2}, {"C", 0}};
  std::unique_ptr<chemrxn::generator> gen(chemrxn::generator::create());
  // The expected text comes from a set filled by the storage itself, so the test does not depend
  // on the generator's wording beyond the one INIT line it checks.
  s.AddReactions(*gen);
  const std::string generated = gen->generate(1);
  EXPECT_NE(generated.find("INIT B = 2\n"), std::string::npos);

  OffsetMap map;
  std::string model;
  s.ModelText(model, &map);
  EXPECT_EQ(model, "x = 1\r\n" + generated + "\r\ny = x\r\n");
  const int length = static_cast<int>(generated.size());
  // The map leads from the model text back to the storage's text. One character was replaced by
  // length characters, so everything after it lies length - 1 further on and has to be shifted by
  // 1 - length.
  EXPECT_EQ(map.ranges().rbegin()->second.shift, 1 - length);
  EXPECT_EQ(map.map(3, false), 3);
  const int after = 7 + length;  // the CR after the generated text
  EXPECT_EQ(map.map(after, false), 8);
  EXPECT_EQ(map.map(after + 2, false), 10);
  // An error span inside the generated text selects exactly the placeholder.
  EXPECT_EQ(map.map(7 + 20, false), 7);
  // The second argument marks the end of a span: a start inside the generated text maps to 7, the
  // placeholder, and an end to 8, just after it.
  EXPECT_EQ(map.map(7 + 30, true), 8);

  std::string without;
  s.ModelText(without, nullptr);
  // The map is optional, and leaving it out does not change the text.
  EXPECT_EQ(without, model);
}

TEST(TextStorageModelText, AReactionAtTheStartAndOtherObjectsKeepingTheirPlaceholder) {
  TWStorage s;
  // What is replaced depends on the object at a position and not on the character there: \x01 at 0
  // gives way to the equations, while the "@" at 9 stays because its object is no reaction.
  s.text = "\x01\r\nz = 2*@\r\n";
  s.objects.emplace(0, new TWStorage::ChemRxn(Reaction(2, "A", "B")));
  s.objects.emplace(9, new TWStorage::OleObj("opaque"));
  std::unique_ptr<chemrxn::generator> gen(chemrxn::generator::create());
  gen->add(Reaction(2, "A", "B"));
  const std::string generated = gen->generate(2);
  const int length = static_cast<int>(generated.size());

  OffsetMap map;
  std::string model;
  s.ModelText(model, &map);
  EXPECT_EQ(model, generated + "\r\nz = 2*@\r\n");
  EXPECT_EQ(map.map(0, false), 0);
  EXPECT_EQ(map.map(5, false), 0);
  EXPECT_EQ(map.map(length - 1, true), 1);
  // The "@" stands at length + 8 in the model, as the generated text took the place of one
  // character, and maps back to 9.
  EXPECT_EQ(map.map(length + 8, false), 9);  // the other object's placeholder
}

TEST(TextStorageModelText, ShiftsAddUpOverSeveralReactions) {
  TWStorage s;
  s.text = "a\r\n \r\nb\r\n \r\nc";
  s.objects.emplace(3, new TWStorage::ChemRxn(Reaction(1, "A", "B")));
  s.objects.emplace(9, new TWStorage::ChemRxn(Reaction(2, "B", "C")));
  std::unique_ptr<chemrxn::generator> gen(chemrxn::generator::create());
  s.AddReactions(*gen);
  const std::string first = gen->generate(1), second = gen->generate(2);
  OffsetMap map;
  std::string model;
  s.ModelText(model, &map);
  EXPECT_EQ(model, "a\r\n" + first + "\r\nb\r\n" + second + "\r\nc");
  // The final "c" is at 12 in the storage's text. Both replacements lie before it, so its shift is
  // (1 - first) + (1 - second), taking the two lengths.
  const int c = static_cast<int>(model.size()) - 1;
  EXPECT_EQ(map.map(c, false), 12);
  const int secondStart = static_cast<int>(model.find(second));
  // Inside the second text the start of a span must give that reaction's own placeholder at 9, not
  // the first one at 3, and the end gives 10.
  EXPECT_EQ(map.map(secondStart + 3, false), 9);
  EXPECT_EQ(map.map(secondStart + 3, true), 10);
}

// ---- the reaction write-back ----

struct ApplyCase {
  const char* name;
  std::string text;
  std::vector<std::pair<int, int>> reactions;  // position, number
  std::vector<int> kept;                       // numbers the dialog hands back
  std::string after;
  // The positions and numbers expected afterwards, paired by index.
  std::vector<int> positions;
  std::vector<int> numbers;
};

TEST(TextStorageApplyReactions, RemovesReplacesAndInsertsOnLinesOfTheirOwn) {
  // A removed placeholder takes the line end right after it along, if there is one; a line end
  // before it stays. A new one brings its own CR LF, except in "\r\nx", where the line end already
  // there serves. In "a\r\n \r\nb" removal leaves "a\r\nb", and number 5 goes in at 3, where the
  // removed one stood.
  const ApplyCase cases[] = {
      {"only reaction removed with its line end", " \r\nx = 1\r\n", {{0, 1}}, {}, "x = 1\r\n", {}, {}},
      {"removed with the line end after it", "a \r\n", {{1, 1}}, {}, "a", {}, {}},
      {"removed alone without a line end", "a b", {{1, 1}}, {}, "ab", {}, {}},
      {"removed alone at the end", "a\r\n ", {{3, 1}}, {}, "a\r\n", {}, {}},
      {"added to a text without reactions", "x = 1\r\n", {}, {1}, " \r\nx = 1\r\n", {0}, {1}},
      {"added before a line end at the start", "\r\nx", {}, {1}, " \r\nx", {0}, {1}},
      {"added to an empty text", "", {}, {1}, " \r\n", {0}, {1}},
      {"added after the next lower number", " \r\ny\r\n", {{0, 1}}, {1, 2}, " \r\n \r\ny\r\n", {0, 3}, {1, 2}},
      {"added after a reaction without a line end", "a  b", {{1, 1}}, {1, 2}, "a  \r\n b", {1, 2}, {1, 2}},
      {"added where the last removed one was", "a\r\n \r\nb", {{3, 1}}, {5}, "a\r\n \r\nb", {3}, {5}},
      {"kept in place", "x\r\n \r\n \r\n", {{3, 1}, {6, 3}}, {1, 3}, "x\r\n \r\n \r\n", {3, 6}, {1, 3}},
  };
  for (const ApplyCase& c : cases) {
    TWStorage s;
    s.text = c.text;
    std::unique_ptr<chemrxn::generator> gen(chemrxn::generator::create());
    for (auto [position, number] : c.reactions)
      s.objects.emplace(position, new TWStorage::ChemRxn(Reaction(number, "A", "B")));
    // The set holds what should remain: numbers missing from it are removed from the text, and
    // numbers the text lacks are inserted.
    for (int number : c.kept) gen->add(Reaction(number, "A", "B"));
    s.ApplyReactions(*gen);
    EXPECT_EQ(s.text, c.after) << c.name;
    EXPECT_EQ(Positions(s), c.positions) << c.name;
    EXPECT_EQ(Numbers(s), c.numbers) << c.name;
  }
}

TEST(TextStorageApplyReactions, OtherObjectsMoveChangedReactionsAreReplacedAndInitsAreTheSets) {
  TWStorage s;
  // The placeholders are at 0, 7 and 10. Removing the last with its line end cuts three characters
  // from the end, and inserting reaction 3 at position 3 adds three, which moves the "@" from 7 to
  // 10.
  s.text = " \r\nq = @\r\n \r\n";
  s.objects.emplace(0, new TWStorage::ChemRxn(Reaction(1, "A", "B", 1, 1)));
  s.objects.emplace(7, new TWStorage::OleObj("picture"));
  s.objects.emplace(10, new TWStorage::ChemRxn(Reaction(2, "B", "C")));
  s.inits = {{"Stale", 9}};
  std::unique_ptr<chemrxn::generator> gen(chemrxn::generator::create());
  gen->add(Reaction(1, "A", "B", 4, 1));
  gen->add(Reaction(3, "A", "D"));
  // Names are matched without regard to case: the value given for "a" ends up under "A", as the
  // reactions spell it.
  gen->setInit("a", 0.5f);
  s.ApplyReactions(*gen);
  // Reaction 2 and its line end go; 3 follows 1 on a line of its own.
  EXPECT_EQ(s.text, " \r\n \r\nq = @\r\n");
  EXPECT_EQ(Positions(s), std::vector<int>({0, 3, 10}));
  EXPECT_EQ(Numbers(s), std::vector<int>({1, 3, 0}));
  auto* first = dynamic_cast<const TWStorage::ChemRxn*>(s.objects.at(0).get());
  // Reaction 1 keeps its place in the text while its content is taken from the set, so kf goes
  // from 1 to 4.
  EXPECT_EQ(first->kf, 4.0f);
  ASSERT_EQ(s.inits.size(), 3u);  // A, B, D in the set's order
  EXPECT_EQ(s.inits[0].name, "A");
  EXPECT_EQ(s.inits[0].value, 0.5f);
  EXPECT_EQ(s.inits[2].name, "D");

  // The storage fills a set back with the same reactions and values.
  std::unique_ptr<chemrxn::generator> again(chemrxn::generator::create());
  s.AddReactions(*again);
  EXPECT_TRUE(again->exists(3));
  EXPECT_EQ(again->getInit("A"), 0.5f);
  // Three values are added to the three already there. ApplyReactions, in contrast, replaced the
  // old list, which is why "Stale" was gone above.
  s.TakeInits(*again);  // appends
  EXPECT_EQ(s.inits.size(), 6u);
}

// ---- moving objects ----

TEST(TextStorageShiftObjects, MovesObjectsFromAPositionOnAndDetectsDisorder) {
  TWStorage s;
  s.text = "0123456789";
  s.objects.emplace(2, new TWStorage::OleObj("a"));
  s.objects.emplace(5, new TWStorage::OleObj("b"));
  s.objects.emplace(8, new TWStorage::OleObj("c"));
  // Objects at or after the given position move, so 5 and 8 become 3 and 6 while 2 stays.
  s.ShiftObjects(5, -2);
  EXPECT_EQ(Positions(s), std::vector<int>({2, 3, 6}));
  s.ShiftObjects(0, 1);
  EXPECT_EQ(Positions(s), std::vector<int>({3, 4, 7}));
  // Moving 4 to 3 would put two objects on one position. The conflict is found before anything is
  // changed, so the map is intact after the exception.
  EXPECT_EQ(Message([&] { s.ShiftObjects(4, -1); }), "TWStorage map has been corrupted!");
  EXPECT_EQ(Positions(s), std::vector<int>({3, 4, 7}));  // unchanged
}

}  // namespace
