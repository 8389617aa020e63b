// CryptException: what the Crypt class throws; it carries only its message,
// formatted into a fixed 512-byte text (longer texts are cut).
#pragma once

#include <cstdarg>
#include <cstdio>

#include "engine/foundation/FormatMessage.h"

class CryptException {
 public:
  static constexpr int kSize = 512;
  explicit CryptException(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, format);
    formatMessage(message_, sizeof message_, format, args);
    va_end(args);
  }
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};
