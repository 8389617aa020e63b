// STime: a duration in hours, minutes and seconds (a read time, for
// instance), each 0 to 999, set from "hh:mm" or "hh:mm:ss".  Every field is
// -1 until it is set.  Failures throw STimeException.
#pragma once

#include <cstdint>

#include "engine/foundation/SString.h"

class STimeException {
 public:
  static constexpr int kSize = 2048;
  explicit STimeException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};

class STime {
 public:
  STime() = default;

  void SetTime(const SString& text, bool validate);
  void Set(int hours, int minutes, int seconds, bool validate);
  void Get(int& hours, int& minutes, int& seconds) const;

 private:
  void Validate() const;

  int32_t hours_ = -1;
  int32_t minutes_ = -1;
  int32_t seconds_ = -1;
};
