// SDate: a local calendar date with an optional time of day (see SDate.h).
#include "engine/foundation/SDate.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/foundation/CSTime.h"
#include "engine/foundation/DigitRun.h"
#include "engine/foundation/FormatMessage.h"

// The message is formatted into the fixed buffer of kSize characters that getMessage returns.
SDateException::SDateException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }


// Local date of now + days.  False when that instant has no calendar form.
bool localDateFromNow(int64_t days, int& month, int& day, int& year) {
  CSTime* clock = new_CSTime();
  if (clock == nullptr) return false;
  clock->timeZone();  // the C library's time-zone state is set up once
  // The days are added to the current instant as 86400-second steps, and localtime_r then gives
  // the local calendar date of that instant.
  const time_t seconds = time(nullptr) + static_cast<time_t>(days * 86400);
  tm local;
  if (localtime_r(&seconds, &local) == nullptr) return false;
  // tm_mon counts from 0 and tm_year from 1900, so tm_mon 11 with tm_year 124 becomes month 12,
  // year 2024.
  month = local.tm_mon + 1;
  day = local.tm_mday;
  year = local.tm_year + 1900;
  return true;
}

// Gregorian rule: 2000 is a leap year, while 1900 is divisible by 100 but not by 400, so it is
// not.
bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

void SDate::SetDate(const SString& text, bool validate) {
  // The value is read as a C string, as the original did.
  const char* data = text.GetData();
  // strnlen stops at the first NUL, so text after an embedded NUL is ignored and a value that
  // starts with NUL counts as empty.
  const size_t length = strnlen(data, static_cast<size_t>(text.GetLength()));
  if (length == 0) throw SDateException("SDate::SetDate() - empty date value");
  if (length > static_cast<size_t>(kMaxTextLength)) {
    throw SDateException("SDate::SetDate() - date value too long - at most %d characters", kMaxTextLength);
  }
  // The length check above keeps the copy and its terminator inside this buffer.
  char work[kMaxTextLength + 1];
  std::memcpy(work, data, length);
  work[length] = '\0';

  // The fields start at 0 here, so a date with no time part reads 00:00:00. A throw further on
  // leaves the fields partly set.
  month_ = day_ = year_ = hour_ = minute_ = second_ = 0;

  // "+30" passes "30" to SetRelative, which ignores the validate flag and always checks the year
  // range.
  if (work[0] == '+') {
    SetRelative(work + 1);
    return;
  }

  // Date part: up to the first space.
  const char* slashes[2] = {nullptr, nullptr};
  int slashCount = 0;
  const char* p = work;
  // The scan stops at the first space or at the end. p stays there and marks both the end of the
  // year and the start of any time part.
  for (; *p != '\0' && *p != ' '; ++p) {
    if (*p == '/') {
      if (slashCount == 2) throw SDateException("SDate::SetDate() - unexpected characters in date mm/dd/yyyy - %s", work);
      slashes[slashCount++] = p;
    } else if (!isDigit(*p)) {
      throw SDateException("SDate::SetDate() - expected mm/dd/yyyy - unexpected character %c", *p);
    }
  }
  if (slashCount < 2) throw SDateException("SDate::SetDate() - no '/' in date provided");
  // For "7/4/24" the three runs give month 7, day 4 and year 24, which the shift below turns into
  // 2024.
  month_ = digitRunValue(work, slashes[0]);
  day_ = digitRunValue(slashes[0] + 1, slashes[1]);
  year_ = digitRunValue(slashes[1] + 1, p);
  // Only years 0 to 99 are shifted. So "7/4/99" becomes 2099 and fails the year check when
  // validate is set, while "7/4/1999" is kept as it is.
  if (year_ >= 0 && year_ <= 99) year_ += 2000;
  // The date is checked before the time is read, so a bad date is reported even when the time part
  // is also bad.
  if (validate) ValidateDate();

  // A trailing space with nothing after it still goes on to the time part and throws for the
  // missing colons.
  if (*p != ' ') return;

  // Time part: everything after that space.
  const char* timePart = p + 1;
  const char* colons[2] = {nullptr, nullptr};
  int colonCount = 0;
  const char* q = timePart;
  for (; *q != '\0'; ++q) {
    if (*q == ':') {
      if (colonCount == 2) {
        throw SDateException("SDate::SetDate() - unexpected characters in date hh:mm:ss - %s", timePart);
      }
      colons[colonCount++] = q;
    } else if (!isDigit(*q)) {
      throw SDateException("SDate::SetDate() - expected hh:mm:ss - unexpected character %c", *q);
    }
  }
  if (colonCount < 2) throw SDateException("SDate::SetDate() - no ':' in timestamp provided");
  hour_ = digitRunValue(timePart, colons[0]);
  minute_ = digitRunValue(colons[0] + 1, colons[1]);
  second_ = digitRunValue(colons[1] + 1, q);
  if (validate) ValidateTime();
}

