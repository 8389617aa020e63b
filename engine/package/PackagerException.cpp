// Exceptions of the engine interface.
#include "engine/package/PackagerException.h"

#include <cstdarg>

#include "engine/foundation/FormatMessage.h"

// The message is formatted into the fixed buffer, bounded by its size.
PackagerException::PackagerException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}

// Built the same way as PackagerException, into its own buffer of the same size.
ValidatePackagerInputException::ValidatePackagerInputException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}
