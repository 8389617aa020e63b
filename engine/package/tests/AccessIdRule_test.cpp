// Tests of the access-ID record rule: lengths, date reading and the
// canonical date form.
#include "engine/package/AccessIdRule.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/package/CAccessIdData.h"

namespace {
// A record with only the pass phrase set passes the rule, so each case below has a single change.
CAccessIdData validRecord() {
  CAccessIdData record;
  record.passPhrase = "phrase";
  return record;
}
}  // namespace

// A null record means there is no record at all, and both checks accept it.
TEST(AccessIdRuleTest, NoRecordPasses) {
  SString reason;
  EXPECT_TRUE(checkAccessIdData(nullptr, reason));
  EXPECT_TRUE(checkRavelinData(nullptr, reason));
}

// Cases come in pairs one length apart, so each boundary is pinned from both sides.
TEST(AccessIdRuleTest, FailuresInOrder) {
  struct Case {
    const char* what;
    std::function<void(CAccessIdData&)> change;
    const char* reason;  // "" when the record passes
  } cases[] = {
      {"only read-for", [](CAccessIdData& r) { r = CAccessIdData(); r.readFor = 30; },
       "AccessID - 'passPhrase' is empty"},
      {"phrase 254", [](CAccessIdData& r) { r.passPhrase = std::string(254, 'p').c_str(); }, ""},
      {"phrase 255", [](CAccessIdData& r) { r.passPhrase = std::string(255, 'p').c_str(); },
       "AccessID - 'passPhrase' range error [1 <= length <= 255]"},
      {"activate abc", [](CAccessIdData& r) { r.activateDate = "abc"; },
       "AccessID - 'activateDate' error parsing date"},
      {"activate too long",
       [](CAccessIdData& r) { r.activateDate = std::string(41, '1').c_str(); },
       "AccessID - 'activateDate' error parsing date"},
      {"activate 2/30/2006", [](CAccessIdData& r) { r.activateDate = "2/30/2006"; },
       "AccessID - 'activateDate' is not a valid date"},
      {"activate 25:00", [](CAccessIdData& r) { r.activateDate = "1/2/2006 25:00:00"; },
       "AccessID - 'activateDate' is not a valid date"},
      {"shred bad, activate bad",
       [](CAccessIdData& r) {
         // activateDate is checked before shredDate, so when both are bad, the activateDate reason
         // is the one reported.
         r.activateDate = "13/1/2006";
         r.shredDate = "x";
       },
       "AccessID - 'activateDate' is not a valid date"},
      {"shred x", [](CAccessIdData& r) { r.shredDate = "x"; },
       "AccessID - 'shredDate' error parsing date"},
      {"shred 4/31/2010", [](CAccessIdData& r) { r.shredDate = "4/31/2010"; },
       "AccessID - 'shredDate' is not a valid date"},
      {"author 79", [](CAccessIdData& r) { r.author = std::string(79, 'a').c_str(); }, ""},
      {"author 80", [](CAccessIdData& r) { r.author = std::string(80, 'a').c_str(); },
       "AccessID - 'author' range error [0 <= length <= 80]"},
      {"contact 254", [](CAccessIdData& r) { r.contactInfo = std::string(254, 'c').c_str(); },
       ""},
      {"contact 255", [](CAccessIdData& r) { r.contactInfo = std::string(255, 'c').c_str(); },
       "AccessID - 'contactInfo' range error [0 <= length <= 255]"},
  };
  for (const Case& c : cases) {
    CAccessIdData record = validRecord();
    c.change(record);
    SString reason;
    const bool passed = checkAccessIdData(&record, reason);
    // An empty expected reason means the case must pass; otherwise both the failure and its exact
    // text are checked.
    EXPECT_EQ(passed, c.reason[0] == '\0') << c.what;
    if (!passed) {
      EXPECT_STREQ(reason.GetData(), c.reason) << c.what;
    }
  }
}

// Two-digit years from 70 down map to the 2000s and 71 and up to the 1900s. Leading zeros are
// dropped, and a time written first is moved after the date.
TEST(AccessIdRuleTest, DatesBecomeCanonical) {
  struct Case {
    const char* date;
    const char* canonical;
  } cases[] = {
      {"3/5/06", "3/5/2006 0:0:0"},
      {"3/5/70", "3/5/2070 0:0:0"},
      {"3/5/71", "3/5/1971 0:0:0"},
      {"03/05/2006 07:08:09", "3/5/2006 7:8:9"},
      {"10:00:00 06/01/70", "6/1/2070 10:0:0"},
      {"3/5/2006 0:0:0", "3/5/2006 0:0:0"},  // a second run keeps it
  };
  for (const Case& c : cases) {
    CAccessIdData record = validRecord();
    record.activateDate = c.date;
    record.shredDate = c.date;
    SString reason;
    // ASSERT ends the test at the first date that fails, since the canonical comparisons below
    // would only repeat the failure.
    ASSERT_TRUE(checkAccessIdData(&record, reason)) << c.date << ": " << reason.GetData();
    EXPECT_STREQ(record.activateDate.GetData(), c.canonical) << c.date;
    EXPECT_STREQ(record.shredDate.GetData(), c.canonical) << c.date;
  }
}
