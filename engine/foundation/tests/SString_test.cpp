// SString: construction, access bounds, search, replace, comparison, trims,
// number parsing and path forms.
#include "engine/foundation/SString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Copies by length, so embedded NUL bytes survive, which reading GetData as a C string would lose.
std::string str(const SString& s) { return std::string(s.GetData(), s.GetLength()); }

// Returns the SStringException message, or the marker "<no exception>" when f finishes; other
// exceptions pass through.
template <typename F>
std::string thrownMessage(F f) {
  try {
    f();
  } catch (const SStringException& e) {
    return e.getMessage();
  }
  return "<no exception>";
}

TEST(SString, Construction) {
  EXPECT_TRUE(SString().IsEmpty());
  EXPECT_STREQ(SString().GetData(), "");
  // A null pointer builds an empty string whose data is still "".
  EXPECT_STREQ(SString(static_cast<const char*>(nullptr)).GetData(), "");
  EXPECT_EQ(str(SString("hello")), "hello");
  EXPECT_EQ(str(SString(-42)), "-42");
  // This constructor joins two counted texts: "ab" then "cde".
  EXPECT_EQ(str(SString("ab", 2, "cde", 3)), "abcde");
  // A null second text adds nothing even with a count of 5.
  EXPECT_EQ(str(SString("ab", 1, nullptr, 5)), "a");
}

TEST(SString, CountedConstructorPadsToCapacity) {
  // Capacity 8 sets the length; 3 bytes are copied and the other 5 are zero. GetAt at an index
  // equal to the length returns the terminator.
  SString padded("abcdef", 8, 3);
  EXPECT_EQ(padded.GetLength(), 8);
  EXPECT_EQ(str(padded), std::string("abc\0\0\0\0\0", 8));
  EXPECT_EQ(padded.GetAt(8), '\0');

  const char source[] = "0123456789";
  // A negative count or one above the capacity copies the full capacity, here 4 bytes.
  EXPECT_EQ(str(SString(source, 4, -1)), "0123");  // negative count: whole capacity
  EXPECT_EQ(str(SString(source, 4, 9)), "0123");   // count too large: capacity
  // A negative capacity gives an empty string.
  EXPECT_EQ(SString(source, -5, 2).GetLength(), 0);
  // A null source still yields capacity bytes, all zero.
  EXPECT_EQ(str(SString(nullptr, 3, -1)), std::string(3, '\0'));
}

TEST(SString, CopyMoveAssign) {
  SString a("one");
  // The copy is independent: changing b[0] leaves a as "one".
  SString b(a);
  b[0] = 'O';
  EXPECT_EQ(str(a), "one");
  EXPECT_EQ(str(b), "One");
  SString c(std::move(b));
  EXPECT_EQ(str(c), "One");
  EXPECT_TRUE(b.IsEmpty());  // NOLINT: moved-from is valid and empty
  EXPECT_STREQ(b.GetData(), "");
  b = "again";
  EXPECT_EQ(str(b), "again");
  c = c;  // self-assignment keeps the value
  EXPECT_EQ(str(c), "One");
  c = static_cast<const char*>(nullptr);
  EXPECT_EQ(c.GetLength(), 0);
  // Assigning a text that lives inside the string itself.
  SString self("abcdef");
  // The pointer aims into self's own data, and the result must be the text as it was before the
  // assignment.
  self = self.GetData() + 2;
  EXPECT_EQ(str(self), "cdef");
}

TEST(SString, FormatAndAppend) {
  SString s;
  s.Format("%s-%d-%x", "k", 7, 255);
  EXPECT_EQ(str(s), "k-7-ff");
  // A null format leaves the string empty.
  s.Format(nullptr);
  EXPECT_TRUE(s.IsEmpty());
  std::string big(5000, 'x');
  s.Format("%s", big.c_str());
  // Output is capped at 4095 characters, so the 5000-character argument is cut.
  EXPECT_EQ(s.GetLength(), 4095);

  SString t("ab");
  // Append with a count copies only that many characters ("cdef",2 adds "cd"; "xyz",1 adds "x").
  // An empty or null text adds nothing.
  t.Append("cdef", 2).Append("").Append(nullptr).Append(SString("xyz"), 1).Append(SString("12"));
  EXPECT_EQ(str(t), "abcdx12");
  EXPECT_EQ(str(SString("ab") + SString("cd")), "abcd");
}

