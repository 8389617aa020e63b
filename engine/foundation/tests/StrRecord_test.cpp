// The plain string record: results, failure codes and last-error messages.
#include "engine/foundation/StrRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/LastError.h"

namespace {

// Clears the last error before each test and frees every record made through make() afterwards;
// records made any other way are freed by the test itself.
class StrRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::clearLastError(); }
  void TearDown() override {
    for (StrRecord* r : made_) strFree(r);
  }
  StrRecord* make(const char* text, int length = -1) {
    StrRecord* r = strNew(text, length);
    made_.push_back(r);
    return r;
  }
  // Copies exactly length bytes, so the result does not depend on a terminator.
  static std::string text(const StrRecord* r) { return std::string(r->text, r->length); }
  // Checks the last error's code and text, then clears it, so the next check starts with no error
  // set.
  static void expectError(int code, const char* message) {
    EXPECT_EQ(plat::lastErrorCode(), code);
    EXPECT_STREQ(plat::lastErrorText(), message);
    plat::clearLastError();
  }

 private:
  std::vector<StrRecord*> made_;
};

TEST_F(StrRecordTest, InitCopiesAndTerminates) {
  StrRecord* r = nullptr;
  // Copies only the first 5 bytes and writes two zero bytes after them; a plain init gives type 1.
  ASSERT_EQ(strInit(&r, "hello world", 5), 0);
  EXPECT_EQ(text(r), "hello");
  EXPECT_EQ(r->text[5], '\0');
  EXPECT_EQ(r->text[6], '\0');  // spare byte for a 16-bit terminator
  EXPECT_EQ(strType(r), 1);
  // Re-initialising from the record's own text with clear-first.
  ASSERT_EQ(strInit(&r, r->text + 1, -1, 1, true), 0);
  EXPECT_EQ(text(r), "ello");
  // strRelease frees the record and nulls the caller's pointer.
  strRelease(&r);
  EXPECT_EQ(r, nullptr);

  // Null arguments return kStrNullPointer (-106), and the error text names which argument was
  // null.
  EXPECT_EQ(strInit(nullptr, "x", 1), kStrNullPointer);
  expectError(-106, "ptr is NULL");
  EXPECT_EQ(strInit(&r, nullptr, 1), kStrNullPointer);
  expectError(-106, "data is NULL");
  EXPECT_EQ(strNew(nullptr, 3), nullptr);
}

// strClear marks the record invalid with length -1, not empty. After it, length and append fail
// with -100, data is null and strIsEmpty is false.
TEST_F(StrRecordTest, ClearedRecordIsInvalidEverywhere) {
  StrRecord* r = make("abc");
  ASSERT_EQ(strClear(r), 0);
  EXPECT_EQ(r->length, -1);
  EXPECT_EQ(strLength(r), kStrInvalidArg);
  expectError(-100, "invalid arg");
  EXPECT_EQ(strData(r), nullptr);
  EXPECT_FALSE(strIsEmpty(r));
  EXPECT_EQ(strAppend(r, "x", 1), kStrInvalidArg);
  expectError(-100, "invalid arg 1");
  EXPECT_EQ(strLength(nullptr), kStrInvalidArg);
}

TEST_F(StrRecordTest, SubstringAndAppend) {
  StrRecord* r = make("abcdef");
  // Start 2, count 3 gives "cde"; a count past the end is cut to the text left, and a start past
  // the end gives null. The caller frees each substring.
  StrRecord* sub = strSubstring(r, 2, 3);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(text(sub), "cde");
  strFree(sub);
  sub = strSubstring(r, 4, 99);
  EXPECT_EQ(text(sub), "ef");
  strFree(sub);
  EXPECT_EQ(strSubstring(r, 7, 1), nullptr);

  // Returns the new length: 6 + 2 = 8, then 8 + 2 = 10. -1 appends the whole string, and the
  // result stays terminated.
  EXPECT_EQ(strAppend(r, "ghij", 2), 8);
  EXPECT_EQ(strAppend(r, "XY", -1), 10);
  EXPECT_EQ(text(r), "abcdefghXY");
  EXPECT_EQ(r->text[10], '\0');
}

