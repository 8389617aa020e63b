// Tests of the permission block made from a job's settings.
#include "engine/package/PermissionBlock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "engine/foundation/LittleEndian.h"
#include "engine/package/BuildPackage.h"
#include "engine/package/PackagerSettings.h"

namespace {

// Reads a 32-bit little-endian field at a byte offset into the block.
uint32_t word(const PermissionBlock& b, int offset) { return le::loadU32(b.bytes + offset); }
// Rebuilds a 64-bit value stored as two little-endian words, low word first.
uint64_t instant(const PermissionBlock& b, int offset) {
  return word(b, offset) | (static_cast<uint64_t>(word(b, offset + 4)) << 32);
}

PermissionBlock blockOf(const PackagerSettings& s) {
  PermissionBlock block;
  makePermissionBlock(s, &block);
  return block;
}

// Unset counts and dates store 0 plus an unlimited or no-date flag of 1. The name drops the
// trailing quote and uses backslashes, so "c:/docs/a.pdf\"" becomes "c:\\docs\\a.pdf".
TEST(PermissionBlockTest, UnsetSettingsGiveTheUnlimitedFlags) {
  PackagerSettings s;
  s.inputFile = "c:/docs/a.pdf\"";
  PermissionBlock b = blockOf(s);
  EXPECT_EQ(word(b, pkg::perm::kVersion), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(b.bytes + pkg::perm::kDocumentName), "c:\\docs\\a.pdf");
  EXPECT_EQ(word(b, pkg::perm::kOpenCount), 0u);
  EXPECT_EQ(word(b, pkg::perm::kOpenCountUnlimited), 1u);
  EXPECT_EQ(word(b, pkg::perm::kReadSeconds), 0u);
  EXPECT_EQ(word(b, pkg::perm::kReadTimeUnlimited), 1u);
  EXPECT_EQ(word(b, pkg::perm::kNoVestDate), 1u);
  EXPECT_EQ(word(b, pkg::perm::kNoShredDate), 1u);
  EXPECT_EQ(instant(b, pkg::perm::kVestInstant), 0u);
  EXPECT_EQ(word(b, pkg::perm::kPrintAllowed), 0u);
}

// Only the first ';' item goes into the name. Read time "0:1:30" is stored as 60 + 30 = 90
// seconds, and a set count clears its unlimited flag.
TEST(PermissionBlockTest, CountsTimesAndFlags) {
  PackagerSettings s;
  s.inputFile = "a.txt;b.txt";
  s.openCount = 5;
  s.readTime.SetTime("0:1:30", true);
  s.enablePrint = 1;
  s.allowBurnCD = 1;
  s.siteURL = "www.example.com";
  PermissionBlock b = blockOf(s);
  EXPECT_STREQ(reinterpret_cast<const char*>(b.bytes + pkg::perm::kDocumentName), "a.txt");
  EXPECT_EQ(word(b, pkg::perm::kOpenCount), 5u);
  EXPECT_EQ(word(b, pkg::perm::kOpenCountUnlimited), 0u);
  EXPECT_EQ(word(b, pkg::perm::kReadSeconds), 90u);
  EXPECT_EQ(word(b, pkg::perm::kReadTimeUnlimited), 0u);
  EXPECT_EQ(word(b, pkg::perm::kPrintAllowed), 1u);
  EXPECT_EQ(word(b, pkg::perm::kDiscBurningAllowed), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(b.bytes + pkg::perm::kSiteURL), "www.example.com");
}

// The vest date 3/1/2006 is stored as 18:00 local on 28 February, while the shred date is stored
// as 17:59:59 on its own day.
TEST(PermissionBlockTest, VestDateMeansSixInTheEveningOfTheDayBefore) {
  PackagerSettings s;
  s.inputFile = "a.txt";
  s.vestDate.SetDate("3/1/2006", true);
  s.shredAfterDate.SetDate("3/1/2006", true);
  PermissionBlock b = blockOf(s);
  EXPECT_EQ(word(b, pkg::perm::kNoVestDate), 0u);
  EXPECT_EQ(word(b, pkg::perm::kNoShredDate), 0u);

  // Reads the value as 100-nanosecond ticks since 1601, the Windows FILETIME convention. It
  // divides to seconds, subtracts the 1601-to-1970 offset to get a time_t, and splits that in
  // local time.
  auto local = [](uint64_t fileTime) {
    time_t seconds = static_cast<time_t>(fileTime / 10000000ull - 11644473600ull);
    struct tm fields;
    localtime_r(&seconds, &fields);
    return fields;
  };
  struct tm vest = local(instant(b, pkg::perm::kVestInstant));
  EXPECT_EQ(vest.tm_year + 1900, 2006);
  EXPECT_EQ(vest.tm_mon + 1, 2);
  EXPECT_EQ(vest.tm_mday, 28);
  EXPECT_EQ(vest.tm_hour, 18);
  EXPECT_EQ(vest.tm_min, 0);
  struct tm shred = local(instant(b, pkg::perm::kShredInstant));
  EXPECT_EQ(shred.tm_mon + 1, 3);
  EXPECT_EQ(shred.tm_mday, 1);
  EXPECT_EQ(shred.tm_hour, 17);
  EXPECT_EQ(shred.tm_min, 59);
  EXPECT_EQ(shred.tm_sec, 59);
}

// A first item of 255 characters passes, but 256 throws even when further items follow.
TEST(PermissionBlockTest, AFirstItemOf256CharactersIsRefused) {
  PackagerSettings s;
  s.inputFile = std::string(255, 'a').c_str();
  EXPECT_NO_THROW(blockOf(s));
  s.inputFile = (std::string(256, 'a') + ";b").c_str();
  try {
    blockOf(s);
    FAIL() << "no exception";
  } catch (const BuildPackageException& e) {
    EXPECT_STREQ(e.getMessage(),
                 "The 'Select file for packaging' file name cannot exceed \n255 characters.  "
                 "Please rename the file and try again.\n");
  }
}

}  // namespace
