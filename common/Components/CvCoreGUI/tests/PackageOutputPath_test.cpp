// Where the packager control puts a package, and when its Secure button
// may be pressed: plain values, no widgets.
#include <gtest/gtest.h>

#include <set>

#include "common/Components/CvCoreGUI/PackageOutputPath.h"
#include "common/Components/CvCoreGUI/SecureButtonRule.h"

namespace {

using cv::OutputPathInputs;

TEST(PackageOutputPath, SaveInBoxThenStickyFolderThenTheChosenFilesFolder) {
  const std::set<std::string> folders = {"/srv/out", "c:\\out"};
  auto isFolder = [&](const std::string& p) { return folders.count(p) > 0; };
  struct Case {
    OutputPathInputs in;
    std::string expected;
  } cases[] = {
      // an existing folder in the box takes the name
      {{"report.doc", "/srv/out", "/sticky", "/data/"}, "/srv/out/report.doc.qlx"},
      {{"report.doc", "c:\\out", "", "c:\\data\\"}, "c:\\out\\report.doc.qlx"},
      // a package path in the box keeps its folder, the name is replaced
      {{"b.txt.qlx", "/srv/out/a.txt.qlx", "/sticky", "/data/"}, "/srv/out/b.txt.qlx"},
      // an empty box: the sticky folder, else the chosen file's folder
      {{"report.doc", "", "/sticky", "/data/"}, "/sticky/report.doc.qlx"},
      {{"report.doc", "", "c:\\sticky\\", "/data/"}, "c:\\sticky\\report.doc.qlx"},
      {{"report.doc", "", "", "C:\\data\\"}, "C:\\data\\report.doc.qlx"},
      {{"Quarter", "", "", "/data/"}, "/data/Quarter.qlx"},
      {{"Quarter.qlx", "", "", "/data/"}, "/data/Quarter.qlx"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cv::ComputeOutputPath(c.in, isFolder), c.expected) << c.in.outputName << " / " << c.in.saveInText;
  }
}

TEST(PackageOutputPath, ATypedFullPathGivesTheNameOfTheFile) {
  EXPECT_EQ(cv::TypedFileOutputName("C:\\data\\report.doc"), "report.doc");
  EXPECT_EQ(cv::TypedFileOutputName("/home/ann/report.doc"), "report.doc");
  for (const char* notYet : {"", "C", "C:", "report.doc", "data\\report.doc", "C:/data/report.doc",
                             "/home/ann/report", "C:\\data\\"})
    EXPECT_EQ(cv::TypedFileOutputName(notYet), "") << notYet;
}

TEST(SecureButtonRule, BothBoxesAndAPackageName) {
  EXPECT_TRUE(cv::SecureButtonEnabled("/d/a.txt", "/out/a.txt.qlx"));
  EXPECT_FALSE(cv::SecureButtonEnabled("", "/out/a.txt.qlx"));
  EXPECT_FALSE(cv::SecureButtonEnabled("/d/a.txt", ""));
  EXPECT_FALSE(cv::SecureButtonEnabled("/d/a.txt", "/out/"));
  EXPECT_FALSE(cv::SecureButtonEnabled("/d/a.txt", "/out/a.QLX"));
  // the host's menu only asks for both boxes
  EXPECT_TRUE(cv::SecureFileButtonStateOf("/d/a.txt", "/out/"));
  EXPECT_FALSE(cv::SecureFileButtonStateOf("/d/a.txt", ""));
}

}  // namespace