TEST_F(StrRecordTest, GetAndSetChar) {
  StrRecord* r = make("abc");
  char c = 0;
  // Valid indexes are 0..length-1, and an out-of-range index reports "invalid arg 2" for get and
  // set alike.
  EXPECT_EQ(strGetChar(r, &c, 2), 0);
  EXPECT_EQ(c, 'c');
  EXPECT_EQ(strGetChar(r, &c, 3), kStrInvalidArg);
  expectError(-100, "invalid arg 2");
  EXPECT_EQ(strSetChar(r, &c, -1), kStrInvalidArg);
  expectError(-100, "invalid arg 2");
  EXPECT_EQ(strGetChar(r, nullptr, 0), kStrNullPointer);
  expectError(-106, "null arg 2");
  char z = 'Z';
  EXPECT_EQ(strSetChar(r, &z, 0), 0);
  EXPECT_EQ(text(r), "Zbc");

  // Type 2 moves 16-bit units.
  StrRecord* wide = nullptr;
  // Type 2 counts 16-bit units, so 4 bytes make 2 units; index 1 is 'b' and index 2 is out of
  // range.
  ASSERT_EQ(strInit(&wide, "a\0b\0", 4, 2), 0);
  uint16_t unit = 0;
  EXPECT_EQ(strGetChar(wide, &unit, 1), 0);
  EXPECT_EQ(unit, uint16_t{'b'});
  EXPECT_EQ(strGetChar(wide, &unit, 2), kStrInvalidArg);
  strFree(wide);
}

// Results are -1, 0 or 1. A shorter prefix sorts first ("ab" < "abc" < "abcd"), and bytes compare
// as unsigned, so 'a' (0x61) is below 0xE1 and upper case is below lower case.
TEST_F(StrRecordTest, Compare) {
  StrRecord* abc = make("abc");
  struct Case {
    const char* other;
    bool caseSensitive;
    int expected;
  } cases[] = {{"abc", true, 0}, {"abd", true, -1}, {"ab", true, 1},   {"abcd", true, -1},
               {"ABC", true, 1}, {"ABC", false, 0}, {"\xe1", true, -1}};
  for (const Case& c : cases) {
    StrRecord* o = make(c.other);
    EXPECT_EQ(strCompare(abc, o, c.caseSensitive), c.expected) << c.other;
    EXPECT_EQ(strEquals(abc, o, c.caseSensitive), c.expected == 0) << c.other;
    EXPECT_EQ(strLess(abc, o, c.caseSensitive), c.expected < 0) << c.other;
    EXPECT_EQ(strGreater(abc, o, c.caseSensitive), c.expected > 0) << c.other;
  }
  // A compare error returns the negative kStrInvalidArg, yet strLess answers false rather than
  // treating it as "less".
  EXPECT_EQ(strCompare(abc, nullptr, true), kStrInvalidArg);
  expectError(-100, "invalid arg 1 or 2");
  EXPECT_FALSE(strLess(abc, nullptr, true));

  StrRecord* abx = make("ABxyz");
  // Only the first n characters count: "ab" equals "AB" without case, and the third pair 'c' < 'x'
  // gives -1. A record shorter than n sorts first, and a negative n is refused as "length
  // underflow".
  EXPECT_EQ(strCompareN(abc, abx, 2, false), 0);
  EXPECT_EQ(strCompareN(abc, abx, 3, false), -1);
  EXPECT_EQ(strCompareN(make("ab"), abc, 3, true), -1);
  EXPECT_EQ(strCompareN(abc, abx, -1, true), kStrInvalidArg);
  expectError(-100, "length underflow");
}

TEST_F(StrRecordTest, TrimsAndCase) {
  StrRecord* r = make(" \t a b \t ");
  StrRecord* l = make(" \t a b \t ");
  StrRecord* b = make(" \t a b \t ");
  // Each trim returns the new length: the 9-character text drops 3 blanks from one side (6) or
  // from both sides (3). An all-blank text trims to 0 and is then empty.
  EXPECT_EQ(strTrimRight(r), 6);
  EXPECT_EQ(text(r), " \t a b");
  EXPECT_EQ(strTrimLeft(l), 6);
  EXPECT_EQ(text(l), "a b \t ");
  EXPECT_EQ(strTrimBoth(b), 3);
  EXPECT_EQ(text(b), "a b");
  StrRecord* blanks = make(" \t\t ");
  EXPECT_EQ(strTrimBoth(blanks), 0);
  EXPECT_TRUE(strIsEmpty(blanks));

  StrRecord* m = make("MiX-9");
  strToLower(m);
  EXPECT_EQ(text(m), "mix-9");
  strToUpper(m);
  EXPECT_EQ(text(m), "MIX-9");
}

