// STime: a duration in hours, minutes and seconds (see STime.h).
#include "engine/foundation/STime.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/foundation/DigitRun.h"
#include "engine/foundation/FormatMessage.h"

STimeException::STimeException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}

void STime::SetTime(const SString& text, bool validate) {
  // The fields are zeroed first, so "hh:mm" leaves seconds at 0, and a throw below leaves zeros
  // where the -1 defaults were.
  hours_ = minutes_ = seconds_ = 0;
  // Read as a C string, as the original did.
  const char* data = text.GetData();
  // Only the bytes before the first NUL within the length count, so anything after an inner NUL is
  // ignored.
  const char* end = data + strnlen(data, static_cast<size_t>(text.GetLength()));
  if (end == data) throw STimeException("STime::SetTime() - empty time value\n");

  const char* colons[2] = {nullptr, nullptr};
  int colonCount = 0;
  // One pass checks that every character is a digit or a colon and notes where the first two
  // colons lie; a third colon throws at once.
  for (const char* p = data; p < end; ++p) {
    if (*p == ':') {
      if (colonCount == 2) throw STimeException("STime::SetTime() - too many colons - valid format is hh:mm:ss or hh:mm\n");
      colons[colonCount++] = p;
    } else if (*p < '0' || *p > '9') {
      throw STimeException("STime::SetTime() - unexpected character %c\n", *p);
    }
  }
  if (colonCount == 0) throw STimeException("STime::SetTime() - no colon in value provided\n");

  hours_ = digitRunValue(data, colons[0]);
  // With one colon, the rest after it is minutes and seconds stay 0; with two, "1:02:03" gives the
  // runs 1, 02 and 03 to hours, minutes and seconds.
  if (colonCount == 1) {
    minutes_ = digitRunValue(colons[0] + 1, end);
  } else {
    minutes_ = digitRunValue(colons[0] + 1, colons[1]);
    seconds_ = digitRunValue(colons[1] + 1, end);
  }
  // Without validation, whatever was read is kept unchecked.
  if (validate) Validate();
}

void STime::Set(int hours, int minutes, int seconds, bool validate) {
  hours_ = hours;
  minutes_ = minutes;
  seconds_ = seconds;
  if (validate) Validate();
}

void STime::Get(int& hours, int& minutes, int& seconds) const {
  hours = hours_;
  minutes = minutes_;
  seconds = seconds_;
}

// The value is a duration: each field may reach 999.
void STime::Validate() const {
  // The messages name SetTime even when Set is the caller.
  if (hours_ < 0 || hours_ > 999) throw STimeException("STime::SetTime() - hours out of range - %d\n", hours_);
  if (minutes_ < 0 || minutes_ > 999) throw STimeException("STime::SetTime() - minutes out of range - %d\n", minutes_);
  if (seconds_ < 0 || seconds_ > 999) throw STimeException("STime::SetTime() - seconds out of range - %d\n", seconds_);
}
