// Program folder, sorted pattern listings, path comparison and the
// temporary folder.
#include "platform/sys/program_paths.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/platform/scratch_folder.h"

namespace {

using platform_test::ScratchFolder;

// Checks path helpers against real folders. The rule running through them is textual: a folder
// that has a name comes back with its trailing slash, so a bare file name can be appended
// directly. Tests that need files build them in a ScratchFolder of their own, while absolute
// expectations are put together from getcwd at run time. Two tests change state of the whole
// process, the current folder and TMPDIR, and put it back, because later tests in the same process
// share it.
TEST(ProgramPaths, ProgramFolderHoldsTheRunningProgram) {
  std::string folder = sys::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(sys::FileExists(folder + "platform_tests"));
}

TEST(ProgramPaths, ListingsMatchCaseSensitivelyAndComeSorted) {
  ScratchFolder dir;
  ASSERT_EQ(mkdir(dir.file("Examples").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.file("Examples/sub.qvl").c_str(), 0755), 0);  // a folder is no file
  for (const char* name : {"b.qvl", "a.qvl", "B.qvl", "c.QVL", "a.qvl.bak", "\xe9t\xe9.qvl", "_x.qvl", ".hidden.qvl"})
    dir.write(std::string("Examples/") + name, "x");
  // Order is by unsigned byte: '.' is 0x2E, 'B' 0x42, '_' 0x5F, 'a' 0x61 and the last name starts
  // with 0xE9. Comparing signed chars would put that one first. The star also takes in a leading
  // dot, which a shell pattern would skip.
  std::vector<std::string> expected = {".hidden.qvl", "B.qvl", "_x.qvl", "a.qvl", "b.qvl", "\xe9t\xe9.qvl"};
  EXPECT_EQ(sys::ListFiles(dir.file("Examples/*.qvl")), expected);
  EXPECT_EQ(sys::ListFiles(dir.file("Examples/?.qvl")), (std::vector<std::string>{"B.qvl", "a.qvl", "b.qvl"}));
  EXPECT_TRUE(sys::ListFiles(dir.file("Missing/*.qvl")).empty());
  EXPECT_TRUE(sys::ListFiles(dir.file("Examples/*.so")).empty());
}

TEST(ProgramPaths, ListingsWithoutAFolderLookInTheCurrentOne) {
  ScratchFolder dir;
  dir.write("plug.so", "x");
  dir.write("other.so.1", "x");
  char old[4096];
  ASSERT_TRUE(getcwd(old, sizeof old));
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  std::vector<std::string> found = sys::ListFiles("*.so");
  // Goes back before the result is looked at, so later tests start in the folder they expect
  // whatever was found.
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(found, std::vector<std::string>{"plug.so"});
}

TEST(ProgramPaths, PathsCompareExactlyOnceAbsolute) {
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  std::string here = std::string(cwd) + "/";
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {"a.qvl", here + "a.qvl", true},
      {"./x/../a.qvl", here + "a.qvl", true},
      {here + "dir//a.qvl", here + "dir/a.qvl", true},
      {"dir/", here + "dir", true},
      {"A.qvl", "a.qvl", false},
      {"a.qvl", "b/a.qvl", false},
  };
  for (const Case& c : cases) EXPECT_EQ(sys::SamePath(c.a, c.b), c.same) << c.a << " vs " << c.b;
  EXPECT_EQ(sys::AbsolutePath("a/./b/../c"), here + "a/c");
}

TEST(ProgramPaths, TemporaryFolderFollowsTmpdir) {
  const char* saved = std::getenv("TMPDIR");
  // Copied because setenv may invalidate the text that getenv returned; saved itself then only
  // tells whether the variable was set.
  std::string keep = saved ? saved : "";
  setenv("TMPDIR", "/some/where", 1);
  EXPECT_EQ(sys::TempFolder(), "/some/where/");
  setenv("TMPDIR", "/else/", 1);
  EXPECT_EQ(sys::TempFolder(), "/else/");
  // Set but empty counts the same as not set.
  setenv("TMPDIR", "", 1);
  EXPECT_EQ(sys::TempFolder(), "/tmp/");
  if (saved) setenv("TMPDIR", keep.c_str(), 1);
  else unsetenv("TMPDIR");
}

TEST(ProgramPaths, FileTests) {
  ScratchFolder dir;
  dir.write("f", "x");
  EXPECT_TRUE(sys::FileExists(dir.file("f")));
  EXPECT_FALSE(sys::FileExists(dir.file("g")));
  EXPECT_FALSE(sys::IsReadOnlyFile(dir.file("f")));
  EXPECT_FALSE(sys::IsReadOnlyFile(dir.file("g"))) << "a missing file is not read-only";
  EXPECT_EQ(sys::FolderOf("/a/b/c.qvl"), "/a/b/");
  EXPECT_EQ(sys::FolderOf("c.qvl"), "");
  chmod(dir.path().c_str(), 0777);
  chmod(dir.file("f").c_str(), 0444);
  std::string path = dir.file("f");
  // Root may write to a 0444 file, so the question is asked from a process without privileges,
  // which the 0777 on the folder lets in.
  int code = platform_test::RunUnprivileged(dir.path(), [&] { return sys::IsReadOnlyFile(path) ? 0 : 1; });
  if (code == platform_test::kNoUnprivilegedRun) GTEST_SKIP() << "no unprivileged user reaches the scratch folder";
  EXPECT_EQ(code, 0);
}

}  // namespace
