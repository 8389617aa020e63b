// Tests of the option-string parser: splitting, pairs and URL decoding.
#include "engine/package/URLString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Builds the string from the length rather than up to a NUL, so a decoded "%00" stays visible.
std::string text(const SString& s) { return std::string(s.GetData(), s.GetLength()); }

// Joins each key and value with '|' to show where the split fell; "=a|" means key "=a" and an
// empty value.
std::vector<std::string> pairsOf(const URLString& parsed) {
  std::vector<std::string> pairs;
  for (int i = 0; i < parsed.count(); ++i) {
    pairs.push_back(text(parsed.keyAt(i)) + "|" + text(parsed.valueAt(i)));
  }
  return pairs;
}
}  // namespace

// Everything before the first '?' is the base, and the rest splits at each '&' into items, each
// split at its first '='. Duplicates and empty items are kept, a closing '&' adds nothing, and a
// leading '=' makes the whole item a key.
TEST(URLStringTest, SplitsItemsAtAmpersandsAndPairsAtTheFirstEquals) {
  struct Case {
    const char* options;
    std::vector<std::string> pairs;
    const char* base;
  } cases[] = {
      {"", {}, ""},
      {"a=1", {"a|1"}, ""},
      {"a=1&b=2&a=3", {"a|1", "b|2", "a|3"}, ""},  // duplicates kept in order
      {"a=1&&b=2", {"a|1", "|", "b|2"}, ""},       // empty item kept
      {"a=1&", {"a|1"}, ""},                       // closing "&" adds nothing
      {"a=b=c", {"a|b=c"}, ""},
      {"=a", {"=a|"}, ""},                         // leading "=": all key
      {"flag", {"flag|"}, ""},
      {"key=", {"key|"}, ""},
      {"x?a=1", {"a|1"}, "x"},
      {"?a=1", {"a|1"}, ""},
      {"a=1?b", {"b|"}, "a=1"},  // everything before the first "?" is the base
      {"p/q?r?s=t", {"r?s|t"}, "p/q"},
  };
  for (const Case& c : cases) {
    URLString parsed{SString(c.options)};
    EXPECT_EQ(pairsOf(parsed), c.pairs) << c.options;
    EXPECT_EQ(text(parsed.getBase()), c.base) << c.options;
  }
}

// '+' and %XX decode in keys and values alike, with hex digits in either case; "%25" yields a
// literal '%'.
TEST(URLStringTest, DecodesPlusAndPercentEscapesInKeysAndValues) {
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"a%20b+c", "a b c"}, {"%3F", "?"},   {"%3f%3D", "?="}, {"%41bc", "Abc"},
      {"100%25", "100%"},   {"%00x", std::string("\0x", 2)}, {"plain", "plain"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(text(URLString::decode(SString(c.in))), c.out) << c.in;

  // Splitting happens before decoding, so an escaped '&' lands inside the value instead of
  // splitting the item.
  URLString parsed{SString("my%20key=v%26w")};
  EXPECT_EQ(pairsOf(parsed), std::vector<std::string>{"my key|v&w"});
}

// Any '%' not followed by two hex digits, even in a later item, throws with this one message.
TEST(URLStringTest, ABadEscapeAnywhereFailsTheWholeString) {
  for (const char* bad : {"50%", "%G1", "%4", "%4G", "%", "a=1&b=%zz", "%%41", "k%2=v"}) {
    try {
      URLString parsed{SString(bad)};
      ADD_FAILURE() << "accepted " << bad;
    } catch (const URLStringException& e) {
      EXPECT_STREQ(e.getMessage(), "URLString::decode() Hex out of range") << bad;
    }
  }
}

// getValue matches whole keys only and returns the first match. Passing true makes matching
// case-sensitive, false ignores case, and an absent key gives "".
TEST(URLStringTest, LookupMatchesWholeKeysFirstPairWins) {
  URLString parsed{SString("SiteURL=a&siteurl=b&inputfilelist=l&Z=1")};
  EXPECT_STREQ(parsed.getValue("siteurl", false).GetData(), "a");
  EXPECT_STREQ(parsed.getValue("siteurl", true).GetData(), "b");
  EXPECT_STREQ(parsed.getValue("inputfile", false).GetData(), "");  // no prefix match
  EXPECT_STREQ(parsed.getValue("inputfilelist2", false).GetData(), "");
  EXPECT_STREQ(parsed.getValue("z", false).GetData(), "1");
  EXPECT_STREQ(parsed.getValue("absent", false).GetData(), "");
}
