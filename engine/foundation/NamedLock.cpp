// The named cross-process lock over POSIX shared memory.
//
// The design wants a named auto-reset event that starts signalled.  Here the
// event is a flag guarded by a process-shared robust mutex and a condition
// variable in a shared-memory object.  Two things the original event got from
// the kernel have to be done by hand:
//  - a process that dies while it owns the lock must not block the others
//    for ever: a waiter checks the recorded owner process now and then and
//    takes the lock over when it is gone;
//  - a process that dies inside the short critical section leaves the mutex
//    locked: the robust mutex hands it to the next locker (EOWNERDEAD).
#include "engine/foundation/NamedLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/foundation/NamedLockShared.h"
#include "platform/LastError.h"
#include "platform/ProcessEnded.h"
#include "platform/ProcessMaps.h"

namespace {

constexpr long kOwnerCheckNanos = 100L * 1000 * 1000;  // 100 ms
// How long an opener waits for the creator to finish setting the object up
// before giving up (a creator that died half-way leaves it unusable).
constexpr int kReadyWaitMillis = 5000;

long currentThreadId() { return static_cast<long>(::syscall(SYS_gettid)); }

// Locks the shared mutex, repairing it when its holder died.
bool lockShared(NamedLockShared* shared) {
  int rc = pthread_mutex_lock(&shared->mutex);
  if (rc == EOWNERDEAD) {
    pthread_mutex_consistent(&shared->mutex);
    return true;
  }
  return rc == 0;
}

void take(NamedLock* lock, NamedLockShared* shared) {
  shared->signalled = 0;
  shared->ownerProcess = ::getpid();
  shared->ownerThread = currentThreadId();
  lock->ownerProcess = shared->ownerProcess;
  lock->ownerThread = static_cast<long>(shared->ownerThread);
}

bool initialiseShared(NamedLockShared* shared) {
  pthread_mutexattr_t ma;
  if (pthread_mutexattr_init(&ma) != 0) return false;
  bool ok = pthread_mutexattr_setpshared(&ma, PTHREAD_PROCESS_SHARED) == 0 &&
            pthread_mutexattr_setrobust(&ma, PTHREAD_MUTEX_ROBUST) == 0 &&
            pthread_mutex_init(&shared->mutex, &ma) == 0;
  pthread_mutexattr_destroy(&ma);
  if (!ok) return false;

  pthread_condattr_t ca;
  if (pthread_condattr_init(&ca) != 0) return false;
  ok = pthread_condattr_setpshared(&ca, PTHREAD_PROCESS_SHARED) == 0 &&
       pthread_condattr_setclock(&ca, CLOCK_MONOTONIC) == 0 &&
       pthread_cond_init(&shared->cond, &ca) == 0;
  pthread_condattr_destroy(&ca);
  if (!ok) return false;

  shared->signalled = 1;
  shared->ownerProcess = -1;
  shared->ownerThread = 0;
  shared->ready.store(kNamedLockReady, std::memory_order_release);
  return true;
}

void sleepMillis(long ms) {
  timespec ts{0, ms * 1000 * 1000};
  ::nanosleep(&ts, nullptr);
}

// Takes over an object whose creator died before setting it up: nobody else
// has it mapped, so nobody can be using it.  Of several processes that find
// it so, the one whose compare-and-swap on the ready word succeeds sets it
// up; the others wait for it like for any creator.
bool recoverUnready(NamedLockShared* shared, uint32_t seen, const plat::MappedObject& object) {
  if (plat::anyProcessMapsObject(object, ::getpid())) return false;
  const uint32_t claim = 0x80000000u | static_cast<uint32_t>(::getpid());
  if (!shared->ready.compare_exchange_strong(seen, claim, std::memory_order_acq_rel)) return false;
  std::memset(&shared->mutex, 0, sizeof shared->mutex);
  std::memset(&shared->cond, 0, sizeof shared->cond);
  return initialiseShared(shared);
}

// Opens an object another process created; waits until it is set up, and
// sets it up itself when the creator has evidently died half-way.
NamedLockShared* openExisting(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return nullptr;
  const plat::MappedObject object{st.st_dev, st.st_ino};
  // Mapping before the creator has sized the object would fault on access.
  for (int waited = 0; static_cast<size_t>(st.st_size) < sizeof(NamedLockShared); waited += 5) {
    if (waited >= kReadyWaitMillis) {
      if (plat::anyProcessMapsObject(object, ::getpid()) || ::ftruncate(fd, sizeof(NamedLockShared)) != 0) {
        return nullptr;
      }
      break;
    }
    sleepMillis(5);
    if (::fstat(fd, &st) != 0) return nullptr;
  }
  void* p = ::mmap(nullptr, sizeof(NamedLockShared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return nullptr;
  auto* shared = static_cast<NamedLockShared*>(p);
  bool triedRecovery = false;
  for (int waited = 0; waited <= 2 * kReadyWaitMillis; waited += 5) {
    const uint32_t seen = shared->ready.load(std::memory_order_acquire);
    if (seen == kNamedLockReady) return shared;
    if (waited >= kReadyWaitMillis && !triedRecovery) {
      triedRecovery = true;
      if (recoverUnready(shared, seen, object)) return shared;
    }
    sleepMillis(5);
  }
  ::munmap(p, sizeof(NamedLockShared));
  return nullptr;
}

// Whether the open object belongs to this process's user; its mode is
// narrowed to the owner when an older build left it open to everyone.
bool ownedBySelf(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);
  return true;
}

int failCreate() { return plat::setLastError(1, "lk_initMutex::create event failed"), -1; }

}  // namespace

// Locks are per user: the effective user id is part of the object name, so
// users never meet on (or wedge) each other's locks.  Characters outside
// [A-Za-z0-9._-] are written as %XX so that distinct lock names never share
// an object; very long names are cut and tagged with a hash to stay within
// the system's name limit.
std::string lk_objectName(const char* name) {
  std::string object = "/corvane-" + std::to_string(::geteuid()) + "-";
  static const char kHex[] = "0123456789ABCDEF";
  for (const char* p = name ? name : ""; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
        c == '_' || c == '-') {
      object += static_cast<char>(c);
    } else {
      object += '%';
      object += kHex[c >> 4];
      object += kHex[c & 15];
    }
  }
  constexpr size_t kMax = 200;
  if (object.size() > kMax) {
    uint64_t hash = 14695981039346656037ULL;  // FNV-1a over the full name
    for (char c : object) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    object.resize(kMax - 17);
    object += '#';
    for (int shift = 60; shift >= 0; shift -= 4) object += kHex[(hash >> shift) & 15];
  }
  return object;
}

