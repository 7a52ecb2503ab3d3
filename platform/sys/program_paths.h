// Paths the program works with: its own folder, folder listings by pattern,
// path comparison, the temporary and cache folders, simple file tests and
// the names of files made after others.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sys {

// The folder of the running program (from /proc/self/exe), ending in '/';
// empty when it cannot be read.
std::string ProgramFolder();

// The names (without folder) of the files matching `pattern`, a path whose
// last part may hold '*' and '?' ("Examples/*.qvl", "/opt/q/*.so"); a
// pattern without a folder looks in the current folder. Matching is
// case-sensitive, sub-folders are not listed, and the names come sorted by
// byte order, so that menus and load orders are reproducible. A missing
// folder lists nothing.
std::vector<std::string> ListFiles(const std::string& pattern);

// `path` made absolute against the current folder, with "." and ".." parts,
// doubled separators and a trailing '/' resolved by text (links are not
// followed).
std::string AbsolutePath(const std::string& path);

// Whether two paths name the same place: compared exactly, case-sensitive,
// after making both absolute.
bool SamePath(const std::string& a, const std::string& b);

// The folder for temporary files: $TMPDIR when set and not empty, else the
// system's; always ending in '/'.
std::string TempFolder();

// The user's cache folder: $XDG_CACHE_HOME when it is an absolute path, else
// $HOME/.cache; ending in '/'. Empty when neither is known.
std::string CacheFolder();

// Whether something exists at `path` (its attributes can be read).
bool FileExists(const std::string& path);

// Whether `path` names an existing file that this process may not write.
bool IsReadOnlyFile(const std::string& path);

// The folder part of `path` up to and including its last '/'; empty when
// it has none.
std::string FolderOf(const std::string& path);

// `name`, or as much of its start as leaves room for `reserve` more bytes
// within the longest name a file in `folder` may have: the start of a name
// for a file made after it (a temporary, a copy), which must fit however
// long the name is. The cut never splits a UTF-8 character.
std::string NameStemFor(const std::string& folder, const std::string& name, size_t reserve);

}  // namespace sys
