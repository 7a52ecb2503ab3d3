// Names and units that the RTF reader and writer share: font families and
// the half-point measure of sizes and offsets.
#pragma once

#include <cstdint>
#include <cstring>

namespace ui {

inline constexpr int kTwipsPerHalfPoint = 10;
inline constexpr uint8_t kPitchMask = 0x03;
inline constexpr uint8_t kFamilyMask = 0xF0;

// The font-table words of the families, indexed by family >> 4.
inline constexpr const char* kFamilyWords[] = {"fnil",   "froman",  "fswiss", "fmodern",
                                               "fscript", "fdecor"};
inline constexpr int kFamilyCount = sizeof kFamilyWords / sizeof kFamilyWords[0];

inline const char* FamilyWord(uint8_t pitchAndFamily) {
  int family = pitchAndFamily >> 4;
  return family < kFamilyCount ? kFamilyWords[family] : kFamilyWords[0];
}

// The family bits of a font-table word, or -1 when it names no family.
inline int FamilyOfWord(const char* word) {
  for (int i = 0; i < kFamilyCount; ++i)
    if (std::strcmp(word, kFamilyWords[i]) == 0) return i << 4;
  return -1;
}

}  // namespace ui
