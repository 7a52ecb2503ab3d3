// The share rule of SharedFile within one process and across processes, the
// read-only fallback and the open modes.
#include "platform/sys/shared_file.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

#include "tests/support/platform/scratch_folder.h"

namespace {

using platform_test::RunInChild;
using platform_test::ScratchFolder;
using platform_test::Turns;
using sys::ShareMode;
using sys::SharedFile;

// Pins down when two opens of one file may coexist: the second fails with EACCES if it wants an
// access the holder denies, or denies an access the holder has. One table of pairs drives three
// tests: both opens in one process, the parent holding while a child tries, and the reverse, with
// Turns ordering the steps between processes. The other tests follow a claim through close, move
// and dup, the fallback to reading, and errno after a failure. The last one lets several processes
// race for one lock.
struct Opening {
  const char* mode;
  ShareMode share;
};

// The order matters: first stays open while second is tried, and second's result is what gets
// compared. The name becomes part of the generated test's name, so it has to be unique and made of
// letters, digits or underscores.
struct ClashCase {
  const char* name;
  Opening first, second;
  int expected;  // errno of the second open, 0 when it succeeds
};

// 0 when the open succeeds, else its errno.
int TryOpen(const std::string& path, const Opening& o) {
  // The handle is closed on return, after errno has been read, so a probe leaves no claim behind.
  // It can still change the file: a granted "wb" empties it.
  SharedFile f = SharedFile::Open(path, o.mode, o.share);
  return f ? 0 : errno;
}

// Each case gets its own folder and file, so one that truncates or appends cannot disturb the
// next.
class ShareClash : public ::testing::TestWithParam<ClashCase> {
 protected:
  void SetUp() override { dir.write("f", "original"); }
  ScratchFolder dir;
};

TEST_P(ShareClash, InOneProcess) {
  const ClashCase& c = GetParam();
  SharedFile first = SharedFile::Open(dir.file("f"), c.first.mode, c.first.share);
  ASSERT_TRUE(first);
  EXPECT_EQ(TryOpen(dir.file("f"), c.second), c.expected);
  // A refused open never truncates.
  if (c.expected) {
    EXPECT_EQ(dir.read("f"), "original");
  }
  first.close();
  EXPECT_EQ(TryOpen(dir.file("f"), c.second), 0) << "closing lifts the claim";
}

// The child is forked before anything is opened, so that only the locks, not
// a copy of this process's table, can tell it about the parent's handle.
TEST_P(ShareClash, ParentHoldsChildOpens) {
  const ClashCase& c = GetParam();
  Turns turns;
  std::string path = dir.file("f");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The errno travels as the exit status, and 97 is none of the table's values, so a failed wait
  // cannot pass for a result. _exit keeps the child out of the rest of the test and from flushing
  // output buffers copied from the parent.
  if (pid == 0) _exit(turns.await(0) ? TryOpen(path, c.second) : 97);
  SharedFile first = SharedFile::Open(path, c.first.mode, c.first.share);
  // Sent even when the open failed, and the child is reaped before first is asserted: returning
  // early would leave it waiting and unreaped.
  turns.signal(0);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(first);
  // A child ended by a signal gives -1, which matches no expected value.
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.expected);
}

TEST_P(ShareClash, ChildHoldsParentOpens) {
  const ClashCase& c = GetParam();
  Turns turns;
  std::string path = dir.file("f");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    SharedFile first = SharedFile::Open(path, c.first.mode, c.first.share);
    turns.signal(1);
    // Keeps first open until the parent has tried. _exit runs no destructors, so the claim ends
    // when the kernel closes the child's descriptors.
    turns.await(0);
    _exit(first ? 0 : 1);
  }
  ASSERT_TRUE(turns.await(1));
  // Only stored here: the child must be released and reaped before an assertion may leave the
  // test.
  int got = TryOpen(path, c.second);
  turns.signal(0);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not open";
  EXPECT_EQ(got, c.expected);
  EXPECT_EQ(TryOpen(path, c.second), 0) << "the child's exit lifts its claim";
}

