// The password-block random source: the minimal-standard generator behind
// its shuffle table, checked against the standard library's minstd_rand.
#include "engine/crypto/CRandom.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(CRandom, FollowsMinimalStandardThroughTheShuffleTable) {
  CRandom* random = new_CRandom();
  ASSERT_NE(random, nullptr);
  const CRandomTable* t = CRandom_table();
  ASSERT_NE(t, nullptr);
  // The seeds include 2147483646, the largest value below the modulus.
  for (uint32_t seed : {1u, 42u, 2147483646u}) {
    t->init(random, seed);
    std::minstd_rand model(seed);
    uint32_t table[128];
    // The model fills a 128-entry table with the first 128 outputs. Each later output is the entry
    // picked by the low seven bits of the newest generator value, and that value then takes the
    // slot.
    for (auto& e : table) e = static_cast<uint32_t>(model());
    for (int n = 0; n < 2000; ++n) {
      const uint32_t last = static_cast<uint32_t>(model());
      const uint32_t expected = table[last & 127];
      table[last & 127] = last;
      ASSERT_EQ(t->next(random), expected) << "seed " << seed << " value " << n;
    }
  }
  t->release(&random);
  EXPECT_EQ(random, nullptr);
}

TEST(CRandom, SeedsThatReduceToZeroStillGiveNumbers) {
  CRandom* random = new_CRandom();
  const CRandomTable* t = CRandom_table();
  // 0, 2^31 - 1 and 2 * (2^31 - 1) are all zero modulo 2^31 - 1.
  for (uint32_t seed : {0u, 2147483647u, 4294967294u}) {
    t->init(random, seed);
    uint32_t ored = 0;
    for (int i = 0; i < 16; ++i) ored |= t->next(random);
    EXPECT_NE(ored, 0u) << seed;
  }
  t->release(&random);
}

TEST(CRandom, ValuesStayBelowTheModulus) {
  CRandom* random = new_CRandom();
  const CRandomTable* t = CRandom_table();
  t->init(random, t->seedFromClock());
  // 2147483647 is 2^31 - 1, the minimal-standard modulus.
  for (int i = 0; i < 1000; ++i) ASSERT_LT(t->next(random), 2147483647u);
  t->release(&random);
}

}  // namespace