TEST_F(StrRecordTest, FindDirectionsAndFailures) {
  StrRecord* s = make("abcabcab");
  StrRecord* p = make("ab");
  // Arguments are start, case-sensitive and forward. "ab" sits at 0, 3 and 6. Forward from -1
  // finds 0 and from 1 finds 3; backward from -1 finds 6 and from 5 finds 3. Not finding anything
  // returns -1 without setting an error.
  EXPECT_EQ(strFindEx(s, p, -1, true, true), 0);
  EXPECT_EQ(strFindEx(s, p, 1, true, true), 3);
  EXPECT_EQ(strFindEx(s, p, -1, true, false), 6);
  EXPECT_EQ(strFindEx(s, p, 5, true, false), 3);
  EXPECT_EQ(strFindEx(s, make("AB"), 0, false, true), 0);
  EXPECT_EQ(strFindEx(s, make("AB"), 0, true, true), -1);
  EXPECT_FALSE(plat::hasLastError());

  // Usage errors do set the last error: a pattern longer than the text, start 7 in the 8-character
  // text, a null record, or records of different types (-120).
  EXPECT_EQ(strFindEx(s, make("abcabcabc"), 0, true, true), kStrInvalidArg);
  expectError(-100, "strFindEx - arg 2 longer that arg 1");
  EXPECT_EQ(strFindEx(s, p, 7, true, true), kStrInvalidArg);
  expectError(-100, "strFindEx - invalid arg 3");
  EXPECT_EQ(strFindEx(s, nullptr, 0, true, true), kStrInvalidArg);
  expectError(-100, "strFindEx - invalid arg 1 or 2");
  StrRecord* wide = nullptr;
  ASSERT_EQ(strInit(&wide, "ab", 2, 2), 0);
  EXPECT_EQ(strFindEx(s, wide, 0, true, true), kStrTypesConflict);
  expectError(-120, "strFindEx - types conflict");
  strFree(wide);
}

TEST_F(StrRecordTest, TextSearches) {
  StrRecord* s = make("abcab");
  // strEndsWith returns the position of the last match rather than a yes or no, so "c" gives 2
  // even though the text ends in "ab".
  EXPECT_EQ(strFindData(s, "ca", 0, true), 2);
  EXPECT_EQ(strIndexOf(s, "b", 2, true), 4);
  EXPECT_EQ(strLastIndexOf(s, "ab", -1, true), 3);
  EXPECT_EQ(strLastIndexOf(s, "ab", 2, true), 0);
  EXPECT_EQ(strEndsWith(s, "ab", true), 3);
  EXPECT_EQ(strEndsWith(s, "AB", false), 3);
  EXPECT_EQ(strEndsWith(s, "c", true), 2);  // last occurrence, not at the end

  struct Case {
    int rc;
    const char* message;
  } nulls[] = {
      {strFindData(nullptr, "a", 0, true), "strFindData null ptr in"},
      {strIndexOf(s, nullptr, 0, true), "strIndexOf null ptr in"},
      {strLastIndexOf(nullptr, "a", 0, true), "strLastIndexOf null ptr in"},
      {strEndsWith(nullptr, "a", true), "strEndsWith null ptr in"},
  };
  // Every null argument returns -106, and only the last message is kept.
  for (const Case& c : nulls) EXPECT_EQ(c.rc, kStrNullPointer) << c.message;
  // Each call overwrote the last error; the final one remains.
  expectError(-106, "strEndsWith null ptr in");
}

// The result is the index of the first replacement, or -1 when nothing matches. For "xAbxab" a
// case-sensitive search first matches at 4, giving "xAbx-", while ignoring case first matches at 1
// and replaces both. A search text longer than the record is no match, not an error.
TEST_F(StrRecordTest, Replace) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    int start;
    bool caseSensitive;
    bool all;
    int expected;
    const char* result;
  } cases[] = {
      {"aaa", "a", "aa", 0, true, true, 0, "aaaaaa"},
      {"a.b.c", ".", "/", 0, true, true, 1, "a/b/c"},     // same length, in place
      {"a.b.c", ".", "::", 2, true, false, 3, "a.b::c"},
      {"xAbxab", "ab", "-", 0, false, true, 1, "x-x-"},
      {"xAbxab", "ab", "-", 0, true, true, 4, "xAbx-"},
      {"abab", "ab", "", 0, true, true, 0, ""},
      {"abc", "zz", "y", 0, true, true, -1, "abc"},
      {"ab", "abc", "y", 0, true, true, -1, "ab"},        // shorter than find
  };
  for (const Case& c : cases) {
    StrRecord* r = make(c.text);
    EXPECT_EQ(strReplaceData(r, c.find, c.replacement, c.start, c.caseSensitive, c.all), c.expected)
        << c.text;
    EXPECT_EQ(text(r), c.result) << c.text;
    // Replacing up to the very end must not leave a failure behind.
    EXPECT_FALSE(plat::hasLastError()) << c.text << ": " << plat::lastErrorText();
  }

  // An empty record gives -103, an empty search string -100, a null record -106 and a type-2
  // record -121 (not supported).
  StrRecord* empty = make("");
  EXPECT_EQ(strReplaceData(empty, "a", "b", 0, true, true), kStrEmptyString);
  expectError(-103, "arg 1: empty string");
  EXPECT_EQ(strReplaceData(make("abc"), "", "b", 0, true, true), kStrInvalidArg);
  expectError(-100, "invalid arg 1, 2 or 3");
  EXPECT_EQ(strReplaceData(nullptr, "a", "b", 0, true, true), kStrNullPointer);
  expectError(-106, "strReplaceData null ptr in");
  StrRecord* wide = nullptr;
  ASSERT_EQ(strInit(&wide, "abab", 4, 2), 0);
  EXPECT_EQ(strReplaceData(wide, "a", "b", 0, true, true), kStrTypeNotSupported);
  expectError(-121, "type not supported");
  strFree(wide);
}

