// Tests of the path helpers of the shared routines: the text rules (tables
// of the design's paths and native ones) and the file-system questions over
// a scratch folder mapped to drive C.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "common/Components/CvShared/CvGlobal.h"
#include "platform/tests/support/DebugCapture.h"
#include "platform/testsupport/ScratchDir.h"

namespace cv {
namespace {

// Rules the cases pin down: a path shorter than 5 characters has no extension. The extension is
// the 1 to 7 characters after the last point. A point that comes before the last backslash or
// slash belongs to a folder.
TEST(CvPathsTest, ExtensionGivenPath) {
  struct Case {
    const char* path;
    const char* extension;
  } cases[] = {
      {"a.b", ""},                    // shorter than 5
      {"ab.c", ""},
      {"abc.d", "d"},
      {"file.wm", "wm"},
      {"archive.tar.backup", "backup"},
      {"x.verylongext", ""},          // 11 characters: not an extension
      {"report.1234567", "1234567"},  // 7: the longest
      {"report.12345678", ""},
      {"report.", ""},
      {"noextension", ""},
      {"c:\\docs.old\\readme", ""},   // the point belongs to a folder
      {"/home/ann.b/readme", ""},
      {"c:\\docs\\a.pdf", "pdf"},
  };
  // Streaming the path names the failing row in the test output.
  for (const Case& c : cases) EXPECT_EQ(GetExtensionGivenPath(c.path), c.extension) << c.path;
}

TEST(CvPathsTest, NamesAndFoldersOfPaths) {
  // The capture checks the "<function>: <input> = <result>" lines that the helpers log.
  testsupport::DebugCapture debug;
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
    const char* validName;
  } cases[] = {
      {"C:\\docs\\a.pdf", "a.pdf", "C:\\docs\\", "a.pdf"},
      {"/home/ann/report.qlx", "report.qlx", "/home/ann/", "report.qlx"},
      {"abc", "abc", "", ""},             // too short for a folder, no extension
      {"c:\\", "", "", ""},               // shorter than 4
      {"c:\\x", "x", "c:\\", ""},
      {"c:\\docs\\", "", "c:\\docs\\", ""},
      {"plain.txt", "plain.txt", "", "plain.txt"},
      {"c:\\docs\\noext", "noext", "c:\\docs\\", ""},
      {"", "", "", ""},
  };
  // The folder is everything up to and including the last separator, or "" when there is none. A
  // valid name needs an extension, so "abc" and "noext" give "".
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileNameFromPath(c.path), c.name) << c.path;
    EXPECT_EQ(GetPathFromFilenameAndPath(c.path), c.folder) << c.path;
    EXPECT_EQ(GetValidFileNameFromInput(c.path), c.validName) << c.path;
  }
  EXPECT_EQ(debug.count("GetPathFromFilenameAndPath: C:\\docs\\a.pdf = C:\\docs\\"), 1);
  // GetValidFileNameFromInput goes through GetFileNameFromPath, so the first case logs that
  // helper's line twice.
  EXPECT_EQ(debug.count("GetFileNameFromPath: C:\\docs\\a.pdf = a.pdf"), 2) << "once more for the valid name";
}

TEST(CvPathsTest, AddBackslash) {
  // A trailing separator is kept. Otherwise a slash is appended when the path already uses
  // slashes, and a backslash in every other case, the empty path included.
  EXPECT_EQ(AddBackslash("c:\\docs"), "c:\\docs\\");
  EXPECT_EQ(AddBackslash("c:\\docs\\"), "c:\\docs\\");
  EXPECT_EQ(AddBackslash("/home/ann"), "/home/ann/");
  EXPECT_EQ(AddBackslash("/home/ann/"), "/home/ann/");
  EXPECT_EQ(AddBackslash("docs"), "docs\\");
  EXPECT_EQ(AddBackslash(""), "\\");
}

