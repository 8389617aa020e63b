// The packager control's permissions as values: what reaches the engine,
// the viewable-for time, and profiles to boxes and back.
#include <gtest/gtest.h>

#include "common/Components/CvCoreGUI/PackagerPermissions.h"

namespace {

using automation::Date;

Date date(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return *Date::fromParts(y, m, d, h, mi, s); }

// The cases show how the two texts become seconds. Hours "2" and minutes "5" give 2*3600 + 5*60 =
// 7500. An empty or non-numeric part counts as 0, so "x" and "5" give 300. Negative minutes add
// nothing, and spaces around a number are allowed. Sums beyond 32 bits clamp to 2147483647: 596523
// hours and 59 minutes is 2147482800 + 3540 = 2147486340, which is over the limit.
TEST(PackagerPermissions, ReadForSecondsFromHoursAndMinutes) {
  struct Case {
    const char* hours;
    const char* minutes;
    std::int32_t seconds;
  } cases[] = {
      {"2", "5", 7500}, {"", "5", 300}, {"1", "", 3600}, {"x", "5", 300}, {"1", "-5", 3600},
      {" 1 ", "30", 5400}, {"", "", 0}, {"99999999999999", "0", 2147483647},
      {"596523", "59", 2147483647},  // just over 32 bits
  };
  // Streaming both inputs into the failure message names the case that failed, since all cases
  // share one loop.
  for (const Case& c : cases)
    EXPECT_EQ(cv::ReadForSeconds(c.hours, c.minutes), c.seconds) << c.hours << "/" << c.minutes;
}

// 7500 s is 2 hours with 300 s left over, which shows as "5". Minutes round half to even: 90 s is
// 1.5 minutes and becomes 2, and 150 s is 2.5 minutes and also becomes 2. Zero hours shows as an
// empty box, not "0".
TEST(PackagerPermissions, ReadForFieldsShowHoursAndRoundedMinutes) {
  EXPECT_EQ(cv::ReadForFieldsOf(5400).hours, "1");
  EXPECT_EQ(cv::ReadForFieldsOf(5400).minutes, "30");
  EXPECT_EQ(cv::ReadForFieldsOf(7500).minutes, "5");
  EXPECT_EQ(cv::ReadForFieldsOf(90).minutes, "2");   // 1.5 to even
  EXPECT_EQ(cv::ReadForFieldsOf(150).minutes, "2");  // 2.5 to even
  EXPECT_EQ(cv::ReadForFieldsOf(0).hours, "");
}

// The first pass shows that values typed into unchecked boxes never reach the engine: the password
// is empty, readFor is -1 and both dates are default. A default PermissionChoices does not ask for
// encrypt-only.
TEST(PackagerPermissions, EngineValuesFollowTheBoxes) {
  cv::PermissionChoices c;
  c.passwordText = "secret";
  c.readFor = false;
  c.hoursText = "2";
  c.minutesText = "5";
  c.accessedOnValue = date(2027, 3, 1);
  c.shreddedAfterValue = date(2027, 4, 1, 9, 30);
  cv::EngineValues v = cv::EngineValuesFor(c);
  EXPECT_EQ(v.password, "") << "unchecked password sends none";
  EXPECT_EQ(v.readFor, -1);
  EXPECT_EQ(v.activateDate, Date());
  EXPECT_EQ(v.shredDate, Date());
  EXPECT_FALSE(v.encryptOnly);

  // This chained assignment checks all five boxes at once.
  c.password = c.readFor = c.accessedOn = c.shreddedAfter = c.printing = true;
  v = cv::EngineValuesFor(c);
  EXPECT_EQ(v.password, "secret");
  EXPECT_EQ(v.readFor, 7500);
  EXPECT_TRUE(v.canPrint);
  EXPECT_EQ(v.activateDate, date(2027, 3, 1));
  // The shred date keeps its day but its time moves from 09:30 to 23:59:59.
  EXPECT_EQ(v.shredDate, date(2027, 4, 1, 23, 59, 59)) << "shredded at the end of the day";

  c.setPermissions = false;
  EXPECT_TRUE(cv::EngineValuesFor(c).encryptOnly);
}

// Converting a profile to choices checks the box of each set value, and 5400 s becomes "1" and
// "30". An unset accessOn leaves its box unchecked and keeps the picker value from the choices
// passed in.
TEST(PackagerPermissions, ProfileToBoxesAndBack) {
  cv::ProfileValues profile;
  profile.canPrint = true;
  profile.readForSeconds = 5400;
  profile.shreddedAfter = date(2028, 1, 2);
  cv::PermissionChoices before;
  before.accessedOnValue = date(2027, 1, 1);
  cv::PermissionChoices c = cv::ProfileToChoices(profile, before);
  EXPECT_TRUE(c.setPermissions);
  EXPECT_TRUE(c.printing);
  EXPECT_TRUE(c.readFor);
  EXPECT_EQ(c.hoursText, "1");
  EXPECT_EQ(c.minutesText, "30");
  EXPECT_TRUE(c.shreddedAfter);
  EXPECT_EQ(c.shreddedAfterValue, date(2028, 1, 2));
  EXPECT_FALSE(c.accessedOn);
  EXPECT_EQ(c.accessedOnValue, date(2027, 1, 1)) << "an unset date leaves the picker";

  // With an empty base profile, the unchecked accessedOn box comes back as a default Date.
  cv::ProfileValues back = cv::ChoicesToProfile(c, cv::ProfileValues{});
  EXPECT_FALSE(back.encryptOnly);
  EXPECT_TRUE(back.canPrint);
  EXPECT_EQ(back.readForSeconds, 5400);
  EXPECT_EQ(back.shreddedAfter, date(2028, 1, 2));
  EXPECT_EQ(back.accessOn, Date());

  // Encrypt only changes nothing else of the profile.
  c.setPermissions = false;
  // With permissions off, the printing box is ignored, so the base profile's canPrint and
  // readForSeconds survive.
  c.printing = false;
  back = cv::ChoicesToProfile(c, profile);
  EXPECT_TRUE(back.encryptOnly);
  EXPECT_TRUE(back.canPrint);
  EXPECT_EQ(back.readForSeconds, 5400);

  // An encrypt-only profile clears setPermissions. A readForSeconds of 0 unchecks readFor and
  // empties the hours text.
  profile.encryptOnly = true;
  profile.readForSeconds = 0;
  c = cv::ProfileToChoices(profile, c);
  EXPECT_FALSE(c.setPermissions);
  EXPECT_FALSE(c.readFor);
  EXPECT_EQ(c.hoursText, "");
}

}  // namespace
