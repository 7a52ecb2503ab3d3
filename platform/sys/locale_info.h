// What a locale says about numbers and measures: its decimal separator, the
// list separator that goes with it and its measurement system. Read through
// a locale object of its own; the process locale is never changed, so
// LC_NUMERIC stays "C" and "%f" keeps writing '.'.
#pragma once

#include <optional>
#include <string>

namespace sys {

class LocaleInfo {
 public:
  // The user's locale as the environment names it, category by category
  // (LC_ALL, else LC_NUMERIC or LC_MEASUREMENT, else LANG). A category whose
  // named locale is not installed reads as "C".
  static LocaleInfo UserDefault();
  // The locale of that name ("de_DE.UTF-8", "C"); nothing when it is not
  // installed.
  static std::optional<LocaleInfo> Named(const std::string& name);

  // The locale's decimal separator, as its bytes ("." or "," mostly).
  const std::string& DecimalSeparator() const { return decimal_; }
  // ";" when the decimal separator is ",", else ",".
  const std::string& ListSeparator() const { return list_; }
  // "1" for the U.S. system, "0" for the metric one.
  const std::string& MeasurementSystem() const { return measurement_; }

 private:
  LocaleInfo(const char* numericName, const char* measurementName);

  bool valid_ = false;
  std::string decimal_ = ".";
  std::string list_ = ",";
  std::string measurement_ = "0";
};

}  // namespace sys
