// OsVersion: the class table and Linux as the NT family.
#include "engine/service/OsVersion.h"

#include <gtest/gtest.h>

namespace {

// Checks OsVersion::classify on a table of platform, major, minor and service text records, where
// only the text tells some classes apart, and checks that a default-constructed OsVersion on this
// system reports the NT class with an NT platform record.
TEST(OsVersion, ClassifiesVersionRecords) {
  struct Case {
    uint32_t platform, major, minor;
    const char* csd;
    uint32_t expected;
  };
  // Records with equal numbers differ only in their service text, such as " A" against " B" or "".
  const Case cases[] = {
      {2, 5, 1, "Service Pack 2", OsVersion::kNt51},
      {2, 5, 0, "", OsVersion::kNt50},
      {2, 6, 1, "", OsVersion::kNt},
      {2, 4, 0, "", OsVersion::kNt},
      {1, 4, 0, " A", OsVersion::k95},
      {1, 4, 0, " B", OsVersion::k95OSR2},
      {1, 4, 0, " C", OsVersion::k95OSR2},
      {1, 4, 10, "", OsVersion::k98},
      {1, 4, 10, " A", OsVersion::k98SE},
      {1, 4, 90, "", OsVersion::kMe},
      {1, 5, 0, "", OsVersion::kWin32s},
      {0, 3, 11, "", OsVersion::kWin32s},
      {7, 1, 0, "", OsVersion::kUndetermined},
  };
  // On failure the record is printed, so the failing row can be found.
  for (const Case& c : cases) {
    EXPECT_EQ(OsVersion::classify(c.platform, c.major, c.minor, c.csd), c.expected)
        << c.platform << " " << c.major << "." << c.minor << " '" << c.csd << "'";
  }
}

TEST(OsVersion, LinuxIsTheNtFamily) {
  // Built from the running system rather than from a given record.
  OsVersion version;
  EXPECT_EQ(version.getClass(), OsVersion::kNt);
  EXPECT_TRUE(version.isNtFamily());
  EXPECT_FALSE(version.is95Family());
  EXPECT_FALSE(version.isUndetermined());
  // The record's platform id agrees with the class reported above.
  EXPECT_EQ(version.getRecord().platformId, OsVersion::kPlatformNt);
}

}  // namespace
