// The named cross-process lock (lk_* functions).
//
// Behaves like a named auto-reset event that starts signalled: one owner at a
// time across every process that opens the same name.  On Linux it is a POSIX
// shared-memory object holding the lock state and the owner (process id and
// thread id); a lock whose owner process has died is taken over by the next
// process that asks instead of blocking everyone for ever.  Locks are per
// user: the object is named after the effective user id, made with mode 0600
// and refused when another user owns it.
#pragma once

#include <sys/types.h>

struct NamedLockShared;  // the state that lives in shared memory

struct NamedLock {
  NamedLockShared* event = nullptr;  // the mapped shared state (the "event handle")
  pid_t ownerProcess = -1;           // -1 when free
  long ownerThread = 0;
  unsigned char strict = 1;          // 0: an owning process may take it again at once
  unsigned char option2 = 1;         // second option byte (set by the pipe code)
  unsigned char reserved = 0;
  unsigned char existed = 0;         // the named object was already there
};

// Creates or opens the lock |name|.  Returns 0, or -1 with
// "lk_initMutex::create event failed" in the last error.  When the name
// already existed the existed flag is set and the lock is not taken;
// otherwise the creator takes it unless |noInitialLock| is non-zero.
int lk_initMutex(NamedLock* lock, const char* name, int noInitialLock);
bool lk_lock(NamedLock* lock);
// lk_lock with a time limit: false when another live process still holds
// the lock after |timeoutMillis| (a negative limit waits for ever).
bool lk_lockFor(NamedLock* lock, int timeoutMillis);
// The owner process recorded in the shared state (-1 when free).
pid_t lk_ownerProcess(const NamedLock* lock);
void lk_unlock(NamedLock* lock);
void lk_close(NamedLock* lock);
void lk_setStrict(NamedLock* lock, unsigned char strict);
void lk_setOption2(NamedLock* lock, unsigned char value);
// Removes the named object from the system (tests and service shutdown).
void lk_unlinkName(const char* name);
