// Tests of STime: the hh:mm[:ss] duration.
#include "engine/foundation/STime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Groups the three values STime::Get writes out, so a whole time can be checked in one EXPECT_EQ;
// the defaulted operator== compares hours, minutes and seconds in turn.
struct Fields {
  int hours, minutes, seconds;
  bool operator==(const Fields&) const = default;
};

// f starts uninitialised, so the result is only meaningful because Get writes all three fields.
Fields fieldsOf(const STime& t) {
  Fields f;
  t.Get(f.hours, f.minutes, f.seconds);
  return f;
}

// Turns both outcomes of SetTime into one string: the STimeException message on failure, or the
// marker "(no exception)" on success, so a single table can check both.
std::string failureOf(const char* text, bool validate) {
  STime t;
  try {
    t.SetTime(SString(text), validate);
  } catch (const STimeException& e) {
    return e.getMessage();
  }
  return "(no exception)";
}

// An STime that was never set reports -1 in every field, which tells it apart from a parsed "0:0".
TEST(STimeTest, NewValueIsNotSet) { EXPECT_EQ(fieldsOf(STime()), (Fields{-1, -1, -1})); }

// Seconds default to 0 when only hh:mm is given, and a side left blank, as in ":", reads as 0.
TEST(STimeTest, ParsesHoursMinutesAndOptionalSeconds) {
  struct Case {
    const char* text;
    Fields expected;
  } cases[] = {
      {"100:30", {100, 30, 0}},
      {"1:2:3", {1, 2, 3}},
      {"999:999:999", {999, 999, 999}},  // a duration, not a clock time
      {":", {0, 0, 0}},
      {"0:0", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    STime t;
    ASSERT_NO_THROW(t.SetTime(SString(c.text), true)) << c.text;
    EXPECT_EQ(fieldsOf(t), c.expected) << c.text;
  }
}

// Format errors are raised even with validation off, while range checks need validate set to true;
// an hour too large for an int is clamped to 2147483647 before its range check, which is why that
// number appears in the last message.
TEST(STimeTest, RefusesBadTextWithItsMessage) {
  struct Case {
    const char* text;
    bool validate;
    const char* message;
  } cases[] = {
      {"", false, "STime::SetTime() - empty time value\n"},
      {"1:2:3:4", false, "STime::SetTime() - too many colons - valid format is hh:mm:ss or hh:mm\n"},
      {"90", false, "STime::SetTime() - no colon in value provided\n"},
      {"1:a", false, "STime::SetTime() - unexpected character a\n"},
      {" 1:2", false, "STime::SetTime() - unexpected character  \n"},
      {"1000:0", true, "STime::SetTime() - hours out of range - 1000\n"},
      {"0:1000", true, "STime::SetTime() - minutes out of range - 1000\n"},
      {"0:0:1000", true, "STime::SetTime() - seconds out of range - 1000\n"},
      {"99999999999:0", true, "STime::SetTime() - hours out of range - 2147483647\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(failureOf(c.text, c.validate), c.message) << c.text;
  // With validation off, 1000 hours is stored without complaint.
  EXPECT_EQ(failureOf("1000:0", false), "(no exception)");
}

// A failed parse leaves 0, 0, 0 in place of the earlier 5, 6, 7, so the old value does not survive
// an error.
TEST(STimeTest, FailedTextLeavesTheFieldsCleared) {
  STime t;
  t.Set(5, 6, 7, true);
  EXPECT_THROW(t.SetTime(SString("90"), true), STimeException);
  EXPECT_EQ(fieldsOf(t), (Fields{0, 0, 0}));
}

// Set stores -1 as given when not validating; with validation it throws, and the message still
// names SetTime.
TEST(STimeTest, NumericSetterValidatesOnRequest) {
  STime t;
  t.Set(-1, 0, 0, false);
  EXPECT_EQ(fieldsOf(t).hours, -1);
  try {
    t.Set(-1, 0, 0, true);
    FAIL();
  } catch (const STimeException& e) {
    EXPECT_STREQ(e.getMessage(), "STime::SetTime() - hours out of range - -1\n");
  }
}

}  // namespace
