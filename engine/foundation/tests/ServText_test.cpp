// Identifier text reading and the character-level text helpers.
#include "engine/foundation/ServText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The text is read as hex pairs at fixed offsets. The first three groups are stored byte-reversed
// (CF509497 becomes 97 94 50 CF, C116 becomes 16 C1, 430B becomes 0B 43), and the last two groups
// stay in text order.
TEST(ServText, ParseGuidLayout) {
  unsigned char guid[16];
  // Separators are not examined.
  ASSERT_EQ(serv_parseGuid("CF509497xC116y430Bzb9b5_EFFC67F84469", guid), 0);
  const unsigned char expected[16] = {0x97, 0x94, 0x50, 0xCF, 0x16, 0xC1, 0x0B, 0x43,
                                      0xB9, 0xB5, 0xEF, 0xFC, 0x67, 0xF8, 0x44, 0x69};
  EXPECT_EQ(0, std::memcmp(guid, expected, 16));
  // serv_guidIsNull returns -1 for a non-zero GUID and 0 for an all-zero one.
  EXPECT_EQ(serv_guidIsNull(guid), -1);
}

// Every failure returns 255 and leaves the output bytes alone: the 0xAA fill is checked after all
// four bad inputs.
TEST(ServText, ParseGuidRejectsBadDigitsAndShortText) {
  unsigned char guid[16];
  std::memset(guid, 0xAA, sizeof guid);
  EXPECT_EQ(serv_parseGuid("cf509497-c116-430b-b9b5-effc67f8446g", guid), 255);
  EXPECT_EQ(serv_parseGuid("g f509497-c116-430b-b9b5-effc67f84469", guid), 255);
  EXPECT_EQ(serv_parseGuid("cf509497-c116-430b", guid), 255);  // not read past its end
  EXPECT_EQ(serv_parseGuid(nullptr, guid), 255);
  for (unsigned char b : guid) EXPECT_EQ(b, 0xAA);

  ASSERT_EQ(serv_parseGuid("00000000-0000-0000-0000-000000000000", guid), 0);
  EXPECT_EQ(serv_guidIsNull(guid), 0);
}

// A length of -1 copies the whole string and a positive length copies that many characters; the
// copies are released with free.
TEST(ServText, Strdup) {
  char* a = serv_strdup("hello", -1);
  char* b = serv_strdup("hello", 2);
  EXPECT_STREQ(a, "hello");
  EXPECT_STREQ(b, "he");
  EXPECT_EQ(serv_strdup(nullptr, 3), nullptr);
  std::free(a);
  std::free(b);
}

// first is inclusive and last is exclusive; -1 means up to the end. In "x-x-x" the dashes sit at 1
// and 3, so 0..3 replaces only index 1, first -4 is raised to 0, last 100 is cut to the length,
// and 4..2 replaces nothing. Each call returns the count it changed.
TEST(ServText, ReplaceCharRanges) {
  struct Case {
    int first, last;
    const char* expected;
    int replaced;
  } cases[] = {
      {0, -1, "x.x.x", 2}, {-4, 3, "x.x-x", 1}, {2, 100, "x-x.x", 1}, {4, 2, "x-x-x", 0},
  };
  for (const Case& c : cases) {
    char text[] = "x-x-x";
    EXPECT_EQ(serv_replaceChar(text, '-', '.', c.first, c.last), c.replaced);
    EXPECT_STREQ(text, c.expected) << c.first << ".." << c.last;
  }
}

TEST(ServText, PathsAndLastIndexOf) {
  char path[] = "c:/a\\b/c";
  serv_toDosPath(path);
  EXPECT_STREQ(path, "c:\\a\\b\\c");
  serv_toUnixPath(path);
  EXPECT_STREQ(path, "c:/a/b/c");

  // The search runs backward; -1 or an index past the end searches the whole text. Starting from 2
  // finds the slash at 1, and empty or null text gives -1.
  EXPECT_EQ(serv_lastIndexOf("a/b/c", '/', -1), 3);
  EXPECT_EQ(serv_lastIndexOf("a/b/c", '/', 99), 3);
  EXPECT_EQ(serv_lastIndexOf("a/b/c", '/', 2), 1);
  EXPECT_EQ(serv_lastIndexOf("a/b/c", '/', 0), -1);
  EXPECT_EQ(serv_lastIndexOf("", '/', -1), -1);
  EXPECT_EQ(serv_lastIndexOf(nullptr, '/', -1), -1);
}

}  // namespace
