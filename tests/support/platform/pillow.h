// Checking our files with Pillow, when it is installed: the Python that has
// it, and a script run on files in a folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace test_support {

// The Python that has Pillow, or empty when there is none.
inline std::string PythonWithPillow() {
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    std::string probe = std::string(python) + " -c 'import PIL' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return python;
  }
  return {};
}

// Runs a Python script written into dir with the given arguments; its exit status.
inline int RunPythonScript(const std::string& python, const std::string& dir, const std::string& script,
                           const std::string& arguments) {
  const std::string path = dir + "/check.py";
  std::ofstream(path, std::ios::binary) << script;
  const std::string command = python + " '" + path + "' " + arguments;
  return std::system(command.c_str());
}

}  // namespace test_support
