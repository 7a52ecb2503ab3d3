// The copy a rewrite in place keeps: a rewrite killed part-way leaves it with
// its record, where the next open finds it and restores the file, keeping the
// damaged bytes beside it; a record is trusted only for the very file it
// names, with its own copy, both private to the user.
#include "platform/sys/kept_copy.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/in_place_rewrite.h"
#include "tests/support/platform/scratch_folder.h"

namespace {

using platform_test::ChildEnd;
using platform_test::ListingOf;
using platform_test::ReadWholeFile;
using platform_test::ScratchFolder;
using sys::KeptCopy;

constexpr char kOld[] = "the old content of the model, before the save";
constexpr char kNew[] = "NEW BYTES";

std::string FirstName(const std::string& listing) { return listing.substr(0, listing.find(' ')); }

// The file "doc" holding kOld, with the temporary and cache folders of this
// process pointed into the scratch folder while the test runs.
class KeptCopyTest : public testing::Test {
 protected:
  void SetUp() override {
    dir.write("doc", kOld);
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.file("cache").c_str(), 0700), 0);
    Keep("TMPDIR", tmp);
    Keep("XDG_CACHE_HOME", dir.file("cache"));
  }
  void TearDown() override {
    for (const auto& [name, value] : saved)
      value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
  }
  void Keep(const char* name, const std::string& value) {
    const char* now = std::getenv(name);
    saved.emplace_back(name, now ? now : "");
    setenv(name, value.c_str(), 1);
  }
  // Keeps a copy of "doc" as a rewrite would, and returns it.
  KeptCopy KeepDoc() {
    const std::string path = dir.file("doc");
    const sys::SharedFile file = sys::SharedFile::OpenForUpdate(path, sys::ShareMode::DenyNone);
    KeptCopy kept;
    EXPECT_EQ(KeptCopy::Keep(path, file.fd(), kOld, kept), 0);
    return kept;
  }

  ScratchFolder dir;
  const std::string tmp = dir.file("tmp");
  std::vector<std::pair<std::string, std::string>> saved;
};

// A child killed in the middle of a rewrite leaves the file damaged and the
// copy with its record; the open that follows finds them, and the restore
// puts the old bytes back, keeps the damaged ones beside the copy, and
// removes the copy and its record.
TEST_F(KeptCopyTest, ARewriteKilledPartWayIsFoundAndRestored) {
  const std::string path = dir.file("doc");
  const ChildEnd end = platform_test::RunChild([&] {
    prctl(PR_SET_DUMPABLE, 0);
    sys::SharedFile file = sys::SharedFile::OpenForUpdate(path, sys::ShareMode::DenyWrite);
    sys::InPlaceRewrite rewrite(file);
    if (rewrite.begin() != 0 || !rewrite.write(kNew) || fflush(file.get()) != 0) return 1;
    raise(SIGKILL);  // nothing can hold this one
    return 2;
  });
  ASSERT_EQ(end.signal, SIGKILL) << "exit code " << end.code;
  const std::string damaged = dir.read("doc");
  ASSERT_EQ(damaged, std::string(kNew) + (kOld + sizeof kNew - 1));

  KeptCopy kept = KeptCopy::Find(path);
  ASSERT_TRUE(kept.exists());
  const std::string copy = FirstName(ListingOf(tmp));
  EXPECT_EQ(kept.copyPath(), tmp + "/" + copy);
  EXPECT_EQ(ListingOf(tmp), copy + " " + copy + ".rec");
  EXPECT_LE(std::abs(std::time(nullptr) - kept.madeAt()), 60);
  // Found by another name of the same file too (a relative path).
  char here[4096];
  ASSERT_TRUE(getcwd(here, sizeof here));
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  EXPECT_TRUE(KeptCopy::Find("doc").exists());
  ASSERT_EQ(chdir(here), 0);

  std::string kept_damaged;
  ASSERT_EQ(kept.restore(kept_damaged), 0);
  EXPECT_EQ(dir.read("doc"), kOld);
  EXPECT_FALSE(kept.exists());
  EXPECT_EQ(kept_damaged, tmp + "/" + ListingOf(tmp));
  EXPECT_EQ(ListingOf(tmp).rfind("doc.damaged-", 0), 0u);
  EXPECT_EQ(ReadWholeFile(kept_damaged), damaged);
  EXPECT_FALSE(KeptCopy::Find(path).exists());
}

