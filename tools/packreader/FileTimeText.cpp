// FileTimeText: FileTime to calendar text in UTC.
#include "tools/packreader/FileTimeText.h"

#include <cstdio>
#include <ctime>

namespace filetimetext {
namespace {

bool breakDown(FileTime value, std::tm* fields) {
  // FileTime counts 100-ns ticks, so dividing by 10000000 gives whole seconds and drops any
  // fraction; subtracting kFileTimeUnixEpochSeconds moves the count onto the time_t base.
  const long long seconds =
      static_cast<long long>(value / 10000000ULL) - static_cast<long long>(kFileTimeUnixEpochSeconds);
  const std::time_t t = static_cast<std::time_t>(seconds);
  // Years past 9999 count as failure, so the year field always prints in four digits.
  return gmtime_r(&t, fields) != nullptr && fields->tm_year + 1900LL <= 9999;
}

}  // namespace

std::string display(FileTime value) {
  std::tm f{};
  char text[64];
  if (!breakDown(value, &f)) {
    // Fallback: the raw tick count.
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d UTC", f.tm_year + 1900,
                  f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
  }
  return text;
}

std::string iso8601(FileTime value) {
  std::tm f{};
  // Unlike display, no number is put in place of a date.
  if (!breakDown(value, &f)) return std::string();
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", f.tm_year + 1900,
                f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
  return text;
}

}  // namespace filetimetext
