// DynamicLibrary: a shared library loaded at run time (plug-ins, the Java
// virtual machine, servers), with the system's reason when loading fails.
#pragma once

#include <string>

namespace sys {

// Why a library could not be loaded: the loader's text and the errno it left
// (0 when it left none).
struct LoadError {
  std::string text;
  int code = 0;
};

// Owns a loaded library and unloads it when destroyed, unless released
// (libraries whose records stay in use are never unloaded). Move-only.
class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  ~DynamicLibrary();

  // Loads `path` (a path with a '/' is taken as it is; a bare name is
  // searched as the system searches libraries), resolving all its symbols
  // now. On failure the result is empty and `error`, when given, says why.
  static DynamicLibrary Load(const std::string& path, LoadError* error = nullptr);

  explicit operator bool() const { return handle_ != nullptr; }

  // The address of an exported symbol (function or data); null when the
  // library does not export it.
  void* symbol(const char* name) const;
  template <class T>
  T* symbolAs(const char* name) const {
    return reinterpret_cast<T*>(symbol(name));
  }

  // Keeps the library loaded for the rest of the process and forgets it.
  void release() { handle_ = nullptr; }
  // Unloads now.
  void unload();

 private:
  void* handle_ = nullptr;
};

}  // namespace sys
