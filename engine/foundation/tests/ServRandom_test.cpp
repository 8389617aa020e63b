// The engine-wide random source: the generator, the shuffle and the
// seed-once rule.
#include "engine/foundation/ServRandom.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

namespace {

// The same generator and shuffle, built on the standard library's
// minimal-standard engine.
std::vector<uint32_t> referenceDraws(uint32_t seed, int n) {
  // Reference shuffle: fill 128 slots with the first 128 engine outputs, then for each draw take
  // the next output, return the slot picked by its low 7 bits and store the output there. For
  // example, an output whose low bits are 0000101 returns slot 5's old value and then replaces it.
  std::minstd_rand engine(seed);
  uint32_t table[128];
  uint32_t last = 0;
  for (uint32_t& e : table) e = last = static_cast<uint32_t>(engine());
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) {
    last = static_cast<uint32_t>(engine());
    out.push_back(table[last & 127]);
    table[last & 127] = last;
  }
  return out;
}

// step must reproduce std::minstd_rand seeded with 1, output for output, over 10000 steps.
TEST(ServRandom, StepIsTheMinimalStandardGenerator) {
  std::minstd_rand engine(1);
  int32_t x = 1;
  for (int i = 0; i < 10000; ++i) {
    x = ServRandomSource::step(x);
    ASSERT_EQ(static_cast<uint32_t>(x), engine()) << i;
  }
  EXPECT_EQ(x, 399268537);
  // 2147483646 is the largest state, so this checks that the multiply does not overflow.
  EXPECT_EQ(ServRandomSource::step(2147483646), 2147435376);  // no overflow at the top
}

TEST(ServRandom, ShuffledDraws) {
  // Seeds include 1 and the largest valid state, and each is checked over 500 shuffled draws.
  for (uint32_t seed : {1u, 12345u, 2147483646u}) {
    ServRandomSource source;
    source.init(seed);
    std::vector<uint32_t> expected = referenceDraws(seed, 500);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(source.next(), expected[i]) << seed << " draw " << i;
  }
}

// A zero seed must not leave the generator stuck; more than 15 distinct values in 20 draws shows
// it moves.
TEST(ServRandom, SeedsAreReducedAndZeroDoesNotStick) {
  ServRandomSource zero;
  zero.init(0);
  std::set<uint32_t> values;
  for (int i = 0; i < 20; ++i) values.insert(zero.next());
  EXPECT_GT(values.size(), 15u);

  ServRandomSource wrapped, plain;
  // A seed 5 above 2147483647 gives the same draws as 5, so seeds are reduced by that modulus.
  wrapped.init(2147483647u + 5u);
  plain.init(5u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(wrapped.next(), plain.next());
}

TEST(ServRandom, FirstSeedStaysInForce) {
  ServRandomSource source;
  source.init(77);
  // The second init is ignored: the first draw matches seed 77.
  source.init(78);
  EXPECT_EQ(source.next(), referenceDraws(77, 1)[0]);

  // The process-wide source: once seeded from the clock, a later
  // serv_seedRandom changes nothing.
  serv_seedRandomFromClock();
  ASSERT_TRUE(serv_randomSource().initialised());
  // The copy keeps the process source's state, so its draws must equal the live ones if the later
  // seeding calls changed nothing.
  ServRandomSource snapshot = serv_randomSource();
  serv_seedRandom(4242);
  serv_seedRandomFromClock();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(serv_random(), snapshot.next());
}

// next on a source that was never seeded seeds it first, so afterwards initialised() is true.
TEST(ServRandom, UnseededSourceDrawsFromRand) {
  ServRandomSource source;
  EXPECT_FALSE(source.initialised());
  source.next();
  EXPECT_TRUE(source.initialised());
}

}  // namespace