TEST(SString, AccessBounds) {
  SString s("abc");
  // An index equal to the length is allowed and returns the terminator. One past it, or any
  // negative index, throws.
  EXPECT_EQ(s.GetAt(3), '\0');
  EXPECT_EQ(thrownMessage([&] { s.GetAt(4); }), "SString - GetAt[] - 4 out of range");
  EXPECT_EQ(thrownMessage([&] { s.GetAt(-1); }), "SString - GetAt[] - -1 out of range");
  EXPECT_EQ(thrownMessage([&] { s[4]; }), "SString - operator[] - 4 out of range");
  SString empty;
  EXPECT_EQ(empty.GetAt(0), '\0');
}

TEST(SString, SubStringAndCopyOut) {
  SString s("abcdef");
  EXPECT_EQ(str(s.subString(2)), "cdef");
  EXPECT_TRUE(s.subString(6).IsEmpty());
  EXPECT_EQ(thrownMessage([&] { s.subString(7); }), "SString::subString() - offset out of range");
  EXPECT_EQ(thrownMessage([&] { s.subString(-1, 2); }), "SString::subString() - offset out of range");
  EXPECT_EQ(str(s.subString(1, 3)), "bcd");
  EXPECT_EQ(str(s.subString(4, -1)), "ef");
  EXPECT_EQ(str(s.subString(4, 100)), "ef");

  char buffer[10];
  std::memset(buffer, '.', sizeof buffer);
  EXPECT_EQ(s.CopyOut(4, 10, buffer, 1), 2);
  EXPECT_EQ(std::string(buffer, 4), ".ef.");
  EXPECT_EQ(s.CopyOut(99, 3, buffer, 0), 0);
  EXPECT_EQ(s.CopyOut(-3, 2, buffer, 0), 2);  // a negative offset starts at 0
  EXPECT_EQ(std::string(buffer, 2), "ab");
}

// Find returns a pointer into the string's own data, or nullptr. The second argument is the start
// offset, and false makes the search ignore case.
TEST(SString, FindAndIndexOf) {
  SString s("Hello hello");
  // The first "Hello" differs in case, so the case-sensitive search finds offset 6.
  EXPECT_EQ(s.Find("hello"), s.GetData() + 6);
  EXPECT_EQ(s.Find("HELLO", 0, false), s.GetData());
  EXPECT_EQ(s.Find("HELLO", 1, false), s.GetData() + 6);
  EXPECT_EQ(s.Find("hello", 11), nullptr);
  EXPECT_EQ(s.Find("lox"), nullptr);
  EXPECT_EQ(s.Find("hello hello!"), nullptr);  // longer than the string
  EXPECT_EQ(SString().Find("a"), nullptr);

  // A start offset past the end or below 0 gives -1 rather than an exception.
  EXPECT_EQ(s.IndexOf('l'), 2);
  EXPECT_EQ(s.IndexOf('l', 4), 8);
  EXPECT_EQ(s.IndexOf('z'), -1);
  EXPECT_EQ(s.IndexOf('l', 12), -1);
  EXPECT_EQ(s.IndexOf('l', -1), -1);
  // LastIndexOf searches backward from its second argument: from 7 the nearest 'l' is at 3.
  EXPECT_EQ(s.LastIndexOf('l'), 9);
  EXPECT_EQ(s.LastIndexOf('l', 7), 3);
  EXPECT_EQ(s.LastIndexOf('H', 0), 0);
  EXPECT_EQ(s.LastIndexOf('z'), -1);
  EXPECT_EQ(SString().LastIndexOf('a'), -1);
}

