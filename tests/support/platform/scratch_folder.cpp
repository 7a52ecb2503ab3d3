// Scratch folders and forked children for tests of system services.
#include "tests/support/platform/scratch_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/sys/program_paths.h"

namespace platform_test {

namespace {
// Gives tests a folder that disappears with its object, small file helpers, and forked children to
// run code in. RunChild does the forking and waiting; RunInChild keeps only its exit code, and the
// unprivileged runs use them to drop root's rights in the child, not in the test itself. Turns
// lets processes wait for each other through pipes, so it must be made before the fork that shares
// it.
constexpr uid_t kNobody = 65534;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = sys::TempFolder() + "quorvel-test-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  // mkdtemp replaces the X's in place, so it needs a writable buffer with a closing null.
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot create a scratch folder");
  path_ = std::string(buffer.data()) + "/";
}

ScratchFolder::~ScratchFolder() {
  // Errors go into ec, as a destructor must not throw. The mode is changed before the iterator
  // moves on, because moving on is what opens the folder.
  std::error_code ec;
  // Folders a test made read-only must be opened again to be emptied.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory(ec)) chmod(it->path().c_str(), 0700);
  std::filesystem::remove_all(path_, ec);
}

void ScratchFolder::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ScratchFolder::read(const std::string& name) const { return ReadWholeFile(file(name)); }

std::string ScratchFolder::listing() const { return ListingOf(path_); }

// Sorted, since directory order is unspecified: files b and a give "a b". A folder that cannot be
// read gives an empty text, like an empty one.
std::string ListingOf(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& n : names) joined += (joined.empty() ? "" : " ") + n;
  return joined;
}

// A file that cannot be opened reads as empty.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string WrittenToStream(const std::function<void(FILE*)>& write) {
  FILE* file = std::tmpfile();
  if (!file) return {};
  write(file);
  std::rewind(file);
  std::string text;
  // An int keeps the byte 0xFF apart from EOF.
  for (int c; (c = std::fgetc(file)) != EOF;) text += char(c);
  std::fclose(file);
  return text;
}

ChildEnd RunChild(const std::function<int()>& body) {
  ChildEnd end;
  pid_t pid = fork();
  if (pid < 0) return end;
  if (pid == 0) {
    // Stays 99 when the body throws, so no exception leaves the child's copy of the test.
    int code = 99;
    try {
      code = body();
    } catch (...) {
    }
    // Skips the exit handlers and stream flushing inherited from the parent. Only the low eight
    // bits reach it: 256 arrives as 0.
    _exit(code);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return end;
  if (WIFEXITED(status)) end.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  return end;
}

int RunInChild(const std::function<int()>& body) { return RunChild(body).code; }

bool RunningAsRoot() { return geteuid() == 0; }

namespace {
// In a forked child of root: becomes "nobody", and whether it reaches the folder.
bool BecomeNobody(const std::string& reach) {
  // The group goes first, because after setuid the process may no longer change it.
  return setgid(kNobody) == 0 && setuid(kNobody) == 0 && access(reach.c_str(), X_OK) == 0;
}
}  // namespace

// Without root the body runs in the calling process and its changes to memory remain; under root
// they are lost with the child.
int RunUnprivileged(const std::string& reach, const std::function<int()>& body) {
  if (!RunningAsRoot()) return body();
  return RunInChild([&] { return BecomeNobody(reach) ? body() : kNoUnprivilegedRun; });
}

ChildEnd RunUnprivilegedChild(const std::string& reach, const std::function<int()>& body) {
  // Always forks, even without root, so that a signal ending the body can be reported.
  return RunChild([&] { return !RunningAsRoot() || BecomeNobody(reach) ? body() : kNoUnprivilegedRun; });
}

Turns::Turns() {
  for (auto& p : fds_)
    if (pipe(p) != 0) throw std::runtime_error("pipe failed");
}

Turns::~Turns() {
  for (auto& p : fds_)
    for (int fd : p) close(fd);
}

// The byte waits in the pipe, so a signal sent before the matching await is not lost.
void Turns::signal(int which) {
  char c = 1;
  if (::write(fds_[which][1], &c, 1) != 1) return;
}

// Blocks until a byte comes; each successful call uses up one signal.
bool Turns::await(int which) {
  char c;
  return ::read(fds_[which][0], &c, 1) == 1;
}

}  // namespace platform_test
