// Texts from packages shown safely, and package instants as calendar text.
#include <gtest/gtest.h>

#include "tools/packreader/FileTimeText.h"
#include "tools/packreader/TextEscape.h"

TEST(TextEscape, DisplayKeepsUtf8AndEscapesControls) {
  const struct {
    std::string in;
    std::string display;
    std::string json;
  } cases[] = {
      {"plain.txt", "plain.txt", "\"plain.txt\""},
      {"c:\\docs\\a.txt", "c:\\docs\\a.txt", "\"c:\\\\docs\\\\a.txt\""},
      {"say \"hi\"", "say \"hi\"", "\"say \\\"hi\\\"\""},
      {"line\nbreak\x1b[2J", "line\\x0abreak\\x1b[2J", "\"line\\u000abreak\\u001b[2J\""},
      {"caf\xc3\xa9", "caf\xc3\xa9", "\"caf\xc3\xa9\""},
      // Latin-1 bytes and C1 controls are not valid display text.
      {"caf\xe9", "caf\\xe9", "\"caf\\u00e9\""},
      {"\xc2\x9b" "x", "\\xc2\\x9bx", "\"\\u00c2\\u009bx\""},
      {"cut\xe2\x82", "cut\\xe2\\x82", "\"cut\\u00e2\\u0082\""},
      {std::string("nul\0in", 6), "nul\\x00in", "\"nul\\u0000in\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textesc::forDisplay(c.in), c.display);
    EXPECT_EQ(textesc::jsonString(c.in), c.json);
  }
}

TEST(FileTimeText, UtcCalendarText) {
  EXPECT_EQ(filetimetext::display(127856196000000000ULL), "2006-02-28 17:00:00 UTC");
  EXPECT_EQ(filetimetext::iso8601(127856196000000000ULL), "2006-02-28T17:00:00Z");
  EXPECT_EQ(filetimetext::iso8601(116444736000000000ULL), "1970-01-01T00:00:00Z");
  EXPECT_EQ(filetimetext::iso8601(1), "1601-01-01T00:00:00Z");
  // Beyond what a calendar can show, the number stands for itself.
  EXPECT_EQ(filetimetext::iso8601(UINT64_MAX), "");
  EXPECT_EQ(filetimetext::display(UINT64_MAX), "18446744073709551615");
}