// Each test gets a fresh scratch folder. Drive C is mapped onto it, so "c:\docs\a.pdf" means
// root_/docs/a.pdf. docs holds a CRLF file, a dot file, a file whose name has a space and no
// extension, an empty file and an empty subfolder. dots holds only a dot file.
class CvFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testsupport::makeScratchFolder("cvpaths");
    ASSERT_FALSE(root_.empty());
    // The mapping must be set before any drive-C path is looked up. The last argument 1 overwrites
    // an earlier value.
    setenv("CORVANE_DRIVE_C", root_.c_str(), 1);
    std::filesystem::create_directories(root_ + "/docs/sub");
    std::filesystem::create_directories(root_ + "/dots");
    write("docs/a.pdf", "first line\r\nsecond\n");
    write("docs/.hidden", "h");
    write("docs/one line", "only");
    write("docs/empty.txt", "");
    write("dots/.profile", "p");
  }
  void TearDown() override {
    // Unsetting the variable keeps the mapping from leaking into later tests.
    unsetenv("CORVANE_DRIVE_C");
    testsupport::removeTree(root_);
  }
  void write(const std::string& name, const std::string& content) {
    // Binary mode writes "\r\n" unchanged, so ReadFirstLine sees the CR.
    std::ofstream(root_ + "/" + name, std::ios::binary) << content;
  }

  std::string root_;
};

TEST_F(CvFilesTest, FilesAndFoldersThroughTheDriveMapping) {
  testsupport::DebugCapture debug;
  EXPECT_TRUE(DoesFileExist("c:\\docs\\a.pdf"));
  // Native paths bypass the mapping and work as they are.
  EXPECT_TRUE(DoesFileExist(root_ + "/docs/a.pdf"));
  EXPECT_FALSE(DoesFileExist("c:\\docs"));
  EXPECT_FALSE(DoesFileExist("c:\\docs\\missing.pdf"));
  EXPECT_FALSE(DoesFileExist(""));
  EXPECT_TRUE(DoesDirectoryExist("c:\\docs\\sub"));
  // A trailing separator on a folder is accepted.
  EXPECT_TRUE(DoesDirectoryExist("c:\\docs\\sub\\"));
  EXPECT_FALSE(DoesDirectoryExist("c:\\docs\\a.pdf"));
  EXPECT_EQ(debug.count("DoesFileExist: c:\\docs\\a.pdf = True"), 1);
  EXPECT_EQ(debug.count("DoesDirectoryExist: c:\\docs\\a.pdf = False"), 1);
}

// DoesFileExistVB answers like a directory listing. Patterns with * and ? match, a path ending in
// a separator asks whether the folder lists any normal file, and dot files count only when named
// or matched by a pattern that starts with a point.
TEST_F(CvFilesTest, DirectoryListingQuestion) {
  testsupport::DebugCapture debug;
  struct Case {
    const char* path;
    bool found;
  } cases[] = {
      {"", false},
      {"c:\\docs\\a.pdf", true},
      {"c:\\docs\\*.pdf", true},
      {"c:\\docs\\?.pdf", true},
      {"c:\\docs\\*.txt", true},
      {"c:\\docs\\*.doc", false},
      {"c:\\docs\\", true},          // a folder with files
      {"c:\\docs\\sub\\", false},    // an empty folder
      {"c:\\docs", false},           // a folder is no file
      {"c:\\docs\\.hidden", true},   // named: found
      {"c:\\dots\\", false},         // listed: dot files are not normal files
      {"c:\\dots\\*", false},
      {"c:\\dots\\.p*", true},
      {"c:\\missing\\*", false},
  };
  for (const Case& c : cases) EXPECT_EQ(DoesFileExistVB(c.path), c.found) << c.path;
  // Unlike DoesFileExist, this log line has no space after the colon.
  EXPECT_EQ(debug.count("DoesFileExistVB:c:\\docs\\*.pdf = True"), 1);
}

TEST_F(CvFilesTest, FirstLineOfAFile) {
  // The CR of the CRLF line end is dropped.
  EXPECT_EQ(ReadFirstLine("c:\\docs\\a.pdf"), "first line");
  // A last line without a line end is still returned.
  EXPECT_EQ(ReadFirstLine("c:\\docs\\one line"), "only");
  EXPECT_EQ(ReadFirstLine("c:\\docs\\empty.txt"), "");
  EXPECT_EQ(ReadFirstLine("c:\\docs\\missing.txt"), "");
  EXPECT_EQ(ReadFirstLine("c:\\docs\\*.pdf"), "") << "a pattern names no file to open";
  // A named pipe with no writer: opening it for reading in the usual way would block.
  ASSERT_EQ(mkfifo((root_ + "/docs/fifo").c_str(), 0600), 0);
  EXPECT_EQ(ReadFirstLine("c:\\docs\\fifo"), "") << "never waits for a writer";
}

}  // namespace
}  // namespace cv
