// GUID text, reference counts and interface questions, and creation through
// the class registry.
#include <gtest/gtest.h>

#include "platform/ole/class_registry.h"
#include "platform/ole/guid.h"
#include "tests/platform/ole/persistent_fake.h"

namespace {

using ole_test::kPersistentClass;
using ole_test::PersistentFake;

TEST(GuidTest, PrintsAndParsesTheBracedForm) {
  // The first two bytes of the array print as the fourth group (A3 72 gives A372) and the other
  // six as the last. Printing uses capital digits, while parsing takes small ones too.
  const ole::Guid id{0x0A3206D0, 0x1916, 0x11D3, {0xA3, 0x72, 0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(ole::ToString(id), "{0A3206D0-1916-11D3-A372-000000000000}");
  ole::Guid back;
  ASSERT_TRUE(ole::ParseGuid("{0a3206d0-1916-11d3-a372-000000000000}", back));
  EXPECT_EQ(back, id);
  // Besides the empty text, these lack the braces, are one digit short in the last group, hold a G
  // where a hex digit belongs, or have a plus sign for a dash.
  const char* bad[] = {"", "0A3206D0-1916-11D3-A372-000000000000", "{0A3206D0-1916-11D3-A372-00000000000}",
                       "{0A3206D0-1916-11D3-A372-00000000000G}", "{0A3206D0+1916-11D3-A372-000000000000}"};
  for (const char* text : bad) EXPECT_FALSE(ole::ParseGuid(text, back)) << text;
  EXPECT_TRUE(ole::kNullGuid < id);
  EXPECT_NE(ole::kNullGuid, id);
}

TEST(UnknownTest, QueryInterfaceAnswersListedInterfacesAndCounts) {
  auto object = ole::MakeObject<PersistentFake>(1);
  EXPECT_EQ(object->Count(), 1u);
  void* p = nullptr;
  // A successful query adds a reference that the caller owes back, so the count goes from 1 to 2
  // until the Release below.
  ASSERT_EQ(object->QueryInterface(ole::IPersistStorage::kIid, &p), ole::S_OK);
  EXPECT_EQ(p, static_cast<ole::IPersistStorage*>(object.Get()));
  EXPECT_EQ(object->Count(), 2u);
  static_cast<ole::IPersistStorage*>(p)->Release();
  // IUnknown is the same pointer whichever interface is asked.
  auto fromPersist = ole::Query<ole::IUnknown>(ole::Query<ole::IPersistStorage>(object));
  auto fromObject = ole::Query<ole::IUnknown>(ole::Query<ole::IOleObject>(object));
  EXPECT_EQ(fromPersist.Get(), fromObject.Get());
  // Both queried pointers hold references and must let go before the count can be expected to be 1
  // again.
  fromPersist.Reset();
  fromObject.Reset();
  // A refused query clears the output pointer and adds no reference, so there is nothing to
  // release.
  EXPECT_EQ(object->QueryInterface(ole::IStorage::kIid, &p), ole::E_NOINTERFACE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(object->QueryInterface(ole::IOleObject::kIid, nullptr), ole::E_POINTER);
  EXPECT_EQ(object->Count(), 1u);
  EXPECT_EQ(object->AddRef(), 2u);
  EXPECT_EQ(object->Release(), 1u);
}

TEST(ClassRegistryTest, CreatesRegisteredClassesInTheirContexts) {
  void* p = nullptr;
  EXPECT_EQ(ole::CreateInstance(kPersistentClass, ole::CLSCTX_ALL, ole::IUnknown::kIid, &p),
            ole::REGDB_E_CLASSNOTREG);
  {
    // The class is known only inside this block. The registration's destructor revokes it, which
    // is why the revoke after the block finds nothing.
    ole_test::PersistentClassRegistration registration;
    EXPECT_TRUE(ole::IsClassRegistered(kPersistentClass));
    auto object = ole::CreateInstance<ole::IOleObject>(kPersistentClass);
    ASSERT_TRUE(object);
    ole::Guid clsid;
    object->GetUserClassID(&clsid);
    EXPECT_EQ(clsid, kPersistentClass);
    // A known class asked for in a context it was not registered for gives a different error from
    // an unknown class: the registration covers in-process use only.
    EXPECT_EQ(ole::CreateInstance(kPersistentClass, ole::CLSCTX_LOCAL_SERVER, ole::IUnknown::kIid, &p),
              ole::CLASS_E_CLASSNOTAVAILABLE);
    // Here the class and context match, but its objects do not offer IStorage; the output pointer
    // is cleared as for a failed QueryInterface.
    EXPECT_EQ(ole::CreateInstance(kPersistentClass, ole::CLSCTX_ALL, ole::IStorage::kIid, &p),
              ole::E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
  }
  EXPECT_FALSE(ole::IsClassRegistered(kPersistentClass));
  EXPECT_EQ(ole::RevokeClass(kPersistentClass), ole::REGDB_E_CLASSNOTREG);
}

}  // namespace
