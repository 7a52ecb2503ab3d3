// Locale information: separators and measurement system of named locales
// and of the user's environment, with the process locale left alone.
#include <clocale>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "platform/sys/locale_info.h"
#include "tests/support/platform/temp_profile.h"
#include "tests/support/platform/test_locales.h"

namespace {

using sys::LocaleInfo;
using test_support::ScopedEnv;

// The environment of one test: only the variables it sets name locales.
class UserLocale : public testing::Test {
 protected:
  // LC_ALL outranks the category variables and LANG is the fallback for them, so all four are
  // cleared. Otherwise the settings of the machine running the test could decide the result.
  ScopedEnv all{"LC_ALL", nullptr};
  ScopedEnv numeric{"LC_NUMERIC", nullptr};
  ScopedEnv measurement{"LC_MEASUREMENT", nullptr};
  ScopedEnv lang{"LANG", nullptr};
};

// printf takes its decimal point from the process locale, so this would give "0,5" if a lookup had
// left a comma locale set.
std::string PrintedHalf() {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 0.5);
  return text;
}

TEST(LocaleInfo, CLocale) {
  auto c = LocaleInfo::Named("C");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->DecimalSeparator(), ".");
  EXPECT_EQ(c->ListSeparator(), ",");
  EXPECT_EQ(c->MeasurementSystem(), "0");
}

TEST(LocaleInfo, CommaDecimalLocaleGivesSemicolonLists) {
  auto name = test_support::CommaDecimalLocale();
  if (!name) GTEST_SKIP() << "no locale with a decimal comma is installed";
  auto info = LocaleInfo::Named(*name);
  ASSERT_TRUE(info) << *name;
  EXPECT_EQ(info->DecimalSeparator(), ",");
  // The comma already serves as the decimal separator, so the list separator has to be another
  // character.
  EXPECT_EQ(info->ListSeparator(), ";");
  EXPECT_EQ(info->MeasurementSystem(), "0");
}

TEST(LocaleInfo, UsLocaleMeasuresInInches) {
  auto name = test_support::UsLocale();
  if (!name) GTEST_SKIP() << "no U.S. locale is installed";
  auto info = LocaleInfo::Named(*name);
  ASSERT_TRUE(info) << *name;
  EXPECT_EQ(info->DecimalSeparator(), ".");
  EXPECT_EQ(info->ListSeparator(), ",");
  // "1" stands for inches; the C and decimal-comma locales above give "0".
  EXPECT_EQ(info->MeasurementSystem(), "1");
}

TEST(LocaleInfo, UnknownLocaleIsNotInstalled) {
  // A lookup by name reports a missing locale as an empty optional, whereas UserDefault falls back
  // to the C values.
  EXPECT_FALSE(LocaleInfo::Named("xx_NOWHERE.UTF-8").has_value());
}

TEST_F(UserLocale, FromTheEnvironmentWithoutChangingTheProcessLocale) {
  auto name = test_support::CommaDecimalLocale();
  if (!name) GTEST_SKIP() << "no locale with a decimal comma is installed";
  ScopedEnv user("LC_ALL", name->c_str());
  LocaleInfo info = LocaleInfo::UserDefault();
  EXPECT_EQ(info.DecimalSeparator(), ",");
  EXPECT_EQ(info.ListSeparator(), ";");
  // A null second argument only asks for the current locale and sets nothing.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_EQ(PrintedHalf(), "0.5");
}

TEST_F(UserLocale, CategoriesAreReadOneByOne) {
  auto comma = test_support::CommaDecimalLocale();
  auto us = test_support::UsLocale();
  if (!comma || !us) GTEST_SKIP() << "needs a decimal-comma and a U.S. locale";
  // LANG alone would give "." and "0", so the "," and "1" expected below can come only from the
  // two category variables.
  ScopedEnv lang("LANG", "C");
  ScopedEnv numbers("LC_NUMERIC", comma->c_str());
  ScopedEnv measures("LC_MEASUREMENT", us->c_str());
  LocaleInfo info = LocaleInfo::UserDefault();
  EXPECT_EQ(info.DecimalSeparator(), ",");
  EXPECT_EQ(info.MeasurementSystem(), "1");
}

TEST_F(UserLocale, MissingLocaleReadsAsC) {
  // LC_ALL names a locale that is not installed, and the lookup still has to return usable values.
  ScopedEnv user("LC_ALL", "xx_NOWHERE.UTF-8");
  LocaleInfo info = LocaleInfo::UserDefault();
  EXPECT_EQ(info.DecimalSeparator(), ".");
  EXPECT_EQ(info.ListSeparator(), ",");
  EXPECT_EQ(info.MeasurementSystem(), "0");
}

TEST_F(UserLocale, NoLocaleNamedReadsAsC) {
  LocaleInfo info = LocaleInfo::UserDefault();
  EXPECT_EQ(info.DecimalSeparator(), ".");
  EXPECT_EQ(info.MeasurementSystem(), "0");
}

}  // namespace