// What makes a record one not to trust: each case changes one thing of a
// good copy, which is then not found, and nothing is restored over the file.
TEST_F(KeptCopyTest, OnlyARecordOfTheVeryFileWithItsOwnPrivateCopyIsTrusted) {
  const std::string path = dir.file("doc");
  struct Case {
    const char* what;
    std::function<void(const KeptCopy&)> spoil;
    const char* asked;  // the path asked about, in the scratch folder
  };
  const Case cases[] = {
      {"a good one", [](const KeptCopy&) {}, "doc"},
      {"another name of the same file (a hard link)",
       [&](const KeptCopy&) { ASSERT_EQ(link(path.c_str(), dir.file("link").c_str()), 0); }, "link"},
      {"a new file where the old one was",
       [&](const KeptCopy&) {
         ASSERT_EQ(rename(path.c_str(), dir.file("moved").c_str()), 0);
         dir.write("doc", "another file");
       },
       "doc"},
      {"a copy cut short", [](const KeptCopy& k) { ASSERT_EQ(truncate(k.copyPath().c_str(), 3), 0); }, "doc"},
      {"a copy others may read", [](const KeptCopy& k) { ASSERT_EQ(chmod(k.copyPath().c_str(), 0644), 0); }, "doc"},
      {"a record others may write",
       [](const KeptCopy& k) { ASSERT_EQ(chmod((k.copyPath() + ".rec").c_str(), 0622), 0); }, "doc"},
      {"a copy that is a link",
       [&](const KeptCopy& k) {
         ASSERT_EQ(unlink(k.copyPath().c_str()), 0);
         dir.write("elsewhere", kOld);
         ASSERT_EQ(chmod(dir.file("elsewhere").c_str(), 0600), 0);
         ASSERT_EQ(symlink(dir.file("elsewhere").c_str(), k.copyPath().c_str()), 0);
       },
       "doc"},
      {"a record of another user",
       [](const KeptCopy& k) {
         ASSERT_EQ(chown((k.copyPath() + ".rec").c_str(), 65534, 65534), 0);
       },
       "doc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.what) == "a record of another user" && geteuid() != 0) continue;
    const KeptCopy good = KeepDoc();
    ASSERT_TRUE(good.exists());
    c.spoil(good);
    const bool trusted = std::string(c.what) == "a good one";
    KeptCopy found = KeptCopy::Find(dir.file(c.asked));
    EXPECT_EQ(found.exists(), trusted);
    if (trusted) {
      EXPECT_EQ(found.copyPath(), good.copyPath());
    }
    // Clean up for the next case.
    KeptCopy(good).drop();
    for (const char* name : {"link", "moved", "elsewhere"}) unlink(dir.file(name).c_str());
    dir.write("doc", kOld);
  }
  EXPECT_EQ(ListingOf(tmp), "");
}

// A restore is refused when the file it would go into is no longer the one
// the record names, and the file is left as it is.
TEST_F(KeptCopyTest, ARestoreGoesOnlyIntoTheFileTheRecordNames) {
  const std::string path = dir.file("doc");
  KeptCopy kept = KeepDoc();
  ASSERT_TRUE(kept.exists());
  KeptCopy found = KeptCopy::Find(path);
  ASSERT_TRUE(found.exists());
  ASSERT_EQ(rename(path.c_str(), dir.file("moved").c_str()), 0);
  dir.write("doc", "another file");
  std::string damaged;
  EXPECT_EQ(found.restore(damaged), ESTALE);
  EXPECT_EQ(dir.read("doc"), "another file");
  EXPECT_TRUE(found.exists());
  EXPECT_EQ(damaged, "");
  kept.drop();
}

}  // namespace
