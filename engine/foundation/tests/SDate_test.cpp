// Tests of SDate: text parsing, validation and the relative "+days" form.
#include "engine/foundation/SDate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

namespace {

// Fields gathers the six numbers an SDate reports into one record. The defaulted == lets a whole
// date and time be checked in a single expectation.
struct Fields {
  int month, day, year, hour, minute, second;
  bool operator==(const Fields&) const = default;
};

// GetDate fills month, day, year in that order, and GetTime fills hour, minute, second, so Fields
// lists its members the same way.
Fields fieldsOf(const SDate& date) {
  Fields f;
  date.GetDate(f.month, f.day, f.year);
  date.GetTime(f.hour, f.minute, f.second);
  return f;
}

// Runs a text SetDate on a fresh SDate and returns the SDateException message. It returns the
// marker "(no exception)" when the call succeeds. Tests can then compare exact wording, and any
// other exception type still reaches the test.
std::string failureOf(const char* text, bool validate) {
  SDate date;
  try {
    date.SetDate(SString(text), validate);
  } catch (const SDateException& e) {
    return e.getMessage();
  }
  return "(no exception)";
}

// Expected local date days from now: the current time plus days times 86400 seconds, split by
// localtime_r. tm_mon counts from 0 and tm_year from 1900, hence +1 and +1900. The time fields are
// 0 because the relative form stores no time of day.
Fields localDateIn(int days) {
  time_t t = time(nullptr) + static_cast<time_t>(days) * 86400;
  tm local;
  localtime_r(&t, &local);
  return {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900, 0, 0, 0};
}

// A default-constructed SDate reports -1 in every field, which tells a never-set date from any
// parsed one.
TEST(SDateTest, NewValueIsNotSet) {
  EXPECT_EQ(fieldsOf(SDate()), (Fields{-1, -1, -1, -1, -1, -1}));
}

TEST(SDateTest, ParsesDateAndOptionalTime) {
  struct Case {
    const char* text;
    Fields expected;
  } cases[] = {
      {"12/31/05", {12, 31, 2005, 0, 0, 0}},
      {"12/31/1999 23:59:59", {12, 31, 1999, 23, 59, 59}},
      {"1/2/3", {1, 2, 2003, 0, 0, 0}},
      {"06/01/2005 7:08:09", {6, 1, 2005, 7, 8, 9}},
      {"0/15/2005", {0, 15, 2005, 0, 0, 0}},    // month 0 passes validation
      {"1/0/2005", {1, 0, 2005, 0, 0, 0}},      // days are not checked from below
      {"2/29/2004 ::", {2, 29, 2004, 0, 0, 0}}, // empty numbers count as 0
  };
  // Each case uses a fresh SDate so no field carries over. A one- or two-digit year lands in the
  // 2000s: "1/2/3" gives 2003, and a date without a time leaves hour, minute and second at 0.
  for (const Case& c : cases) {
    SDate date;
    ASSERT_NO_THROW(date.SetDate(SString(c.text), true)) << c.text;
    EXPECT_EQ(fieldsOf(date), c.expected) << c.text;
  }
}

TEST(SDateTest, WithoutValidationOutOfRangeValuesAreStored) {
  SDate date;
  // Without validation every number read is stored as it stands, even 99:99:99 and February 29 of
  // a non-leap year.
  date.SetDate(SString("2/29/2005 99:99:99"), false);
  EXPECT_EQ(fieldsOf(date), (Fields{2, 29, 2005, 99, 99, 99}));
  date.SetDate(SString("1/2/99"), false);  // two digits always mean 20xx
  EXPECT_EQ(fieldsOf(date), (Fields{1, 2, 2099, 0, 0, 0}));
  // Validation sees the year after the two-digit rule has turned 99 into 2099, which is why the
  // message quotes 2099.
  EXPECT_EQ(failureOf("1/2/99", true), "SDate::SetDate() - year out of range - 1/2/2099");
  // Three empty numbers parse as 0, and the empty year then becomes 2000 by the same two-digit
  // rule.
  date.SetDate(SString("//"), false);
  EXPECT_EQ(fieldsOf(date), (Fields{0, 0, 2000, 0, 0, 0}));
}

TEST(SDateTest, RefusesMalformedTextWithItsMessage) {
  struct Case {
    const char* text;
    bool validate;
    const char* message;
  } cases[] = {
      {"", false, "SDate::SetDate() - empty date value"},
      {"12-31-2005", false, "SDate::SetDate() - expected mm/dd/yyyy - unexpected character -"},
      {"1/2/3/4", false, "SDate::SetDate() - unexpected characters in date mm/dd/yyyy - 1/2/3/4"},
      {"12312005", false, "SDate::SetDate() - no '/' in date provided"},
      {"12/312005", false, "SDate::SetDate() - no '/' in date provided"},
      {"12/31/2005 10:30", false, "SDate::SetDate() - no ':' in timestamp provided"},
      {"12/31/2005 ", false, "SDate::SetDate() - no ':' in timestamp provided"},
      {"12/31/2005 10:30:00:00", false,
       "SDate::SetDate() - unexpected characters in date hh:mm:ss - 10:30:00:00"},
      {"12/31/2005 10:30 :00", false, "SDate::SetDate() - expected hh:mm:ss - unexpected character  "},
      {"12/31/2005 1a:00:00", false, "SDate::SetDate() - expected hh:mm:ss - unexpected character a"},
      {"+1x", false, "SDate::SetDate() -- invalid date value"},
      {"+-1", false, "SDate::SetDate() -- invalid date value"},
  };
  // All cases run without validation, so each message comes from parsing alone. "12-31-2005" fails
  // on the '-' after 12, which the message quotes. In "12/31/2005 " the trailing space opens a
  // time part that holds no ':'.
  for (const Case& c : cases) EXPECT_EQ(failureOf(c.text, c.validate), c.message) << c.text;
}

TEST(SDateTest, ValidationMessages) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"2/29/2005", "SDate::SetDate() - day out of range - 2/29/2005"},
      {"2/30/2004", "SDate::SetDate() - leap year day out of range - 2/30/2004"},
      {"4/31/2005", "SDate::SetDate() - day out of range - 4/31/2005"},
      {"1/32/2005", "SDate::SetDate() - day out of range - 1/32/2005"},
      {"0/32/2005", "SDate::SetDate() - day out of range - 0/32/2005"},
      {"13/1/2005", "SDate::SetDate() - month out of range - 13/1/2005"},
      {"1/1/2038", "SDate::SetDate() - year out of range - 1/1/2038"},
      {"1/1/1899", "SDate::SetDate() - year out of range - 1/1/1899"},
      {"12/31/2005 24:00:00", "SDate::SetDate() - hour out of range - 24/ 0/ 0"},
      {"12/31/2005 23:60:00", "SDate::SetDate() - minute out of range - 23/60/ 0"},
      {"12/31/2005 23:59:60", "SDate::SetDate() - second out of range - 23/59/60"},
  };
  // Each text must fail with validation and pass without it, so every range check runs only when
  // validate is set. Time messages show hh/mm/ss padded to width 2: 24:00:00 reads "24/ 0/ 0".
  for (const Case& c : cases) {
    EXPECT_EQ(failureOf(c.text, true), c.message) << c.text;
    EXPECT_EQ(failureOf(c.text, false), "(no exception)") << c.text;
  }
  // The two ends of the accepted year range, 1900 and 2037, with the last second of a day at the
  // top end.
  EXPECT_EQ(failureOf("1/1/2037 23:59:59", true), "(no exception)");
  EXPECT_EQ(failureOf("1/1/1900", true), "(no exception)");
}

