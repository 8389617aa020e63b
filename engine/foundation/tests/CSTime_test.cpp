// Tests of the engine-wide time table.
#include "engine/foundation/CSTime.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

// Every call to new_CSTime returns the same table, so the fixture pointer can be compared with
// later calls.
class CSTimeTest : public ::testing::Test {
 protected:
  CSTime* t = new_CSTime();
};

// release with the address of a handle only sets that handle to null. The table survives, and the
// next new_CSTime hands back the same pointer.
TEST_F(CSTimeTest, TableIsMadeOnceAndReleaseOnlyClearsTheHandle) {
  ASSERT_NE(t, nullptr);
  CSTime* other = new_CSTime();
  EXPECT_EQ(other, t);
  other->release(&other);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(new_CSTime(), t);
  t->release(nullptr);  // harmless
}

TEST_F(CSTimeTest, SecondsAndFileTimeConvert) {
  // A FileTime counts 100-nanosecond units. There are 10,000,000 of them per second, so second 0
  // sits 11644473600 seconds after the 1601 start.
  EXPECT_EQ(t->fromSeconds(0), 116444736000000000ULL);
  EXPECT_EQ(t->toSeconds(116444736000000000ULL), 0);
  // A FileTime of 0 means "not set" and converts to 0 seconds, not to -11644473600.
  EXPECT_EQ(t->toSeconds(0), 0);  // "not set" stays not set
  // The round trip must also hold for times before 1970 (-86400) and for times past the 32-bit
  // limit (4102444800).
  for (int64_t s : {int64_t{1}, int64_t{1118000000}, int64_t{4102444800}, int64_t{-86400}}) {
    EXPECT_EQ(t->toSeconds(t->fromSeconds(s)), s) << s;
  }
  EXPECT_EQ(t->fromSeconds(1) - t->fromSeconds(0), 10000000u);
  EXPECT_EQ(t->fromSeconds(-11644473600LL), 0u);  // 1601-01-01
  // Instants before 1601 have no FileTime, so they are clamped to 0 rather than wrapping around.
  EXPECT_EQ(t->fromSeconds(-11644473601LL), 0u);  // before 1601: none
}

// now() keeps the whole second scaled to 100-ns units but adds the milliseconds unscaled. The
// remainder modulo 10,000,000 is therefore below 1000.
TEST_F(CSTimeTest, NowIsTheWholeSecondPlusUnscaledMilliseconds) {
  // The same clock as now(): time() may read a coarser one that lags.
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  const time_t before = ts.tv_sec;
  const FileTime now = t->now();
  clock_gettime(CLOCK_REALTIME, &ts);
  const time_t after = ts.tv_sec;
  EXPECT_LT(now % 10000000, 1000u);
  // Reading the clock before and after bounds the whole second that now() can report.
  EXPECT_GE(t->toSeconds(now), before);
  EXPECT_LE(t->toSeconds(now), after);
}

// utcToLocal subtracts the C library's standard timezone offset (seconds west of UTC) and never
// adds the daylight-saving hour. daylight() only reports the flag.
TEST_F(CSTimeTest, ZoneShiftsUseTheStandardOffsetOnly) {
  const FileTime v = t->fromSeconds(1118000000);
  const long zone = t->timeZone();
  EXPECT_EQ(zone, timezone);
  EXPECT_EQ(t->utcToLocal(v), v - static_cast<FileTime>(zone * 10000000LL));
  EXPECT_EQ(t->localToUtc(t->utcToLocal(v)), v);
  EXPECT_EQ(t->utcToLocalSeconds(1000), 1000 - zone);
  EXPECT_EQ(t->localToUtcSeconds(t->utcToLocalSeconds(1000)), 1000);
  EXPECT_EQ(t->daylight(), daylight != 0);
}

TEST_F(CSTimeTest, FieldsRoundTripThroughLocalTime) {
  // The fields are second, minute, hour, day, month and year, followed by three more fields.
  TimeFields in{30, 20, 10, 1, 6, 2005, 0, 0, 0};
  const FileTime v = t->fromFields(&in, -1);
  ASSERT_NE(v, 0u);
  TimeFields out{};
  ASSERT_TRUE(t->toFields(v, &out));
  EXPECT_EQ(out.second, 30);
  EXPECT_EQ(out.minute, 20);
  EXPECT_EQ(out.hour, 10);
  EXPECT_EQ(out.day, 1);
  EXPECT_EQ(out.month, 6);
  EXPECT_EQ(out.year, 2005);
  // Weekdays count from Sunday as 0. Day of year counts from 0: 31+28+31+30+31 = 151 days come
  // before June 1.
  EXPECT_EQ(out.dayOfWeek, 3);   // a Wednesday
  EXPECT_EQ(out.dayOfYear, 151);

  EXPECT_EQ(t->fromFields(nullptr, -1), 0u);
  EXPECT_FALSE(t->toFields(v, nullptr));
  // A year that cannot be converted makes fromFields return 0, the "not set" value.
  TimeFields absurd{0, 0, 0, 1, 1, 2147483647, 0, 0, 0};
  EXPECT_EQ(t->fromFields(&absurd, -1), 0u);
}

struct ParseCase {
  const char* text;
  int month, day, year, hour, minute, second;
};

