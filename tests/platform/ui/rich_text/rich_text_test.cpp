// The rich-text buffer: positions, formats and their masks, find, undo, the
// text limit, object notices and plain streaming.
#include "platform/ui/rich_text/rich_text.h"

#include <gtest/gtest.h>

#include "platform/ui/rich_text/text_format.h"
#include "tests/platform/ui/rich_text/fake_objects.h"

using ui::RichText;
using ui_test::FakeObject;
using ui_test::ObjectRecord;
using ui_test::RecordingCallback;

namespace {

// The tests drive one buffer through its public calls and watch it from two sides: Events counts
// the notices it sends, and the recording callback lists object removals and insert queries.
// Positions count a line end as two characters and an object as one, and most expected numbers
// below follow from that. InsertAt puts in an object without the query and returns the test's own
// reference, which lets later steps follow that object's identity and reference count. Counts and
// lists run on through a test, so each check includes the earlier steps.
class Events : public ui::RichTextEvents {
 public:
  void OnChange() override { ++changes; }
  void OnSelectionChange(int, int) override { ++selectionChanges; }
  void OnTextLimit() override { ++limits; }
  int changes = 0, selectionChanges = 0, limits = 0;
};

class RichTextTest : public ::testing::Test {
 protected:
  RichTextTest() : callback(ole::MakeObject<RecordingCallback>()) {
    text.SetCallback(callback.Get());
    text.SetEvents(&events);
  }
  ole::ComPtr<FakeObject> InsertAt(int position, int id) {
    auto object = ole::MakeObject<FakeObject>(id);
    text.SetSel(position, position);
    // EXPECT and not ASSERT, because gtest's ASSERT macros can only be used in functions returning
    // void.
    EXPECT_TRUE(text.InsertObject(ObjectRecord(object), false));
    return object;
  }
  ui::CharFormat Bold() {
    ui::CharFormat f;
    // The mask names the attributes that count, so applying this format leaves face, size and
    // colour alone.
    f.mask = ui::CFM_BOLD;
    f.effects = ui::CFE_BOLD;
    return f;
  }