// Each pair is judged in both directions. In DenyWriteWhileOtherOnlyWrites the held "ab" denies
// nothing, yet the second open fails because it denies the writing already going on.
// BothDenyWriteOneWrites and ReadWhileOtherDeniesWrite differ only in what the second open denies,
// which turns 0 into EACCES. WriteOnlyBesideDenyRead succeeds because "ab" does not read, so a
// denial of reading does not touch it.
const ClashCase kClashCases[] = {
    {"WriteWhileOtherDeniesWrite", {"rb+", ShareMode::DenyWrite}, {"rb+", ShareMode::DenyNone}, EACCES},
    {"TruncateWhileOtherDeniesWrite", {"rb", ShareMode::DenyWrite}, {"wb", ShareMode::DenyNone}, EACCES},
    {"AppendWhileOtherDeniesWrite", {"rb", ShareMode::DenyWrite}, {"ab", ShareMode::DenyNone}, EACCES},
    {"DenyWriteWhileOtherWrites", {"rb+", ShareMode::DenyNone}, {"rb", ShareMode::DenyWrite}, EACCES},
    {"DenyWriteWhileOtherOnlyWrites", {"ab", ShareMode::DenyNone}, {"rb", ShareMode::DenyWrite}, EACCES},
    {"BothDenyWriteOneWrites", {"rb+", ShareMode::DenyWrite}, {"rb", ShareMode::DenyWrite}, EACCES},
    {"ReadWhileOtherDeniesWrite", {"rb+", ShareMode::DenyWrite}, {"rb", ShareMode::DenyNone}, 0},
    {"TwoReadersDenyWrite", {"rb", ShareMode::DenyWrite}, {"rb", ShareMode::DenyWrite}, 0},
    {"TwoWritersShare", {"rb+", ShareMode::DenyNone}, {"rb+", ShareMode::DenyNone}, 0},
    {"ReadWhileOtherDeniesRead", {"rb", ShareMode::DenyRead}, {"rb", ShareMode::DenyNone}, EACCES},
    {"DenyReadWhileOtherReads", {"rb", ShareMode::DenyNone}, {"rb+", ShareMode::DenyRead}, EACCES},
    {"WriteOnlyBesideDenyRead", {"rb", ShareMode::DenyRead}, {"ab", ShareMode::DenyNone}, 0},
    {"ExclusiveBesideReader", {"rb", ShareMode::DenyNone}, {"rb+", ShareMode::DenyReadWrite}, EACCES},
};

INSTANTIATE_TEST_SUITE_P(Rules, ShareClash, ::testing::ValuesIn(kClashCases),
                         [](const ::testing::TestParamInfo<ClashCase>& info) { return info.param.name; });

TEST(SharedFile, OpenForUpdateFallsBackToReadOnlyWhenWritingIsDenied) {
  ScratchFolder dir;
  dir.write("f", "abc");
  SharedFile reader = SharedFile::Open(dir.file("f"), "rb", ShareMode::DenyWrite);
  ASSERT_TRUE(reader);
  // The reader's denial rules out writing, so the call settles for reading. The reduced handle
  // does not write, so the two denials can stand side by side, as in TwoReadersDenyWrite.
  SharedFile kept = SharedFile::OpenForUpdate(dir.file("f"), ShareMode::DenyWrite);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept.canRead());
  EXPECT_FALSE(kept.canWrite());
  char buf[4] = {};
  EXPECT_EQ(fread(buf, 1, 3, kept.get()), 3u);
  EXPECT_STREQ(buf, "abc");
  // With a writer present, even the read-only open cannot deny writing.
  reader.close();
  // This handle denies writing as well, so the writer below can open only after both are closed.
  kept.close();
  SharedFile writer = SharedFile::Open(dir.file("f"), "rb+", ShareMode::DenyNone);
  ASSERT_TRUE(writer);
  EXPECT_FALSE(SharedFile::OpenForUpdate(dir.file("f"), ShareMode::DenyWrite));
  EXPECT_EQ(errno, EACCES);
}

TEST(SharedFile, OpenForUpdateOpensAReadOnlyFileReadOnly) {
  ScratchFolder dir;
  dir.write("f", "abc");
  chmod(dir.path().c_str(), 0777);
  chmod(dir.file("f").c_str(), 0444);
  std::string path = dir.file("f");
  // Root could write in spite of 0444, and then no fallback would take place. The body's return
  // value comes back as code, with a separate number for each failed check.
  int code = platform_test::RunUnprivileged(dir.path(), [&] {
    SharedFile kept = SharedFile::OpenForUpdate(path, ShareMode::DenyWrite);
    if (!kept) return 1;
    if (kept.canWrite() || !kept.canRead()) return 2;
    // The read-only handle still shuts writers out.
    SharedFile other = SharedFile::Open(path, "rb", ShareMode::DenyWrite);
    if (!other) return 3;
    return 0;
  });
  if (code == platform_test::kNoUnprivilegedRun) GTEST_SKIP() << "no unprivileged user reaches the scratch folder";
  EXPECT_EQ(code, 0);
}

