// The system colour table: classic defaults, changes and their reset.
#include "platform/ui/system_colours.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemColours, StartFromTheClassicScheme) {
  EXPECT_EQ(ui::Rgb(0, 0, 0), ui::GetSysColor(ui::COLOR_WINDOWTEXT));
  EXPECT_EQ(ui::Rgb(255, 255, 255), ui::GetSysColor(ui::COLOR_WINDOW));
  EXPECT_EQ(ui::Rgb(192, 192, 192), ui::GetSysColor(ui::COLOR_BTNFACE));
  EXPECT_EQ(ui::Rgb(0, 0, 128), ui::GetSysColor(ui::COLOR_HIGHLIGHT));
  EXPECT_EQ(ui::Rgb(128, 128, 128), ui::GetSysColor(ui::COLOR_GRAYTEXT));
  // Two names for one colour must agree, whichever of them a control asks for.
  EXPECT_EQ(ui::GetSysColor(ui::COLOR_BTNFACE), ui::GetSysColor(ui::COLOR_3DFACE));
  EXPECT_EQ(0x0000FFu, ui::Rgb(255, 0, 0));  // red in the low byte
}

// The table is shared by the whole process, so the reset at the end also keeps the changed text
// colour out of later tests.
TEST(SystemColours, ChangesLastUntilReset) {
  ui::SetSysColor(ui::COLOR_WINDOWTEXT, ui::Rgb(1, 2, 3));
  EXPECT_EQ(ui::Rgb(1, 2, 3), ui::GetSysColor(ui::COLOR_WINDOWTEXT));
  EXPECT_EQ(ui::Rgb(255, 255, 255), ui::GetSysColor(ui::COLOR_WINDOW));
  ui::ResetSysColors();
  EXPECT_EQ(ui::Rgb(0, 0, 0), ui::GetSysColor(ui::COLOR_WINDOWTEXT));
}

// The count is the first index past the end, and -1 lies just before the start. The colour written
// is not zero, so a stored value would show when it is read back.
TEST(SystemColours, IndicesOutsideTheTableAreIgnored) {
  for (int index : {-1, static_cast<int>(ui::kSysColourCount), 1000}) {
    ui::SetSysColor(index, 0x123456);
    EXPECT_EQ(0u, ui::GetSysColor(index)) << index;
  }
}

}  // namespace
