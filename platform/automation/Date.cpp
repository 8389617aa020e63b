/*
 * Converts between OLE date doubles and calendar parts. Whole days are counted from a fixed epoch
 * with proleptic Gregorian arithmetic, and the time of day is stored as a fraction of a day in
 * milliseconds. fromParts checks every field before converting; parts() reverses the conversion
 * and rounds to the nearest millisecond.
 */
#include "platform/automation/Date.h"

#include <math.h>
#include <time.h>

namespace automation {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant).
long daysFromCivil(long y, int m, int d) {
  // Counting January and February as part of the previous year puts the leap day at the end of
  // each counted year.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(long z, int* y, int* m, int* d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

int daysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

// kEpoch is the day count of 1899-12-30, the OLE zero; subtracting it rebases day counts onto that
// date.
const long kEpoch = daysFromCivil(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

}  // namespace

std::optional<Date> Date::fromParts(const DateParts& p) {
  if (p.year < 100 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
      p.day > daysInMonth(p.year, p.month) || p.hour < 0 || p.hour > 23 || p.minute < 0 ||
      p.minute > 59 || p.second < 0 || p.second > 59 || p.millisecond < 0 || p.millisecond > 999) {
    return std::nullopt;
  }
  long days = daysFromCivil(p.year, p.month, p.day) - kEpoch;
  double time = (((p.hour * 60.0 + p.minute) * 60.0 + p.second) * 1000.0 + p.millisecond) / kMsPerDay;
  // Before the epoch the fraction is subtracted, so the value moves further from zero as the time
  // grows: 1899-12-29 06:00 is day -1 with time 0.25, giving -1.25.
  return Date(days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time);
}

std::optional<DateParts> Date::parts() const {
  if (!inRange() || isnan(value_)) return std::nullopt;
  double whole = trunc(value_);
  long days = static_cast<long>(whole);
  // The time comes from the size of the fraction, mirroring fromParts: -1.25 gives whole -1 and
  // 0.25 of a day, which is 21,600,000 ms, or 06:00.
  long ms = lround(fabs(value_ - whole) * kMsPerDay);
  if (ms >= 86400000L) {  // rounds up to the next midnight
    ms -= 86400000L;
    days += 1;
  }
  DateParts p;
  civilFromDays(days + kEpoch, &p.year, &p.month, &p.day);
  // Rounding up on 9999-12-31 can carry into the year 10000, which is rejected.
  if (p.year > 9999) return std::nullopt;
  p.millisecond = static_cast<int>(ms % 1000);
  long s = ms / 1000;
  p.second = static_cast<int>(s % 60);
  p.minute = static_cast<int>(s / 60 % 60);
  p.hour = static_cast<int>(s / 3600);
  return p;
}

Date Date::now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  // A leap second (tm_sec 60) is clamped to 59, because fromParts rejects 60.
  DateParts p{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
              local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000)};
  // A local year outside 100 to 9999 gives the zero date.
  return fromParts(p).value_or(Date());
}

}  // namespace automation
