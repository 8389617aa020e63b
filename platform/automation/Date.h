// An automation date (OLE date): days since 1899-12-30 00:00 as a double,
// the fraction being the time of day. For dates before 1899-12-30 the
// fraction still counts forward from midnight: -1.25 is 1899-12-29 06:00.
// Valid from 100-01-01 to 9999-12-31. Dates are local calendar times; they
// carry no time zone.
#pragma once

#include <optional>

#include "platform/automation/Export.h"

namespace automation {

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  friend bool operator==(const DateParts&, const DateParts&) = default;
};

class AUTOMATION_API Date {
 public:
  static constexpr double kMin = -657434.0;            // 100-01-01
  static constexpr double kMax = 2958465.99999999;     // 9999-12-31 23:59:59.999

  constexpr Date() = default;
  constexpr explicit Date(double value) : value_(value) {}

  constexpr double value() const { return value_; }
  constexpr bool inRange() const { return value_ >= kMin && value_ < 2958466.0; }

  // Nothing for parts outside the calendar or the valid range.
  static std::optional<Date> fromParts(const DateParts& parts);
  static std::optional<Date> fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                       int second = 0) {
    return fromParts(DateParts{year, month, day, hour, minute, second, 0});
  }
  // The calendar parts, to the nearest millisecond; nothing out of range.
  std::optional<DateParts> parts() const;

  // The current local time.
  static Date now();

  friend constexpr bool operator==(Date a, Date b) { return a.value_ == b.value_; }

 private:
  double value_ = 0.0;
};

}  // namespace automation
