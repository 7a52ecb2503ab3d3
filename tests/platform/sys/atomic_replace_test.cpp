// Atomic replace: the new content arrives whole or not at all, the kept
// handle moves to the new file, deny-write holders refuse the replace, and a
// read-only folder falls back to an in-place rewrite.
#include "platform/sys/atomic_replace.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/platform/scratch_folder.h"

namespace {

using platform_test::RunInChild;
using platform_test::ScratchFolder;
using sys::AtomicReplace;
using sys::ShareMode;
using sys::SharedFile;

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Replaces `path` with `bytes`; the kept handle, closed on failure.
SharedFile Replace(const std::string& path, const std::string& bytes, SharedFile* own = nullptr,
                   int* beginError = nullptr) {
  AtomicReplace r(path, ShareMode::DenyWrite, own);
  int err = r.begin();
  if (beginError) *beginError = err;
  if (err) return SharedFile();
  fwrite(bytes.data(), 1, bytes.size(), r.stream());
  return r.commit();
}

TEST(AtomicReplace, ReplacesTheTargetAndHandsOverTheNewHandle) {
  ScratchFolder dir;
  dir.write("doc.qvl", "old content");
  chmod(dir.file("doc.qvl").c_str(), 0640);
  SharedFile own = SharedFile::OpenForUpdate(dir.file("doc.qvl"), ShareMode::DenyWrite);
  ASSERT_TRUE(own);
  SharedFile kept = Replace(dir.file("doc.qvl"), "new", &own);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(own) << "the caller's old handle is released";
  EXPECT_EQ(dir.read("doc.qvl"), "new");
  EXPECT_EQ(dir.listing(), "doc.qvl") << "no temporary is left";
  EXPECT_EQ(ModeOf(dir.file("doc.qvl")), 0640u);
  EXPECT_EQ(kept.path(), dir.file("doc.qvl"));
  EXPECT_TRUE(kept.canRead() && kept.canWrite());
  EXPECT_EQ(ftello(kept.get()), 3);
  // The kept handle is on the new file and shuts writers out.
  EXPECT_FALSE(SharedFile::Open(dir.file("doc.qvl"), "rb+", ShareMode::DenyNone));
  EXPECT_EQ(errno, EACCES);
  // It can replace again, as the document saving once more.
  SharedFile again = Replace(dir.file("doc.qvl"), "newer", &kept);
  ASSERT_TRUE(again);
  EXPECT_EQ(dir.read("doc.qvl"), "newer");
}

TEST(AtomicReplace, WritesAWholeFileInOneCall) {
  ScratchFolder dir;
  EXPECT_EQ(AtomicReplace::WriteWhole(dir.file("p"), "first"), 0);
  EXPECT_EQ(AtomicReplace::WriteWhole(dir.file("p"), std::string("a\0b", 3)), 0);
  EXPECT_EQ(dir.read("p"), std::string("a\0b", 3));
  SharedFile holder = SharedFile::Open(dir.file("p"), "rb", ShareMode::DenyWrite);
  EXPECT_EQ(AtomicReplace::WriteWhole(dir.file("p"), "refused"), EACCES);
  EXPECT_EQ(dir.read("p"), std::string("a\0b", 3));
  EXPECT_EQ(AtomicReplace::WriteWhole(dir.file("missing/p"), "x"), ENOENT);
  EXPECT_EQ(dir.listing(), "p");
}

TEST(AtomicReplace, ANewFileGetsTheDefaultModeLessTheUmask) {
  ScratchFolder dir;
  mode_t old = umask(027);
  SharedFile kept = Replace(dir.file("fresh"), "bytes");
  umask(old);
  ASSERT_TRUE(kept);
  EXPECT_EQ(dir.read("fresh"), "bytes");
  EXPECT_EQ(ModeOf(dir.file("fresh")), 0640u);
}

TEST(AtomicReplace, RefusesATargetThatAnotherHandleDeniesWriting) {
  ScratchFolder dir;
  dir.write("doc", "old");
  SharedFile own = SharedFile::Open(dir.file("doc"), "rb", ShareMode::DenyWrite);
  SharedFile other = SharedFile::Open(dir.file("doc"), "rb", ShareMode::DenyWrite);
  ASSERT_TRUE(own && other);
  int err = 0;
  EXPECT_FALSE(Replace(dir.file("doc"), "new", &own, &err));
  EXPECT_EQ(err, EACCES);
  EXPECT_TRUE(own) << "the caller's handle is kept on failure";
  EXPECT_EQ(dir.read("doc"), "old");
  EXPECT_EQ(dir.listing(), "doc");
  other.close();
  EXPECT_TRUE(Replace(dir.file("doc"), "new", &own));
}

TEST(AtomicReplace, RefusesATargetThatAnotherProcessDeniesWriting) {
  ScratchFolder dir;
  dir.write("doc", "old");
  platform_test::Turns turns;
  std::string path = dir.file("doc");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    SharedFile held = SharedFile::Open(path, "rb", ShareMode::DenyWrite);
    turns.signal(1);
    turns.await(0);
    _exit(held ? 0 : 1);
  }
  ASSERT_TRUE(turns.await(1));
  int err = 0;
  bool replaced = static_cast<bool>(Replace(path, "new", nullptr, &err));
  turns.signal(0);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_FALSE(replaced);
  EXPECT_EQ(err, EACCES);
  EXPECT_EQ(dir.read("doc"), "old");
}

