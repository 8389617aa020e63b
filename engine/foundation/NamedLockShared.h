// The state of a named lock as it lies in shared memory.
//
// Internal to NamedLock.cpp (and its tests, which reach into it to simulate
// a process dying at the worst moment).  Every process that opens the same
// name maps the same bytes, so the layout must not depend on the build.
#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>

struct NamedLockShared {
  // kNamedLockReady once the creator has set up the mutex and condition;
  // openers must not touch anything else before that.
  std::atomic<uint32_t> ready;
  uint32_t padding;
  pthread_mutex_t mutex;  // process-shared, robust
  pthread_cond_t cond;    // process-shared, monotonic clock
  // Guarded by mutex:
  int32_t signalled;  // auto-reset event: 1 = free
  pid_t ownerProcess;  // -1 when free
  int64_t ownerThread;  // 0 when free
};

constexpr uint32_t kNamedLockReady = 0x4C4B5244;  // "DRKL"

// The shared-memory object name used for the lock |name|.
std::string lk_objectName(const char* name);