TEST(SDateTest, FieldsStoredBeforeAFailureAreKept) {
  SDate date;
  EXPECT_THROW(date.SetDate(SString("12/31/2005 10:30"), true), SDateException);
  // The date fields parsed before the time error stay stored. The time reads 0 rather than the -1
  // of a new SDate, so a failed call can leave a partly updated value.
  EXPECT_EQ(fieldsOf(date), (Fields{12, 31, 2005, 0, 0, 0}));
}

TEST(SDateTest, OverlongTextIsRefusedNotOverrun) {
  // 79 characters is the most the working area holds.
  std::string longest = "01/02/" + std::string(72, '0') + "5";
  // "01/02/" is 6 characters, plus 72 zeros and "5" makes 79. The 73-digit year parses to 5, which
  // the two-digit rule maps to 2005.
  ASSERT_EQ(longest.size(), 79u);
  SDate date;
  ASSERT_NO_THROW(date.SetDate(SString(longest.c_str()), true));
  EXPECT_EQ(fieldsOf(date), (Fields{1, 2, 2005, 0, 0, 0}));

  // One more character, 80 in all, is refused by length before any parsing; so is a 5000-character
  // text.
  EXPECT_EQ(failureOf((longest + "0").c_str(), false),
            "SDate::SetDate() - date value too long - at most 79 characters");
  EXPECT_EQ(failureOf(std::string(5000, '1').c_str(), false),
            "SDate::SetDate() - date value too long - at most 79 characters");
}

