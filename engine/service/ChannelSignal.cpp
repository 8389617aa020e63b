// ChannelSignal: the futex word of a channel (see the header).
#include "engine/service/ChannelSignal.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

namespace channel_signal {
namespace {

constexpr uint32_t kCountUnit = 0x100;  // the count sits above the flag byte

uint32_t* asWord(unsigned char* word) { return reinterpret_cast<uint32_t*>(word); }
const uint32_t* asWord(const unsigned char* word) { return reinterpret_cast<const uint32_t*>(word); }

// The bit a reader waits on: processes whose ids share it also wake, look,
// find nothing and wait again.
uint32_t bitOf(uint32_t pid) { return 1u << (pid % 32); }

long futex(uint32_t* word, int op, uint32_t value, const timespec* deadline, uint32_t bits) {
  return ::syscall(SYS_futex, word, op, value, deadline, nullptr, bits);
}

}  // namespace

uint32_t snapshot(const unsigned char* word) { return __atomic_load_n(asWord(word), __ATOMIC_SEQ_CST); }

void post(unsigned char* word) { __atomic_fetch_add(asWord(word), kCountUnit, __ATOMIC_SEQ_CST); }

void wake(unsigned char* word, uint32_t addressee) {
  // Not FUTEX_PRIVATE: the waiters are other processes mapping the object.
  futex(asWord(word), FUTEX_WAKE_BITSET, INT_MAX, nullptr, bitOf(addressee));
}

Wake wait(unsigned char* word, uint32_t seen, uint32_t reader, int timeoutMs) {
  timespec deadline;
  ::clock_gettime(CLOCK_MONOTONIC, &deadline);
  if (timeoutMs < 0) timeoutMs = 0;
  deadline.tv_sec += timeoutMs / 1000;
  deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  // FUTEX_WAIT_BITSET takes an absolute time on the monotonic clock.
  long result = futex(asWord(word), FUTEX_WAIT_BITSET, seen, &deadline, bitOf(reader));
  const int error = result == 0 ? 0 : errno;
  if (error == ETIMEDOUT) return Wake::kTimedOut;  // whatever was written meanwhile, no wake came
  // Woken, or the word had changed before the wait began (EAGAIN).
  const bool counted = (snapshot(word) ^ seen) >= kCountUnit;
  return counted && (error == 0 || error == EAGAIN) ? Wake::kSignalled : Wake::kInterrupted;
}

unsigned char flag(const unsigned char* word) { return __atomic_load_n(word, __ATOMIC_SEQ_CST); }

void setFlag(unsigned char* word, unsigned char value) { __atomic_store_n(word, value, __ATOMIC_SEQ_CST); }

}  // namespace channel_signal
