// Tests of staged files, the unnamed way and the named one: nothing but the
// destination ever appears, names as long as the file system allows work, a
// replaced file stays whole until the new one takes its name, links are
// followed and what the user may not write is refused.
#include "engine/package/StagedFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EngineTestEnvironment.h"
#include "FolderWatch.h"

namespace fs = std::filesystem;

namespace {

class StagedFileTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    StagedFile::setUnnamedAllowed(GetParam());
    dir_ = testDriveRoot() + "/staged";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    StagedFile::setUnnamedAllowed(true);
    fs::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  size_t entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  static void put(StagedFile& file, const std::string& bytes) {
    ASSERT_EQ(write(file.fd(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  static mode_t modeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }

  std::string dir_;
};

INSTANTIATE_TEST_SUITE_P(Ways, StagedFileTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

TEST_P(StagedFileTest, NothingButTheDestinationEverAppears) {
  FolderWatch watch(dir_);
  std::string error;
  {
    StagedFile file;
    ASSERT_TRUE(file.create(path("p.qlx"), &error)) << error;
    EXPECT_EQ(file.unnamed(), GetParam());
    put(file, std::string(100000, 'x'));
    EXPECT_EQ(entries(), GetParam() ? 0u : 1u);  // the named way: one hidden file
    ASSERT_TRUE(file.publish(&error)) << error;
  }
  EXPECT_EQ(readNativeFile(path("p.qlx")), std::string(100000, 'x'));
  EXPECT_EQ(modeOf(path("p.qlx")), 0600u);
  EXPECT_EQ(entries(), 1u);
  const std::vector<std::string> names = watch.names();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "p.qlx");
  if (GetParam()) {
    EXPECT_EQ(names.size(), 1u);
  } else {
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].rfind(".p.qlx.partial-", 0), 0u) << names[0];
  }

  // Dropped unpublished: nothing stays.
  {
    StagedFile file;
    ASSERT_TRUE(file.create(path("q.qlx"), &error)) << error;
    put(file, "abandoned");
  }
  EXPECT_EQ(entries(), 1u);
}

TEST_P(StagedFileTest, NamesAsLongAsTheFileSystemAllowsWork) {
  const std::string longest = std::string(251, 'n') + ".qlx";  // 255 bytes
  std::string error;
  for (const char* content : {"first", "second"}) {  // a new file, then one replaced
    StagedFile file;
    ASSERT_TRUE(file.create(path(longest), &error)) << error;
    put(file, content);
    ASSERT_TRUE(file.publish(&error)) << error;
    EXPECT_EQ(readNativeFile(path(longest)), content);
  }
  // In UTF-8 as well: the named way cuts a name between characters.
  std::string wide;
  while (wide.size() + 2 <= 251) wide += "\xc3\xa9";  // é
  wide += ".qlx";
  StagedFile file;
  ASSERT_TRUE(file.create(path(wide), &error)) << error;
  put(file, "wide");
  ASSERT_TRUE(file.publish(&error)) << error;
  EXPECT_EQ(readNativeFile(path(wide)), "wide");
  EXPECT_EQ(entries(), 2u);

  StagedFile tooLong;
  EXPECT_FALSE(tooLong.create(path(longest + "x"), &error));
  EXPECT_EQ(error, "File name too long");
}

TEST_P(StagedFileTest, AReplacedFileStaysWholeUntilPublishAndKeepsItsPermissions) {
  std::ofstream(path("p.qlx")) << "old";
  chmod(path("p.qlx").c_str(), 0640);
  std::string error;
  StagedFile file;
  ASSERT_TRUE(file.create(path("p.qlx"), &error)) << error;
  put(file, "new");
  EXPECT_EQ(readNativeFile(path("p.qlx")), "old");
  ASSERT_TRUE(file.publish(&error)) << error;
  EXPECT_EQ(readNativeFile(path("p.qlx")), "new");
  EXPECT_EQ(modeOf(path("p.qlx")), 0640u);
  EXPECT_EQ(entries(), 1u);
}

TEST_P(StagedFileTest, ALinkAtThePathIsFollowedAndKept) {
  fs::create_directories(path("sub"));
  std::ofstream(path("sub/real.qlx")) << "old";
  fs::create_symlink("sub/real.qlx", path("relative.qlx"));
  fs::create_symlink(path("sub/new.qlx"), path("dangling.qlx"));  // names a file not there yet
  fs::create_symlink("relative.qlx", path("chain.qlx"));
  struct Case {
    const char* link;
    const char* target;
  } cases[] = {{"relative.qlx", "sub/real.qlx"}, {"dangling.qlx", "sub/new.qlx"},
               {"chain.qlx", "sub/real.qlx"}};
  for (const Case& c : cases) {
    std::string error;
    StagedFile file;
    ASSERT_TRUE(file.create(path(c.link), &error)) << c.link << ": " << error;
    put(file, c.link);
    ASSERT_TRUE(file.publish(&error)) << c.link << ": " << error;
    EXPECT_TRUE(fs::is_symlink(path(c.link))) << c.link;
    EXPECT_EQ(readNativeFile(path(c.target)), c.link);
  }
  EXPECT_EQ(entries(), 4u);  // sub and the three links
  EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(path("sub")),
                                              fs::directory_iterator())), 2u);

  fs::create_symlink("loop2.qlx", path("loop1.qlx"));
  fs::create_symlink("loop1.qlx", path("loop2.qlx"));
  std::string error;
  StagedFile file;
  EXPECT_FALSE(file.create(path("loop1.qlx"), &error));
  EXPECT_EQ(error, "Too many levels of symbolic links");
}

TEST_P(StagedFileTest, WhatTheUserMayNotReplaceIsRefused) {
  fs::create_directories(path("folder.qlx"));
  ASSERT_EQ(mkfifo(path("fifo.qlx").c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* error;
  } cases[] = {{"folder.qlx", "Is a directory"},
               {"fifo.qlx", "a FIFO, not a regular file"},
               {"missing/p.qlx", "No such file or directory"}};
  for (const Case& c : cases) {
    std::string error;
    StagedFile file;
    EXPECT_FALSE(file.create(path(c.name), &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }

  // A file the user may not write, in a folder the user may write: a write
  // in place would be refused, so replacing it is refused too.  The check
  // runs again when the file is put in place.
  chmod(testDriveRoot().c_str(), 0755);
  chmod(dir_.c_str(), 0777);
  std::ofstream(path("readonly.qlx")) << "keep";
  chmod(path("readonly.qlx").c_str(), 0444);
  const std::string dir = dir_;
  EXPECT_TRUE(asUnprivilegedUser([&] {
    std::string error;
    StagedFile file;
    if (file.create(dir + "/readonly.qlx", &error) || error != "Permission denied") return false;
    std::ofstream(dir + "/mine.qlx") << "mine";
    if (!file.create(dir + "/mine.qlx", &error)) return false;
    chmod((dir + "/mine.qlx").c_str(), 0444);
    return !file.publish(&error) && error == "Permission denied";
  }));
  EXPECT_EQ(readNativeFile(path("readonly.qlx")), "keep");
  EXPECT_EQ(readNativeFile(path("mine.qlx")), "mine");
  EXPECT_EQ(entries(), 4u);
}

}  // namespace
