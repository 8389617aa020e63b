// The unbuffered file layer: positioned I/O, the line reader, and paths in
// the engine's Windows form mapped through the drive roots.
#include "engine/crypto/FileIO.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/LastError.h"
#include "platform/testsupport/ScratchDir.h"

using testsupport::readFile;
using testsupport::ScratchDir;
using testsupport::writeFile;

namespace {

// Maps drive C to a temporary folder for the life of the object.
class DriveC {
 public:
  // Saves any existing value of the drive-C variable so the destructor can restore it, or unset
  // the variable if there was none. This keeps the environment from leaking into later tests.
  explicit DriveC(const std::string& root) {
    const char* old = std::getenv("CORVANE_DRIVE_C");
    if (old != nullptr) saved_ = old, had_ = true;
    setenv("CORVANE_DRIVE_C", root.c_str(), 1);
  }
  ~DriveC() {
    if (had_)
      setenv("CORVANE_DRIVE_C", saved_.c_str(), 1);
    else
      unsetenv("CORVANE_DRIVE_C");
  }

 private:
  std::string saved_;
  bool had_ = false;
};

// "ab\r\n" returns 3: the two characters plus the terminator, with the carriage return dropped.
// "cd" ends at end of file without a terminator and returns 2. The next call finds nothing,
// returns -1 and leaves an empty string.
TEST(FileIO, ReadLineDropsCarriageReturnsAndCutsTheTerminator) {
  ScratchDir dir;
  writeFile(dir.file("lines"), std::string("ab\r\ncd"));
  const int fd = fileIO_Open(dir.file("lines").c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  char line[16];
  EXPECT_EQ(fileIO_readLine(fd, line, sizeof line, "\n"), 3);
  EXPECT_STREQ(line, "ab");
  EXPECT_EQ(fileIO_readLine(fd, line, sizeof line, "\n"), 2);  // end of file
  EXPECT_STREQ(line, "cd");
  EXPECT_EQ(fileIO_readLine(fd, line, sizeof line, "\n"), -1);
  EXPECT_STREQ(line, "");
  fileIO_close(fd);
}

// A 4-byte buffer takes 3 characters plus the NUL, so the first call stops after "abc". The next
// call consumes "def--" and counts 3 + 2 = 5, including the two-character terminator. A capacity
// of 0 returns -1.
TEST(FileIO, ReadLineStopsAtCapacityAndTakesLongerTerminators) {
  ScratchDir dir;
  writeFile(dir.file("lines"), "abcdef--gh");
  const int fd = fileIO_Open(dir.file("lines").c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  char small[4];
  EXPECT_EQ(fileIO_readLine(fd, small, sizeof small, "--"), 3);  // room for 3 + NUL
  EXPECT_STREQ(small, "abc");
  char line[16];
  EXPECT_EQ(fileIO_readLine(fd, line, sizeof line, "--"), 5);
  EXPECT_STREQ(line, "def");
  EXPECT_EQ(fileIO_readLine(fd, line, 0, "--"), -1);
  fileIO_close(fd);
}

TEST(FileIO, PositionedReadWriteSeekAndLength) {
  ScratchDir dir;
  const std::string path = dir.file("data");
  const int fd = fileIO_Open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fileIO_isValid(fd), 1);
  EXPECT_EQ(fileIO_isValid(-1), -1);
  // Writes take an explicit offset. The short and the long land at 11 and 13, low byte first, as
  // the final file content shows.
  EXPECT_EQ(fileIO_write(fd, "hello world", 11, 0), 11);
  EXPECT_EQ(fileIO_writeShort(fd, static_cast<int16_t>(0x1234), 11), 2);
  EXPECT_EQ(fileIO_writeLong(fd, static_cast<int32_t>(0xA4CF3DEA), 13), 4);
  EXPECT_EQ(fileIO_seek(fd, 3, 0), 3);
  // The length is taken at the end of the last write, 13 + 4 = 17, whatever the current position
  // is.
  EXPECT_EQ(fileIO_length(fd), 17);
  char got[6] = {};
  // An offset of -1 reads from the position set by the seek.
  EXPECT_EQ(fileIO_read(fd, got, 5, -1), 5);  // from the kept position 3
  EXPECT_STREQ(got, "lo wo");
  // Only bytes 15 and 16 exist, so the read returns 2.
  EXPECT_EQ(fileIO_read(fd, got, 5, 15), 2);  // end of file
  EXPECT_EQ(fileIO_read(fd, got, 0, 0), 0);
  EXPECT_EQ(fileIO_seek(fd, -1, 0), -9);
  EXPECT_EQ(fileIO_close(fd), 0);
  // Closing -1 also returns 0.
  EXPECT_EQ(fileIO_close(-1), 0);
  EXPECT_EQ(readFile(path), std::string("hello world\x34\x12\xEA\x3D\xCF\xA4", 17));
}

TEST(FileIO, MissingPathsAreRefusedWithTheirMessages) {
  plat::clearLastError();
  // An empty path and a null path give the same message, which ends with a newline.
  EXPECT_EQ(fileIO_Open("", O_RDONLY, 0), -1);
  EXPECT_STREQ(plat::lastErrorText(), "fileIO_Open failed - no pathname provided\n");
  plat::clearLastError();
  EXPECT_EQ(fileIO_Open(nullptr, O_RDONLY, 0), -1);
  EXPECT_STREQ(plat::lastErrorText(), "fileIO_Open failed - no pathname provided\n");
  EXPECT_EQ(fileIO_unlink(""), -1);
  EXPECT_STREQ(plat::lastErrorText(), "fileIO_unlink failed - no pathname provided\n");
  EXPECT_FALSE(fileIO_exists(""));
}

TEST(FileIO, WindowsFormPathsGoThroughTheDriveRoot) {
  ScratchDir dir;
  DriveC drive(dir.path());
  // "c:\\note.txt" opens note.txt in the folder mapped to drive C.
  const int fd = fileIO_Open("c:\\note.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  fileIO_write(fd, "x", 1, -1);
  fileIO_close(fd);
  EXPECT_EQ(readFile(dir.file("note.txt")), "x");
  // Forward slashes and an upper-case drive letter reach the same file.
  EXPECT_TRUE(fileIO_exists("c:/note.txt"));
  EXPECT_TRUE(fileIO_exists("C:\\note.txt"));
  EXPECT_FALSE(fileIO_exists("c:\\other.txt"));
}

TEST(FileIO, UnlinkWithoutDriveUsesTheSystemDrive) {
  ScratchDir dir;
  DriveC drive(dir.path());
  writeFile(dir.file("gone.txt"), "1");
  writeFile(dir.file("kept.txt"), "1");
  const std::string path = "\\gone.txt";
  // A path with no drive letter is looked up in the folder mapped to drive C here. Only gone.txt
  // is removed.
  EXPECT_EQ(fileIO_unlink(path.c_str()), 0);
  EXPECT_EQ(path, "\\gone.txt");  // the caller's text is not altered
  EXPECT_FALSE(std::filesystem::exists(dir.file("gone.txt")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("kept.txt")));
  EXPECT_EQ(fileIO_unlink("c:\\kept.txt"), 0);
  // Unlinking a file that is already gone returns -1.
  EXPECT_EQ(fileIO_unlink("c:\\kept.txt"), -1);  // already gone
}

}  // namespace
