// A temporary folder for one test, removed with everything in it when the
// test is done; and small file helpers for tests that look at bytes.
#pragma once

#include <string>

namespace test_support {

class TempDir {
 public:
  // Creates a fresh folder under $TMPDIR (else /tmp); fails the test if it
  // cannot.
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Writes the bytes as the file's whole content; fails the test if it cannot.
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

}  // namespace test_support