// OpenForUpdate and OpenForReading alike.
TEST(SharedFile, RegularOpensRefuseAnythingButARegularFileWithoutWaiting) {
  ScratchFolder dir;
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0666), 0);
  // Mode 0444 denies writing to the unprivileged child, which leaves OpenForUpdate only with
  // reading, the open that could wait.
  ASSERT_EQ(mkfifo(dir.file("read-only pipe").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0777), 0);
  chmod(dir.path().c_str(), 0777);
  const std::string path = dir.path();
  // A FIFO opened for reading alone would wait for a writer: the watchdog
  // ends a child that waits.
  int code = platform_test::RunUnprivileged(dir.path(), [&] {
    alarm(60);
    const struct {
      const char* name;
      int error;
    } cases[] = {{"pipe", EINVAL}, {"read-only pipe", EINVAL}, {"folder", EISDIR}};
    for (const auto& c : cases) {
      // Cleared before each call, since two neighbouring cases expect the same EINVAL and a value
      // left over would hide a missing one.
      errno = 0;
      if (SharedFile::OpenForUpdate(path + c.name, ShareMode::DenyWrite) || errno != c.error) return 1;
      errno = 0;
      if (SharedFile::OpenForReading(path + c.name, ShareMode::DenyNone) || errno != c.error) return 2;
    }
    return 0;
  });
  if (code == platform_test::kNoUnprivilegedRun) GTEST_SKIP() << "no unprivileged user reaches the scratch folder";
  EXPECT_EQ(code, 0);
  // A regular file's descriptor blocks as any other.
  dir.write("f", "abc");
  SharedFile kept = SharedFile::OpenForUpdate(dir.file("f"), ShareMode::DenyWrite);
  ASSERT_TRUE(kept);
  // O_NONBLOCK keeps an open of a FIFO from waiting, but left on the returned descriptor it would
  // outlive that purpose, so it has to be clear here and after OpenForReading.
  EXPECT_EQ(fcntl(kept.fd(), F_GETFL) & O_NONBLOCK, 0);
  SharedFile read = SharedFile::OpenForReading(dir.file("f"), ShareMode::DenyNone);
  ASSERT_TRUE(read);
  EXPECT_TRUE(read.canRead());
  EXPECT_FALSE(read.canWrite());
  EXPECT_EQ(fcntl(read.fd(), F_GETFL) & O_NONBLOCK, 0);
}

TEST(SharedFile, ReportsWhyAnOpenFailed) {
  ScratchFolder dir;
  // The bad modes name a file that does not exist, so EINVAL instead of ENOENT shows that the mode
  // is judged before the path. "rbx" is bad because x demands a newly created file, which a
  // reading mode does not make.
  struct Case {
    std::string path;
    const char* mode;
    int expected;
  } cases[] = {
      {dir.file("missing"), "rb", ENOENT},
      {dir.path(), "rb", EISDIR},
      {dir.file("x"), "q", EINVAL},
      {dir.file("x"), "rbx", EINVAL},
      {dir.file("x"), "", EINVAL},
  };
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_FALSE(SharedFile::Open(c.path, c.mode, ShareMode::DenyNone)) << c.mode;
    EXPECT_EQ(errno, c.expected) << c.path << " " << c.mode;
  }
}

TEST(SharedFile, CreatesTruncatesAndAppends) {
  ScratchFolder dir;
  {
    SharedFile f = SharedFile::Open(dir.file("n"), "wb", ShareMode::DenyWrite);
    ASSERT_TRUE(f);
    // The text may still sit in the stdio buffer; the end of the block closes the handle, and only
    // after that is the file read.
    fputs("first", f.get());
  }
  EXPECT_EQ(dir.read("n"), "first");
  {
    SharedFile f = SharedFile::Open(dir.file("n"), "ab", ShareMode::DenyWrite);
    ASSERT_TRUE(f);
    fputs("+more", f.get());
  }
  EXPECT_EQ(dir.read("n"), "first+more");
  {
    // Nothing is written in this block, so the empty file afterwards is the work of the open
    // alone.
    SharedFile f = SharedFile::Open(dir.file("n"), "wb+", ShareMode::DenyWrite);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f.canRead() && f.canWrite());
  }
  EXPECT_EQ(dir.read("n"), "");
  EXPECT_FALSE(SharedFile::Open(dir.file("n"), "wbx", ShareMode::DenyNone));
  EXPECT_EQ(errno, EEXIST);
}

TEST(SharedFile, MovingAHandleMovesItsClaim) {
  ScratchFolder dir;
  dir.write("f", "x");
  SharedFile a = SharedFile::Open(dir.file("f"), "rb+", ShareMode::DenyWrite);
  // The claim must have exactly one owner from here on: the refusal below shows it was not dropped
  // on the way, and the later success shows that a did not keep a share.
  SharedFile b = std::move(a);
  EXPECT_FALSE(a);
  ASSERT_TRUE(b);
  EXPECT_EQ(TryOpen(dir.file("f"), {"rb+", ShareMode::DenyNone}), EACCES);
  // Assigning an empty handle closes what b held, and nothing else lifts the claim before the next
  // probe.
  b = SharedFile();
  EXPECT_EQ(TryOpen(dir.file("f"), {"rb+", ShareMode::DenyNone}), 0);
}

