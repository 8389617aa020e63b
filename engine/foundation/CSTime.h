// CSTime: the engine-wide table of plain time functions.
//
// The access-ID code and the random sources work with instants as FileTime
// values (100-ns units since 1601-01-01 00:00 UTC, the form stored in
// packages) and with broken-down local time (TimeFields).  One table serves
// the whole process; new_CSTime() makes it on first use.  No entry throws:
// failures answer false or 0.
#pragma once

#include <cstdint>

using FileTime = uint64_t;

// The C library's broken-down time with the month counted from 1 and the
// year in full.
struct TimeFields {
  int32_t second;
  int32_t minute;
  int32_t hour;
  int32_t day;        // day of month
  int32_t month;      // 1..12
  int32_t year;       // full year, e.g. 2005
  int32_t dayOfWeek;  // 0 = Sunday
  int32_t dayOfYear;
  int32_t isDaylight;
};

// FileTime of 1970-01-01 00:00 UTC, and the same in seconds.
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ULL;
constexpr int64_t kFileTimeUnixEpochSeconds = 11644473600LL;

struct CSTime {
  // FileTime of the current whole second plus the milliseconds 0..999 added
  // unscaled: a seed, not a precise instant.
  FileTime (*now)();
  // Shift by the standard-time offset only (daylight saving is not applied).
  FileTime (*utcToLocal)(FileTime value);
  FileTime (*localToUtc)(FileTime value);
  int64_t (*utcToLocalSeconds)(int64_t seconds);
  int64_t (*localToUtcSeconds)(int64_t seconds);
  // Seconds since 1970 <-> FileTime; 0 stays 0 on the way to seconds.
  int64_t (*toSeconds)(FileTime value);
  FileTime (*fromSeconds)(int64_t seconds);
  // Local time of |value|; false (fields untouched) when it has none.
  bool (*toFields)(FileTime value, TimeFields* fields);
  // FileTime of the fields read as local time; |daylight| is the
  // daylight-saving flag handed to mktime (-1: let the C library decide).
  // 0 when the fields give no time.
  FileTime (*fromFields)(const TimeFields* fields, int daylight);
  // "mm/dd/yy[yy] [hh:mm:ss]" (either order, or one part alone).  True when
  // the text is 1..40 characters; ranges are checked by validFields.
  bool (*parse)(const char* text, TimeFields* fields, bool normalise);
  bool (*isLeapYear)(int year);
  bool (*validDate)(int month, int day, int year, bool before2038);
  bool (*validTime)(int hour, int minute, int second);
  bool (*validFields)(const TimeFields* fields);
  // The C library's timezone (seconds west of UTC) and daylight flag.
  long (*timeZone)();
  bool (*daylight)();
  // Clears *table (the table itself lives for the process).
  void (*release)(CSTime** table);
};

// The process-wide table; null (with "new_CSTime::heap error" in the last
// error) only if it cannot be made.
CSTime* new_CSTime();

