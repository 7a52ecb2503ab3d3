// Program folder, pattern listings, path comparison, temporary and cache folders.
#include "platform/sys/program_paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {

std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  // The slash is kept so that folder and name can simply be joined: "/a/b" gives "/a/", and "b"
  // gives an empty folder.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameStemFor(const std::string& folder, const std::string& name, size_t reserve) {
  const long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  // pathconf answers -1 on failure or when there is no fixed limit; NAME_MAX is used then.
  const size_t longest = limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
  if (name.size() + reserve <= longest) return name;
  // With a limit of 255 and a reserve of 10, a longer name is cut to 245 bytes. If byte 245
  // continues a character, the cut moves back to where that character starts.
  size_t keep = longest > reserve ? longest - reserve : 0;
  // A byte 10xxxxxx continues the character before it.
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep);
}

std::string ProgramFolder() {
  std::string buffer(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", &buffer[0], buffer.size());
  // readlink cuts a long path without an error, so a result that fills the buffer is treated as
  // unreadable.
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return std::string();
  buffer.resize(static_cast<size_t>(n));
  return FolderOf(buffer);
}

std::vector<std::string> ListFiles(const std::string& pattern) {
  std::vector<std::string> names;
  std::string folder = FolderOf(pattern);
  std::string glob = pattern.substr(folder.size());
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    // FNM_NOESCAPE makes a backslash in the pattern an ordinary character. Names starting with a
    // dot match "*" too, so "." and ".." are left out by name.
    if (name == "." || name == ".." || fnmatch(glob.c_str(), name.c_str(), FNM_NOESCAPE) != 0)
      continue;
    struct stat st;
    // stat follows links: a link to a file is listed, while one to a folder or to nothing is not.
    if (stat((folder + name).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());  // char_traits<char> compares bytes unsigned
  return names;
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return path;
  std::string normal = absolute.lexically_normal().string();
  // The size test keeps the root "/" from becoming empty.
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();  // "dir/" is "dir"
  return normal;
}

bool SamePath(const std::string& a, const std::string& b) { return AbsolutePath(a) == AbsolutePath(b); }

std::string TempFolder() {
  const char* env = std::getenv("TMPDIR");
  std::string folder = env && *env ? env : P_tmpdir;
  if (folder.back() != '/') folder += '/';
  return folder;
}

std::string CacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::string folder;
  // A relative XDG_CACHE_HOME is ignored and $HOME is tried instead.
  if (cache && cache[0] == '/')
    folder = cache;
  else if (home && *home)
    folder = std::string(home) + "/.cache";
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool FileExists(const std::string& path) {
  struct stat st;
  // A link whose target is missing counts as not existing.
  return stat(path.c_str(), &st) == 0;
}

bool IsReadOnlyFile(const std::string& path) {
  // AT_EACCESS tests with the effective user and group, which are the ones that decide when a file
  // is opened. A missing file is not read-only.
  return FileExists(path) && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

}  // namespace sys
