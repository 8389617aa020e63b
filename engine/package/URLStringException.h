// URLStringException: a bad option string (setOptions); its message text is
// kept in a fixed buffer.  Part of the engine library's interface.
#pragma once

class URLStringException {
 public:
  static constexpr int kSize = 256;
  explicit URLStringException(const char* message);
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};
