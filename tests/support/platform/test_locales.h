// Locales for tests that need a particular number format: an installed one
// when the machine has it, else one compiled for the test process from the
// C library's locale sources into a private LOCPATH folder.
#pragma once

#include <optional>
#include <string>

namespace test_support {

// A locale whose decimal separator is ",", or nothing when none is
// installed and none can be compiled.
std::optional<std::string> CommaDecimalLocale();
// A locale with the U.S. measurement system and "." as decimal separator.
std::optional<std::string> UsLocale();

}  // namespace test_support
