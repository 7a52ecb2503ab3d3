// Filling message templates: "%1".."%9" templates with text arguments, and
// printf-style templates ("%d", "%s"), each from a text or a string id.
#pragma once

#include <cstdarg>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/ui/resource_table.h"

namespace ui {

// Replaces each "%1".."%9" in the template by the argument of that number.
// Every other '%' is copied as it stands, and so is a number that has no
// argument.
std::string FormatPercent(std::string_view pattern, std::initializer_list<std::string_view> args);
// The same with the string of that id as the template (empty when missing).
std::string FormatPercent(ResourceId id, std::initializer_list<std::string_view> args);

// The framework's shapes of the above, for one and two arguments.
void AfxFormatString1(std::string& out, ResourceId id, std::string_view arg1);
void AfxFormatString2(std::string& out, ResourceId id, std::string_view arg1, std::string_view arg2);

// printf into a string; any length.
std::string FormatPrintf(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string FormatPrintfV(const char* pattern, va_list args) __attribute__((format(printf, 1, 0)));

// printf with the string of that id as the template. The arguments must
// match the template's conversions ("%s" takes a const char*).
std::string FormatResource(ResourceId id, ...);

}  // namespace ui
