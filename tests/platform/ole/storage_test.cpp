// Storages on global memory, saving and loading objects through them, and
// objects the process cannot serve kept as the bytes they came in.
#include <gtest/gtest.h>

#include "platform/ole/data_object.h"
#include "platform/ole/memory_storage.h"
#include "platform/ole/ole_persist.h"
#include "tests/platform/ole/persistent_fake.h"

namespace {

using ole_test::kPersistentClass;
using ole_test::PersistentFake;

// A storage opened on a copy of bytes, its block freed with the storage.
ole::Result OpenOnBytes(const std::string& bytes, ole::ComPtr<ole::IStorage>& storage,
                        sys::HGlobal* blockOut = nullptr) {
  sys::HGlobal block = ole::BlockFromBytes(bytes);
  // Handed out before any step that can fail, so a caller can check what became of the block even
  // when opening is refused.
  if (blockOut) *blockOut = block;
  ole::ComPtr<ole::ILockBytes> lockBytes;
  // With true, the lock bytes free the block when their last reference goes. An opened storage
  // keeps them alive beyond this function; after a refusal the local pointer is the last holder,
  // and the block is freed on return.
  ole::Result r = ole::CreateLockBytesOnGlobal(block, true, lockBytes.Put());
  if (ole::Failed(r)) return r;
  return ole::OpenStorageOnLockBytes(lockBytes.Get(), storage.Put());
}

std::string ForeignCompoundFile() {
  std::string bytes(reinterpret_cast<const char*>(ole::kCompoundFileSignature), 8);
  // As 37 is odd, the pattern runs through all 256 byte values before it repeats: 0, 37, 74 and so
  // on, wrapping from 222 to 3. With the signature the result is 1032 bytes long, and a copy that
  // drops or alters a byte no longer compares equal.
  for (int i = 0; i < 1024; ++i) bytes += static_cast<char>(i * 37 % 256);
  return bytes;
}

TEST(MemoryStorageTest, ItemsAndClassLiveInTheBlockAndOpenAgain) {
  // The block starts with no bytes and grows as the storage writes to it. Passing false below
  // leaves it with the test, which has to free it.
  sys::HGlobal block = sys::GlobalAlloc(sys::kGlobalMoveable, 0);
  ole::ComPtr<ole::ILockBytes> bytes;
  ASSERT_EQ(ole::CreateLockBytesOnGlobal(block, false, bytes.Put()), ole::S_OK);
  ole::ComPtr<ole::IStorage> storage;
  ASSERT_EQ(ole::CreateStorageOnLockBytes(bytes.Get(), storage.Put()), ole::S_OK);
  storage->SetClass(kPersistentClass);
  storage->WriteItem("b", std::string("\0\1\2", 3));
  storage->WriteItem("a", "text");
  std::string image;
  storage->GetImage(&image);
  EXPECT_EQ(ole::BytesOfBlock(block), image);  // written through
  storage.Reset();
  bytes.Reset();
  ASSERT_NE(sys::GlobalSize(block), 0u);  // not ours to free

  ole::ComPtr<ole::IStorage> again;
  // The storage opens on a copy of the bytes, so the original block can be freed at once without
  // touching it.
  ASSERT_EQ(OpenOnBytes(ole::BytesOfBlock(block), again), ole::S_OK);
  sys::GlobalFree(block);
  ole::Guid clsid;
  again->GetClass(&clsid);
  EXPECT_EQ(clsid, kPersistentClass);
  std::vector<std::string> names;
  again->ItemNames(&names);
  // Names come back in sorted order, not in the order of writing: "b" was written before "a".
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  std::string item;
  ASSERT_EQ(again->ReadItem("b", &item), ole::S_OK);
  EXPECT_EQ(item, std::string("\0\1\2", 3));
  EXPECT_EQ(again->ReadItem("c", &item), ole::STG_E_FILENOTFOUND);
  EXPECT_EQ(again->IsForeign(), ole::S_FALSE);
}

TEST(MemoryStorageTest, BlockHoldingNoStorageIsRefusedAndFreed) {
  std::string image;
  {
    ole::ComPtr<ole::IStorage> s;
    ole::CreateMemoryStorage(s.Put());
    s->WriteItem("x", "12345");
    s->GetImage(&image);
  }
  // The image has to fit exactly: one byte missing at the end, extra bytes after it, or only its
  // first seven bytes are refused just like plain text.
  const std::string bad[] = {"", "not a storage at all", image.substr(0, image.size() - 1),
                             image + "trailing", image.substr(0, 7)};
  for (const std::string& bytes : bad) {
    sys::HGlobal block;
    ole::ComPtr<ole::IStorage> storage;
    EXPECT_EQ(OpenOnBytes(bytes, storage, &block), ole::STG_E_INVALIDHEADER) << bytes;
    EXPECT_FALSE(storage);
    EXPECT_EQ(sys::GlobalLock(block), nullptr);  // freed with its lock bytes
  }
  ole::ComPtr<ole::ILockBytes> stale;
  EXPECT_EQ(ole::CreateLockBytesOnGlobal(sys::HGlobal(), true, stale.Put()), ole::E_INVALIDARG);
}

TEST(OlePersistTest, RegisteredObjectSavesAndLoadsBack) {
  ole_test::PersistentClassRegistration registration;
  auto object = ole::MakeObject<PersistentFake>(42);
  ole::ComPtr<ole::IStorage> storage;
  ASSERT_EQ(ole::CreateMemoryStorage(storage.Put()), ole::S_OK);
  ASSERT_EQ(ole::OleSave(object.Get(), storage.Get(), false), ole::S_OK);
  ole::Guid clsid;
  storage->GetClass(&clsid);
  EXPECT_EQ(clsid, kPersistentClass);

  ole::ComPtr<ole::IOleObject> loaded;
  // OleLoad takes the class from the storage, where OleSave left it, and since the class is
  // registered it creates a real object instead of an opaque one.
  ASSERT_EQ(ole::OleLoad(storage.Get(), ole::IOleObject::kIid, nullptr, loaded.PutVoid()), ole::S_OK);
  EXPECT_FALSE(ole::IsOpaqueObject(loaded.Get()));
  EXPECT_EQ(static_cast<PersistentFake*>(loaded.Get())->value, 42);
}

TEST(OlePersistTest, ForeignAndUnregisteredObjectsSaveTheirBytesBackUnchanged) {
  std::string unregistered;
  {
    ole::ComPtr<ole::IStorage> s;
    ole::CreateMemoryStorage(s.Put());
    // Saving needs no registration, because the object is already at hand; only loading has to
    // find the class.
    ole::OleSave(ole::MakeObject<PersistentFake>(7).Get(), s.Get(), false);
    s->GetImage(&unregistered);  // its class is not registered now
  }
  // The two inputs reach the opaque object by different routes: one carries the compound file
  // signature and is not this storage's own format, the other is in that format but names a class
  // that nobody has registered.
  for (const std::string& original : {ForeignCompoundFile(), unregistered}) {
    ole::ComPtr<ole::IStorage> source;
    ASSERT_EQ(OpenOnBytes(original, source), ole::S_OK);
    ole::ComPtr<ole::IOleObject> object;
    // Loading succeeds even so: an object that cannot be served is a result the caller can hold
    // and save, not an error.
    ASSERT_EQ(ole::OleLoad(source.Get(), ole::IOleObject::kIid, nullptr, object.PutVoid()), ole::S_OK);
    EXPECT_TRUE(ole::IsOpaqueObject(object.Get()));
    source.Reset();  // the object keeps its own copy

    sys::HGlobal block = sys::GlobalAlloc(sys::kGlobalMoveable, 0);
    ole::ComPtr<ole::ILockBytes> bytes;
    ole::CreateLockBytesOnGlobal(block, false, bytes.Put());
    ole::ComPtr<ole::IStorage> target;
    ole::CreateStorageOnLockBytes(bytes.Get(), target.Put());
    auto persist = ole::Query<ole::IPersistStorage>(object);
    ASSERT_TRUE(persist);
    // The target began as a fresh storage of its own, yet after the save its block holds exactly
    // the original bytes, with no wrapping around them.
    ASSERT_EQ(ole::OleSave(persist.Get(), target.Get(), false), ole::S_OK);
    EXPECT_EQ(ole::BytesOfBlock(block), original);
    // The storage and its lock bytes let go before the block is freed, since they work on it and,
    // created with false, leave the freeing to the test.
    target.Reset();
    bytes.Reset();
    sys::GlobalFree(block);
  }
}

}  // namespace
