// SDate: a local calendar date with an optional time of day.
//
// Set from text ("mm/dd/yyyy [hh:mm:ss]" or "+days"), from numbers or from a
// count of days from today; checked on request.  Every field is -1 until it
// is set.  Failures throw SDateException.
#pragma once

#include <cstdint>

#include "engine/foundation/SString.h"

class SDateException {
 public:
  static constexpr int kSize = 128;
  explicit SDateException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};

class SDate {
 public:
  // The working area of the original parser; longer texts are refused.
  static constexpr int kMaxTextLength = 79;
  // The years a checked date may name; a "+days" date must fall in them too.
  static constexpr int kFirstYear = 1900;
  static constexpr int kLastYear = 2037;

  SDate() = default;

  void SetDate(const SString& text, bool validate);
  void SetDate(int month, int day, int year, bool validate);
  void SetTime(int hour, int minute, int second, bool validate);
  // Local date of now + days; the time of day becomes 00:00:00.
  void SetDaysFromNow(int days, bool validate);

  void GetDate(int& month, int& day, int& year) const;
  void GetTime(int& hour, int& minute, int& second) const;

  // Seconds since 1970 for the stored local date and time (daylight saving
  // decided by the C library); 0 when the fields give no time.
  int64_t ToTime() const;

 private:
  void ValidateDate() const;
  void ValidateTime() const;
  void SetRelative(const char* digits);

  int32_t month_ = -1;
  int32_t day_ = -1;
  int32_t year_ = -1;
  int32_t hour_ = -1;
  int32_t minute_ = -1;
  int32_t second_ = -1;
};
