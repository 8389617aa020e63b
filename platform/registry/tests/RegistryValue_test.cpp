// Tests of the value data encodings.
#include "platform/registry/RegistryValue.h"

#include <gtest/gtest.h>
#include <stdlib.h>

using namespace plat;

namespace {

// Decodes the bytes of a std::string, so cases holding NULs can be given with an explicit length.
std::vector<std::string> multi(const std::string& bytes) {
  return decodeRegMultiString(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(RegistryValueTest, StringsAndMultiStrings) {
  RegBytes s = encodeRegString("abc");
  EXPECT_EQ(s, (RegBytes{'a', 'b', 'c', 0}));
  EXPECT_EQ(decodeRegString(s.data(), s.size()), "abc");
  // A size of 2 ends before the NUL, and all bytes given are returned.
  EXPECT_EQ(decodeRegString(s.data(), 2), "ab") << "data without a terminator";
  EXPECT_EQ(decodeRegString(nullptr, 5), "");

  RegBytes m = encodeRegMultiString({"one", "two"});
  EXPECT_EQ(std::string(m.begin(), m.end()), std::string("one\0two\0\0", 9));
  EXPECT_EQ(decodeRegMultiString(m.data(), m.size()), (std::vector<std::string>{"one", "two"}));
  // Each case shows a list rule: a last text without a NUL still counts, a double NUL drops what
  // follows, and a leading NUL gives an empty list.
  struct Case {
    std::string bytes;
    std::vector<std::string> texts;
  } cases[] = {
      {std::string(), {}},
      {std::string("\0", 1), {}},
      {std::string("a"), {"a"}},
      {std::string("a\0b", 3), {"a", "b"}},
      {std::string("a\0\0b\0", 5), {"a"}},
      {std::string("\0a\0", 3), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(multi(c.bytes), c.texts) << c.bytes.size();
}

TEST(RegistryValueTest, NumbersByKindAndSize) {
  RegBytes d = encodeRegDword(0x11223344);
  EXPECT_EQ(d, (RegBytes{0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(decodeRegDword(REG_DWORD, d.data(), 4), 0x11223344u);
  // The same four bytes read in the reverse order.
  EXPECT_EQ(decodeRegDword(REG_DWORD_BIG_ENDIAN, d.data(), 4), 0x44332211u);
  EXPECT_EQ(decodeRegDword(REG_DWORD, d.data(), 3), std::nullopt);
  EXPECT_EQ(decodeRegDword(REG_BINARY, d.data(), 4), std::nullopt);
  RegBytes q = encodeRegQword(0x0102030405060708ull);
  EXPECT_EQ(decodeRegQword(REG_QWORD, q.data(), 8), 0x0102030405060708ull);
  // Eight bytes are not enough; the kind must also be REG_QWORD.
  EXPECT_EQ(decodeRegQword(REG_DWORD, q.data(), 8), std::nullopt);
}

TEST(RegistryValueTest, ExpandsSetVariablesOnly) {
  // Overwrites the variable in this process's environment; the unsetenv below makes sure the other
  // name is not set.
  setenv("CORVANE_TEST_VAR", "/opt/x", 1);
  unsetenv("CORVANE_TEST_UNSET");
  EXPECT_EQ(expandEnvironmentStrings("%CORVANE_TEST_VAR%\\bin"), "/opt/x\\bin");
  EXPECT_EQ(expandEnvironmentStrings("a%CORVANE_TEST_UNSET%b"), "a%CORVANE_TEST_UNSET%b");
  EXPECT_EQ(expandEnvironmentStrings("100% sure, %CORVANE_TEST_VAR%"), "100% sure, /opt/x")
      << "a % that opens no variable may close one";
  // The first pair has an empty name, so one % is kept and the scan restarts at the second %,
  // which opens the variable; the last % has no partner and stays.
  EXPECT_EQ(expandEnvironmentStrings("%%CORVANE_TEST_VAR%%"), "%/opt/x%");
  // With no closing %, the text is returned unchanged.
  EXPECT_EQ(expandEnvironmentStrings("lone %"), "lone %");
  unsetenv("CORVANE_TEST_VAR");
}

}  // namespace