TEST(SString, Replace) {
  SString s("aaa");
  // Replace returns the offset of the first replacement, here 0. Inserted text is not searched
  // again, so "a" to "aa" ends at six characters.
  EXPECT_EQ(s.Replace("a", "aa", true), 0);
  EXPECT_EQ(str(s), "aaaaaa");

  SString t("x.y.z");
  // Without the all flag only the first match changes. The return 1 is the offset of that '.'.
  EXPECT_EQ(t.Replace(".", "::"), 1);
  EXPECT_EQ(str(t), "x::y.z");
  // The remaining '.' sits at offset 4 in "x::y.z", which is what is returned; -1 means nothing
  // matched.
  EXPECT_EQ(t.Replace(".", "", true), 4);
  EXPECT_EQ(str(t), "x::yz");
  EXPECT_EQ(t.Replace("q", "r", true), -1);
  EXPECT_EQ(str(t), "x::yz");

  SString u("abab");
  // Starting at offset 1 skips the first "ab", so only the one at 2 becomes "X".
  EXPECT_EQ(u.Replace("ab", "X", true, 1), 2);
  EXPECT_EQ(str(u), "abX");
  EXPECT_EQ(SString().Replace("a", "b"), -1);
  EXPECT_EQ(u.Replace("", "b"), -1);
}

TEST(SString, Compare) {
  SString s("abc");
  struct Case {
    const char* text;
    int length;
    bool caseSensitive;
    int expected;
  } cases[] = {
      {"abc", 3, true, 0},  {"abd", 3, true, -1}, {"abb", 3, true, 1},
      {"ABC", 3, true, 1},  {"ABC", 3, false, 0}, {"ab", 2, true, 1},
      {"abcd", 4, true, -1}, {"b", 1, true, -1},  {"abc", -1, true, 0},
      {"\xe0", 1, true, -1},  // unsigned: 0xE0 sorts after 'a'
  };
  // Compare returns -1, 0 or 1, and a length of -1 means the whole text. When one is a prefix of
  // the other, the longer one is greater. Bytes compare as unsigned, so 0xE0 sorts after 'a'.
  // Equals agrees with Compare returning 0.
  for (const Case& c : cases) {
    EXPECT_EQ(s.Compare(c.text, c.length, c.caseSensitive), c.expected) << c.text;
    EXPECT_EQ(s.Equals(c.text, c.length, c.caseSensitive), c.expected == 0) << c.text;
  }
}

TEST(SString, EqualityAndOrder) {
  SString s("abc");
  EXPECT_TRUE(s == "abc");
  EXPECT_FALSE(s == "abcd");
  EXPECT_FALSE(s == static_cast<const char*>(nullptr));
  EXPECT_TRUE(s != "ABC");
  // == compares full lengths, so an embedded NUL still counts.
  EXPECT_TRUE(SString("ab\0c", 4, 4) != SString("ab"));
  EXPECT_TRUE(SString("ab\0c", 4, 4) == SString("ab\0c", 4, 4));

  // Ordering compares only as many bytes as the left string holds: "ab" against "abc" compares two
  // equal bytes, so neither is less nor greater.
  EXPECT_TRUE(SString("abc") < SString("abd"));
  EXPECT_TRUE(SString("abd") > SString("abc"));
  // Only the left string's length counts.
  EXPECT_FALSE(SString("ab") < SString("abc"));
  EXPECT_FALSE(SString("ab") > SString("abc"));
  EXPECT_FALSE(SString() < SString("a"));
  EXPECT_FALSE(SString() > SString("a"));
  EXPECT_TRUE(SString("abc") > SString("ab"));
}

// The ignore-case form matches ".pdf" against ".PDF". An empty suffix or one longer than the
// string never matches.
TEST(SString, EndsWith) {
  SString s("report.PDF");
  EXPECT_TRUE(s.EndsWith(".PDF"));
  EXPECT_FALSE(s.EndsWith(".pdf"));
  EXPECT_TRUE(s.EndsWith(".pdf", false));
  EXPECT_FALSE(s.EndsWith(""));
  EXPECT_FALSE(s.EndsWith("a longer text than it"));
}