TEST_F(StrRecordTest, SetLengthAndPaths) {
  StrRecord* r = make("abcdef");
  // strSetLength only shortens: 7 on a 6-character record fails with -105. 3 cuts and
  // re-terminates, and 0 leaves an empty record.
  EXPECT_EQ(strSetLength(r, 7), kStrBadLength);
  expectError(-105, "arg 2");
  EXPECT_EQ(strSetLength(r, 3), 3);
  EXPECT_EQ(text(r), "abc");
  EXPECT_EQ(r->text[3], '\0');
  EXPECT_EQ(strSetLength(r, 0), 0);
  EXPECT_TRUE(strIsEmpty(r));

  StrRecord* p = make("c:/a\\b/c");
  strToDosPath(p);
  EXPECT_EQ(text(p), "c:\\a\\b\\c");
  strToUnixPath(p);
  EXPECT_EQ(text(p), "c:/a/b/c");
}

TEST_F(StrRecordTest, Numbers) {
  // With its flag set, strIsNumber accepts one decimal point but not two. Only the empty text sets
  // an error (-103).
  EXPECT_TRUE(strIsNumber(make("-12"), false));
  EXPECT_FALSE(strIsNumber(make("1.5"), false));
  EXPECT_TRUE(strIsNumber(make("1.5"), true));
  EXPECT_FALSE(strIsNumber(make("1.2.3"), true));
  EXPECT_FALSE(plat::hasLastError());
  EXPECT_FALSE(strIsNumber(make(""), true));
  expectError(-103, "empty string");
  // strIsHex wants hex digits only, so a 0x prefix or an empty text fails.
  EXPECT_TRUE(strIsHex(make("0aF9")));
  EXPECT_FALSE(strIsHex(make("0x1")));
  EXPECT_FALSE(strIsHex(make("")));

  int value = 0;
  // Base 10 accepts "1.5" and gives 1, but "12a" fails; base 16 accepts mixed case.
  EXPECT_TRUE(strToInt(make("1.5"), &value, 10));
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(strToInt(make("fF"), &value, 16));
  EXPECT_EQ(value, 255);
  EXPECT_FALSE(strToInt(make("fg"), &value, 16));
  EXPECT_FALSE(strToInt(make("12a"), &value, 10));
  EXPECT_EQ(strHexToUInt(make("DEADbeef")), 0xDEADBEEFu);
  // A null record gives 0 and also sets -106 "ptr null", so the result alone cannot tell an error
  // from a parsed zero.
  EXPECT_EQ(strHexToUInt(nullptr), 0u);
  expectError(-106, "ptr null");
}

TEST_F(StrRecordTest, Hex8RoundTrip) {
  char buffer[9] = {};
  // Writes exactly eight lowercase digits with leading zeros. Parsing takes either case and
  // returns -1 for any non-hex character, a space included.
  strUIntToHex8(buffer, 0x01AB00FFu);
  EXPECT_STREQ(buffer, "01ab00ff");
  uint32_t value = 0;
  EXPECT_EQ(strHex8ToUInt("01AB00fF", &value), 0);
  EXPECT_EQ(value, 0x01AB00FFu);
  EXPECT_EQ(strHex8ToUInt("01AB00fG", &value), -1);
  EXPECT_EQ(strHex8ToUInt("0000 001", &value), -1);
}

}  // namespace
