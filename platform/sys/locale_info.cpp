// Reading a locale's separators and measurement system with newlocale and
// nl_langinfo_l.
#include "platform/sys/locale_info.h"

#include <langinfo.h>
#include <locale.h>

namespace sys {

namespace {

// The C library's measurement codes: 1 metric, 2 U.S.
constexpr char kUsMeasurement = 2;

// A locale object of one category, freed when it goes.
class CategoryLocale {
 public:
  CategoryLocale(int mask, const char* name) : locale_(newlocale(mask, name, nullptr)) {}
  ~CategoryLocale() {
    if (locale_ != nullptr) freelocale(locale_);
  }
  CategoryLocale(const CategoryLocale&) = delete;
  CategoryLocale& operator=(const CategoryLocale&) = delete;

  explicit operator bool() const { return locale_ != nullptr; }
  const char* Info(nl_item item) const { return nl_langinfo_l(item, locale_); }

 private:
  locale_t locale_;
};

}  // namespace

LocaleInfo::LocaleInfo(const char* numericName, const char* measurementName) {
  CategoryLocale numeric(LC_NUMERIC_MASK, numericName);
  CategoryLocale measurement(LC_MEASUREMENT_MASK, measurementName);
  valid_ = numeric && measurement;
  if (numeric) {
    const char* point = numeric.Info(RADIXCHAR);
    if (point != nullptr && *point != '\0') decimal_ = point;
  }
  list_ = decimal_ == "," ? ";" : ",";
  if (measurement) {
    const char* system = measurement.Info(_NL_MEASUREMENT_MEASUREMENT);
    measurement_ = (system != nullptr && *system == kUsMeasurement) ? "1" : "0";
  }
}

LocaleInfo LocaleInfo::UserDefault() {
  // "" takes the category's locale from the environment; when that one is
  // not installed the category falls back to "C".
  LocaleInfo user("", "");
  if (user.valid_) return user;
  CategoryLocale numeric(LC_NUMERIC_MASK, "");
  CategoryLocale measurement(LC_MEASUREMENT_MASK, "");
  return LocaleInfo(numeric ? "" : "C", measurement ? "" : "C");
}

std::optional<LocaleInfo> LocaleInfo::Named(const std::string& name) {
  LocaleInfo info(name.c_str(), name.c_str());
  if (!info.valid_) return std::nullopt;
  return info;
}

}  // namespace sys