// Only ASCII letters change case, so the 0xC4 byte stays as it is.
TEST(SString, CaseAndTrim) {
  SString s("MiXed 9\xc4");
  s.ToLower();
  EXPECT_EQ(str(s), "mixed 9\xc4");
  s.ToUpper();
  EXPECT_EQ(str(s), "MIXED 9\xc4");

  SString t(" \t ab c \t\r\n");
  // TrimRight removes spaces, tabs, CR and LF.
  t.TrimRight();
  EXPECT_EQ(str(t), " \t ab c");
  t.TrimLeft();
  EXPECT_EQ(str(t), "ab c");
  // A count drops that many leading characters, and more than the length empties the string.
  t.TrimLeft(1);
  EXPECT_EQ(str(t), "b c");
  t.TrimLeft(10);
  EXPECT_TRUE(t.IsEmpty());
  SString blanks(" \t ");
  // A count of 0 trims leading blanks, as TrimLeft with no argument does.
  blanks.TrimLeft(0);
  EXPECT_TRUE(blanks.IsEmpty());
}

TEST(SString, IsNumberAndIsHex) {
  struct Case {
    const char* text;
    bool allowPoint;
    bool expected;
  } cases[] = {
      {"-12", false, true}, {"1.5", false, false}, {"1.5", true, true},
      {"1.2.3", true, false}, {"", false, false},  {"+-1", false, false},
      {"12a", false, false}, {"1-2", false, true}, {" 1", false, false},
  };
  // A sign is accepted at the start, and "1-2" is also accepted. A point is allowed once and only
  // with allowPoint; a space or a letter fails, and so does an empty text.
  for (const Case& c : cases) {
    EXPECT_EQ(SString(c.text).IsNumber(c.allowPoint), c.expected) << c.text;
  }
  // Only digits and a-f in either case count, so a "0x" prefix fails, and so does an empty string.
  EXPECT_TRUE(SString("09afAF").IsHex());
  EXPECT_FALSE(SString("0x1").IsHex());
  EXPECT_FALSE(SString().IsHex());
}

TEST(SString, GetInt) {
  EXPECT_EQ(SString("ff").GetInt(16), 255);
  // Hex digits build a 32-bit value: "FFFFFFFF" gives -1, and "123456789" keeps only its low eight
  // digits, 0x23456789.
  EXPECT_EQ(SString("FFFFFFFF").GetInt(16), -1);
  EXPECT_EQ(SString("1234abcd").GetInt(16), 0x1234abcd);
  // Hex parsing throws on a non-hex character. Decimal parsing instead returns 0 for "12a" or
  // "1.5", and saturates at 2147483647.
  EXPECT_EQ(SString("123456789").GetInt(16), 0x23456789);  // 32-bit accumulation
  EXPECT_EQ(thrownMessage([] { SString("fg").GetInt(16); }), "SString::GetInt() - not a hex #");
  EXPECT_EQ(SString("12a").GetInt(10), 0);
  EXPECT_EQ(SString("-37").GetInt(), -37);
  EXPECT_EQ(SString("1.5").GetInt(), 0);
  EXPECT_EQ(SString().GetInt(16), 0);
  EXPECT_EQ(SString("99999999999").GetInt(), 2147483647);
}

TEST(SString, PathForms) {
  SString s("c:\\dir\\\\sub\\\\\\file.txt");
  // Backslashes become slashes, and each run of them collapses to one.
  s.ToUnixPath();
  EXPECT_EQ(str(s), "c:/dir/sub/file.txt");
  SString d("c://a/b");
  d.ToDosPath();
  EXPECT_EQ(str(d), "c:\\a\\b");
}

// The formatted message is cut to kSize - 1 characters, leaving room for the terminator.
TEST(SString, ExceptionMessageIsCut) {
  SStringException e("%s", std::string(200, 'm').c_str());
  EXPECT_EQ(std::strlen(e.getMessage()), static_cast<size_t>(SStringException::kSize - 1));
}

}  // namespace
