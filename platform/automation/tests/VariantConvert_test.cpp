// Tests of dates and of the number and date texts.
#include "platform/automation/VariantConvert.h"

#include <gtest/gtest.h>
#include <locale.h>

using namespace automation;

namespace {

// Day 0 is 1899-12-30. The integer part counts days (backwards when negative) and the fraction is
// always time forward from that day's midnight: -1.25 is day -1 (Dec 29) at 06:00, and -0.5 is
// still day 0 at 12:00.
TEST(DateTest, PartsAroundTheEpochAndTheLimits) {
  struct Case {
    double value;
    DateParts parts;
  } cases[] = {
      {0.0, {1899, 12, 30, 0, 0, 0, 0}},
      {1.5, {1899, 12, 31, 12, 0, 0, 0}},
      {-1.25, {1899, 12, 29, 6, 0, 0, 0}},
      {-0.5, {1899, 12, 30, 12, 0, 0, 0}},
      {38748.5, {2006, 1, 31, 12, 0, 0, 0}},
      {-657434.0, {100, 1, 1, 0, 0, 0, 0}},
      {2958465.0, {9999, 12, 31, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::optional<DateParts> p = Date(c.value).parts();
    ASSERT_TRUE(p) << c.value;
    EXPECT_EQ(*p, c.parts) << c.value;
    // -0.5 names the same moment as 0.5, so building it back from its parts cannot be expected to
    // give -0.5.
    if (c.value != -0.5) {
      EXPECT_EQ(Date::fromParts(c.parts), Date(c.value)) << c.value;
    }
  }
  // One day past each end of the range (100-01-01 and 9999-12-31) has no parts.
  EXPECT_EQ(Date(-657435.0).parts(), std::nullopt);
  EXPECT_EQ(Date(2958466.0).parts(), std::nullopt);
  // 2006 is not a leap year, but 2004 is; hour 24 is refused rather than carried into the next
  // day.
  EXPECT_EQ(Date::fromParts(2006, 2, 29), std::nullopt);
  EXPECT_EQ(Date::fromParts(2004, 2, 29)->parts()->day, 29);
  EXPECT_EQ(Date::fromParts(2006, 1, 1, 24, 0, 0), std::nullopt);
  // A time a hair before midnight rounds to the next day, not to 24:00.
  EXPECT_EQ(Date(38748.9999999999).parts(), (DateParts{2006, 2, 1, 0, 0, 0, 0}));
  // Fractions of a second are kept to the millisecond.
  EXPECT_EQ(Date::fromParts(DateParts{2006, 3, 1, 9, 30, 0, 700})->parts()->millisecond, 700);
}

// These cases pin down the rules. Two-digit years map 99 to 1999 and 29 to 2029. A three-digit
// year needs no leading zero ("099" fails, "100" passes). A time alone falls on day 0. A year of
// five digits is refused.
TEST(VariantConvertTest, DateTexts) {
  struct Case {
    const char* text;
    std::optional<DateParts> parts;
  } cases[] = {
      {"1/31/2006", DateParts{2006, 1, 31}},
      {"01-31-06", DateParts{2006, 1, 31}},
      {"2006-01-31", DateParts{2006, 1, 31}},
      {"2006/1/31 21:30", DateParts{2006, 1, 31, 21, 30}},
      {"2006-01-31T21:30:15", DateParts{2006, 1, 31, 21, 30, 15}},
      {"1/31/2006 9:30:15 PM", DateParts{2006, 1, 31, 21, 30, 15}},
      {"1/31/2006 12:05 am", DateParts{2006, 1, 31, 0, 5}},
      {"31 Jan 2006", DateParts{2006, 1, 31}},
      {"January 31, 2006 9:30", DateParts{2006, 1, 31, 9, 30}},
      {"9:30 PM", DateParts{1899, 12, 30, 21, 30}},
      {"1/1/1601", DateParts{1601, 1, 1}},
      {"1/1/99", DateParts{1999, 1, 1}},
      {"1/1/29", DateParts{2029, 1, 1}},
      {"10/1/515", DateParts{515, 10, 1}},  // as a date of year 515 is written
      {"1/1/100", DateParts{100, 1, 1}},
      {"1/1/099", std::nullopt},
      {"2/30/2006", std::nullopt},
      {"13/1/2006", std::nullopt},
      {"1/31", std::nullopt},
      {"1/31/2006 25:00", std::nullopt},
      {"13:00 PM", std::nullopt},
      {"hello", std::nullopt},
      {"", std::nullopt},
      {"1/31/2006 $", std::nullopt},
      {"1/2/3/4", std::nullopt},
      {"1/1/99999", std::nullopt},
      {"1:2:3:4:5", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<Date> d = parseDate(c.text);
    if (!c.parts) {
      EXPECT_EQ(d, std::nullopt) << c.text;
      continue;
    }
    ASSERT_TRUE(d) << c.text;
    EXPECT_EQ(d->parts(), c.parts) << c.text;
    // Every accepted text must survive formatting and parsing again unchanged.
    EXPECT_EQ(parseDate(formatDate(*d)), d) << c.text << " written and read again";
  }
}

TEST(VariantConvertTest, NumberTextsIgnoreTheProcessLocale) {
  // setlocale may overwrite the returned buffer on the next call, so the name is copied into a
  // string before switching.
  const char* previous = setlocale(LC_NUMERIC, nullptr);
  std::string saved = previous ? previous : "C";
  setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where available: "," as decimal point
  EXPECT_EQ(formatNumber(1.5), "1.5");
  EXPECT_EQ(parseNumber("1.5"), 1.5);
  setlocale(LC_NUMERIC, saved.c_str());

  // These are refused: bare signs, incomplete exponents, a leading comma, two points, hex without
  // its "&H" digits, embedded blanks, nan, inf, and an exponent that overflows a double.
  for (const char* bad : {"", " ", "-", "1e", "1e+", ",1", "1..2", "0x10", "&H", "&HZ", "1 2", "nan", "inf",
                          "1e999"}) {
    EXPECT_EQ(parseNumber(bad), std::nullopt) << bad;
  }
  // Accepted forms include a sign with no integer digits, thousands separators and a trailing
  // point.
  EXPECT_EQ(parseNumber("+.5"), 0.5);
  EXPECT_EQ(parseNumber("-1,000"), -1000.0);
  EXPECT_EQ(parseNumber("5."), 5.0);
}

}  // namespace
