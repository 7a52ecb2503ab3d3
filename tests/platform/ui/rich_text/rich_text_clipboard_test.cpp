// The rich-text buffer and the clipboard: what copy offers, how paste and
// drop choose a format through the container, object insertion on paste,
// and undo of a paste.
#include <gtest/gtest.h>

#include "platform/ole/clipboard.h"
#include "platform/ui/rich_text/rich_text.h"
#include "platform/ui/rich_text/text_format.h"
#include "tests/platform/ole/persistent_fake.h"
#include "tests/platform/ui/rich_text/fake_objects.h"

namespace {

using ole_test::PersistentFake;
using ui_test::RecordingCallback;

// The tests copy from a buffer and paste or drop back into the same one, with a recording callback
// as its container. The clipboard is shared by the whole process, so the fixture empties it before
// and after each test. ClipboardFormats lists what a copy offered in the order offered, and the
// callback's lists show which questions the buffer asked on the way back in. Tests with persistent
// objects also keep a class registration alive, because pasting creates the object anew from its
// saved data.
class RichTextClipboardTest : public ::testing::Test {
 protected:
  RichTextClipboardTest() : callback(ole::MakeObject<RecordingCallback>()) {
    ole::SetClipboard(nullptr);
    text.SetCallback(callback.Get());
  }
  ~RichTextClipboardTest() override { ole::SetClipboard(nullptr); }

  std::vector<ole::ClipFormat> ClipboardFormats() {
    ole::ComPtr<ole::IDataObject> data;
    ole::GetClipboard(data.Put());
    ole::ComPtr<ole::IEnumFormats> formats;
    data->EnumFormats(formats.Put());
    std::vector<ole::ClipFormat> out;
    // Next hands out one format per call, and any result but S_OK ends the list.
    for (ole::ClipFormat f; formats->Next(&f) == ole::S_OK;) out.push_back(f);
    return out;
  }

  // Registered under the same names as the buffer's formats, so the numbers can be compared with
  // what it offers.
  const ole::ClipFormat rtf = ole::RegisterClipboardFormat("Rich Text Format");
  const ole::ClipFormat embedded = ole::RegisterClipboardFormat("Embedded Object");
  ui::RichText text;
  ole::ComPtr<RecordingCallback> callback;
};

TEST_F(RichTextClipboardTest, PasteKeepsFormatsAndIsUndoneAsOneChange) {
  text.SetText("bold plain");
  ui::CharFormat bold;
  bold.mask = ui::CFM_BOLD;
  bold.effects = ui::CFE_BOLD;
  text.SetSel(0, 4);
  text.SetSelectionFormat(bold);
  // The selection "ld pl" straddles the end of the bold part: two bold characters, then three
  // plain ones.
  text.SetSel(2, 7);
  ASSERT_TRUE(text.Copy());
  EXPECT_EQ(ClipboardFormats(), (std::vector<ole::ClipFormat>{rtf, ole::CF_TEXT}));

  text.SetSel(10, 10);
  ASSERT_TRUE(text.Paste());
  EXPECT_EQ(text.GetText(), "bold plainld pl");
  // The pasted text starts at 10, so 10 is the bold 'l' and 13 the plain 'p'.
  EXPECT_TRUE(text.GetCharFormatAt(10).effects & ui::CFE_BOLD);
  EXPECT_FALSE(text.GetCharFormatAt(13).effects & ui::CFE_BOLD);
  ASSERT_EQ(callback->acceptQueries.size(), 1u);
  EXPECT_EQ(callback->acceptQueries[0].operation, ui::DataOperation::kPaste);
  EXPECT_TRUE(callback->acceptQueries[0].really);
  EXPECT_TRUE(callback->insertQueries.empty());  // no object in the data

  // Pasting over a selection, then undoing it.
  text.SetSel(0, 4);
  ASSERT_TRUE(text.Paste());
  EXPECT_EQ(text.GetText(), "ld pl plainld pl");
  // One Undo takes back both halves of the paste, the removal of "bold" and the insertion of "ld
  // pl", and brings back the bold format.
  ASSERT_TRUE(text.Undo());
  EXPECT_EQ(text.GetText(), "bold plainld pl");
  EXPECT_TRUE(text.GetCharFormatAt(0).effects & ui::CFE_BOLD);
  EXPECT_TRUE(text.GetCharFormatAt(3).effects & ui::CFE_BOLD);
}

TEST_F(RichTextClipboardTest, ContainerChoosesTheFormatOrRefuses) {
  text.SetText("abc");
  text.SetSel(0, 3);
  text.Copy();
  text.SetSel(3, 3);
  callback->chosenFormat = ole::CF_TEXT;
  ASSERT_TRUE(text.Paste());
  EXPECT_EQ(text.GetText(), "abcabc");
  callback->refuseData = true;
  EXPECT_FALSE(text.CanPaste());
  // Read before the next Paste, which asks again and would put its own entry at the back.
  EXPECT_FALSE(callback->acceptQueries.back().really);  // only a question
  EXPECT_FALSE(text.Paste());
  EXPECT_EQ(text.GetText(), "abcabc");

  // Data in none of the buffer's formats is refused.
  callback->refuseData = false;
  // With CF_TEXT still chosen, the container would name a format itself, and the buffer's own
  // search would not be what is tested.
  callback->chosenFormat = 0;
  auto pictures = ole::MakeObject<ole::MemoryDataObject>();
  pictures->SetData(ole::CF_BITMAP, "bits");
  pictures->SetData(0xC123, "other");
  ole::SetClipboard(pictures.Get());
  EXPECT_FALSE(text.CanPaste());
  EXPECT_FALSE(text.Paste());
  EXPECT_FALSE(text.Drop(pictures.Get(), 0));
  EXPECT_EQ(text.GetText(), "abcabc");
}

TEST_F(RichTextClipboardTest, CopiedObjectPastesAndDropsAsNewObjectsAfterTheInsertQuery) {
  ole_test::PersistentClassRegistration registration;
  text.SetText("ab");
  auto original = ole::MakeObject<PersistentFake>(5);
  ui::RichTextObject record;
  record.clsid = ole_test::kPersistentClass;
  record.object = original;
  text.SetSel(1, 1);
  ASSERT_TRUE(text.InsertObject(record, true));
  EXPECT_EQ(callback->insertQueries, std::vector<int>{1});
  // The object stands alone at 1 in "a b". Selecting exactly that one position is what makes copy
  // offer the embedded format, ahead of the others.
  text.SetSel(1, 2);
  ASSERT_TRUE(text.Copy());
  EXPECT_EQ(ClipboardFormats(), (std::vector<ole::ClipFormat>{embedded, rtf, ole::CF_TEXT}));

  text.SetSel(3, 3);
  ASSERT_TRUE(text.Paste());
  EXPECT_EQ(callback->insertQueries, (std::vector<int>{1, 3}));
  EXPECT_EQ(callback->lastClass, ole_test::kPersistentClass);
  ASSERT_EQ(text.GetObjectCount(), 2);
  const ui::RichTextObject* copy = text.ObjectAt(3);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->object.Get(), static_cast<ole::IOleObject*>(original.Get()));
  // The pasted object is a different one that carries the value 5, so it was rebuilt from saved
  // data and not shared with the original.
  EXPECT_EQ(static_cast<PersistentFake*>(copy->object.Get())->value, 5);
  EXPECT_TRUE(copy->storage);

