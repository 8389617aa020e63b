// The failures of a shared-memory channel (MultiPipe).
//
// MultiPipeException carries a text; MultiPipePeerException says the server
// process is gone or has not announced itself; MultiPipeTimeoutException
// says a wait for a slot or for room in one ran out.
#pragma once

#include <cstdint>

class MultiPipeException {
 public:
  static constexpr int kSize = 256;
  explicit MultiPipeException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};

class MultiPipePeerException {
 public:
  explicit MultiPipePeerException(int32_t code, int32_t detail = 0) : code_(code), detail_(detail) {}
  int32_t getCode() const { return code_; }
  int32_t getDetail() const { return detail_; }

 private:
  int32_t code_;
  int32_t detail_;
};

class MultiPipeTimeoutException {
 public:
  explicit MultiPipeTimeoutException(int32_t value = -1) : value_(value) {}
  int32_t getValue() const { return value_; }

 private:
  int32_t value_;
};
