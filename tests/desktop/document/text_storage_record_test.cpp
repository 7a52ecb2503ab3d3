// The text-with-objects record: what is written for what content, agreement
// with the fixture writer byte for byte, damaged records, the objects'
// memory storages, and the export's tagged text.
#include "desktop/document/file/text_storage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/document/editor/chem_rxn_interface.h"
#include "desktop/document/file/item_stream.h"
#include "platform/ole/class_registry.h"
#include "platform/ole/data_object.h"
#include "platform/ole/memory_storage.h"
#include "platform/ole/ole_persist.h"
#include "tests/support/desktop/model_file_fixture.h"

namespace {

chemrxn::rxn Reaction(int number, const char* left, const char* right, float kf, float kr) {
  return fixture::ToRxn({number, left, right, kf, kr});
}

// The id the tests nest the storage's record under.
constexpr int kRecord = 17;

// Nests the fixture's record under the same top level and id as StorageBytes does, so the two
// strings can be compared byte for byte, framing included.
std::string FixtureBytes(const fixture::Text& text) {
  std::ostringstream out;
  ItemWriter top(out);
  fixture::WriteTextRecord(top, kRecord, text);
  top.Close();
  return out.str();
}

std::string StorageBytes(const TWStorage& storage) {
  std::ostringstream out;
  ItemWriter top(out);
  // The nested writer is closed before the one around it, and both before the stream's string is
  // taken.
  ItemWriter record(top, kRecord);
  storage.Save(record);
  record.Close();
  top.Close();
  return out.str();
}

// The stream and its readers end with this call while the tests go on using the storage, so
// whatever Load keeps has to be held by the storage itself.
TWStorage LoadBytes(const std::string& bytes) {
  std::istringstream in(bytes);
  const ItemReader top(in);
  TWStorage storage;
  storage.Load(ItemReader(top, kRecord));
  return storage;
}

// The message of the std::runtime_error that loading bytes throws.
std::string LoadError(const std::string& bytes) {
  // Only std::runtime_error is turned into text; an exception of another type leaves this function
  // and fails the test. A load that succeeds gives "no error", which lets a test assert success
  // through the same call.
  try {
    LoadBytes(bytes);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no error";
}

// Gives the ids in the order Entries() returns them, which need not be the order of the bytes; a
// test that wants the written order sorts by offset.
std::vector<int> RecordIds(const std::string& bytes) {
  std::istringstream in(bytes);
  const ItemReader top(in);
  const ItemReader record(top, kRecord);
  std::vector<int> ids;
  for (const auto& e : record.Entries()) ids.push_back(e.id);
  return ids;
}

// Colour, pitch and character set are the same for every font made here, so two fonts differ only
// in face, size and weight.
fixture::Font Font(const char* face, int size, bool bold = false) {
  fixture::Font f;
  f.face = face;
  f.size = size;
  f.bold = bold;
  f.colour = 0x112233;
  f.pitchAndFamily = 49;
  f.charset = 0;
  return f;
}

// The bytes of a foreign compound file.
std::string ForeignBytes() {
  // Both parts are built with explicit lengths because the second holds a zero byte: 7 + 1 + 4 =
  // 12 characters. Taken as a plain C string it would stop after "drawing". The result is 20
  // bytes.
  return std::string(reinterpret_cast<const char*>(ole::kCompoundFileSignature), 8) + std::string("drawing\0data", 12);
}

// Null means either that nothing stands at the position or that the object there is of another
// kind; OleAt answers in the same way.
const TWStorage::ChemRxn* ReactionAt(const TWStorage& s, int position) {
  auto it = s.objects.find(position);
  return it == s.objects.end() ? nullptr : dynamic_cast<const TWStorage::ChemRxn*>(it->second.get());
}

const TWStorage::OleObj* OleAt(const TWStorage& s, int position) {
  auto it = s.objects.find(position);
  return it == s.objects.end() ? nullptr : dynamic_cast<const TWStorage::OleObj*>(it->second.get());
}

TEST(TextStorageRecord, ABareTextIsTheSingleItemZero) {
  TWStorage storage;
  storage.text = "x = 1\r\n";
  const std::string bytes = StorageBytes(storage);
  // Content that is absent leaves no empty item behind: without runs, styles, objects or initial
  // values the record holds the text alone.
  EXPECT_EQ(RecordIds(bytes), std::vector<int>({0}));
  fixture::Text text;
  text.text = storage.text;
  EXPECT_EQ(bytes, FixtureBytes(text));
  EXPECT_EQ(LoadBytes(bytes).text, "x = 1\r\n");
}

// Runs with their styles, a reaction, an opaque object and initial values.
fixture::Text FullText() {
  // The text has 14 characters and the run lengths 6 + 3 + 2 + 3 cover them exactly. Positions 5
  // and 8, where the objects stand, are the two spaces that precede a line end.
  fixture::Text t;
  t.text = "Notes \r\n \r\nend";
  t.runs = {{6, 0}, {3, 1}, {2, 0}, {3, 1}};
  t.styles = {Font("Times", 240), Font("Arial", 200, true)};
  t.objects = {fixture::Object::Ole(5, ForeignBytes()), fixture::Object::Rxn(8, {3, "2A+B", "C", 0.5f, 0.25f})};
  t.inits = {{"A", 1.5f}, {"B", 2}, {"C", 0}};
  return t;
}

TEST(TextStorageRecord, LoadAndSaveAgreeWithTheFixtureWriter) {
  const std::string bytes = FixtureBytes(FullText());
  const TWStorage storage = LoadBytes(bytes);
  EXPECT_EQ(storage.text, "Notes \r\n \r\nend");
  ASSERT_EQ(storage.runs.size(), 4u);
  EXPECT_EQ(storage.styles.size(), 2u);
  EXPECT_EQ(storage.runs[1].style->first.face, "Arial");
  EXPECT_EQ(storage.runs[1].style->second, 1);
  // Runs refer to an entry of the styles map instead of holding a font. Two runs that name the
  // same style must reach the same entry, so the references themselves are compared.
  EXPECT_EQ(storage.runs[3].style, storage.runs[1].style);
  EXPECT_EQ(storage.runs[2].length, 2);
  const TWStorage::ChemRxn* reaction = ReactionAt(storage, 8);
  ASSERT_TRUE(reaction);
  EXPECT_EQ(reaction->number, 3);
  EXPECT_EQ(reaction->left->str(), "2A+B");
  EXPECT_EQ(reaction->kr, 0.25f);
  ASSERT_TRUE(OleAt(storage, 5));
  EXPECT_EQ(OleAt(storage, 5)->data, ForeignBytes());
  ASSERT_EQ(storage.inits.size(), 3u);
  EXPECT_EQ(storage.inits[0].value, 1.5f);

  // Equal bytes after a load and a save show that nothing was lost or renumbered: both styles are
  // named by runs, so their indexes 0 and 1 stay.
  EXPECT_EQ(StorageBytes(storage), bytes);
  // The written order: text, runs, styles, objects, initial values.
  std::istringstream in(bytes);
  // Sorting the entries by offset recovers the order in which the items were laid down: 0 is the
  // text, 3 the runs, 4 the styles, 1 the objects and 2 the initial values.
  const ItemReader top(in);
  const ItemReader record(top, kRecord);
  std::vector<int> byOffset;
  auto entries = record.Entries();
  std::sort(entries.begin(), entries.end(), [](auto a, auto b) { return a.offset < b.offset; });
  for (const auto& e : entries) byOffset.push_back(e.id);
  EXPECT_EQ(byOffset, std::vector<int>({0, 3, 4, 1, 2}));
}

TEST(TextStorageRecord, StylesAreReadOnceForTheRunsThatNameThem) {
  fixture::Text t;
  t.text = "abcdefghij";
  t.runs = {{2, 0}, {3, 0}, {5, 2}};
  t.styles = {Font("Times", 240), Font("Arial", 200), Font("Courier", 180)};
  const TWStorage storage = LoadBytes(FixtureBytes(t));
  // The entries keep the indexes they had in the record, here 0 and 2, so the number of entries
  // can be smaller than the highest index plus one.
  ASSERT_EQ(storage.styles.size(), 2u);  // style 1 is named by no run
  EXPECT_EQ(storage.runs[0].style, storage.runs[1].style);
  EXPECT_EQ(storage.runs[2].style->second, 2);
  EXPECT_EQ(storage.runs[2].style->first.face, "Courier");

  // Runs 0, 0, 1 over two equal fonts: the second keeps the first's entry.
  t.runs = {{2, 0}, {3, 0}, {5, 1}};
  // Face names are compared without regard to case, so "TIMES" at the same size is the same font
  // as "Times" and gets no entry of its own.
  t.styles = {Font("Times", 240), Font("TIMES", 240)};
  const TWStorage equal = LoadBytes(FixtureBytes(t));
  ASSERT_EQ(equal.styles.size(), 1u);
  EXPECT_EQ(equal.runs[2].style, equal.runs[0].style);
}

// What the reader accepts saves to a record it accepts again, with the same
// text, runs and fonts: the styles that loading leaves sparse (one named by
// no run, or two equal fonts where a run names the higher index first) are
// written numbered 0, 1, 2... in their order.
TEST(TextStorageRecord, SparseStylesSaveToARecordThatReadsBack) {
  struct Case {
    const char* what;
    std::vector<fixture::Run> runs;
    std::vector<fixture::Font> styles;
  };
  // In the first case entries 0 and 2 are saved as 0 and 1. In the second, run 0 reads style 1
  // first, and style 0 then joins that entry. In the third, the lone entry 3 is saved as 0.
  // Written with their old indexes, such records would name styles beyond the number stored.
  const std::vector<Case> cases = {
      {"a style no run names", {{2, 0}, {3, 2}, {5, 0}}, {Font("Times", 240), Font("Arial", 200), Font("Courier", 180)}},
      {"equal fonts, the higher index first", {{4, 1}, {6, 0}}, {Font("Times", 240), Font("TIMES", 240)}},
      {"only the last style named", {{10, 3}}, {Font("A", 1), Font("B", 2), Font("C", 3), Font("D", 4)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixture::Text t;
    t.text = "abcdefghij";
    t.runs = c.runs;
    t.styles = c.styles;
    const TWStorage first = LoadBytes(FixtureBytes(t));
    const std::string saved = StorageBytes(first);
    // Checked first so that a refused record is reported with its message and its case, instead of
    // as an exception out of the next load.
    ASSERT_EQ(LoadError(saved), "no error");
    const TWStorage again = LoadBytes(saved);
    ASSERT_EQ(again.runs.size(), first.runs.size());
    for (size_t k = 0; k < first.runs.size(); ++k) {
      EXPECT_EQ(again.runs[k].length, first.runs[k].length);
      // Fonts are compared and indexes are not, since saving may renumber a style.
      EXPECT_EQ(again.runs[k].style->first, first.runs[k].style->first);
    }
    EXPECT_EQ(again.styles.size(), first.styles.size());
    // One save is enough to close the gaps: a second round trip finds the styles already numbered
    // from 0 and changes no byte.
    EXPECT_EQ(StorageBytes(again), saved);
  }
}

TEST(TextStorageRecord, DamagedRecordsAreRefusedWithTheirMessage) {
  fixture::Text t;
  t.text = "abc";
  t.runs = {{1, 0}, {2, 2}};
  t.styles = {Font("Times", 240), Font("Arial", 200)};
  EXPECT_EQ(LoadError(FixtureBytes(t)), "invalid style index");  // index = number of styles
  // A negative index is refused by the same check as one past the end.
  t.runs = {{1, 0}, {2, -1}};
  EXPECT_EQ(LoadError(FixtureBytes(t)), "invalid style index");

  // Style 1 stored as an empty record, and style 1 missing beside style 5.
  for (int missingId : {1, 5}) {
    std::ostringstream out;
    ItemWriter top(out);
    ItemWriter record(top, kRecord);
    record.PutString(0, "abc");
    fixture::SubRecords(record, 3, std::vector<int>{0, 1}, [](ItemWriter& run, int style) {
      // In a run's record item 0 is the length and item 1 the style index.
      run.PutInt(0, 1);
      run.PutInt(1, style);
    });
    ItemWriter styles(record, 4);
    fixture::WriteFontRecord(styles, 0, Font("Times", 240));
    if (missingId == 1) {
      // Opening and closing the writer at once leaves a record that is present but has no items,
      // which is refused just like one that is absent.
      ItemWriter(styles, 1).Close();
    } else {
      fixture::WriteFontRecord(styles, 5, Font("Arial", 200));
    }
    styles.Close();
    record.Close();
    top.Close();
    EXPECT_EQ(LoadError(out.str()), "missing style info") << missingId;
  }

  fixture::Text objects;
  objects.text = "ab";
  // The text has two characters, so only 0 and 1 are valid: -1 lies before it, 2 is its length and
  // the first position refused, and 1000 is far beyond. Both kinds of object are tried at each
  // position.
  for (int position : {-1, 2, 1000}) {
    objects.objects = {fixture::Object::Ole(position, ForeignBytes())};
    EXPECT_EQ(LoadError(FixtureBytes(objects)), "invalid object position") << position;
    objects.objects = {fixture::Object::Rxn(position, {1, "A", "B", 1, 1})};
    EXPECT_EQ(LoadError(FixtureBytes(objects)), "invalid object position") << position;
  }
  // The reaction parser's errors pass through.
  objects.objects = {fixture::Object::Rxn(0, {1, "A +", "B", 1, 1})};
  // The type of the exception is what matters here, so the load is called directly and not through
  // LoadError, which would reduce it to a message.
  EXPECT_THROW(LoadBytes(FixtureBytes(objects)), xerr_parse);
}

// Within an object's record item 0 is the position, item 2 the bytes of an opaque object and item
// 3 a nested reaction; the presence of 2 or 3 decides the kind. Four items are written and two
// objects come out, at positions 1 and 0.
TEST(TextStorageRecord, ObjectItemsDecideTheKindAndTakeDefaults) {
  std::ostringstream out;
  ItemWriter top(out);
  ItemWriter record(top, kRecord);
  record.PutString(0, "abcd");
  ItemWriter objects(record, 1);
  {
    ItemWriter item(objects, 0);  // a reaction with only its sides
    item.PutInt(0, 1);
    // Number and rate constants are left out, so the reaction takes 0 for its number and 1 for
    // both constants.
    ItemWriter rxn(item, 3);
    rxn.PutString(1, "A");
    rxn.PutString(2, "B");
    rxn.Close();
    item.Close();
  }
  {
    ItemWriter item(objects, 1);  // neither kind: skipped
    item.PutInt(0, 2);
    item.Close();
  }
  {
    // Missing a position is not an error: the object lands at 0, which is free at this point.
    ItemWriter item(objects, 2);  // no position: 0
    item.PutString(2, ForeignBytes());
    item.Close();
  }
  {
    ItemWriter item(objects, 3);  // a second object at 0 is dropped
    item.PutString(2, "other");
    item.Close();
  }
  objects.Close();
  record.Close();
  top.Close();
  const TWStorage storage = LoadBytes(out.str());
  ASSERT_EQ(storage.objects.size(), 2u);
  const TWStorage::ChemRxn* reaction = ReactionAt(storage, 1);
  ASSERT_TRUE(reaction);
  EXPECT_EQ(reaction->number, 0);
  EXPECT_EQ(reaction->kf, 1.0f);
  EXPECT_EQ(reaction->kr, 1.0f);
  ASSERT_TRUE(OleAt(storage, 0));
  // The first object read for a position stays, so these are the bytes of item 2 and not "other".
  EXPECT_EQ(OleAt(storage, 0)->data, ForeignBytes());
}

TEST(TextStorageRecord, RunsAddedFromTheEditorShareEqualStylesAndCopiesKeepTheirOwn) {
  TWStorage storage;
  storage.text = "abcdef";
  FontSpec times, arial;
  times.face = "Times";
  arial.face = "Arial";
  storage.AddRun(times, 2);
  storage.AddRun(arial, 3);
  // Only the case of the face differs from the first run's font, so the run has to join style 0
  // and no third entry appears.
  times.face = "times";
  storage.AddRun(times, 1);
  ASSERT_EQ(storage.styles.size(), 2u);
  EXPECT_EQ(storage.runs[2].style->second, 0);
  EXPECT_EQ(storage.runs[1].style->second, 1);

  TWStorage copy(storage);
  TWStorage assigned;
  assigned = storage;
  // Clearing the source destroys the style entries its runs refer to. A copy whose runs still
  // pointed into the source's map would be left with dangling references, so copying and assigning
  // must both bind the runs to the new storage's own entries.
  storage.Clear();
  EXPECT_TRUE(storage.text.empty() && storage.runs.empty() && storage.styles.empty());
  for (const TWStorage* s : {&copy, &assigned}) {
    ASSERT_EQ(s->runs.size(), 3u);
    EXPECT_EQ(s->runs[1].style->first.face, "Arial");
    EXPECT_EQ(StorageBytes(*s), StorageBytes(copy));
  }
}

// ---- objects from the editor and their storages ----

class TextStorageObjects : public ::testing::Test {
 protected:
  // The class is registered anew for each test because one of them revokes it in its body. A
  // failed assertion here keeps the test body from running.
  void SetUp() override { ASSERT_EQ(RegisterChemRxnClass(), 0); }
  void TearDown() override { ole::RevokeClass(CLSID_ChemRxn); }
};

// An embedded object of a class that cannot save itself, or cannot be asked.
class RefusingObject : public ole::Object<ole::IOleObject, ole::IPersistStorage> {
 public:
  ole::Result SetClientSite(ole::IOleClientSite*) override { return ole::S_OK; }
  ole::Result GetClientSite(ole::IOleClientSite** site) override {
    *site = nullptr;
    return ole::S_OK;
  }
  // Passes the question on to GetClassID, so both ways of asking for the class give the same null
  // id.
  ole::Result GetUserClassID(ole::Guid* clsid) override { return GetClassID(clsid); }
  ole::Result Close() override { return ole::S_OK; }
  ole::Result GetClassID(ole::Guid* clsid) override {
    *clsid = ole::kNullGuid;
    return ole::S_OK;
  }
  ole::Result IsDirty() override { return ole::S_OK; }
  ole::Result InitNew(ole::IStorage*) override { return ole::S_OK; }
  ole::Result Load(ole::IStorage*) override { return ole::E_FAIL; }
  // This object can be asked for IPersistStorage but fails when told to save, one of the two ways
  // in which AddObject cannot get at an object's content.
  ole::Result Save(ole::IStorage*, bool) override { return ole::E_FAIL; }
  ole::Result SaveCompleted(ole::IStorage*) override { return ole::S_OK; }
  ole::Result HandsOffStorage() override { return ole::S_OK; }
};

// The other way: IPersistStorage is not among its interfaces, so there is nothing to ask for a
// save.
class SilentObject : public ole::Object<ole::IOleObject> {
 public:
  ole::Result SetClientSite(ole::IOleClientSite*) override { return ole::S_OK; }
  ole::Result GetClientSite(ole::IOleClientSite** site) override {
    *site = nullptr;
    return ole::S_OK;
  }
  ole::Result GetUserClassID(ole::Guid* clsid) override {
    *clsid = ole::kNullGuid;
    return ole::S_OK;
  }
  ole::Result Close() override { return ole::S_OK; }
};

// A null storage gives a null object. The result of OleLoad is not looked at; the callers check
// the returned pointer instead.
ole::ComPtr<ole::IOleObject> LoadObject(const ole::ComPtr<ole::IStorage>& storage) {
  ole::ComPtr<ole::IOleObject> object;
  if (storage) ole::OleLoad(storage.Get(), ole::IOleObject::kIid, nullptr, object.PutVoid());
  return object;
}

TEST_F(TextStorageObjects, AReactionObjectIsKeptAsItsReactionAndMadeAgainFromIt) {
  auto server = ole::CreateInstance<IChemRxn>(CLSID_ChemRxn);
  ASSERT_TRUE(server);
  // The constants 0.5 and 0.125 have exact binary forms, so they can be compared with == after the
  // trip through a storage.
  const chemrxn::rxn r = Reaction(4, "2A+B", "C", 0.5f, 0.125f);
  server->SetRxn(r);
  TWStorage storage;
  storage.text = "ab cd";
  storage.AddObject(2, ole::Query<ole::IOleObject>(server).Get());
  const TWStorage::ChemRxn* kept = ReactionAt(storage, 2);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->number, 4);
  // Comparing pointers shows that AddObject keeps the parsed sides it was handed and does not
  // parse or copy them again.
  EXPECT_EQ(kept->left.get(), r.left.get());  // the sides are shared
  EXPECT_EQ(kept->kr, 0.125f);

  auto loaded = ole::Query<IChemRxn>(LoadObject(kept->CreateStorage()));
  ASSERT_TRUE(loaded);
  // The registered server made this object; an opaque holder would mean that the class had not
  // been found.
  EXPECT_FALSE(ole::IsOpaqueObject(loaded.Get()));
  chemrxn::rxn* back = nullptr;
  loaded->GetRxn(&back);
  EXPECT_EQ(back->number, 4);
  EXPECT_EQ(back->right->str(), "C");
  EXPECT_EQ(back->kf, 0.5f);

  // CreateStorage builds the reaction's storage by way of the registered class, so with the class
  // revoked it returns null instead of a storage without content.
  ole::RevokeClass(CLSID_ChemRxn);
  EXPECT_FALSE(kept->CreateStorage());  // no server: no storage
}

TEST_F(TextStorageObjects, AForeignObjectGivesBackTheBytesItWasGiven) {
  const TWStorage::OleObj foreign(ForeignBytes());
  auto object = LoadObject(foreign.CreateStorage());
  ASSERT_TRUE(object);
  // No server knows the class of these bytes, so loading yields a holder that carries them.
  // AddObject recognises it and takes the original bytes back, which is why they can be compared
  // exactly.
  EXPECT_TRUE(ole::IsOpaqueObject(object.Get()));
  TWStorage storage;
  storage.text = "a b";
  storage.AddObject(1, object.Get());
  ASSERT_TRUE(OleAt(storage, 1));
  EXPECT_EQ(OleAt(storage, 1)->data, ForeignBytes());

  // An object of the layer's own storage format round-trips as well.
  auto own = ole::CreateInstance<IChemRxn>(CLSID_ChemRxn);
  own->SetRxn(Reaction(1, "A", "B", 1, 1));
  const std::string image = ole::SaveToImage(own.Get());
  ASSERT_FALSE(image.empty());
  EXPECT_TRUE(LoadObject(TWStorage::OleObj(image).CreateStorage()));
  // Bytes that are neither a compound file nor the layer's own format give no storage at all.
  EXPECT_FALSE(TWStorage::OleObj("not a storage").CreateStorage());
}

TEST_F(TextStorageObjects, AnObjectThatCannotBeSavedIsReportedWithItsPosition) {
  TWStorage storage;
  storage.text = "0123456789";
  for (ole::ComPtr<ole::IOleObject> object :
       {ole::ComPtr<ole::IOleObject>(ole::MakeObject<RefusingObject>()),
        ole::ComPtr<ole::IOleObject>(ole::MakeObject<SilentObject>())}) {
    try {
      storage.AddObject(7, object.Get());
      // Reached only if AddObject returns normally; without it a missing exception would go
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "object at 7 cannot be saved");
    }
  }
  // The exception leaves no half-made entry behind at position 7.
  EXPECT_TRUE(storage.objects.empty());
}

TEST(OpenMemoryStorage, CreatesOnANewBlockOrOpensTheOneGiven) {
  sys::HGlobal block{};
  // An empty handle asks for a new block, and the handle is filled in through the reference; a
  // handle that is already set is opened as it is.
  ole::ComPtr<ole::IStorage> created = OpenMemoryStorage(block);
  ASSERT_TRUE(created);
  ASSERT_TRUE(block);
  created->WriteItem("name", "value");
  created->Commit();
  // The bytes are taken after the commit and before the storage is released, because the release
  // frees the block along with it.
  const std::string image = ole::BytesOfBlock(block);
  created.Reset();
  EXPECT_EQ(sys::GlobalSize(block), 0u);  // the block went with the storage

  sys::HGlobal copy = ole::BlockFromBytes(image);
  ole::ComPtr<ole::IStorage> opened = OpenMemoryStorage(copy);
  ASSERT_TRUE(opened);
  std::string value;
  EXPECT_EQ(opened->ReadItem("name", &value), ole::S_OK);
  EXPECT_EQ(value, "value");

  sys::HGlobal garbage = ole::BlockFromBytes("no storage here");
  EXPECT_FALSE(OpenMemoryStorage(garbage));
  // On failure the caller's handle is cleared as well, so it cannot go on using a block that was
  // refused. The same holds below for a handle that was freed before the call.
  EXPECT_FALSE(garbage);
  sys::HGlobal stale = ole::BlockFromBytes("x");
  sys::GlobalFree(stale);
  EXPECT_FALSE(OpenMemoryStorage(stale));
  EXPECT_FALSE(stale);
}

// ---- the export ----

std::string TaggedText(const TWStorage& storage) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* file = open_memstream(&buffer, &size);
  storage.WriteTaggedText(file);
  // open_memstream brings buffer and size up to date only on a flush or close, so the text is read
  // after fclose. The buffer then belongs to the caller and is freed here.
  std::fclose(file);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

TEST(TextStorageExport, ReactionsInPositionOrderThenTheInitialConcentrations) {
  TWStorage storage;
  storage.text = "a b c";
  // The objects go in as 4, 1, 2 and come out by position, since the map is ordered by it. The
  // opaque object at 1 writes nothing. A constant of 1e-7 would show as 0.000000 in fixed
  // notation, so it is written with an exponent, while a true 0 stays fixed.
  storage.objects.emplace(4, new TWStorage::ChemRxn(Reaction(2, "C", "D", 2, 1e-7f)));
  storage.objects.emplace(1, new TWStorage::OleObj(ForeignBytes()));
  storage.objects.emplace(2, new TWStorage::ChemRxn(Reaction(1, "2 A + B", "C", 0.5f, 0)));
  storage.inits = {{"A", 1}, {"B", 0.25f}};
  EXPECT_EQ(TaggedText(storage),
            "<ChemicalReactionPanel>\n<StartOffset> 2 </StartOffset>\n<NUM> 1 </NUM>\n"
            "<LHS> 2A+B </LHS>\n<RHS> C </RHS>\n<KF> 0.500000 </KF>\n<KR> 0.000000 </KR>\n"
            "</ChemicalReactionPanel>\n"
            "<ChemicalReactionPanel>\n<StartOffset> 4 </StartOffset>\n<NUM> 2 </NUM>\n"
            "<LHS> C </LHS>\n<RHS> D </RHS>\n<KF> 2.000000 </KF>\n<KR> 1.000000e-07 </KR>\n"
            "</ChemicalReactionPanel>\n"
            "<InitConc> INIT A = 1.000000 </InitConc>\n<InitConc> INIT B = 0.250000 </InitConc>\n");
}

}  // namespace
