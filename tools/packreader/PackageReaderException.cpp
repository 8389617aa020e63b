// PackageReaderException: a one-line message formatted into a fixed text.
#include "tools/packreader/PackageReaderException.h"

#include <cstdarg>
#include <cstdio>

#include "engine/foundation/FormatMessage.h"

PackageReaderException::PackageReaderException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
  for (char* p = message_; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F) *p = ' ';
  }
}
