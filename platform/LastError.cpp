// The process-wide last error of the engine's plain functions.
#include "platform/LastError.h"

#include <cstdarg>
#include <cstdio>

namespace plat {
namespace {
char gText[kLastErrorSize];
int gCode = 0;
}  // namespace

int setLastError(int code, const char* format, ...) {
  // Positive codes are negated (5 becomes -5) and negative ones are kept. 0 stays 0, which records
  // a text without a code.
  gCode = code > 0 ? -code : code;
  if (format == nullptr) {
    // A null format clears the text.
    gText[0] = '\0';
  } else {
    va_list args;
    va_start(args, format);
    std::vsnprintf(gText, sizeof gText, format, args);
    va_end(args);
  }
  return gCode;
}

int lastErrorCode() { return gCode; }
const char* lastErrorText() { return gText; }
// True when either a code or a text is recorded.
bool hasLastError() { return gCode != 0 || gText[0] != '\0'; }

void clearLastError() {
  gCode = 0;
  gText[0] = '\0';
}

}  // namespace plat
