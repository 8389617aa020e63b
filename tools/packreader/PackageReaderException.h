// PackageReaderException: what the package reader throws for a file it
// cannot read: damage, a foreign file, a missing or wrong password, or an
// I/O failure.  The message is always one line (control characters that
// might come from damaged data are replaced) so a tool can print it as is.
#pragma once

class PackageReaderException {
 public:
  static constexpr int kSize = 512;
  explicit PackageReaderException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};