// Two-digit years up to 70 go to the 2000s and 71 to 99 go to the 1900s. A year of 0 or of three
// digits is kept as read, while "3" becomes 2003. Fields that are missing stay 0.
TEST_F(CSTimeTest, ParseReadsDateAndTimeInEitherOrderWithTheYearPivot) {
  const ParseCase cases[] = {
      {"10:00:00 06/01/70", 6, 1, 2070, 10, 0, 0},
      {"06/01/71", 6, 1, 1971, 0, 0, 0},
      {"06/01/2005 13:14:15", 6, 1, 2005, 13, 14, 15},
      {"6/1/05\t\t 1:2:3", 6, 1, 2005, 1, 2, 3},  // tabs are spaces
      {"12/31/99", 12, 31, 1999, 0, 0, 0},
      {"1/1/0", 1, 1, 0, 0, 0, 0},            // year 0 is kept
      {"1/1/100", 1, 1, 100, 0, 0, 0},        // three digits are kept
      {"1:2:3", 0, 0, 0, 1, 2, 3},            // time only
      {"12-31-05", 12, 31, 2005, 0, 0, 0},    // any non-digit separates
      {"abc", 0, 0, 0, 0, 0, 0},              // readable, invalid later
      {"1/2/3 4", 1, 2, 2003, 4, 0, 0},
  };
  for (const ParseCase& c : cases) {
    TimeFields f;
    ASSERT_TRUE(t->parse(c.text, &f, false)) << c.text;
    EXPECT_EQ(f.month, c.month) << c.text;
    EXPECT_EQ(f.day, c.day) << c.text;
    EXPECT_EQ(f.year, c.year) << c.text;
    EXPECT_EQ(f.hour, c.hour) << c.text;
    EXPECT_EQ(f.minute, c.minute) << c.text;
    EXPECT_EQ(f.second, c.second) << c.text;
  }
}

// Forty characters are accepted, and the forty-first makes parse refuse the text. Empty text and
// null are refused as well.
TEST_F(CSTimeTest, ParseRefusesEmptyAndOverlongText) {
  TimeFields f;
  EXPECT_FALSE(t->parse("", &f, false));
  EXPECT_FALSE(t->parse(nullptr, &f, false));
  const std::string forty = "01/02/2005 10:00:00" + std::string(21, ' ');
  EXPECT_TRUE(t->parse(forty.c_str(), &f, false));
  EXPECT_EQ(f.hour, 10);
  EXPECT_FALSE(t->parse((forty + " ").c_str(), &f, false));
  EXPECT_FALSE(t->parse(std::string(10000, '1').c_str(), &f, false));
}

// With normalise set, 02/30/2005 rolls over to March 2. The weekday is filled in, and the day of
// year is 31+28+1 = 60, counting from 0.
TEST_F(CSTimeTest, NormaliseFillsWeekdayAndRollsOverTwoPartTextsOnly) {
  TimeFields f;
  ASSERT_TRUE(t->parse("02/30/2005 12:00:00", &f, true));
  EXPECT_EQ(f.month, 3);
  EXPECT_EQ(f.day, 2);
  EXPECT_EQ(f.dayOfWeek, 3);
  EXPECT_EQ(f.dayOfYear, 60);

  // Date-only text is not normalised, so the impossible day stays and validFields rejects it.
  ASSERT_TRUE(t->parse("02/30/2005", &f, true));  // one part: left as read
  EXPECT_EQ(f.month, 2);
  EXPECT_EQ(f.day, 30);
  EXPECT_FALSE(t->validFields(&f));
}

TEST_F(CSTimeTest, Validation) {
  // Years divisible by 4 are leap years, except century years not divisible by 400.
  EXPECT_TRUE(t->isLeapYear(2000));
  EXPECT_TRUE(t->isLeapYear(2004));
  EXPECT_FALSE(t->isLeapYear(1900));
  EXPECT_FALSE(t->isLeapYear(2005));

  struct DateCase {
    int month, day, year;
    bool before2038, valid;
  } dates[] = {
      {2, 29, 2004, true, true},  {2, 29, 2005, true, false}, {2, 30, 2004, true, false},
      {0, 15, 2005, true, true},  {0, 32, 2005, true, false}, {13, 1, 2005, true, false},
      {-1, 1, 2005, true, false}, {4, 31, 2005, true, false}, {1, 0, 2005, true, true},
      {1, -5, 2005, true, true},  {1, 1, 1599, false, false}, {1, 1, 1600, false, true},
      {1, 1, 2038, true, false},  {1, 1, 2038, false, true},  {12, 31, 2037, true, true},
  };
  for (const DateCase& d : dates) {
    EXPECT_EQ(t->validDate(d.month, d.day, d.year, d.before2038), d.valid)
        << d.month << "/" << d.day << "/" << d.year << " " << d.before2038;
  }

  // Hours run from 0 to 23, and minutes and seconds from 0 to 59. Negative values fail.
  EXPECT_TRUE(t->validTime(0, 0, 0));
  EXPECT_TRUE(t->validTime(23, 59, 59));
  EXPECT_FALSE(t->validTime(24, 0, 0));
  EXPECT_FALSE(t->validTime(0, 60, 0));
  EXPECT_FALSE(t->validTime(0, 0, 60));
  EXPECT_FALSE(t->validTime(-1, 0, 0));

  TimeFields f;
  ASSERT_TRUE(t->parse("2/29/2004 23:59:59", &f, false));
  EXPECT_TRUE(t->validFields(&f));
  ASSERT_TRUE(t->parse("1/1/2040 0:0:0", &f, false));
  EXPECT_TRUE(t->validFields(&f));  // no 2038 limit here
  ASSERT_TRUE(t->parse("2/30/2006", &f, false));
  EXPECT_FALSE(t->validFields(&f));
  EXPECT_FALSE(t->validFields(nullptr));
}

}  // namespace
