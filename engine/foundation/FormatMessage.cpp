// Formatting exception messages (see FormatMessage.h).
#include "engine/foundation/FormatMessage.h"

#include <cstdio>

void formatMessage(char* buffer, size_t size, const char* format, va_list args) {
  // With no room at all, not even the terminating NUL fits, so the buffer is left untouched.
  if (size == 0) return;
  if (format == nullptr) {
    buffer[0] = '\0';
    return;
  }
  std::vsnprintf(buffer, size, format, args);
}
