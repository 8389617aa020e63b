// Dates and file times of the Packager.
#include "sealCOM/FileTimeDate.h"

#include <errno.h>
#include <time.h>

#include <optional>

#include "platform/automation/AutomationError.h"

namespace sealcom {
namespace {

// The seconds between 1601-01-01 and 1970-01-01, both UTC.
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;
// File times count in 100-nanosecond units.
constexpr std::int64_t kUnitsPerSecond = 10000000LL;

[[noreturn]] void outsideCalendar() {
  throw automation::AutomationError::fromHresult(automation::DISP_E_OVERFLOW,
                                                 "the date cannot be stored");
}

}  // namespace

std::int64_t fileTimeFromDate(automation::Date date) {
  // 0.0 means no date and maps to 0 without looking at the calendar.
  if (date.value() == 0.0) return 0;
  std::optional<automation::DateParts> parts = date.parts();
  if (!parts) outsideCalendar();
  tm local{};
  local.tm_year = parts->year - 1900;
  local.tm_mon = parts->month - 1;
  local.tm_mday = parts->day;
  local.tm_hour = parts->hour;
  local.tm_min = parts->minute;
  local.tm_sec = parts->second;  // the milliseconds are dropped
  // -1 lets mktime decide from the calendar whether daylight-saving time applies.
  local.tm_isdst = -1;
  tzset();
  // errno is cleared so that a -1 which is a real time, one second before 1970 UTC, is not taken
  // as failure.
  errno = 0;
  time_t seconds = mktime(&local);
  if (seconds == static_cast<time_t>(-1) && errno != 0) outsideCalendar();
  // For example, 0 seconds gives 11644473600 × 10000000 = 116444736000000000.
  return (static_cast<std::int64_t>(seconds) + kSecondsFrom1601To1970) * kUnitsPerSecond;
}

automation::Date dateFromFileTime(std::int64_t fileTime) {
  if (fileTime == 0) return automation::Date(0.0);
  std::int64_t units = fileTime / kUnitsPerSecond;
  // Division truncates toward zero. For a negative time with a remainder, this rounds down
  // instead, so -1 unit gives second -1 rather than 0.
  if (fileTime % kUnitsPerSecond < 0) --units;  // toward the earlier second
  time_t seconds = static_cast<time_t>(units - kSecondsFrom1601To1970);
  tzset();
  tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return automation::Date(0.0);
  std::optional<automation::Date> date =
      automation::Date::fromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                  local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec);
  // Local parts that make no Date give 0.0, the same as no date.
  return date.value_or(automation::Date(0.0));
}

}  // namespace sealcom
