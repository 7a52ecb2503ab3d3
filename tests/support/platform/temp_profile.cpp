// Scoped environment variables and the temporary profile built on them.
#include "tests/support/platform/temp_profile.h"

#include <cstdlib>

namespace test_support {

ScopedEnv::ScopedEnv(const std::string& name, const char* value) : name_(name) {
  // Copied before the variable changes, since that may invalidate getenv's pointer. The optional
  // keeps unset apart from set but empty.
  if (const char* old = std::getenv(name.c_str())) previous_ = old;
  if (value) {
    ::setenv(name.c_str(), value, 1);
  } else {
    ::unsetenv(name.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (previous_) {
    ::setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

// Members initialize in declaration order: folder, path, variable. Destruction reverses it,
// restoring the variable before the folder goes.
TempProfile::TempProfile() : path_(dir_.file("profile")), env_("QUORVEL_PROFILE", path_.c_str()) {}

}  // namespace test_support