// The file-size limit crossed, its signal ignored or at the default action
// that would end the process: the write fails, and the failure is reported
// with its reason while the process goes on.
TEST(AtomicReplace, AFailedWriteKeepsTheOldBytes) {
  for (bool ignored : {true, false}) {
  SCOPED_TRACE(ignored ? "signal ignored" : "signal at its default");
  ScratchFolder dir;
  dir.write("doc", "old content");
  std::string path = dir.file("doc");
  // The child may not grow any file beyond 64 bytes, so its write fails.
  int code = RunInChild([&] {
    if (ignored) signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {64, 64};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 90;
    SharedFile own = SharedFile::OpenForUpdate(path, ShareMode::DenyWrite);
    // Buffered content fails at commit's flush, a large write at once.
    for (size_t size : {100, 100000}) {
      AtomicReplace r(path, ShareMode::DenyWrite, &own);
      if (r.begin() != 0) return 91;
      std::string big(size, 'x');
      fwrite(big.data(), 1, big.size(), r.stream());
      SharedFile kept = r.commit();
      if (kept) return 92;
      if (errno != EFBIG) return 93;
      if (r.failureText("fflush failed") != "fflush failed: File too large") return 95;
      if (!own) return 94;
    }
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(dir.read("doc"), "old content");
  EXPECT_EQ(dir.listing(), "doc");
  }
}

TEST(AtomicReplace, AnAbandonedReplaceLeavesNoTrace) {
  ScratchFolder dir;
  dir.write("doc", "old");
  {
    AtomicReplace r(dir.file("doc"), ShareMode::DenyWrite);
    ASSERT_EQ(r.begin(), 0);
    EXPECT_FALSE(r.inPlace());
    fputs("half-written", r.stream());
    fflush(r.stream());
    EXPECT_EQ(dir.read("doc"), "old");
  }
  EXPECT_EQ(dir.read("doc"), "old");
  EXPECT_EQ(dir.listing(), "doc");
  AtomicReplace folder(dir.path(), ShareMode::DenyWrite);
  EXPECT_EQ(folder.begin(), EISDIR);
}

// A process ended by SIGTERM, SIGHUP or SIGINT in the middle of a replace
// leaves the target as it was and no temporary beside it, and still dies of
// the signal. A replace finished before stays in place.
TEST(AtomicReplace, ASignalThatEndsTheProcessRemovesTheTemporary) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    struct sigaction now;
    ASSERT_EQ(sigaction(sig, nullptr, &now), 0);
    if (now.sa_handler == SIG_IGN) continue;  // as under nohup: nothing ends the process
    ScratchFolder dir;
    dir.write("doc", "old");
    dir.write("done", "old");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (AtomicReplace::WriteWhole(dir.file("done"), "new") != 0) _exit(90);
      AtomicReplace r(dir.file("doc"), ShareMode::DenyWrite);
      if (r.begin() != 0) _exit(91);
      fputs("partial", r.stream());
      fflush(r.stream());
      kill(getpid(), sig);
      _exit(92);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(dir.listing(), "doc done");
    EXPECT_EQ(dir.read("doc"), "old");
    EXPECT_EQ(dir.read("done"), "new");
  }
}

