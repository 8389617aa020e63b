// Exceptions of the engine interface.
//
// Each carries one message text in a fixed 2,048-byte buffer (at most 2,047
// characters; longer texts are cut).  Neither derives from the other or from
// any library class: callers of CSealEngine catch PackagerException (and
// URLStringException from setOptions).
#pragma once

class PackagerException {
 public:
  static constexpr int kSize = 2048;
  explicit PackagerException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};

class ValidatePackagerInputException {
 public:
  static constexpr int kSize = 2048;
  explicit ValidatePackagerInputException(const char* format, ...)
      __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};
