// The table of system colours, starting from the classic scheme.
#include "platform/ui/system_colours.h"

#include <atomic>
#include <cstddef>
#include <utility>

namespace ui {
namespace {

constexpr uint32_t kClassic[kSysColourCount] = {
    Rgb(192, 192, 192),  // scroll bar
    Rgb(0, 128, 128),    // desktop
    Rgb(0, 0, 128),      // active caption
    Rgb(128, 128, 128),  // inactive caption
    Rgb(192, 192, 192),  // menu
    Rgb(255, 255, 255),  // window
    Rgb(0, 0, 0),        // window frame
    Rgb(0, 0, 0),        // menu text
    Rgb(0, 0, 0),        // window text
    Rgb(255, 255, 255),  // caption text
    Rgb(192, 192, 192),  // active border
    Rgb(192, 192, 192),  // inactive border
    Rgb(128, 128, 128),  // application work space
    Rgb(0, 0, 128),      // highlight
    Rgb(255, 255, 255),  // highlight text
    Rgb(192, 192, 192),  // button face
    Rgb(128, 128, 128),  // button shadow
    Rgb(128, 128, 128),  // grey text
    Rgb(0, 0, 0),        // button text
    Rgb(192, 192, 192),  // inactive caption text
    Rgb(255, 255, 255),  // button highlight
    Rgb(0, 0, 0),        // dark shadow
    Rgb(223, 223, 223),  // light
    Rgb(0, 0, 0),        // tool-tip text
    Rgb(255, 255, 225),  // tool-tip background
    Rgb(0, 0, 0),        // (unused)
    Rgb(0, 0, 255),      // hot-tracked item
    Rgb(16, 132, 208),   // active caption gradient
    Rgb(181, 181, 181),  // inactive caption gradient
};

// Read by drawing code on any thread while a test may change an entry;
// filled from the classic scheme before any code runs.
template <std::size_t... I>
struct Colours {
  std::atomic<uint32_t> entries[kSysColourCount] = {kClassic[I]...};
};

template <std::size_t... I>
constexpr Colours<I...> MakeColours(std::index_sequence<I...>) {
  return {};
}

auto g_colours = MakeColours(std::make_index_sequence<kSysColourCount>());

bool InTable(int index) { return index >= 0 && index < kSysColourCount; }

}  // namespace

uint32_t GetSysColor(int index) {
  if (!InTable(index)) return 0;
  return g_colours.entries[index].load(std::memory_order_relaxed);
}

void SetSysColor(int index, uint32_t colour) {
  if (!InTable(index)) return;
  g_colours.entries[index].store(colour, std::memory_order_relaxed);
}

void ResetSysColors() {
  for (int i = 0; i < kSysColourCount; ++i) g_colours.entries[i].store(kClassic[i], std::memory_order_relaxed);
}

}  // namespace ui
