// Texts from packages shown safely, and package instants as calendar text.
#include <gtest/gtest.h>

#include "tools/packreader/FileTimeText.h"
#include "tools/packreader/TextEscape.h"
#include "tools/packreader/tests/support/JsonCheck.h"

#include <string>
#include <vector>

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
      // Latin-1 bytes and C1 controls are not valid display text.  In JSON a
      // byte that is not UTF-8 becomes a "\udcHH" escape, a C1 control its
      // code point.
      {"caf\xe9", "caf\\xe9", "\"caf\\udce9\""},
      {"\xc2\x9b" "x", "\\xc2\\x9bx", "\"\\u009bx\""},
      {"cut\xe2\x82", "cut\\xe2\\x82", "\"cut\\udce2\\udc82\""},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80", "\"\\udced\\udca0\\udc80\""},
      {std::string("nul\0in", 6), "nul\\x00in", "\"nul\\u0000in\""},
  };
  // Both functions get the same input, so each case checks the two escapings side by side.
  for (const auto& c : cases) {
    EXPECT_EQ(textesc::forDisplay(c.in), c.display);
    EXPECT_EQ(textesc::jsonString(c.in), c.json);
  }
}

namespace {
// The bytes a JSON string literal stands for, reading "\udcHH" back as the
// byte HH (Python's "surrogateescape") and other escapes as UTF-8.
std::string bytesOfJsonString(const std::string& literal) {
  std::string bytes;
  const auto utf8 = [&bytes](uint32_t cp) {
    if (cp < 0x80) {
      bytes += static_cast<char>(cp);
    } else if (cp < 0x800) {
      bytes += static_cast<char>(0xC0 | cp >> 6);
      bytes += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      bytes += static_cast<char>(0xE0 | cp >> 12);
      bytes += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      bytes += static_cast<char>(0x80 | (cp & 0x3F));
    }
  };
  // Starting at 1 and stopping one short skips the literal's surrounding quotes, so the input must
  // be a quoted literal.
  for (size_t i = 1; i + 1 < literal.size(); ++i) {
    if (literal[i] != '\\') {
      bytes += literal[i];
    } else if (literal[++i] == 'u') {
      const uint32_t cp = static_cast<uint32_t>(std::stoul(literal.substr(i + 1, 4), nullptr, 16));
      // This leaves i on the last hex digit, so the loop's ++i steps past the escape.
      i += 4;
      if (cp >= 0xDC80 && cp <= 0xDCFF)
        bytes += static_cast<char>(cp - 0xDC00);
      else
        utf8(cp);
    } else {
      bytes += literal[i];
    }
  }
  return bytes;
}
}  // namespace

// The inputs are every single byte followed by 'x', a fixed set of broken or overlong UTF-8 forms,
// and 2000 pseudo-random six-byte strings. Each must give valid JSON that reads back to exactly
// the same bytes.
TEST(TextEscape, JsonCarriesEveryByteStringWithoutLoss) {
  std::vector<std::string> texts = {"caf\xe9.txt", "\xff\xfe", "\xc3", "\xc3\xa9\xc3",
                                    "\xf4\x90\x80\x80", "\xe0\x80\xaf", "\xc2\x80\xc2\x9f",
                                    "\xed\xb3\xa9"};
  for (int b = 0; b < 256; ++b) texts.push_back(std::string(1, static_cast<char>(b)) + "x");
  // The fixed seed makes the generator produce the same strings on every run. The arithmetic wraps
  // modulo 2^32.
  uint32_t seed = 12345;
  for (int n = 0; n < 2000; ++n) {
    std::string text;
    for (int k = 0; k < 6; ++k) {
      seed = seed * 1103515245 + 12345;
      text += static_cast<char>(seed >> 16);
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    const std::string literal = textesc::jsonString(text);
    ASSERT_TRUE(isValidJson(literal)) << literal;
    EXPECT_EQ(bytesOfJsonString(literal), text) << literal;
  }
}

// excerpt keeps at most 200 input bytes by default and appends "..." when it cuts. The limit
// counts raw bytes before escaping. With a limit of 3, "ab\ncd" keeps "ab\n", and its newline then
// shows as \x0a.
TEST(TextEscape, ExcerptCutsLongTextsWithAnEllipsis) {
  EXPECT_EQ(textesc::excerpt("short"), "short");
  EXPECT_EQ(textesc::excerpt(std::string(200, 'a')), std::string(200, 'a'));
  EXPECT_EQ(textesc::excerpt(std::string(100000, 'a')), std::string(200, 'a') + "...");
  EXPECT_EQ(textesc::excerpt("ab\ncd", 3), "ab\\x0a...");
}

// Inputs count 100 ns ticks since 1601-01-01 UTC. 116444736000000000 ticks is 1970-01-01. One tick
// still falls in the first second, so it shows as 1601-01-01T00:00:00Z. UINT64_MAX gives an empty
// ISO string and a plain decimal display.
TEST(FileTimeText, UtcCalendarText) {
  EXPECT_EQ(filetimetext::display(127856196000000000ULL), "2006-02-28 17:00:00 UTC");
  EXPECT_EQ(filetimetext::iso8601(127856196000000000ULL), "2006-02-28T17:00:00Z");
  EXPECT_EQ(filetimetext::iso8601(116444736000000000ULL), "1970-01-01T00:00:00Z");
  EXPECT_EQ(filetimetext::iso8601(1), "1601-01-01T00:00:00Z");
  // Beyond what a calendar can show, the number stands for itself.
  EXPECT_EQ(filetimetext::iso8601(UINT64_MAX), "");
  EXPECT_EQ(filetimetext::display(UINT64_MAX), "18446744073709551615");
}
