// The engine-wide pseudo-random source.
#include "engine/foundation/ServRandom.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace {

constexpr int32_t kModulus = 2147483647;  // 2^31 - 1
constexpr int32_t kMultiplier = 48271;
// kQ and kR satisfy kModulus = kMultiplier * kQ + kR (48271 * 44488 + 3399), which the split step
// relies on.
constexpr int32_t kQ = 44488;  // kModulus / kMultiplier
constexpr int32_t kR = 3399;   // kModulus % kMultiplier

struct ClockParts {
  uint32_t milliseconds;
  uint32_t seconds;
  uint32_t pid;
};

ClockParts clockParts() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return ClockParts{static_cast<uint32_t>(now.tv_nsec / 1000000), static_cast<uint32_t>(now.tv_sec),
                    static_cast<uint32_t>(getpid())};
}

}  // namespace

int32_t ServRandomSource::step(int32_t x) {
  // Schrage's split keeps both products below 2^31, so the 32-bit arithmetic does not overflow; a
  // negative result is brought back by adding the modulus.
  int32_t next = kMultiplier * (x % kQ) - kR * (x / kQ);
  if (next < 0) next += kModulus;
  return next;
}

void ServRandomSource::init(uint32_t seed) {
  if (initialised_) return;
  int32_t x = static_cast<int32_t>(seed % static_cast<uint32_t>(kModulus));
  // A seed that reduces to 0 becomes 1, because a zero state would repeat for ever.
  if (x == 0) x = 1;
  // The table takes 128 successive states, and last_ carries on from the last of them.
  for (uint32_t& entry : table_) {
    x = step(x);
    entry = static_cast<uint32_t>(x);
  }
  last_ = x;
  initialised_ = true;
}

void ServRandomSource::reseed(uint32_t seed) {
  initialised_ = false;
  init(seed);
}

uint32_t ServRandomSource::next() {
  if (!initialised_) init(static_cast<uint32_t>(std::rand()));
  last_ = step(last_);
  // The low seven bits of the new state pick a slot; the slot's old value is returned and the new
  // state takes its place.
  int i = last_ & (kTableSize - 1);
  uint32_t result = table_[i];
  table_[i] = static_cast<uint32_t>(last_);
  return result;
}

ServRandomSource& serv_randomSource() {
  static ServRandomSource source;
  return source;
}

uint32_t serv_clockSeed() {
  ClockParts c = clockParts();
  // The sum wraps in unsigned 32-bit arithmetic.
  return (c.milliseconds & 0xFFFF) + c.seconds + c.pid;
}

void serv_seedRandomFromClock() { serv_randomSource().init(serv_clockSeed()); }

void serv_seedRandom(uint32_t x) {
  ServRandomSource& source = serv_randomSource();
  if (source.initialised()) return;
  ClockParts c = clockParts();
  // The +1 keeps the divisor above zero at millisecond 0.
  source.init(((c.pid * (x + 1235u)) / (c.milliseconds + 1u) + c.milliseconds) ^ c.seconds);
}

uint32_t serv_random() { return serv_randomSource().next(); }