  ole::ComPtr<ole::IDataObject> data;
  ole::GetClipboard(data.Put());
  ASSERT_TRUE(text.Drop(data.Get(), 0));
  EXPECT_EQ(callback->insertQueries, (std::vector<int>{1, 3, 0}));
  EXPECT_EQ(callback->acceptQueries.back().operation, ui::DataOperation::kDrop);
  EXPECT_EQ(text.GetObjectCount(), 3);
  // The objects now stand at 0, 2 and 4, each shown as a blank in the plain text.
  EXPECT_EQ(text.GetText(), " a b ");

  // A refused insertion leaves the text as it was.
  callback->refuseInsert = true;
  text.SetSel(0, 0);
  // The data is a single object, so refusing it leaves nothing to paste and the whole paste fails.
  EXPECT_FALSE(text.Paste());
  EXPECT_EQ(text.GetObjectCount(), 3);
}

TEST_F(RichTextClipboardTest, MixedSelectionPastesItsObjectsThroughTheInsertQuery) {
  ole_test::PersistentClassRegistration registration;
  text.SetText("a b");
  ui::RichTextObject record;
  record.object = ole::MakeObject<PersistentFake>(12);
  text.SetSel(1, 2);
  text.InsertObject(record, false);
  text.SetSel(0, 3);
  ASSERT_TRUE(text.Copy());
  // With text around the object the embedded format is not offered; the object travels inside the
  // RTF.
  EXPECT_EQ(ClipboardFormats(), (std::vector<ole::ClipFormat>{rtf, ole::CF_TEXT}));
  text.SetSel(3, 3);
  ASSERT_TRUE(text.Paste());
  EXPECT_EQ(text.GetText(), "a ba b");
  // The paste begins at 3 and the object is the second character of "a b", so the query names
  // position 4.
  EXPECT_EQ(callback->insertQueries, std::vector<int>{4});
  ASSERT_NE(text.ObjectAt(4), nullptr);
  EXPECT_EQ(static_cast<PersistentFake*>(text.ObjectAt(4)->object.Get())->value, 12);
  // A refused object leaves its blank as text.
  callback->refuseInsert = true;
  text.SetSel(0, 0);
  ASSERT_TRUE(text.Paste());
  EXPECT_EQ(text.GetText(), "a ba ba b");
  // The two accepted objects moved from 1 and 4 to 4 and 7. The refused one would have stood at 1,
  // where only its blank remains.
  EXPECT_EQ(text.GetObjectCount(), 2);
  EXPECT_EQ(text.ObjectAt(1), nullptr);
}

TEST_F(RichTextClipboardTest, CutRemovesWithTheDeleteNoticeAndReadOnlyRefuses) {
  text.SetText("xyz");
  auto object = ole::MakeObject<ui_test::FakeObject>(9);
  text.SetSel(1, 1);
  text.InsertObject(ui_test::ObjectRecord(object), false);
  // With the object in place the text is "x yz", so 0 to 3 takes 'x', the object and 'y'.
  text.SetSel(0, 3);
  ASSERT_TRUE(text.Cut());
  EXPECT_EQ(text.GetText(), "z");
  EXPECT_EQ(callback->deleted, std::vector<int>{9});
  // The object does not save itself, so it travels as a blank.
  EXPECT_EQ(ClipboardFormats(), (std::vector<ole::ClipFormat>{rtf, ole::CF_TEXT}));
  text.SetReadOnly(true);
  text.SetSel(0, 1);
  EXPECT_FALSE(text.Cut());
  // The clipboard still holds the data from the cut, so it is the read-only state that refuses the
  // paste.
  EXPECT_FALSE(text.Paste());
  EXPECT_FALSE(text.CanPaste());
  EXPECT_EQ(text.GetText(), "z");
  EXPECT_TRUE(text.Copy());  // copying changes nothing
}

}  // namespace
