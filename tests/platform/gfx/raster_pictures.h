// Test helpers for rasters: pictures of which pixels differ from white, and
// a temporary folder per test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/gfx/png_codec.h"
#include "platform/gfx/raster.h"
#include "tests/support/platform/pillow.h"

namespace gfx::testing {

// One line per row of r: '#' where the pixel is not white, '.' elsewhere.
inline std::string Picture(const Raster& raster, const Rect& r) {
  std::string out;
  for (int32_t y = r.top; y < r.bottom; ++y) {
    for (int32_t x = r.left; x < r.right; ++x) out += raster.ColorAt(x, y) == kWhite ? '.' : '#';
    out += '\n';
  }
  return out;
}

// The bounding box of the pixels that are not white.
inline Rect InkBox(const Raster& raster) {
  Rect box;
  for (int32_t y = 0; y < raster.Height(); ++y)
    for (int32_t x = 0; x < raster.Width(); ++x)
      if (raster.ColorAt(x, y) != kWhite) box = box.Union(Rect{x, y, x + 1, y + 1});
  return box;
}

inline int32_t InkCount(const Raster& raster) {
  int32_t n = 0;
  for (int32_t y = 0; y < raster.Height(); ++y)
    for (int32_t x = 0; x < raster.Width(); ++x) n += raster.ColorAt(x, y) != kWhite;
  return n;
}

// A fresh folder for this test's files, removed with them when it goes.
class TestFolder {
 public:
  TestFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = ::testing::TempDir() + "gfx_" + info->test_suite_name() + "_" + info->name() + "_" +
           std::to_string(getpid());
    std::filesystem::create_directories(dir_);
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::string& path() const { return dir_; }

 private:
  std::string dir_;
};

using test_support::PythonWithPillow;
using test_support::RunPythonScript;

}  // namespace gfx::testing
