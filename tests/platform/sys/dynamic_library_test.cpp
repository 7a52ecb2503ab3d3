// Loading libraries, finding exports, and the reasons a load fails.
#include "platform/sys/dynamic_library.h"

#include <cerrno>
#include <cmath>
#include <gtest/gtest.h>

#include "tests/support/platform/scratch_folder.h"

namespace {

using sys::DynamicLibrary;
using sys::LoadError;

TEST(DynamicLibrary, FindsFunctionsOfALoadedLibrary) {
  LoadError error;
  DynamicLibrary math = DynamicLibrary::Load("libm.so.6", &error);
  ASSERT_TRUE(math) << error.text;
  // A lookup goes by name alone, so the caller answers for the signature; a wrong one would still
  // compile and then call the function incorrectly.
  auto* cosine = math.symbolAs<double(double)>("cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(math.symbol("no_such_export_here"), nullptr);
  // Moving leaves the source empty, so a single object stays responsible for unloading the
  // library.
  DynamicLibrary moved = std::move(math);
  EXPECT_FALSE(math);
  EXPECT_NE(moved.symbol("cos"), nullptr);
  moved.unload();
  EXPECT_FALSE(moved);
  EXPECT_EQ(moved.symbol("cos"), nullptr);
}

TEST(DynamicLibrary, SaysWhyALoadFailed) {
  platform_test::ScratchFolder dir;
  // This file exists but is no library, so the load fails for another reason than with the missing
  // file; both texts must still name the path.
  dir.write("fake.so", "not a library at all");
  struct Case {
    std::string path;
    const char* textPart;
  } cases[] = {
      {dir.file("missing.so"), "missing.so"},
      {dir.file("fake.so"), "fake.so"},
  };
  for (const Case& c : cases) {
    LoadError error;
    // Starting from -1 shows that Load itself stores a code, even when that code is 0.
    error.code = -1;
    EXPECT_FALSE(DynamicLibrary::Load(c.path, &error));
    EXPECT_NE(error.text.find(c.textPart), std::string::npos) << error.text;
    EXPECT_GE(error.code, 0) << "the errno the loader left, or 0";
  }
  // A later success leaves no stale failure text behind.
  LoadError none;
  EXPECT_TRUE(DynamicLibrary::Load("libm.so.6", &none));
  EXPECT_TRUE(none.text.empty());
}

}  // namespace
