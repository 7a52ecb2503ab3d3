// Rewriting a file in place: the copy of the old bytes exists only while the
// rewrite runs; a signal that would end the process waits until the file is
// whole (new when finished, old when abandoned); a failed write puts the old
// bytes back, and when even that fails the copy stays and the note names it.
#include "platform/sys/in_place_rewrite.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "tests/support/platform/scratch_folder.h"

namespace {

using platform_test::ChildEnd;
using platform_test::ListingOf;
using platform_test::ScratchFolder;
using sys::InPlaceRewrite;
using sys::ShareMode;
using sys::SharedFile;

constexpr char kOld[] = "the old content of the file";

std::string FirstName(const std::string& listing) { return listing.substr(0, listing.find(' ')); }
constexpr char kNewStart[] = "the new content, ";
constexpr char kNewEnd[] = "written in two parts and longer than the old";

// A scratch folder with the file "doc" holding kOld and the folders that
// stand for the temporary and the cache folder.
class InPlaceRewriteTest : public testing::Test {
 protected:
  void SetUp() override {
    dir.write("doc", kOld);
    ASSERT_EQ(mkdir(dir.file("tmp").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.file("cache").c_str(), 0700), 0);
  }
  // In a forked child (whose ending is returned): the copies go to the given
  // folders, and an end by a signal writes no core.
  ChildEnd InChild(const std::string& tmp, const std::string& cache, const std::function<int()>& body) {
    return platform_test::RunChild([&] {
      prctl(PR_SET_DUMPABLE, 0);
      setenv("TMPDIR", tmp.c_str(), 1);
      setenv("XDG_CACHE_HOME", cache.c_str(), 1);
      return body();
    });
  }
  ChildEnd InChild(const std::function<int()>& body) { return InChild(dir.file("tmp"), dir.file("cache"), body); }
  std::string Copies() const { return ListingOf(dir.file("tmp")); }

  ScratchFolder dir;
};

TEST_F(InPlaceRewriteTest, KeepsTheCopyOnlyWhileItRuns) {
  const std::string path = dir.file("doc"), tmp = dir.file("tmp");
  std::string copies;
  ChildEnd end = InChild([&] {
    SharedFile file = SharedFile::OpenForUpdate(path, ShareMode::DenyWrite);
    InPlaceRewrite rewrite(file);
    if (rewrite.begin() != 0) return 1;
    // The copy and, beside it, its record.
    const std::string copy = FirstName(ListingOf(tmp));
    if (copy.rfind("doc.old-", 0) != 0 || ListingOf(tmp) != copy + " " + copy + ".rec") return 2;
    if (platform_test::ReadWholeFile(tmp + "/" + copy) != kOld) return 3;
    if (!rewrite.write(kNewStart) || !rewrite.write(kNewEnd) || rewrite.finish() != 0) return 4;
    return rewrite.failureNote().empty() ? 0 : 5;
  });
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(dir.read("doc"), std::string(kNewStart) + kNewEnd);
  EXPECT_EQ(Copies(), "");
  // A shorter content ends the file where it ends.
  SharedFile file = SharedFile::OpenForUpdate(path, ShareMode::DenyWrite);
  InPlaceRewrite shorter(file);
  ASSERT_EQ(shorter.begin(), 0);
  ASSERT_TRUE(shorter.write("short"));
  ASSERT_EQ(shorter.finish(), 0);
  EXPECT_EQ(dir.read("doc"), "short");
}

// The signal arrives once the file is partly overwritten: the process goes
// on, and ends of that signal only when the rewrite is over, with the file
// whole: the new content when it finishes, the old when it is abandoned.
TEST_F(InPlaceRewriteTest, ASignalWaitsUntilTheFileIsWhole) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    for (bool finish : {true, false}) {
      SCOPED_TRACE(std::string(strsignal(sig)) + (finish ? ", finished" : ", abandoned"));
      struct sigaction now;
      ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
      if (now.sa_handler == SIG_IGN) continue;  // as under nohup: nothing ends the process
      dir.write("doc", kOld);
      dir.write("went-on", "");
      const std::string path = dir.file("doc");
      ChildEnd end = InChild([&] {
        SharedFile file = SharedFile::OpenForUpdate(path, ShareMode::DenyWrite);
        {
          InPlaceRewrite rewrite(file);
          if (rewrite.begin() != 0) return 1;
          if (!rewrite.write(kNewStart) || fflush(file.get()) != 0) return 2;
          kill(getpid(), sig);
          dir.write("went-on", "yes");
          if (!rewrite.write(kNewEnd)) return 3;
          if (finish && rewrite.finish() != 0) return 4;
        }
        return 90;  // the held signal should have ended the process by now
      });
      EXPECT_EQ(end.signal, sig) << "exit code " << end.code;
      EXPECT_EQ(dir.read("went-on"), "yes");
      EXPECT_EQ(dir.read("doc"), finish ? std::string(kNewStart) + kNewEnd : std::string(kOld));
      EXPECT_EQ(Copies(), "");
    }
  }
}