int lk_initMutex(NamedLock* lock, const char* name, int noInitialLock) {
  if (lock == nullptr) return failCreate();
  lock->event = nullptr;
  lock->ownerProcess = -1;
  lock->ownerThread = 0;
  lock->existed = 0;
  const std::string object = lk_objectName(name);

  // O_EXCL decides which process creates and initialises the object; the
  // loop covers an object that vanishes between our two attempts.
  for (int attempt = 0; attempt < 10; ++attempt) {
    int fd = ::shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
      ::fchmod(fd, 0600);  // usable by its owner whatever the umask says
      if (::ftruncate(fd, sizeof(NamedLockShared)) != 0) {
        ::close(fd);
        ::shm_unlink(object.c_str());
        return failCreate();
      }
      void* p = ::mmap(nullptr, sizeof(NamedLockShared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      ::close(fd);
      if (p == MAP_FAILED) {
        ::shm_unlink(object.c_str());
        return failCreate();
      }
      auto* shared = static_cast<NamedLockShared*>(p);
      if (!initialiseShared(shared)) {
        ::munmap(p, sizeof(NamedLockShared));
        ::shm_unlink(object.c_str());
        return failCreate();
      }
      lock->event = shared;
      if (!noInitialLock) {
        if (!lockShared(shared)) return failCreate();
        take(lock, shared);
        pthread_mutex_unlock(&shared->mutex);
      }
      return 0;
    }
    if (errno != EEXIST) return failCreate();

    fd = ::shm_open(object.c_str(), O_RDWR, 0);
    if (fd < 0) {
      if (errno == ENOENT) continue;
      return failCreate();
    }
    // Another user may have made an object of this name: using it would
    // let that user hold the lock for ever, so it is refused.
    if (!ownedBySelf(fd)) {
      ::close(fd);
      return plat::setLastError(EPERM, "lk_initMutex::create event failed - the lock belongs to another user"),
             -1;
    }
    NamedLockShared* shared = openExisting(fd);
    ::close(fd);
    if (shared == nullptr) return failCreate();
    lock->event = shared;
    lock->existed = 1;
    return 0;
  }
  return failCreate();
}

bool lk_lock(NamedLock* lock) { return lk_lockFor(lock, -1); }

bool lk_lockFor(NamedLock* lock, int timeoutMillis) {
  if (lock == nullptr || lock->event == nullptr) return false;
  timespec giveUp;
  clock_gettime(CLOCK_MONOTONIC, &giveUp);
  giveUp.tv_sec += timeoutMillis / 1000;
  giveUp.tv_nsec += static_cast<long>(timeoutMillis % 1000) * 1000000L;
  if (giveUp.tv_nsec >= 1000000000L) {
    giveUp.tv_nsec -= 1000000000L;
    giveUp.tv_sec += 1;
  }
  if (!lock->strict && lock->ownerProcess == ::getpid()) return true;
  NamedLockShared* shared = lock->event;
  if (!lockShared(shared)) return false;
  while (!shared->signalled) {
    // The event of the original design is never abandoned; a dead owner
    // process would block every waiter for ever, so take the lock over.
    if (plat::processHasEnded(shared->ownerProcess)) break;
    timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    if (timeoutMillis >= 0 && (deadline.tv_sec > giveUp.tv_sec ||
                               (deadline.tv_sec == giveUp.tv_sec && deadline.tv_nsec >= giveUp.tv_nsec))) {
      pthread_mutex_unlock(&shared->mutex);
      return false;
    }
    deadline.tv_nsec += kOwnerCheckNanos;
    if (deadline.tv_nsec >= 1000000000L) {
      deadline.tv_nsec -= 1000000000L;
      deadline.tv_sec += 1;
    }
    int rc = pthread_cond_timedwait(&shared->cond, &shared->mutex, &deadline);
    if (rc == EOWNERDEAD) {
      pthread_mutex_consistent(&shared->mutex);
    } else if (rc != 0 && rc != ETIMEDOUT) {
      pthread_mutex_unlock(&shared->mutex);
      return false;
    }
  }
  take(lock, shared);
  pthread_mutex_unlock(&shared->mutex);
  return true;
}

void lk_unlock(NamedLock* lock) {
  if (lock == nullptr) return;
  lock->ownerProcess = -1;
  lock->ownerThread = 0;
  NamedLockShared* shared = lock->event;
  if (shared == nullptr || !lockShared(shared)) return;
  shared->ownerProcess = -1;
  shared->ownerThread = 0;
  shared->signalled = 1;
  pthread_cond_signal(&shared->cond);
  pthread_mutex_unlock(&shared->mutex);
}

void lk_close(NamedLock* lock) {
  if (lock == nullptr || lock->event == nullptr) return;
  ::munmap(lock->event, sizeof(NamedLockShared));
  lock->event = nullptr;
}

void lk_setStrict(NamedLock* lock, unsigned char strict) {
  if (lock != nullptr) lock->strict = strict;
}

void lk_setOption2(NamedLock* lock, unsigned char value) {
  if (lock != nullptr) lock->option2 = value;
}

void lk_unlinkName(const char* name) { ::shm_unlink(lk_objectName(name).c_str()); }

pid_t lk_ownerProcess(const NamedLock* lock) {
  if (lock == nullptr || lock->event == nullptr) return -1;
  return lock->event->ownerProcess;  // a plain read: for messages only
}