void SDate::SetRelative(const char* digits) {
  for (const char* p = digits; *p != '\0'; ++p) {
    if (!isDigit(*p)) throw SDateException("SDate::SetDate() -- invalid date value");
  }
  const int days = digitRunValue(digits, digits + std::strlen(digits));
  // A count of days that leads past the years a typed date may name is
  // refused: a package cannot hold such a date.
  int month, day, year;
  // This range check does not depend on any validate flag: a count of days that lands past 2037
  // always throws.
  if (!localDateFromNow(days, month, day, year) || year < kFirstYear || year > kLastYear) {
    throw SDateException("SDate::SetDate() -- invalid date value");
  }
  month_ = month;
  day_ = day;
  year_ = year;
  hour_ = minute_ = second_ = 0;
}

void SDate::SetDate(int month, int day, int year, bool validate) {
  month_ = month;
  day_ = day;
  year_ = year;
  if (validate) ValidateDate();
}

void SDate::SetTime(int hour, int minute, int second, bool validate) {
  hour_ = hour;
  minute_ = minute;
  second_ = second;
  if (validate) ValidateTime();
}

void SDate::SetDaysFromNow(int days, bool validate) {
  if (!localDateFromNow(days, month_, day_, year_)) {
    throw SDateException("SDate::SetDaysFromNow() - no date %d days from now", days);
  }
  hour_ = minute_ = second_ = 0;
  if (validate) ValidateDate();
}

void SDate::GetDate(int& month, int& day, int& year) const {
  month = month_;
  day = day_;
  year = year_;
}

void SDate::GetTime(int& hour, int& minute, int& second) const {
  hour = hour_;
  minute = minute_;
  second = second_;
}

int64_t SDate::ToTime() const {
  CSTime* clock = new_CSTime();
  if (clock == nullptr) return 0;
  TimeFields fields{};
  fields.month = month_;
  fields.day = day_;
  fields.year = year_;
  fields.hour = hour_;
  fields.minute = minute_;
  fields.second = second_;
  // 0 is returned both when no clock object is made and when the conversion yields no instant.
  const FileTime instant = clock->fromFields(&fields, -1);
  return instant == 0 ? 0 : clock->toSeconds(instant);
}

void SDate::ValidateDate() const {
  char text[48];
  // The text is built only to go into the messages below.
  std::snprintf(text, sizeof text, "%d/%d/%d", month_, day_, year_);
  // Month 0 is accepted and then counts as a 31-day month.
  if (month_ < 0 || month_ > 12) throw SDateException("SDate::SetDate() - month out of range - %s", text);
  switch (month_) {
    case 4:
    case 6:
    case 9:
    case 11:
      if (day_ > 30) throw SDateException("SDate::SetDate() - day out of range - %s", text);
      break;
    case 2:
      // 2/29/2000 passes, while 2/29/1900 throws, since 1900 is not a leap year.
      if (isLeapYear(year_)) {
        if (day_ > 29) throw SDateException("SDate::SetDate() - leap year day out of range - %s", text);
      } else if (day_ > 28) {
        throw SDateException("SDate::SetDate() - day out of range - %s", text);
      }
      break;
    default:
      if (day_ > 31) throw SDateException("SDate::SetDate() - day out of range - %s", text);
      break;
  }
  // The year is checked after the day, so a date that fails both reports the day.
  if (year_ < kFirstYear || year_ > kLastYear) throw SDateException("SDate::SetDate() - year out of range - %s", text);
}

void SDate::ValidateTime() const {
  char text[48];
  std::snprintf(text, sizeof text, "%2d/%2d/%2d", hour_, minute_, second_);
  // Hours run from 0 to 23, and minutes and seconds from 0 to 59, so 23:59:59 is the latest
  // accepted time and a second of 60 is refused.
  if (hour_ < 0 || hour_ > 23) throw SDateException("SDate::SetDate() - hour out of range - %s", text);
  if (minute_ < 0 || minute_ > 59) throw SDateException("SDate::SetDate() - minute out of range - %s", text);
  if (second_ < 0 || second_ > 59) throw SDateException("SDate::SetDate() - second out of range - %s", text);
}