// The hold is the process's, not the thread's: a signal that another thread
// takes waits as well.
TEST_F(InPlaceRewriteTest, ASignalTakenByAnotherThreadWaitsToo) {
  const std::string path = dir.file("doc");
  ChildEnd end = InChild([&] {
    SharedFile file = SharedFile::OpenForUpdate(path, ShareMode::DenyWrite);
    InPlaceRewrite rewrite(file);
    if (rewrite.begin() != 0 || !rewrite.write(kNewStart)) return 1;
    std::thread([] { raise(SIGTERM); }).join();  // handled in that thread before raise returns
    dir.write("went-on", "yes");
    if (!rewrite.write(kNewEnd) || rewrite.finish() != 0) return 2;
    return 90;
  });
  EXPECT_EQ(end.signal, SIGTERM) << "exit code " << end.code;
  EXPECT_EQ(dir.read("went-on"), "yes");
  EXPECT_EQ(dir.read("doc"), std::string(kNewStart) + kNewEnd);
}

// The file-size limit crossed in the rewrite, its signal at the default
// action: the write fails, the old bytes come back, and the process goes on
// to report the failure; the signal does not end it afterwards either.
TEST_F(InPlaceRewriteTest, CrossingTheFileSizeLimitPutsTheOldBytesBackAndIsReported) {
  const std::string path = dir.file("doc");
  ChildEnd end = InChild([&] {
    SharedFile file = SharedFile::OpenForUpdate(path, ShareMode::DenyWrite);
    {
      InPlaceRewrite rewrite(file);
      if (rewrite.begin() != 0) return 1;
      struct rlimit limit = {sizeof kOld + 4, sizeof kOld + 4};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
      if (rewrite.write(std::string(100000, 'x')) || errno != EFBIG) return 3;
      if (rewrite.finish() != EFBIG || rewrite.failureNote() != "the old file is restored") return 4;
    }
    return 0;
  });
  EXPECT_EQ(end.code, 0) << "signal " << end.signal;
  EXPECT_EQ(dir.read("doc"), kOld);
  EXPECT_EQ(Copies(), "");
}

// With the signal ignored the failure is reported: the old bytes are back,
// or, when they cannot be written either, their copy stays and is named.
TEST_F(InPlaceRewriteTest, AFailedWriteRestoresTheOldBytesOrKeepsTheirCopy) {
  const std::string path = dir.file("doc"), tmp = dir.file("tmp");
  struct Case {
    rlim_t limit;  // set once the copy exists
    const char* note;
  };
  const Case cases[] = {
      {sizeof kOld + 4, "the old file is restored"},
      {8, "the old file could not be restored; its copy is kept in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    dir.write("doc", kOld);
    ChildEnd end = InChild([&] {
      signal(SIGXFSZ, SIG_IGN);
      SharedFile file = SharedFile::OpenForUpdate(path, ShareMode::DenyWrite);
      InPlaceRewrite rewrite(file);
      if (rewrite.begin() != 0) return 1;
      struct rlimit limit = {c.limit, c.limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
      // The write fails as soon as it crosses the limit, and so does all after.
      const bool wrote = rewrite.write(std::string(100000, 'x'));
      if (wrote || errno != EFBIG) return 3;
      if (rewrite.write("more") || rewrite.finish() != EFBIG) return 4;
      const std::string note = rewrite.failureNote();
      if (note.rfind(c.note, 0) != 0) return 5;
      if (c.limit == 8 && note != c.note + tmp + "/" + FirstName(ListingOf(tmp))) return 6;
      return 0;
    });
    EXPECT_EQ(end.code, 0);
    if (c.limit == 8) {
      // The copy stays with its record, for the next open to find.
      const std::string copy = FirstName(Copies());
      EXPECT_EQ(copy.rfind("doc.old-", 0), 0u);
      EXPECT_EQ(Copies(), copy + " " + copy + ".rec");
      EXPECT_EQ(platform_test::ReadWholeFile(tmp + "/" + copy), kOld);
    } else {
      EXPECT_EQ(dir.read("doc"), kOld);
      EXPECT_EQ(Copies(), "");
    }
  }
}

// The copy goes to the cache folder when the temporary folder takes none;
// with neither the rewrite does not begin and the file stays as it was.
TEST_F(InPlaceRewriteTest, TheCopyGoesWhereItCanOrTheRewriteDoesNotBegin) {
  const std::string path = dir.file("doc"), cache = dir.file("cache");
  ChildEnd end = InChild(dir.file("missing"), cache, [&] {
    SharedFile file = SharedFile::OpenForUpdate(path, ShareMode::DenyWrite);
    InPlaceRewrite rewrite(file);
    if (rewrite.begin() != 0) return 1;
    if (ListingOf(cache).rfind("doc.old-", 0) != 0) return 2;
    if (!rewrite.write("new") || rewrite.finish() != 0) return 3;
    return ListingOf(cache).empty() ? 0 : 4;
  });
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(dir.read("doc"), "new");

  end = InChild(dir.file("missing"), dir.file("missing too"), [&] {
    SharedFile file = SharedFile::OpenForUpdate(path, ShareMode::DenyWrite);
    InPlaceRewrite rewrite(file);
    if (rewrite.begin() != ENOENT) return 1;
    if (rewrite.write("x") || rewrite.finish() != EINVAL) return 2;
    return rewrite.failureNote() ==
                   "no copy of the old file could be kept (No such file or directory); the file is unchanged"
               ? 0
               : 3;
  });
  EXPECT_EQ(end.code, 0);
  EXPECT_EQ(dir.read("doc"), "new");
  // A handle that cannot write is refused before anything happens.
  SharedFile reading = SharedFile::Open(path, "rb", ShareMode::DenyNone);
  InPlaceRewrite refused(reading);
  EXPECT_EQ(refused.begin(), EBADF);
}

}  // namespace
