// The Packager's properties, created by ProgID from the registered server:
// initial values, the flag and date storage rules, the output file and the
// write-only and read-only members.
#include <gtest/gtest.h>
#include <string>

#include "sealCOM/tests/support/SealComTest.h"

using namespace automation;

namespace {

// Each test gets its own Packager from newPackager and drops it before the base class tears down.
class PackagerTest : public testsupport::SealComTest {
 protected:
  void SetUp() override {
    SealComTest::SetUp();
    packager = newPackager();
  }
  void TearDown() override {
    packager = nullptr;
    SealComTest::TearDown();
  }

  Ref<Object> packager;
};

Date date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return *Date::fromParts(year, month, day, hour, minute, second);
}

// A fresh object has empty texts and zero dates, and CRqlxType is a 16-bit 1. CRencryptOnly and
// CRforeceSyncOnOpen are on, CRreadFor is -1, and Status is 1, the failure value, until a build
// succeeds.
TEST_F(PackagerTest, NewObjectReadsBackItsInitialValues) {
  struct Case {
    const char* property;
    Variant expected;
  } cases[] = {
      {"CROriginator", ""},        {"CRLable", ""},
      {"CRdescription", ""},       {"CRqlxType", std::int16_t{1}},
      {"CRfilepath", ""},          {"CRdeleteDate", Date(0.0)},
      {"CRworldAccess", 0},        {"CRencryptOnly", 1},
      {"CRpassword", ""},          {"CRcanPrint", 0},
      {"CRcanCutPaste", 0},        {"CRreadFor", -1},
      {"CRactivateDate", Date(0.0)}, {"CRshredDate", Date(0.0)},
      {"CRforeceSyncOnOpen", 1},   {"CRpkgrOptions", ""},
      {"CRenabled", 0},            {"CRcreatedOn", Date(0.0)},
      {"Status", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(packager->get(c.property), c.expected) << c.property;
  EXPECT_TRUE(packager->get("OutputFile").isNullString()) << "never put: a null string";
}

TEST_F(PackagerTest, FlagsStoreOneForAnyNonZeroValue) {
  for (const char* flag : {"CRworldAccess", "CRencryptOnly", "CRcanPrint", "CRcanCutPaste",
                           "CRforeceSyncOnOpen", "CRenabled"}) {
    // Any non-zero value, and True, is stored as 1. 0x10000 has its low 16 bits all zero, so it
    // would read back 0 if a flag were truncated.
    for (std::int32_t put : {-1, 7, 1, 0x10000}) {
      packager->put(flag, put);
      EXPECT_EQ(packager->get(flag), Variant(1)) << flag << " = " << put;
    }
    packager->put(flag, true);
    EXPECT_EQ(packager->get(flag), Variant(1)) << flag << " = True";
    packager->put(flag, 0);
    EXPECT_EQ(packager->get(flag), Variant(0)) << flag;
  }
}

TEST_F(PackagerTest, NumbersAndTextsReadBackAsPut) {
  // CRqlxType reads back as a 16-bit value even though it is put as a 32-bit one. CRreadFor keeps
  // its full range, including 2147483647.
  packager->put("CRqlxType", -2);
  EXPECT_EQ(packager->get("CRqlxType"), Variant(std::int16_t{-2}));
  for (std::int32_t seconds : {-1, 0, 90, 2147483647}) {
    packager->put("CRreadFor", seconds);
    EXPECT_EQ(packager->get("CRreadFor"), Variant(seconds));
  }
  for (const char* text : {"CROriginator", "CRLable", "CRdescription", "CRfilepath", "CRpassword",
                           "CRpkgrOptions"}) {
    // The mixed non-ASCII text checks that every text member keeps its characters unchanged.
    packager->put(text, "Grüße, 日本 & co");
    EXPECT_EQ(packager->get(text), Variant("Grüße, 日本 & co")) << text;
  }
}

TEST_F(PackagerTest, DatesKeepWholeSecondsAndZeroIsNoDate) {
  testsupport::LocalZone zone("EST5EDT,M3.2.0,M11.1.0");
  for (const char* property : {"CRdeleteDate", "CRactivateDate", "CRshredDate", "CRcreatedOn"}) {
    const Date winter = date(2006, 3, 1, 9, 30, 15);
    // Dates count in days, so 0.75 / 86400 adds 0.75 seconds. The fraction is dropped on storage,
    // and the read-back is 09:30:15.
    packager->put(property, Date(winter.value() + 0.75 / 86400));  // and three quarters of a second
    EXPECT_EQ(packager->get(property), Variant(winter)) << property;

    const Date summer = date(2006, 7, 4, 23, 59, 59);  // daylight-saving time
    packager->put(property, summer);
    EXPECT_EQ(packager->get(property), Variant(summer)) << property;

    // Dates in daylight-saving time, before the zero date, and the zero date itself all read back
    // as put. Zero stays zero, meaning no date.
    const Date early = date(1850, 5, 6, 7, 8, 9);  // before 1899-12-30: a negative date
    packager->put(property, early);
    EXPECT_EQ(packager->get(property), Variant(early)) << property;

    packager->put(property, Date(0.0));
    EXPECT_EQ(packager->get(property), Variant(Date(0.0))) << property;
  }
  // A text converts as a script's date does.
  packager->put("CRshredDate", "12/31/2037 5:59:59 PM");
  EXPECT_EQ(packager->get("CRshredDate"), Variant(date(2037, 12, 31, 17, 59, 59)));
}

TEST_F(PackagerTest, OutputFileIsExactlyTheTextLastPut) {
  // OutputFile is stored as given. Outer blanks, mixed separators, upper case and the empty text
  // all read back unchanged, and putting a null string makes it null again.
  for (const char* file : {"c:\\out\\report.qlx", "", "  /tmp/spaced name.QLX  ", "c:/mixed\\x.exe"}) {
    packager->put("OutputFile", file);
    EXPECT_EQ(packager->get("OutputFile"), Variant(file));
  }
  packager->put("OutputFile", Variant::nullString());
  EXPECT_TRUE(packager->get("OutputFile").isNullString());
}

TEST_F(PackagerTest, WriteOnlyAndReadOnlyMembersRefuseTheOtherDirection) {
  for (const char* writeOnly : {"CustomBitmapAbsorb", "CustomBitmapOpen", "CustomBitmapSiteURL"}) {
    packager->put(writeOnly, "c:\\brand\\x.bmp");
    try {
      packager->get(writeOnly);
      ADD_FAILURE() << writeOnly << " was read";
    } catch (const AutomationError& e) {
      // Getting a branding member and putting Status both raise error 438. The refused put leaves
      // Status at 1.
      EXPECT_EQ(e.number(), 438) << writeOnly;
    }
  }
  try {
    packager->put("Status", 0);
    ADD_FAILURE() << "Status was put";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), 438);
  }
  EXPECT_EQ(packager->get("Status"), Variant(1));
}

TEST_F(PackagerTest, AddingAnswersTrueWithoutAnyCheck) {
  // Adding does no check at all. The ';' name and the bad recipient text are accepted here, and
  // PackagerBuild_test shows such faults only stop the build when Package runs.
  for (const char* file : {"", "c:\\missing\\file.doc", ";", "no folder at all"}) {
    EXPECT_EQ(packager->call("AddFileToPackage", file), Variant(true)) << file;
  }
  for (const char* id : {"", "not an id", "6f9619ff-8b86-d011-b42d-00cf4fc964ff"}) {
    EXPECT_EQ(packager->call("AddRecipientIDToPackage", id), Variant(true)) << id;
  }
}

}  // namespace
