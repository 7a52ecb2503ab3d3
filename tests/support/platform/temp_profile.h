// A profile of the test's own: QUORVEL_PROFILE points at a file in a fresh
// temporary folder for the fixture's lifetime, so tests never read or write
// the user's settings.
#pragma once

#include <optional>
#include <string>

#include "tests/support/platform/scratch_folder.h"

namespace test_support {

// Sets an environment variable for its lifetime (unset when value is null)
// and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const std::string& name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

class TempProfile {
 public:
  TempProfile();
  // The profile file's path (it does not exist until something is written).
  const std::string& path() const { return path_; }
  const platform_test::ScratchFolder& dir() const { return dir_; }

 private:
  platform_test::ScratchFolder dir_;
  std::string path_;
  ScopedEnv env_;
};

}  // namespace test_support
