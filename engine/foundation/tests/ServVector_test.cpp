// ServVector: the three kinds, growth and bounds.
#include "engine/foundation/ServVector.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Lets unique_ptr call serv_vectorFree, so the vector is released even when an ASSERT leaves the
// test early.
struct VectorDeleter {
  void operator()(ServVector* v) const { serv_vectorFree(v); }
};

TEST(ServVector, ValuesGrowAndStayInPlace) {
  ServVector* v = nullptr;
  // Values kind, element size 0, first capacity 3, growth 2. Capacity grows by 2 each time it
  // fills: 3, 5, 7, 9, 11 holds the 10 adds.
  ASSERT_EQ(serv_vectorInit(&v, kServVectorValues, 0, 3, 2), 0);
  std::unique_ptr<ServVector, VectorDeleter> guard(v);
  for (uint32_t i = 0; i < 10; ++i) {
    uint32_t value = i * 1000 + 7;
    ASSERT_EQ(serv_vectorAdd(v, &value, 4, true), 0);
  }
  EXPECT_EQ(serv_vectorCount(v), 10);
  EXPECT_EQ(v->capacity, 11);  // 3, 5, 7, 9, 11
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(*static_cast<uint32_t*>(serv_vectorGet(v, i)), static_cast<uint32_t>(i * 1000 + 7));
  }
  // An index outside 0..count-1 gives nullptr, and a null vector reports a count of -1.
  EXPECT_EQ(serv_vectorGet(v, 10), nullptr);
  EXPECT_EQ(serv_vectorGet(v, -1), nullptr);
  EXPECT_EQ(serv_vectorCount(nullptr), -1);
}

// The elements kind copies fixed-size elements of 5 bytes each.
TEST(ServVector, FixedSizeElements) {
  ServVector* v = nullptr;
  ASSERT_EQ(serv_vectorInit(&v, kServVectorElements, 5, 1, 1), 0);
  std::unique_ptr<ServVector, VectorDeleter> guard(v);
  ASSERT_EQ(serv_vectorAdd(v, "abcde", 5, true), 0);
  ASSERT_EQ(serv_vectorAdd(v, "vwxyz", 5, true), 0);
  EXPECT_EQ(std::memcmp(serv_vectorGet(v, 0), "abcde", 5), 0);
  EXPECT_EQ(std::memcmp(serv_vectorGet(v, 1), "vwxyz", 5), 0);
  ServVector* bad = nullptr;
  // A size of 0 and an unknown kind (4) are both rejected with -1, and the out pointer stays null.
  EXPECT_EQ(serv_vectorInit(&bad, kServVectorElements, 0, 1, 1), -1);
  EXPECT_EQ(serv_vectorInit(&bad, 4, 4, 1, 1), -1);
  EXPECT_EQ(bad, nullptr);
}

// Each text is copied when added: -1 takes the whole string, 3 takes a prefix and 0 stores an
// empty text. Every copy ends in two zero bytes, and changing the source afterwards does not reach
// the stored copy.
TEST(ServVector, TextsAreCopiedWithTwoZeroBytes) {
  ServVector* v = nullptr;
  ASSERT_EQ(serv_vectorInit(&v, kServVectorTexts, 0, 1, 0), 0);  // growth 0 is replaced
  std::unique_ptr<ServVector, VectorDeleter> guard(v);
  char source[] = "hello";
  ASSERT_EQ(serv_vectorAdd(v, source, -1, true), 0);
  ASSERT_EQ(serv_vectorAdd(v, source, 3, true), 0);
  ASSERT_EQ(serv_vectorAdd(v, source, 0, true), 0);
  source[0] = 'J';
  const char* first = static_cast<const char*>(serv_vectorGet(v, 0));
  EXPECT_STREQ(first, "hello");
  EXPECT_EQ(first[6], '\0');
  EXPECT_EQ(first[7], '\0');
  const char* second = static_cast<const char*>(serv_vectorGet(v, 1));
  EXPECT_STREQ(second, "hel");
  EXPECT_EQ(second[4], '\0');
  EXPECT_STREQ(static_cast<const char*>(serv_vectorGet(v, 2)), "");
  EXPECT_EQ(serv_vectorCount(v), 3);
}

}  // namespace
