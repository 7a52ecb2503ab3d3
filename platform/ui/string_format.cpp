// Template filling for "%1" and printf-style message texts.
#include "platform/ui/string_format.h"

#include <cstdio>
#include <vector>

namespace ui {

// Fills message templates in two styles. The percent forms all end in this function, which scans
// the template once and does not rescan inserted text, so "%2" inside an argument stays literal.
// The printf forms end in FormatPrintfV, which formats into a small buffer and repeats the work in
// a larger one when needed.
std::string FormatPercent(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    // With two arguments "%3" gives index 2, which fails the size test, so both characters are
    // copied.
    std::size_t index = static_cast<std::size_t>(next - '1');
    if (pattern[i] == '%' && next >= '1' && next <= '9' && index < args.size()) {
      out.append(args.begin()[index]);
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string FormatPercent(ResourceId id, std::initializer_list<std::string_view> args) {
  return FormatPercent(FindString(id).value_or(std::string_view()), args);
}

void AfxFormatString1(std::string& out, ResourceId id, std::string_view arg1) {
  // The result is complete before out is assigned, so an argument may view out's own text.
  out = FormatPercent(id, {arg1});
}

void AfxFormatString2(std::string& out, ResourceId id, std::string_view arg1, std::string_view arg2) {
  out = FormatPercent(id, {arg1, arg2});
}

std::string FormatPrintfV(const char* pattern, va_list args) {
  char small[256];
  va_list copy;
  // Formatting uses up an argument list, so the first pass takes a copy and leaves args for the
  // second.
  va_copy(copy, args);
  int length = std::vsnprintf(small, sizeof small, pattern, copy);
  va_end(copy);
  if (length < 0) return std::string();
  // The length excludes the terminator: 255 characters fit the small buffer, 256 do not.
  if (static_cast<std::size_t>(length) < sizeof small) return std::string(small, length);
  std::vector<char> large(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(large.data(), large.size(), pattern, args);
  return std::string(large.data(), length);
}

std::string FormatPrintf(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  std::string out = FormatPrintfV(pattern, args);
  va_end(args);
  return out;
}

std::string FormatResource(ResourceId id, ...) {
  std::string pattern = LoadString(id);
  va_list args;
  va_start(args, id);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // The pattern is known only at run time, so the compiler cannot check the arguments against it.
  std::string out = FormatPrintfV(pattern.c_str(), args);
#pragma GCC diagnostic pop
  va_end(args);
  return out;
}

}  // namespace ui
