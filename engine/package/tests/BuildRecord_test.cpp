// The build record's refusals: each failure answers false with its text in
// the record, leaves no package, and leaves the last error clear; the
// record is reusable after a failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/package/BuildRecord.h"
#include "engine/package/tests/EngineTestEnvironment.h"
#include "platform/LastError.h"

namespace {

// One rules value serves every build in this file. Each call below passes it with the record it
// checks.
const BuildRecordRules kRules{"2.8.7.3"};

class BuildRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(testDriveRoot() + "/record/out");
    std::ofstream(testDriveRoot() + "/record/a.txt") << "a";
    std::ofstream(testDriveRoot() + "/record/b.txt") << "b";
    // Drive C maps to testDriveRoot(), so this Windows-form path names the a.txt written above.
    // The record starts valid, and each case breaks one field of a copy of it.
    record.inputFile = "c:\\record\\a.txt";
    record.packageFile = "c:\\record\\out\\p.qlx";
  }
  void TearDown() override { std::filesystem::remove_all(testDriveRoot() + "/record"); }

  bool packageExists() const { return std::filesystem::exists(testDriveRoot() + "/record/out/p.qlx"); }

  BuildRecord record;
};

TEST_F(BuildRecordTest, FailuresAnswerFalseWithTheirTextAndNoPackage) {
  // The prefix "c:\record\" is 10 characters, the name 250 and ".txt" 4, giving 264. The folder
  // form gets 10 + 250 + 1 = 261 the same way; both are past the 259 the messages allow.
  const std::string longName = "c:\\record\\" + std::string(250, 'n') + ".txt";  // 264 characters
  const std::string longDir = "c:\\record\\" + std::string(250, 'd') + "\\";     // 261 characters
  struct Case {
    const char* text;
    void (*set)(BuildRecord&, const std::string&, const std::string&);
  } cases[] = {
      {"the output file is required 'packageFile'",
       [](BuildRecord& r, const std::string&, const std::string&) { r.packageFile = ""; }},
      {"'inputFileBaseDir' is required",
       [](BuildRecord& r, const std::string&, const std::string&) {
         // A semicolon list of bare names with no base folder set, so the build must refuse
         // because inputFileBaseDir is missing.
         r.inputFile = "a.txt;b.txt;";
         r.inputFileList = r.inputFile;
       }},
      {"the input file path cannot exceed 259 characters 'inputFile'",
       [](BuildRecord& r, const std::string& name, const std::string&) { r.inputFile = name.c_str(); }},
      {"the input base directory cannot exceed 259 characters 'inputFileBaseDir'",
       [](BuildRecord& r, const std::string&, const std::string& dir) {
         r.inputFile = "a.txt;b.txt;";
         r.inputFileList = r.inputFile;
         r.inputFileBaseDir = dir.c_str();
       }},
      {"the site URL cannot exceed 259 characters 'siteURL'",
       [](BuildRecord& r, const std::string&, const std::string&) {
         // 260 characters, one past the limit; the 259 that fits is checked in the next test.
         r.siteURL = std::string(260, 'u').c_str();
       }},
      {"can't open file c:\\record\\missing.txt: No such file or directory",
       [](BuildRecord& r, const std::string&, const std::string&) {
         // The path is within every limit but the file is absent on disk, so the refusal comes
         // from opening the input and carries the system's text.
         r.inputFile = "c:\\record\\missing.txt";
       }},
  };
  ASSERT_EQ(longName.size(), 264u);
  for (const Case& c : cases) {
    // Each case works on its own copy, so a field broken by one case never reaches the next and
    // each refusal is the only fault in its record.
    BuildRecord attempt = record;
    c.set(attempt, longName, longDir);
    EXPECT_FALSE(buildFromRecord(attempt, kRules)) << c.text;
    EXPECT_STREQ(attempt.errorText.GetData(), c.text);
    EXPECT_FALSE(packageExists()) << c.text;
    // Refusals are reported in errorText only, and the platform's last error must stay clear.
    EXPECT_FALSE(plat::hasLastError()) << c.text;
  }

  // A record that failed builds once it is put right, and its text is gone.
  record.packageFile = "";
  ASSERT_FALSE(buildFromRecord(record, kRules));
  record.packageFile = "c:\\record\\out\\p.qlx";
  // The same object that just failed builds once its field is set back, and the successful build
  // empties its errorText.
  EXPECT_TRUE(buildFromRecord(record, kRules)) << record.errorText.GetData();
  EXPECT_TRUE(record.errorText.IsEmpty());
  EXPECT_TRUE(packageExists());
}

TEST_F(BuildRecordTest, PathsOfExactly259CharactersFitTheirField) {
  const std::string dir = "c:\\record\\" + std::string(248, 'd') + "\\";  // 259 characters
  ASSERT_EQ(dir.size(), 259u);
  // The long folder must exist with both listed files in it so the build gets past opening its
  // inputs. "c:\record\" (10), 248 characters and the closing backslash give 259.
  std::filesystem::create_directories(testDriveRoot() + "/record/" + std::string(248, 'd'));
  std::ofstream(testDriveRoot() + "/record/" + std::string(248, 'd') + "/a.txt") << "a";
  std::ofstream(testDriveRoot() + "/record/" + std::string(248, 'd') + "/b.txt") << "b";
  record.inputFile = "a.txt;b.txt;";
  record.inputFileList = record.inputFile;
  record.inputFileBaseDir = dir.c_str();
  // One character short of the 260 that the first test refuses.
  record.siteURL = std::string(259, 'u').c_str();
  EXPECT_TRUE(buildFromRecord(record, kRules)) << record.errorText.GetData();
}

}  // namespace
