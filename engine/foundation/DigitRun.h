// The value of a run of decimal digits, as the date and time parsers read
// their fields.
#pragma once

#include <climits>

// Decimal value of the digits in [begin, end) (the caller has checked they
// are digits); an empty run is 0 and a run too long for an int is held at
// INT_MAX, which the range checks then refuse.
inline int digitRunValue(const char* begin, const char* end) {
  int value = 0;
  for (const char* p = begin; p < end; ++p) {
    const int digit = *p - '0';
    value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
  }
  return value;
}