  RichText text;
  Events events;
  ole::ComPtr<RecordingCallback> callback;
};

TEST_F(RichTextTest, SetTextMakesEveryLineEndCrLfCountingTwoAndAnObjectOne) {
  // In "\n\r\r\n" only the last two characters form a pair, so it holds three line ends and comes
  // out six characters long.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\rb", "a\r\nb"}, {"a\nb", "a\r\nb"}, {"a\r\nb", "a\r\nb"},
      {"\n\r\r\n", "\r\n\r\n\r\n"}, {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd"},
  };
  for (const Case& c : cases) {
    text.SetText(c.in);
    EXPECT_EQ(text.GetText(), c.out) << c.in;
    EXPECT_EQ(text.GetTextLength(), static_cast<int>(std::string(c.out).size()));
  }
  text.SetText("a\rb\nc\r\nd");
  // Four letters and three line ends of two characters make 10.
  ASSERT_EQ(text.GetTextLength(), 10);
  InsertAt(10, 1);
  EXPECT_EQ(text.GetTextLength(), 11);
  EXPECT_EQ(text.GetText(), "a\r\nb\r\nc\r\nd ");
  ASSERT_NE(text.ObjectAt(10), nullptr);
  // A selection end inside a line end is widened over the whole pair.
  text.SetSel(2, 2);
  // Position 2 lies between '\r' and '\n'. The insertion point moves to 3, so "x" lands after the
  // pair and the line end stays whole.
  text.ReplaceSel("x");
  EXPECT_EQ(text.GetText(), "a\r\nxb\r\nc\r\nd ");
  text.SetSel(1, 2);
  EXPECT_EQ(text.SelStart(), 1);
  EXPECT_EQ(text.SelEnd(), 3);
}

TEST_F(RichTextTest, MixedSelectionReportsOnlyUniformAttributesInItsMask) {
  text.SetText("abcdef");
  text.SetSel(0, 2);
  text.SetSelectionFormat(Bold());
  ui::CharFormat face;
  face.mask = ui::CFM_FACE | ui::CFM_SIZE;
  ui::SetFaceName(face, "Courier");
  face.height = 240;
  text.SetSel(1, 3);
  text.SetSelectionFormat(face);

  text.SetSel(0, 4);
  ui::CharFormat mixed = text.GetSelectionFormat();
  // Bold covers a and b, the face and size b and c, so none of the three is the same over "abcd"
  // and all drop out of the mask.
  EXPECT_EQ(mixed.mask & (ui::CFM_BOLD | ui::CFM_FACE | ui::CFM_SIZE), 0u);
  EXPECT_EQ(mixed.mask, ui::kFullCharMask & ~(ui::CFM_BOLD | ui::CFM_FACE | ui::CFM_SIZE));
  EXPECT_TRUE(mixed.effects & ui::CFE_BOLD);  // values of the first character

  text.SetSel(1, 2);
  ui::CharFormat one = text.GetSelectionFormat();
  EXPECT_EQ(one.mask, ui::kFullCharMask);
  EXPECT_EQ(ui::FaceName(one), "Courier");
  EXPECT_EQ(one.height, 240);

  // An empty selection answers the insertion-point format, and new text
  // takes it.
  text.SetSel(6, 6);
  // Nothing is selected, so this changes no existing character; it sets the format for what is
  // inserted next.
  text.SetSelectionFormat(Bold());
  EXPECT_TRUE(text.GetSelectionFormat().effects & ui::CFE_BOLD);
  EXPECT_EQ(text.GetSelectionFormat().mask, ui::kFullCharMask);
  text.ReplaceSel("g");
  EXPECT_TRUE(text.GetCharFormatAt(6).effects & ui::CFE_BOLD);
  EXPECT_FALSE(text.GetCharFormatAt(5).effects & ui::CFE_BOLD);
}

TEST_F(RichTextTest, FindHonoursWholeWordAndMatchCase) {
  text.SetText("Rate rate_1 pirate RATE rate");
  // The candidates stand at 0, 5, 14 (inside "pirate"), 19 and 24. An underscore counts as part of
  // a word, so the whole-word search from 1 passes over "rate_1" at 5 and "pirate" and finds 19.
  struct Case {
    int start;
    const char* what;
    uint32_t flags;
    int found;
  } cases[] = {
      {0, "rate", 0, 0},
      {1, "rate", 0, 5},
      {0, "rate", ui::kFindMatchCase, 5},
      {0, "rate", ui::kFindWholeWord, 0},
      {1, "rate", ui::kFindWholeWord, 19},
      {0, "rate", ui::kFindWholeWord | ui::kFindMatchCase, 24},
      {0, "RATE", ui::kFindWholeWord | ui::kFindMatchCase, 19},
      {0, "rate_1", ui::kFindWholeWord, 5},
      {0, "missing", 0, -1},
      {0, "", 0, -1},
      {25, "rate", 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text.FindText(c.start, -1, c.what, c.flags), c.found) << c.what << " " << c.flags;
  EXPECT_EQ(text.FindText(0, 4, "rate", 0), 0);
  // The match covers 5 to 9 and just fits, as the end position is exclusive.
  EXPECT_EQ(text.FindText(1, 9, "rate", 0), 5);
  // The whole-word test looks at the character behind the match even when it lies outside the
  // range: the '_' at 9 rules out 5.
  EXPECT_EQ(text.FindText(1, 9, "rate", ui::kFindWholeWord), -1);
}

TEST_F(RichTextTest, UndoRestoresTextFormatsAndObjectsAndCanBeUndone) {
  text.SetText("abcdef");
  EXPECT_FALSE(text.CanUndo());
  text.SetSel(1, 3);
  text.SetSelectionFormat(Bold());
  auto object = InsertAt(4, 7);
  // The text is "abcd ef" here, so the replacement removes the bold letters and the object at 4 in
  // one edit.
  text.SetSel(0, 5);
  text.ReplaceSel("XY");
  ASSERT_EQ(text.GetText(), "XYef");
  EXPECT_EQ(callback->deleted, std::vector<int>{7});
  ASSERT_TRUE(text.Undo());
  EXPECT_EQ(text.GetText(), "abcd ef");
  EXPECT_TRUE(text.GetCharFormatAt(1).effects & ui::CFE_BOLD);
  EXPECT_FALSE(text.GetCharFormatAt(3).effects & ui::CFE_BOLD);
  ASSERT_NE(text.ObjectAt(4), nullptr);
  // Undo puts back the same object, not a copy.
  EXPECT_EQ(text.ObjectAt(4)->object.Get(), object.Get());
  // Undo of the undo removes the object again, with its notice.
  ASSERT_TRUE(text.Undo());
  EXPECT_EQ(text.GetText(), "XYef");
  // The object leaves the buffer a second time, so the container is told a second time.
  EXPECT_EQ(callback->deleted, (std::vector<int>{7, 7}));
  EXPECT_EQ(text.GetObjectCount(), 0);
}

TEST_F(RichTextTest, EditPastTheLimitIsCutToFitAndNotifies) {
  text.SetTextLimit(10);
  text.SetText("12345678");
  EXPECT_EQ(events.limits, 0);
  text.SetSel(8, 8);
  text.ReplaceSel("abcdef");
  // Eight characters leave room for two, so only "ab" of the six goes in.
  EXPECT_EQ(text.GetText(), "12345678ab");
  EXPECT_EQ(events.limits, 1);
  // A cut never leaves half a line end.
  text.SetSel(8, 10);
  // Removing "ab" frees two places, while the new text is four long once its line end is a pair.
  // Cutting at two would leave "x" and a lone '\r', so only "x" is kept.
  text.ReplaceSel("x\ny");
  EXPECT_EQ(text.GetText(), "12345678x");
  EXPECT_EQ(events.limits, 2);
  text.SetText("this text is longer than ten");
  EXPECT_EQ(text.GetText(), "this text ");
  EXPECT_EQ(events.limits, 3);
}

TEST_F(RichTextTest, DeleteNoticeForEveryRemovedObject) {
  text.SetText("abcdef");
  InsertAt(1, 1);
  InsertAt(3, 2);
  InsertAt(5, 3);
  // The objects stand at 1, 3 and 5, each insertion having pushed the rest along by one.
  ASSERT_EQ(text.GetText(), "a b c def");
  text.SetSel(0, 2);
  text.Clear();  // delete
  EXPECT_EQ(callback->deleted, std::vector<int>{1});
  // After the first removal the text is "b c def", so the same range now holds object 2.
  text.SetSel(0, 2);
  text.ReplaceSel("z");  // replace
  EXPECT_EQ(callback->deleted, (std::vector<int>{1, 2}));
  InsertAt(0, 4);
  ASSERT_TRUE(text.Undo());  // undo of the insertion
  EXPECT_EQ(callback->deleted, (std::vector<int>{1, 2, 4}));
  text.SetText("new");  // text set
  // Object 3 is the only one left when the text is set.
  EXPECT_EQ(callback->deleted, (std::vector<int>{1, 2, 4, 3}));
  EXPECT_EQ(text.GetObjectCount(), 0);
}

TEST_F(RichTextTest, InsertQueryRunsOnlyWhenAsked) {
  text.SetText("ab");
  InsertAt(1, 1);
  EXPECT_TRUE(callback->insertQueries.empty());
  auto object = ole::MakeObject<FakeObject>(2);
  text.SetSel(0, 0);
  ASSERT_TRUE(text.InsertObject(ObjectRecord(object), true));
  EXPECT_EQ(callback->insertQueries, std::vector<int>{0});
  EXPECT_EQ(callback->lastClass, ui_test::kFakeClass);
  // Undo and redo move objects without asking.
  text.Undo();
  // The second Undo takes back the first, so the object is in the buffer again while the query
  // count stays at one.
  text.Undo();
  EXPECT_EQ(callback->insertQueries.size(), 1u);
  callback->refuseInsert = true;
  auto refused = ole::MakeObject<FakeObject>(3);
  EXPECT_FALSE(text.InsertObject(ObjectRecord(refused), true));
  EXPECT_EQ(text.GetText(), " a b");
  // Only the test's reference is left, so a refused insertion keeps nothing of the object.
  EXPECT_EQ(refused->Count(), 1u);
}

TEST_F(RichTextTest, ObjectsHoldAReferenceWhileInTheBuffer) {
  text.SetText("ab");
  auto object = InsertAt(1, 1);
  // One reference is the test's, the other the buffer's.
  EXPECT_EQ(object->Count(), 2u);
  // An end of -1 selects to the end of the text.
  text.SetSel(0, -1);
  text.Clear();
  // The undo record keeps the removed object.
  EXPECT_EQ(object->Count(), 2u);
  text.EmptyUndoBuffer();
  EXPECT_EQ(object->Count(), 1u);
}

TEST_F(RichTextTest, PlainStreamsShowObjectsAsBlanksAndNormaliseLineEnds) {
  ASSERT_TRUE(text.StreamIn(std::string("x\ry\nz"), ui::StreamFormat::kText));
  EXPECT_EQ(text.GetText(), "x\r\ny\r\nz");
  InsertAt(1, 1);
  EXPECT_EQ(text.StreamOut(ui::StreamFormat::kText), "x \r\ny\r\nz");
  text.SetSel(1, 4);
  // The flag limits the output to the selection, here the object's blank and the line end behind
  // it.
  EXPECT_EQ(text.StreamOut(ui::StreamFormat::kText, true), " \r\n");
  // Chunked reading hands out what the reader gives.
  std::string big(10000, 'q');
  size_t given = 0;
  ASSERT_TRUE(text.StreamIn(
      [&](char* buffer, int size) {
        // The reader gives at most the size asked for, and 0 once everything is handed out, which
        // ends the stream.
        int n = static_cast<int>(std::min<size_t>(size, big.size() - given));
        std::copy(big.begin() + given, big.begin() + given + n, buffer);
        given += n;
        return n;
      },
      ui::StreamFormat::kText));
  EXPECT_EQ(text.GetText(), big);
}

TEST_F(RichTextTest, NotificationsFollowTheEventMask) {
  text.SetText("abc");
  EXPECT_EQ(events.changes, 0);
  text.SetEventMask(ui::kNotifyChange | ui::kNotifySelectionChange);
  text.SetSel(1, 2);
  EXPECT_EQ(events.selectionChanges, 1);
  text.ReplaceSel("x");
  EXPECT_EQ(events.changes, 1);
  // The new mask replaces the old one and does not add to it, so change notices stop.
  text.SetEventMask(ui::kNotifySelectionChange);
  text.ReplaceSel("y");
  EXPECT_EQ(events.changes, 1);
}

TEST_F(RichTextTest, ReadOnlyRefusesUserEdits) {
  text.SetText("abc");
  text.SetSel(0, 1);
  // This edit gives Undo something to take back, so its failure below comes from the read-only
  // state.
  text.ReplaceSel("z");
  text.SetReadOnly(true);
  text.SetSel(0, 2);
  text.Clear();
  EXPECT_FALSE(text.Undo());
  EXPECT_EQ(text.GetText(), "zbc");
}

}  // namespace
