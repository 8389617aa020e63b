// ProcessList: does a process with a given id still run?
//
// This is how a channel client notices that the local service has gone away.
// The kernel answers: kill(pid, 0) tells whether the id is in use, and a
// process that has ended but not yet been reaped (a zombie) counts as gone,
// since it will never serve again.
#pragma once

#include <cstdint>

#include "engine/service/OsVersion.h"

class ProcessListException {
 public:
  static constexpr int kSize = 128;
  explicit ProcessListException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};

class ProcessList : public OsVersion {
 public:
  ProcessList() = default;

  // Id 0 is never a process.
  bool processExists(uint32_t processId) const;
};
