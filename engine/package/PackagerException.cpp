// Exceptions of the engine interface.
#include "engine/package/PackagerException.h"

#include <cstdarg>
#include <cstdio>

namespace {
void formatInto(char* buffer, int size, const char* format, va_list args) {
  if (format == nullptr) {
    buffer[0] = '\0';
    return;
  }
  std::vsnprintf(buffer, static_cast<size_t>(size), format, args);
}
}  // namespace

PackagerException::PackagerException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatInto(message_, kSize, format, args);
  va_end(args);
}

ValidatePackagerInputException::ValidatePackagerInputException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatInto(message_, kSize, format, args);
  va_end(args);
}
