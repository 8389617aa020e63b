// Automation dates and Windows file times (100-nanosecond units since
// 1601-01-01 00:00 UTC), as the Packager stores its date properties.
//
// A date is a local calendar time: its parts (fractions of a second
// dropped) are made into seconds since 1970 by the C library as a local
// time, daylight-saving time decided by the calendar, then into a file
// time.  The date 0.0 stands for no date and is the file time 0, both ways.
#pragma once

#include <cstdint>

#include "platform/automation/Date.h"

namespace sealcom {

// Throws AutomationError (overflow, 6) for a date outside the calendar.
std::int64_t fileTimeFromDate(automation::Date date);
automation::Date dateFromFileTime(std::int64_t fileTime);

}  // namespace sealcom
