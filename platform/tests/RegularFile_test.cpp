// Tests of opening files that must be regular files: FIFOs, devices and
// folders are refused at once, without waiting.
#include "platform/RegularFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testsupport/ScratchDir.h"

namespace {

TEST(RegularFileTest, OnlyRegularFilesOpenAndNothingWaits) {
  const std::string dir = testsupport::makeScratchFolder("regular");
  ASSERT_FALSE(dir.empty());
  std::ofstream(dir + "/plain") << "bytes";
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir + "/plain", dir + "/link");

  std::string reason;
  int fd = plat::openRegularFile(dir + "/plain", &reason);
  ASSERT_GE(fd, 0) << reason;
  char bytes[8] = {};
  EXPECT_EQ(read(fd, bytes, sizeof bytes), 5);
  close(fd);
  fd = plat::openRegularFile(dir + "/link", &reason);  // a link to a file is that file
  EXPECT_GE(fd, 0) << reason;
  close(fd);

  struct Case {
    std::string path;
    std::string reason;
  } cases[] = {
      {dir + "/fifo", "a FIFO, not a regular file"},  // no writer: open() would wait for one
      {"/dev/zero", "a character device, not a regular file"},
      {dir, "a directory, not a regular file"},
      {dir + "/none", "No such file or directory"},
  };
  for (const Case& c : cases) {
    reason.clear();
    EXPECT_EQ(plat::openRegularFile(c.path, &reason), -1) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
  }
  testsupport::removeTree(dir);
}

}  // namespace