TEST(AtomicReplace, ReplacesWhereALinkPoints) {
  ScratchFolder dir;
  dir.write("real", "old");
  ASSERT_EQ(symlink("real", dir.file("link").c_str()), 0);
  ASSERT_TRUE(Replace(dir.file("link"), "new"));
  EXPECT_EQ(dir.read("real"), "new");
  struct stat st;
  ASSERT_EQ(lstat(dir.file("link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A folder that this user cannot write: the content is gathered in memory
// and the target rewritten in place, through the caller's handle or one of
// its own.
TEST(AtomicReplace, RewritesInPlaceInAReadOnlyFolder) {
  ScratchFolder dir;
  chmod(dir.path().c_str(), 0777);
  ASSERT_EQ(mkdir(dir.file("ro").c_str(), 0777), 0);
  dir.write("ro/a", "old content");
  dir.write("ro/b", "old");
  chmod(dir.file("ro/a").c_str(), 0666);
  chmod(dir.file("ro/b").c_str(), 0666);
  chmod(dir.file("ro").c_str(), 0555);
  std::string a = dir.file("ro/a"), b = dir.file("ro/b");
  int code = platform_test::RunUnprivileged(dir.path(), [&] {
    SharedFile own = SharedFile::OpenForUpdate(a, ShareMode::DenyWrite);
    if (!own) return 1;
    {
      AtomicReplace r(a, ShareMode::DenyWrite, &own);
      if (r.begin() != 0 || !r.inPlace()) return 2;
      fputs("new", r.stream());
      SharedFile kept = r.commit();
      if (!kept || !kept.canWrite()) return 3;
      if (SharedFile::Open(a, "rb+", ShareMode::DenyNone)) return 4;  // still shut
    }
    // Without a handle of the caller's, and refused while another denies writing.
    SharedFile other = SharedFile::Open(b, "rb", ShareMode::DenyWrite);
    AtomicReplace refused(b, ShareMode::DenyWrite);
    if (refused.begin() != EACCES) return 5;
    other.close();
    AtomicReplace r(b, ShareMode::DenyWrite);
    if (r.begin() != 0 || !r.inPlace()) return 6;
    fputs("longer new content", r.stream());
    return r.commit() ? 0 : 7;
  });
  if (code == platform_test::kNoUnprivilegedRun) GTEST_SKIP() << "no unprivileged user reaches the scratch folder";
  ASSERT_EQ(code, 0);
  EXPECT_EQ(dir.read("ro/a"), "new");
  EXPECT_EQ(dir.read("ro/b"), "longer new content");
  chmod(dir.file("ro").c_str(), 0755);
  EXPECT_EQ(platform_test::ReadWholeFile(dir.file("ro/a")), "new");
}

TEST(AtomicReplace, CannotCreateAFileInAReadOnlyFolder) {
  ScratchFolder dir;
  chmod(dir.path().c_str(), 0777);
  ASSERT_EQ(mkdir(dir.file("ro").c_str(), 0555), 0);
  std::string target = dir.file("ro/new");
  int code = platform_test::RunUnprivileged(dir.path(), [&] {
    AtomicReplace r(target, ShareMode::DenyWrite);
    return r.begin() == EACCES ? 0 : 1;
  });
  if (code == platform_test::kNoUnprivilegedRun) GTEST_SKIP() << "no unprivileged user reaches the scratch folder";
  EXPECT_EQ(code, 0);
}

TEST(AtomicReplace, RefusesAReadOnlyTarget) {
  ScratchFolder dir;
  chmod(dir.path().c_str(), 0777);
  dir.write("doc", "old");
  chmod(dir.file("doc").c_str(), 0444);
  std::string target = dir.file("doc");
  int code = platform_test::RunUnprivileged(dir.path(), [&] {
    AtomicReplace r(target, ShareMode::DenyWrite);
    return r.begin() == EACCES ? 0 : 1;
  });
  if (code == platform_test::kNoUnprivilegedRun) GTEST_SKIP() << "no unprivileged user reaches the scratch folder";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(dir.read("doc"), "old");
  EXPECT_EQ(dir.listing(), "doc");
}

}  // namespace
