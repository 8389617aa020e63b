// The text rules of the automation conversions, as plain functions over
// texts (safe for any input). Texts follow US English conventions, whatever
// the process locale: "." is the decimal point, "," groups thousands, dates
// are month/day/year.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/automation/Date.h"
#include "platform/automation/Export.h"

namespace automation {

// A number text: blanks around it, a sign, digits with "," between groups,
// a fraction, an exponent ("1.5E+3"), or "&H1F" / "&O17" (hexadecimal and
// octal, read as 32-bit: "&HFFFFFFFF" is -1). Nothing when it is not one.
AUTOMATION_API std::optional<double> parseNumber(std::string_view text);

// "True" or "False" in any case, with blanks around it.
AUTOMATION_API std::optional<bool> parseBoolean(std::string_view text);

// A date text: "1/31/2006", "2006-01-31", "31 Jan 2006", "January 31, 2006",
// with or without a time ("9:30", "9:30:15 PM", "2006-01-31T21:30:15"), or a
// time alone (on 12/30/1899). Two-digit years 00-29 are 2000-2029, 30-99
// are 1930-1999.
AUTOMATION_API std::optional<Date> parseDate(std::string_view text);

// Up to 15 significant digits, exponent form for very large and very small
// numbers: 0.1 -> "0.1", 1E+16 -> "1E+16", 0.00001 -> "1E-05".
AUTOMATION_API std::string formatNumber(double value);

// "1/31/2006 9:30:15 PM"; the date alone at midnight ("1/31/2006"); the time
// alone on 12/30/1899 ("9:30:15 PM"; the date 0 itself is "12:00:00 AM").
AUTOMATION_API std::string formatDate(Date date);

}  // namespace automation
