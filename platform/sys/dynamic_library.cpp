// Loading shared libraries and looking up their exports.
#include "platform/sys/dynamic_library.h"

#include <cerrno>
#include <dlfcn.h>
#include <utility>

namespace sys {

// Wraps dlopen, dlsym and dlclose around a single handle, null when empty. Load fills it, a move
// empties the source, and unload clears it, so no two objects close the same load.
DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  // Without this test, self-assignment would unload the library being kept.
  if (this != &other) {
    unload();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

DynamicLibrary::~DynamicLibrary() { unload(); }

DynamicLibrary DynamicLibrary::Load(const std::string& path, LoadError* error) {
  DynamicLibrary library;
  dlerror();  // forget an older failure
  errno = 0;
  library.handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library.handle_ && error) {
    // Saved before dlerror and the string work can change errno.
    error->code = errno;
    const char* text = dlerror();
    error->text = text ? text : "cannot load " + path;
  }
  return library;
}

void* DynamicLibrary::symbol(const char* name) const {
  return handle_ ? dlsym(handle_, name) : nullptr;
}

void DynamicLibrary::unload() {
  // Nulling the handle makes a repeated unload harmless.
  if (handle_) dlclose(std::exchange(handle_, nullptr));
}

}  // namespace sys
