// The CSString handle and its engine-wide table.
#include "engine/foundation/CSString.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/LastError.h"

namespace {

// new_CSString with length -1 reads up to the NUL. trimBoth drops the two spaces at each end and
// returns the new length: 13 - 4 = 9.
TEST(CSString, TableForwardsToTheHeldRecord) {
  CSString* s = new_CSString("  Some/Path  ", -1);
  ASSERT_NE(s, nullptr);
  const CSStringTable* t = CSString_table();
  ASSERT_NE(t, nullptr);

  EXPECT_EQ(t->trimBoth(s), 9);
  EXPECT_STREQ(t->data(s), "Some/Path");
  t->toDosPath(s);
  EXPECT_STREQ(t->data(s), "Some\\Path");
  // In "Some\\Path" the characters S, o, m, e and the backslash take positions 0 to 4, so "Path"
  // starts at 5.
  EXPECT_EQ(t->indexOf(s, "Path", 0, true), 5);
  // endsWith returns the position of the last match, here without regard to case. The text ends
  // with "path" because 5 equals 9 - 4.
  EXPECT_EQ(t->endsWith(s, "path", false), 5);
  // The return value is the position of the first replacement, where the backslash stood. With all
  // set to true, every occurrence is replaced.
  EXPECT_EQ(t->replaceData(s, "\\", "::", 0, true, true), 4);
  EXPECT_STREQ(t->data(s), "Some::Path");
  EXPECT_TRUE(t->equalsData(s, "SOME::PATH", false));
  EXPECT_FALSE(t->equalsData(s, "SOME::PATH", true));

  CSString* sub = t->substring(s, 6, -1);
  ASSERT_NE(sub, nullptr);
  EXPECT_STREQ(t->data(sub), "Path");
  // appendString returns the new length: 4 + 10 = 14.
  EXPECT_EQ(t->appendString(sub, s), 14);
  EXPECT_STREQ(t->data(sub), "PathSome::Path");
  CSString* copy = t->dup(sub);
  EXPECT_TRUE(t->equals(copy, sub, true));
  // 'P' sorts before 'S', so with case counted the copy compares lower than s.
  EXPECT_EQ(t->compare(copy, s, true), -1);

  // fromUInt writes eight lower-case hex digits, most significant first, so 0xCAFE01 is padded to
  // "00cafe01".
  EXPECT_EQ(t->fromUInt(copy, 0xCAFE01u), 0);
  EXPECT_STREQ(t->data(copy), "00cafe01");
  uint32_t value = 0;
  EXPECT_EQ(t->hex8ToUInt(copy, &value), 0);
  EXPECT_EQ(value, 0xCAFE01u);
  // The first character of "Some::Pa" is 'S', which is not a hex digit, so the answer is -1.
  EXPECT_EQ(t->hex8ToUInt(s, &value), -1);

  t->release(copy);
  t->release(sub);
  t->release(s);
}

// A zero length gives an empty handle even when text is given. Null text gives an empty handle for
// any length, and release accepts null.
TEST(CSString, EmptyHandles) {
  CSString* e = new_CSString("ignored", 0);
  ASSERT_NE(e, nullptr);
  const CSStringTable* t = CSString_table();
  EXPECT_TRUE(t->isEmpty(e));
  EXPECT_EQ(t->length(e), 0);
  t->release(e);
  CSString* n = new_CSString(nullptr, 5);
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(t->isEmpty(n));
  t->release(n);
  t->release(nullptr);
}

}  // namespace
