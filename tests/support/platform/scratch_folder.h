// Test fixtures for system services: a private scratch folder that is removed
// afterwards, and helpers that run a piece of a test in a forked child
// process (optionally as an unprivileged user).
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace platform_test {

// A fresh folder under the temporary folder, removed with everything in it
// when the object goes. Its path ends in '/'.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + name; }

  // Writes `bytes` to the named file (created or truncated).
  void write(const std::string& name, const std::string& bytes) const;
  // The whole content of the named file; empty when it cannot be read.
  std::string read(const std::string& name) const;
  // The names in the folder (sorted), to see what a test left behind.
  std::string listing() const;

 private:
  std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// The names in a folder, sorted and joined by blanks.
std::string ListingOf(const std::string& folder);
// What `write` puts into a fresh temporary stream.
std::string WrittenToStream(const std::function<void(FILE*)>& write);

// How a forked child ended: its exit code, or the signal that ended it.
struct ChildEnd {
  int code = -1;   // -1 when it did not exit normally
  int signal = 0;  // 0 when no signal ended it
};

// Runs `body` in a forked child and tells how the child ended, so that a
// body may end by a signal. The child ends with _exit, running no
// destructors of the parent's objects; an exception gives exit code 99.
ChildEnd RunChild(const std::function<int()>& body);
// The same, returning the exit code, or -1 when the child did not exit
// normally.
int RunInChild(const std::function<int()>& body);

// Whether the process runs as root (which ignores file permissions).
bool RunningAsRoot();

// What RunUnprivileged returns when no unprivileged user can reach the
// test's files (a test then skips).
constexpr int kNoUnprivilegedRun = 98;

// Runs `body` where file permissions apply: directly for an ordinary user;
// as root, in a forked child that has become the user "nobody" (the files it
// needs must then be open to everyone, and the folder `reach` searchable).
// Returns the body's result, -1 when the child died, or kNoUnprivilegedRun.
int RunUnprivileged(const std::string& reach, const std::function<int()>& body);

// RunChild where file permissions apply (as "nobody" when the tests run as
// root, like RunUnprivileged, but always in a child). Code
// kNoUnprivilegedRun when no unprivileged user can reach `reach`.
ChildEnd RunUnprivilegedChild(const std::string& reach, const std::function<int()>& body);

// A pipe used to let a parent and its forked child take turns.
class Turns {
 public:
  Turns();
  ~Turns();
  void signal(int which);  // which: 0 = to the child, 1 = to the parent
  bool await(int which);   // false when the other side is gone

 private:
  int fds_[2][2];
};

}  // namespace platform_test