TEST(SDateTest, MessageIsCutTo128Bytes) {
  std::string text = "1/2/3/" + std::string(70, '4');
  std::string message = failureOf(text.c_str(), false);
  // "1/2/3/" plus 70 fours is 76 characters, under the limit, so parsing reaches the extra '/'.
  // The full message would be 62 + 76 = 138 characters. A 128-byte message including its
  // terminator keeps 127.
  EXPECT_EQ(message.size(), 127u);
  EXPECT_EQ(message, ("SDate::SetDate() - unexpected characters in date mm/dd/yyyy - " + text).substr(0, 127));
}

// A 20-digit year saturates at 2147483647, the largest int. Validation refuses it as out of range
// and the message shows the saturated value.
TEST(SDateTest, HugeNumbersAreRefusedByValidation) {
  EXPECT_EQ(failureOf("1/1/99999999999999999999", true),
            "SDate::SetDate() - year out of range - 1/1/2147483647");
}

TEST(SDateTest, RelativeDaysFromToday) {
  for (int days : {0, 7, 400}) {
    std::string text = "+";
    text += std::to_string(days);
    // The expected date is sampled before and after the call, so a midnight between them cannot
    // fail the test.
    const Fields before = localDateIn(days);
    SDate date;
    date.SetDate(SString(text.c_str()), true);
    const Fields after = localDateIn(days);
    const Fields got = fieldsOf(date);
    EXPECT_TRUE(got == before || got == after) << text;

    // SetDaysFromNow with the same count must land on the same local date as the "+days" text.
    SDate same;
    same.SetDaysFromNow(days, true);
    const Fields viaDays = fieldsOf(same);
    EXPECT_TRUE(viaDays == before || viaDays == localDateIn(days)) << days;
  }
  SDate plain;
  // "+" alone counts as zero days and still gives midnight, hour 0.
  plain.SetDate(SString("+"), false);  // an empty count is 0
  EXPECT_EQ(fieldsOf(plain).hour, 0);
}

TEST(SDateTest, RelativeDaysStayInTheYearsATypedDateMayName) {
  // The last count that still lands in 2037, the last year a date may name.
  int last = 0;
  while (localDateIn(last + 1).year <= 2037) ++last;
  // last is the largest day count whose local date is still in 2037. It must be accepted under
  // validation and give year 2037.
  SDate date;
  ASSERT_NO_THROW(date.SetDate(SString(("+" + std::to_string(last)).c_str()), true));
  EXPECT_EQ(fieldsOf(date).year, 2037);

  // Beyond it the date would be stored as garbage (a year past 9999, or a
  // negative year that opens at once); every such count is refused.
  for (const std::string& days : {std::to_string(last + 1), std::string("5000"),
                                  std::string("9999999"), std::string("2147483647"),
                                  std::string("99999999999999999999")}) {
    // The refusal does not depend on the validate flag. Counts from last + 1 up to one past int
    // range all get the relative-form message.
    for (bool validate : {true, false}) {
      EXPECT_EQ(failureOf(("+" + days).c_str(), validate), "SDate::SetDate() -- invalid date value")
          << days;
    }
  }
}

TEST(SDateTest, NumericSettersStoreAsGiven) {
  SDate date;
  // The numeric SetDate applies no two-digit rule, so year 5 is stored as 5, and validation
  // refuses it as below 1900.
  date.SetDate(1, 2, 5, false);  // no two-digit year rule here
  EXPECT_EQ(fieldsOf(date).year, 5);
  try {
    date.SetDate(1, 2, 5, true);
    FAIL();
  } catch (const SDateException& e) {
    EXPECT_STREQ(e.getMessage(), "SDate::SetDate() - year out of range - 1/2/5");
  }
  // SetTime checks ranges only when asked: -1 throws with validation and is stored without it.
  date.SetTime(23, 59, 59, true);
  EXPECT_THROW(date.SetTime(-1, 0, 0, true), SDateException);
  date.SetTime(-1, 0, 0, false);
  EXPECT_EQ(fieldsOf(date).hour, -1);
}

TEST(SDateTest, ToTimeIsTheStoredLocalTime) {
  SDate date;
  date.SetDate(SString("06/01/2005 10:20:30"), true);
  // ToTime must round-trip through localtime_r to the same fields, so it reads the stored values
  // as local time, not UTC.
  const time_t seconds = static_cast<time_t>(date.ToTime());
  tm local;
  ASSERT_NE(localtime_r(&seconds, &local), nullptr);
  EXPECT_EQ(local.tm_year + 1900, 2005);
  EXPECT_EQ(local.tm_mon + 1, 6);
  EXPECT_EQ(local.tm_mday, 1);
  EXPECT_EQ(local.tm_hour, 10);
  EXPECT_EQ(local.tm_min, 20);
  EXPECT_EQ(local.tm_sec, 30);
}

}  // namespace