// Standard output redirected into a shared log: the claim lives on in the
// duplicated descriptor after the handle that made it is closed.
TEST(SharedFile, ClaimsLastInDuplicatedDescriptors) {
  ScratchFolder dir;
  SharedFile log = SharedFile::Open(dir.file("qz.log"), "w", ShareMode::DenyWrite, 0600);
  ASSERT_TRUE(log);
  // Both descriptors refer to one open file description. A lock tied to that description lasts
  // until the last of them is closed, while a classic POSIX record lock would go as soon as the
  // process closed either one.
  int copy = dup(log.fd());
  ASSERT_GE(copy, 0);
  log.close();
  EXPECT_EQ(TryOpen(dir.file("qz.log"), {"ab", ShareMode::DenyNone}), EACCES);
  EXPECT_EQ(TryOpen(dir.file("qz.log"), {"rb", ShareMode::DenyNone}), 0);
  close(copy);
  EXPECT_EQ(TryOpen(dir.file("qz.log"), {"ab", ShareMode::DenyNone}), 0);
  struct stat st;
  ASSERT_EQ(stat(dir.file("qz.log").c_str(), &st), 0);
  // A umask can only take permission bits away, so this shows that the last argument of Open
  // reached the new file and that group and others got nothing.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SharedFile, WriteWouldClashSparesTheExemptHandle) {
  ScratchFolder dir;
  dir.write("f", "x");
  EXPECT_FALSE(SharedFile::WriteWouldClash(dir.file("missing")));
  SharedFile own = SharedFile::Open(dir.file("f"), "rb", ShareMode::DenyWrite);
  ASSERT_TRUE(own);
  EXPECT_TRUE(SharedFile::WriteWouldClash(dir.file("f")));
  // The handle passed in excuses its own claim and no other: once a second handle denies writing
  // too, the same call reports a clash again.
  EXPECT_FALSE(SharedFile::WriteWouldClash(dir.file("f"), &own));
  SharedFile other = SharedFile::Open(dir.file("f"), "rb", ShareMode::DenyWrite);
  ASSERT_TRUE(other);
  EXPECT_TRUE(SharedFile::WriteWouldClash(dir.file("f"), &own));
  // The same across processes: the child sees both handles through locks.
  std::string path = dir.file("f");
  EXPECT_EQ(RunInChild([&] { return SharedFile::WriteWouldClash(path) ? 0 : 1; }), 0);
  other.close();
  EXPECT_FALSE(SharedFile::WriteWouldClash(dir.file("f"), &own));
}

}  // namespace

namespace {

// Processes that open at the same moment: of two clashing opens at most one
// succeeds, so a handle that writes and denies writing is a lock that no
// update gets lost under.
TEST(SharedFile, ClashingOpensRacingInSeveralProcessesExcludeEachOther) {
  ScratchFolder dir;
  dir.write("lock", "");
  // Opened below with plain fopen, so the lock file is all that keeps its updates apart.
  dir.write("counter", "0");
  constexpr int kChildren = 4, kAttempts = 300;
  std::string lock = dir.file("lock"), counter = dir.file("counter");
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int wins = 0;
      for (int i = 0; i < kAttempts; ++i) {
        SharedFile held = SharedFile::Open(lock, "rb+", ShareMode::DenyWrite);
        // Losing is normal and is not retried; the 1200 attempts of the four children need not all
        // count.
        if (!held) continue;
        ++wins;
        FILE* f = fopen(counter.c_str(), "rb+");
        long n = 0;
        if (fscanf(f, "%ld", &n) != 1) _exit(90);
        // C requires a repositioning between reading and writing on one FILE*. The number never
        // gets shorter, so writing over it leaves no old digits: 9 becomes 10.
        rewind(f);
        fprintf(f, "%ld", n + 1);
        // Flushes the new number while held still exists. After the release at the end of the
        // iteration, a late flush could overwrite another child's count.
        fclose(f);
      }
      // Memory is not shared after fork, so each child reports its wins through a file of its own,
      // closed before _exit because that flushes nothing.
      FILE* out = fopen((counter + "." + std::to_string(c)).c_str(), "w");
      fprintf(out, "%d", wins);
      fclose(out);
      _exit(0);
    }
    children.push_back(pid);
  }
  long total = 0;
  for (int c = 0; c < kChildren; ++c) {
    int status = 0;
    waitpid(children[c], &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    total += std::stol(dir.read("counter." + std::to_string(c)));
  }
  // Without this, a lock that refused everyone would pass with 0 equal to 0.
  EXPECT_GT(total, 0);
  // If two children both held the lock and read 7, both would write 8: the wins grow by two, the
  // counter by one.
  EXPECT_EQ(std::stol(dir.read("counter")), total) << "an update was lost: two handles held the file at once";
}

}  // namespace
