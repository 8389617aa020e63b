// CSTime: the engine-wide table of plain time functions (see CSTime.h).
#include "engine/foundation/CSTime.h"

#include <climits>
#include <cstring>
#include <ctime>

namespace {

constexpr int64_t kUnitsPerSecond = 10000000;

// The C library's time-zone globals are set by tzset; do it once, before the
// first entry that needs local time.
void ensureTzset() {
  static const bool done = [] {
    tzset();
    return true;
  }();
  (void)done;
}

int64_t toSeconds(FileTime value) {
  if (value == 0) return 0;
  if (value >= kFileTimeUnixEpoch) return static_cast<int64_t>((value - kFileTimeUnixEpoch) / kUnitsPerSecond);
  return -static_cast<int64_t>((kFileTimeUnixEpoch - value) / kUnitsPerSecond);
}

// Instants before 1601 or beyond the 64-bit range have no FileTime: 0.
FileTime fromSeconds(int64_t seconds) {
  if (seconds < -kFileTimeUnixEpochSeconds) return 0;
  const uint64_t since1601 = static_cast<uint64_t>(seconds + kFileTimeUnixEpochSeconds);
  if (since1601 > UINT64_MAX / kUnitsPerSecond) return 0;
  return since1601 * kUnitsPerSecond;
}

FileTime now() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  // The milliseconds are added unscaled: the value seeds random sources.
  return fromSeconds(ts.tv_sec) + static_cast<FileTime>(ts.tv_nsec / 1000000);
}

FileTime shift(FileTime value, int64_t seconds) {
  return value + static_cast<FileTime>(seconds * kUnitsPerSecond);  // wraps like the original unsigned sum
}

FileTime utcToLocal(FileTime value) {
  ensureTzset();
  return shift(value, -static_cast<int64_t>(timezone));
}

FileTime localToUtc(FileTime value) {
  ensureTzset();
  return shift(value, static_cast<int64_t>(timezone));
}

int64_t utcToLocalSeconds(int64_t seconds) {
  ensureTzset();
  return seconds - timezone;
}

int64_t localToUtcSeconds(int64_t seconds) {
  ensureTzset();
  return seconds + timezone;
}

bool toFields(FileTime value, TimeFields* fields) {
  if (fields == nullptr) return false;
  ensureTzset();
  const time_t seconds = static_cast<time_t>(toSeconds(value));
  tm local;
  if (localtime_r(&seconds, &local) == nullptr) return false;
  fields->second = local.tm_sec;
  fields->minute = local.tm_min;
  fields->hour = local.tm_hour;
  fields->day = local.tm_mday;
  fields->month = local.tm_mon + 1;
  fields->year = local.tm_year + 1900;
  fields->dayOfWeek = local.tm_wday;
  fields->dayOfYear = local.tm_yday;
  fields->isDaylight = local.tm_isdst;
  return true;
}

FileTime fromFields(const TimeFields* fields, int daylight) {
  if (fields == nullptr) return 0;
  ensureTzset();
  const int64_t year = static_cast<int64_t>(fields->year) - 1900;
  if (year < INT_MIN || year > INT_MAX) return 0;
  tm local{};
  local.tm_sec = fields->second;
  local.tm_min = fields->minute;
  local.tm_hour = fields->hour;
  local.tm_mday = fields->day;
  local.tm_mon = fields->month - 1;
  local.tm_year = static_cast<int>(year);
  local.tm_isdst = daylight;
  local.tm_wday = -1;  // stays -1 only when mktime fails
  const time_t seconds = mktime(&local);
  if (seconds == static_cast<time_t>(-1) && local.tm_wday == -1) return 0;
  return fromSeconds(seconds);
}

// Reads the next run of digits at or after *p (0 when there is none); a run
// too long for an int is held at INT_MAX so validation refuses it.
int nextNumber(const char*& p) {
  while (*p != '\0' && (*p < '0' || *p > '9')) ++p;
  int value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    const int digit = *p - '0';
    value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
  }
  return value;
}

// Two-digit years pivot at 71: 70 is 2070, 71 is 1971.
int pivotYear(int year) {
  if (year >= 1 && year <= 99) return year < 71 ? 2000 + year : 1900 + year;
  return year;
}

void readTime(const char* part, TimeFields* fields) {
  fields->hour = nextNumber(part);
  fields->minute = nextNumber(part);
  fields->second = nextNumber(part);
}

void readDate(const char* part, TimeFields* fields) {
  fields->month = nextNumber(part);
  fields->day = nextNumber(part);
  fields->year = pivotYear(nextNumber(part));
}

bool parse(const char* text, TimeFields* fields, bool normalise) {
  if (text == nullptr || fields == nullptr) return false;
  const size_t length = strnlen(text, 41);
  if (length < 1 || length > 40) return false;
  char work[41];
  std::memcpy(work, text, length + 1);
  for (char& c : work) {
    if (c == '\t') c = ' ';
  }
  std::memset(fields, 0, sizeof *fields);

  char* space = std::strchr(work, ' ');
  if (space == nullptr) {
    if (std::strchr(work, ':') != nullptr) {
      readTime(work, fields);
    } else {
      readDate(work, fields);
    }
    return true;
  }
  *space = '\0';
  const char* first = work;
  const char* second = space + 1;
  while (*second == ' ') ++second;
  // The time may stand before or after the date.
  if (std::strchr(first, ':') != nullptr) {
    readTime(first, fields);
    readDate(second, fields);
  } else {
    readDate(first, fields);
    readTime(second, fields);
  }
  if (normalise) {
    const FileTime instant = fromFields(fields, -1);
    if (instant != 0) toFields(instant, fields);
  }
  return true;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool validDate(int month, int day, int year, bool before2038) {
  if (month < 0 || month > 12) return false;
  int last = 31;
  if (month == 4 || month == 6 || month == 9 || month == 11) {
    last = 30;
  } else if (month == 2) {
    last = isLeapYear(year) ? 29 : 28;
  }
  if (day > last) return false;
  if (year < 1600) return false;
  if (before2038 && year >= 2038) return false;
  return true;
}

bool validTime(int hour, int minute, int second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

bool validFields(const TimeFields* fields) {
  return fields != nullptr && validTime(fields->hour, fields->minute, fields->second) &&
         validDate(fields->month, fields->day, fields->year, false);
}

long timeZone() {
  ensureTzset();
  return timezone;
}

bool daylightFlag() {
  ensureTzset();
  return daylight != 0;
}

void release(CSTime** table) {
  if (table != nullptr) *table = nullptr;
}

CSTime gTable = {now,          utcToLocal, localToUtc,  utcToLocalSeconds, localToUtcSeconds,
                 toSeconds,    fromSeconds, toFields,   fromFields,        parse,
                 isLeapYear,   validDate,  validTime,   validFields,       timeZone,
                 daylightFlag, release};

}  // namespace

// The table is static, so there is no allocation that could fail.
CSTime* new_CSTime() { return &gTable; }
