// Tests of the path mapping between Windows-form and native paths.
#include "platform/PlatformPath.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

class PlatformPathTest : public ::testing::Test {
 protected:
  // Both drive variables are cleared after each test, so roots set here cannot reach later tests
  // that expect the default root "/".
  void TearDown() override {
    unsetenv("CORVANE_DRIVE_C");
    unsetenv("CORVANE_DRIVE_D");
  }
};

TEST_F(PlatformPathTest, DefaultDriveRootIsTheFileSystemRoot) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"/home/ann/report.pdf", "/home/ann/report.pdf"},
      {"c:\\home\\ann\\report.pdf", "/home/ann/report.pdf"},
      {"C:/temp/sealEngine.log", "/temp/sealEngine.log"},
      {"reports\\q1.doc", "reports/q1.doc"},
      {"c:", "/"},
      {"", ""},
  };
  // With no variable set, every drive maps to "/" and backslashes become slashes. A relative path
  // stays relative, and a bare "c:" becomes "/".
  for (const Case& c : cases) EXPECT_EQ(plat::nativePath(c.in), c.out) << c.in;
  EXPECT_EQ(plat::nativePath(static_cast<const char*>(nullptr)), "");
}

TEST_F(PlatformPathTest, DriveRootsComeFromTheEnvironment) {
  setenv("CORVANE_DRIVE_C", "/tmp/drive-c", 1);
  setenv("CORVANE_DRIVE_D", "/srv/d/", 1);
  EXPECT_EQ(plat::nativePath("c:\\docs\\a.pdf"), "/tmp/drive-c/docs/a.pdf");
  // A drive with no separator after the colon still gets a slash between the root and the rest.
  EXPECT_EQ(plat::nativePath("C:docs\\a.pdf"), "/tmp/drive-c/docs/a.pdf");
  // The root's trailing slash and the doubled backslash collapse into one separator: "/srv/d/"
  // plus "\\\\x" gives "/srv/d/x".
  EXPECT_EQ(plat::nativePath("d:\\\\x"), "/srv/d/x");
  // A drive letter with no variable set falls back to the root "/".
  EXPECT_EQ(plat::nativePath("e:\\x"), "/x");
  EXPECT_EQ(plat::driveRoot('c'), "/tmp/drive-c");
  // A character that is not a letter also maps to "/".
  EXPECT_EQ(plat::driveRoot('?'), "/");
}

TEST_F(PlatformPathTest, DriveDetectionAndBackslashNames) {
  EXPECT_TRUE(plat::hasDrive("c:\\x"));
  EXPECT_TRUE(plat::hasDrive("Z:"));
  EXPECT_FALSE(plat::hasDrive("/c:/x"));
  EXPECT_FALSE(plat::hasDrive("1:"));
  EXPECT_FALSE(plat::hasDrive(nullptr));
  EXPECT_TRUE(plat::nativeNameHasBackslash("/tmp/a\\b"));
  EXPECT_FALSE(plat::nativeNameHasBackslash("/tmp/a/b"));
}

TEST_F(PlatformPathTest, TempAndCurrentDirectoriesEndInASeparator) {
  EXPECT_EQ(plat::tempDir().back(), '/');
  EXPECT_EQ(plat::currentDir().back(), '/');
}

}  // namespace
