// The engine-wide pseudo-random source: the minimal-standard generator
// (48271 x mod 2^31 - 1, by Schrage's method) behind a 128-entry shuffle
// table.  The cooker draws key-table indexes from it (serv_random() & 0x3FF);
// the password blocks' CRandom draws from a ServRandomSource of its own.
//
// The source is seeded once per process: by the engine object when it is
// built (serv_seedRandomFromClock), by serv_seedRandom, or on the first draw
// from the C library's rand().  Whatever comes first wins; later seeding
// does nothing.  The state is unguarded: one build per process.
#pragma once

#include <cstdint>

class ServRandomSource {
 public:
  static constexpr int kTableSize = 128;

  bool initialised() const { return initialised_; }
  // Fills the table from |seed| (reduced into 1 .. 2^31 - 2, since a zero
  // state would stay zero for ever).  Does nothing once initialised.
  void init(uint32_t seed);
  // Fills the table from |seed| as init does, whatever came before.
  void reseed(uint32_t seed);
  // Initialises from rand() when needed.
  uint32_t next();

  // One step of the generator, for 1 <= x <= 2^31 - 2.
  static int32_t step(int32_t x);

 private:
  uint32_t table_[kTableSize] = {};
  int32_t last_ = 0;
  bool initialised_ = false;
};

// The process-wide source behind serv_random.
ServRandomSource& serv_randomSource();

// (milliseconds of the current time AND 0xFFFF) + seconds since 1970 +
// process id: the clock seed of the engine object and of the C library's
// rand() (see GlobalID).
uint32_t serv_clockSeed();

// Seeds with serv_clockSeed(); what the engine object does on construction.
void serv_seedRandomFromClock();
// Seeds with ((pid * (x + 1235)) / (ms + 1) + ms) XOR seconds, unsigned
// 32-bit, but only when nothing seeded the source before.
void serv_seedRandom(uint32_t x);
uint32_t serv_random();
