// The reaction class: its interfaces and counts, the reaction it holds, and
// its save into a memory storage and load back.
#include "desktop/document/editor/chem_rxn_interface.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ole/class_registry.h"
#include "platform/ole/data_object.h"
#include "platform/ole/memory_storage.h"
#include "platform/ole/ole_persist.h"
#include "tests/support/desktop/model_file_fixture.h"

namespace {

// Drives the reaction class through its interfaces: reference counts and identity across queries,
// the reaction passed in by SetRxn and read back by GetRxn, and saving to and loading from a
// storage. The class is registered before each test and revoked after it, and objects are created
// through that registration. GetRxn yields a plain pointer, which the tests only read while they
// still hold the object.
chemrxn::rxn Reaction(int number, const char* left, const char* right, float kf, float kr) {
  return fixture::ToRxn({number, left, right, kf, kr});
}

// Release returns the count that remains, so the extra AddRef and Release report the current count
// without changing it: one holder goes 1, 2, 1 and gives 1.
uint32_t CountOf(ole::IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// Supplies no generator and no font. The display flags are handed out as a pointer into this
// object, so it has to outlive its use as a callback.
class Callback : public ChemRxnCallback {
 public:
  chemrxn::generator* GetGenerator() override { return nullptr; }
  uint32_t* GetDisplayFlags() override { return &flags; }
  const FontSpec* GetFont() override { return nullptr; }
  void OpenReactions(int) override {}
  uint32_t flags = 0xF;
};

class ChemRxnObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RegisterChemRxnClass(), 0); }
  void TearDown() override { ole::RevokeClass(CLSID_ChemRxn); }

  ole::ComPtr<IChemRxn> NewReaction() { return ole::CreateInstance<IChemRxn>(CLSID_ChemRxn); }
};

TEST_F(ChemRxnObjectTest, AnswersItsInterfacesWithOneCount) {
  for (uint32_t context : {ole::CLSCTX_INPROC_SERVER, ole::CLSCTX_INPROC_HANDLER, ole::CLSCTX_LOCAL_SERVER})
    EXPECT_TRUE(ole::CreateInstance<IChemRxn>(CLSID_ChemRxn, context)) << context;
  auto reaction = NewReaction();
  ASSERT_TRUE(reaction);
  EXPECT_EQ(CountOf(reaction.Get()), 1u);
  auto persist = ole::Query<ole::IPersistStorage>(reaction);
  auto object = ole::Query<ole::IOleObject>(reaction);
  ASSERT_TRUE(persist);
  ASSERT_TRUE(object);
  // One reference each for reaction, persist and object. The total of 3 shows that the interfaces
  // share a single count.
  EXPECT_EQ(CountOf(reaction.Get()), 3u);
  // COM identity: asking any interface of one object for IUnknown must give the same pointer.
  EXPECT_EQ(ole::Query<ole::IUnknown>(persist).Get(), ole::Query<ole::IUnknown>(object).Get());
  ole::Guid clsid;
  object->GetUserClassID(&clsid);
  EXPECT_EQ(clsid, CLSID_ChemRxn);
  persist->GetClassID(&clsid);
  EXPECT_EQ(clsid, CLSID_ChemRxn);
  void* none = nullptr;
  // The object can be saved into a storage but is not one itself, so this query is refused.
  EXPECT_EQ(reaction->QueryInterface(ole::IStorage::kIid, &none), ole::E_NOINTERFACE);
  persist.Reset();
  object.Reset();
  EXPECT_EQ(CountOf(reaction.Get()), 1u);
  EXPECT_EQ(ole::ToString(IChemRxn::kIid), "{E3335C70-19EF-11D3-A373-000000000000}");
  EXPECT_EQ(ole::ToString(CLSID_ChemRxn), "{0A3206D0-1916-11D3-A372-000000000000}");
}

