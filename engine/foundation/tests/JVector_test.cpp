// JVector: growth, bounds and ownership of SString elements.
#include "engine/foundation/JVector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts live instances so ownership shows.
struct Tracked {
  // Rises on construction and falls on destruction, so its value after a vector goes out of scope
  // shows whether that vector deleted its elements.
  static int live;
  Tracked() { ++live; }
  ~Tracked() { --live; }
};
int Tracked::live = 0;

TEST(JVector, GrowsByStepKeepingElements) {
  // Default construction gives 40 slots and a growth step of 10.
  JVector<int> v;
  int values[60];
  EXPECT_EQ(v.capacity(), 40);
  EXPECT_EQ(v.growth(), 10);
  // add stores the pointers themselves; the ints are never copied.
  for (int i = 0; i < 40; ++i) v.add(&values[i]);
  EXPECT_EQ(v.capacity(), 40);
  // The 41st add grows capacity by one step, from 40 to 50, not by doubling.
  v.add(&values[40]);
  EXPECT_EQ(v.capacity(), 50);
  for (int i = 41; i < 60; ++i) v.add(&values[i]);
  // After two steps, 60 elements fill a capacity of exactly 60.
  EXPECT_EQ(v.capacity(), 60);
  ASSERT_EQ(v.count(), 60);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(v.elementAt(i), &values[i]);
}

TEST(JVector, IndexOutOfRangeThrows) {
  JVector<int> v;
  int a = 1, b = 2, c = 3;
  v.add(&a);
  v.add(&b);
  v.add(&c);
  for (int bad : {3, -1, 100}) {
    try {
      v.elementAt(bad);
      ADD_FAILURE() << bad;
    } catch (const JVectorException& e) {
      // The message gives the valid range as 0 to count - 1, here [0, 2], for indexes past the end
      // and for negative indexes alike.
      EXPECT_EQ(std::string(e.getMessage()),
                "JVector() - index: " + std::to_string(bad) + ", out of range: [0, 2]");
    }
  }
  JVector<int> empty;
  EXPECT_THROW(empty.elementAt(0), JVectorException);
}

TEST(JVector, NonPositiveGrowthIsReplaced) {
  // The arguments are an initial capacity of 1 and a growth step of 0. The step is replaced by a
  // positive one, so the vector still grows.
  JVector<int> v(1, 0);
  int x[3];
  for (int& e : x) v.add(&e);  // would overrun with a growth of 0
  EXPECT_EQ(v.count(), 3);
  EXPECT_GE(v.capacity(), 3);
}

TEST(JVector, SStringElementsAreOwned) {
  {
    JVector<SString> v;
    v.add(new SString("a"));
    v.add(new SString("b"));
    v.clear();  // deletes both; the sanitizer build would report a leak
    EXPECT_EQ(v.count(), 0);
    // After clear the vector is usable again from index 0.
    v.add(new SString("c"));
    EXPECT_STREQ(v.elementAt(0)->GetData(), "c");
  }
  // Other element types belong to the caller unless asked otherwise.
  Tracked kept;
  {
    JVector<Tracked> borrowed;
    borrowed.add(&kept);
  }
  // The non-owning vector left the caller's object alive when it was destroyed.
  EXPECT_EQ(Tracked::live, 1);
  {
    // The true template argument makes the vector delete its elements when it is destroyed.
    JVector<Tracked, true> owning;
    owning.add(new Tracked);
    owning.add(new Tracked);
    EXPECT_EQ(Tracked::live, 3);
  }
  EXPECT_EQ(Tracked::live, 1);
}

TEST(JVector, CursorRestartsOnAdd) {
  JVector<int> v;
  int a = 1, b = 2;
  v.add(&a);
  // next walks the elements in order and returns nullptr once it passes the end.
  EXPECT_EQ(v.next(), &a);
  EXPECT_EQ(v.next(), nullptr);
  // add resets the cursor, so next starts again from the first element.
  v.add(&b);
  EXPECT_EQ(v.next(), &a);
  EXPECT_EQ(v.next(), &b);
}

}  // namespace
