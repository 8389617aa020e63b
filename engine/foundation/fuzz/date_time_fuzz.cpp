// Fuzz target: the date and time texts users type.  Every input is read by
// each parser: SDate ("mm/dd/yyyy [hh:mm:ss]" or "+days", checked and
// unchecked, then turned into seconds), STime ("hh:mm[:ss]" durations) and
// the CSTime parser behind the access-ID dates.  Bad text must end in the
// parser's own exception or a false answer; a value a checked parse accepts
// (other than a "+days" date) must be in range.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/foundation/CSTime.h"
#include "engine/foundation/SDate.h"
#include "engine/foundation/STime.h"

namespace {

void require(bool condition, const char* what, const std::string& text) {
  if (condition) return;
  std::fprintf(stderr, "date_time: %s for \"%s\"\n", what, text.c_str());
  std::abort();
}

void sdate(const SString& text, const std::string& shown) {
  for (const bool validate : {true, false}) {
    SDate date;
    try {
      date.SetDate(text, validate);
    } catch (const SDateException&) {
      continue;
    }
    (void)date.ToTime();
    // A "+days" date is taken as it comes, without the range checks.
    if (!validate || text.GetAt(0) == '+') continue;
    int month, day, year, hour, minute, second;
    date.GetDate(month, day, year);
    date.GetTime(hour, minute, second);
    require(month >= 0 && month <= 12 && day <= 31 && year >= 1900 && year <= 2037,
            "a checked date out of range", shown);
    require(hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59,
            "a checked time of day out of range", shown);
  }
}

void stime(const SString& text, const std::string& shown) {
  for (const bool validate : {true, false}) {
    STime duration;
    try {
      duration.SetTime(text, validate);
    } catch (const STimeException&) {
      continue;
    }
    if (!validate) continue;
    int hours, minutes, seconds;
    duration.Get(hours, minutes, seconds);
    require(hours >= 0 && hours <= 999 && minutes >= 0 && minutes <= 999 && seconds >= 0 &&
                seconds <= 999,
            "a checked duration out of range", shown);
  }
}

void cstime(const std::string& text) {
  CSTime* clock = new_CSTime();
  for (const bool normalise : {true, false}) {
    TimeFields fields{};
    if (!clock->parse(text.c_str(), &fields, normalise)) continue;
    if (!clock->validFields(&fields)) continue;
    const FileTime instant = clock->fromFields(&fields, -1);
    TimeFields back{};
    (void)clock->toFields(instant, &back);
    (void)clock->toSeconds(instant);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int length = static_cast<int>(size > 4096 ? 4096 : size);
  const SString text(reinterpret_cast<const char*>(data), length, length);
  const std::string shown(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  sdate(text, shown);
  stime(text, shown);
  cstime(shown);  // as a C string: up to the first NUL
  return 0;
}