TEST_F(ChemRxnObjectTest, GetReturnsTheReactionSetAndStatusFollowsTheCallback) {
  auto reaction = NewReaction();
  chemrxn::rxn r = Reaction(3, "2A + B", "C", 0.5f, 0.1f);
  ASSERT_EQ(reaction->SetRxn(r), ole::S_OK);
  chemrxn::rxn* held = nullptr;
  ASSERT_EQ(reaction->GetRxn(&held), ole::S_OK);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->number, 3);
  EXPECT_EQ(held->left.get(), r.left.get());  // sides are shared
  EXPECT_EQ(held->right->str(), "C");
  EXPECT_EQ(held->kf, 0.5f);
  EXPECT_EQ(held->kr, 0.1f);
  // IsDirty answers S_OK for unsaved changes and S_FALSE for none; setting a reaction counts as a
  // change.
  EXPECT_EQ(ole::Query<ole::IPersistStorage>(reaction)->IsDirty(), ole::S_OK);

  Callback callback;
  EXPECT_EQ(reaction->Status(), 0);
  reaction->SetCallback(&callback);
  EXPECT_NE(reaction->Status(), 0);
  EXPECT_EQ(reaction->Refresh(), ole::S_OK);
  // callback is declared after reaction and so is destroyed first; detaching it here leaves the
  // object no pointer to a dead callback.
  reaction->SetCallback(nullptr);
  EXPECT_EQ(reaction->Status(), 0);
}

TEST_F(ChemRxnObjectTest, SavesIntoAMemoryStorageAndLoadsBack) {
  auto reaction = NewReaction();
  // The right side is written loosely on purpose: "2*B + E" has to come back as "2B+E". The
  // constants are compared exactly after loading, so their stored form must keep full float
  // precision, even for 3.0e-7f.
  reaction->SetRxn(Reaction(7, "A+E", "2*B + E", 0.1f, 3.0e-7f));
  ole::ComPtr<ole::IStorage> storage;
  ASSERT_EQ(ole::CreateMemoryStorage(storage.Put()), ole::S_OK);
  ASSERT_EQ(ole::OleSave(ole::Query<ole::IPersistStorage>(reaction).Get(), storage.Get(), false),
            ole::S_OK);
  std::string image;
  storage->GetImage(&image);
  // Letting go of the first storage means the load below works from the copied image alone.
  storage.Reset();

  // Through the bytes, as a document keeps them.
  sys::HGlobal block = ole::BlockFromBytes(image);
  ole::ComPtr<ole::ILockBytes> bytes;
  ASSERT_EQ(ole::CreateLockBytesOnGlobal(block, true, bytes.Put()), ole::S_OK);
  ole::ComPtr<ole::IStorage> opened;
  ASSERT_EQ(ole::OpenStorageOnLockBytes(bytes.Get(), opened.Put()), ole::S_OK);
  ole::ComPtr<IChemRxn> loaded;
  ASSERT_EQ(ole::OleLoad(opened.Get(), IChemRxn::kIid, nullptr, loaded.PutVoid()), ole::S_OK);
  EXPECT_FALSE(ole::IsOpaqueObject(loaded.Get()));
  chemrxn::rxn* back = nullptr;
  loaded->GetRxn(&back);
  EXPECT_EQ(back->number, 7);
  EXPECT_EQ(back->left->str(), "A+E");
  EXPECT_EQ(back->right->str(), "2B+E");
  EXPECT_EQ(back->kf, 0.1f);
  EXPECT_EQ(back->kr, 3.0e-7f);
  // A freshly loaded object matches its storage, so it reports no changes.
  EXPECT_EQ(ole::Query<ole::IPersistStorage>(loaded)->IsDirty(), ole::S_FALSE);
}

TEST_F(ChemRxnObjectTest, StorageThatDoesNotReadLeavesTheObjectUnchanged) {
  // Each case spoils one item of a good save: a fractional coefficient, a word for a number, a
  // number with a trailing letter. The null case offers a storage with no items.
  struct Case {
    const char* item;
    const char* value;
  } cases[] = {{"left", "2.5A"}, {"kf", "fast"}, {"number", "7x"}, {nullptr, nullptr}};
  for (const Case& c : cases) {
    auto source = NewReaction();
    source->SetRxn(Reaction(1, "A", "B", 1, 1));
    ole::ComPtr<ole::IStorage> storage;
    ole::CreateMemoryStorage(storage.Put());
    ole::OleSave(ole::Query<ole::IPersistStorage>(source).Get(), storage.Get(), false);
    if (c.item)
      storage->WriteItem(c.item, c.value);
    else
      storage.Reset(), ole::CreateMemoryStorage(storage.Put());  // no items at all
    auto target = NewReaction();
    // Number 9 differs from the saved 1, so a failed load that had still replaced the reaction
    // would show in the last check.
    target->SetRxn(Reaction(9, "X", "Y", 2, 2));
    EXPECT_TRUE(ole::Failed(ole::Query<ole::IPersistStorage>(target)->Load(storage.Get())))
        << (c.item ? c.item : "empty");
    chemrxn::rxn* kept = nullptr;
    target->GetRxn(&kept);
    EXPECT_EQ(kept->number, 9);
  }
}

}  // namespace
