// The running-program record: held by another live process it counts, held
// by a killed one it does not; the folder is private to the user.
#include "platform/RunningInstance.h"
#include "platform/testsupport/ScratchDir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sets or clears one variable for the object's lifetime. On destruction it restores the earlier
// value, or unsets the variable again if it had none.
class EnvValue {
 public:
  EnvValue(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied at once, because a later setenv may invalidate the pointer that
    // getenv returned.
    if (const char* old = getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~EnvValue() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // The pointer is kept as given, so the caller's string must outlive the object; the uses here
  // pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

class RunningInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::makeScratchFolder("running");
    ASSERT_FALSE(dir_.empty());
    // XDG_RUNTIME_DIR points into the scratch folder, so records land in dir_/corvane, as the
    // checks below rely on.
    runtime_.emplace("XDG_RUNTIME_DIR", dir_);
  }
  void TearDown() override {
    // The variable gets its earlier value back before the folder it named is removed.
    runtime_.reset();
    fs::remove_all(dir_);
  }

  // A child process that announces |name|, tells the parent, and waits.
  pid_t startHolder(const std::string& name) {
    // The pipe makes the parent wait until the child has announced. Without it, the isRunning
    // check could run before the record is held.
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      plat::RunningInstance record = plat::RunningInstance::announce(name);
      // The child reports whether it got the record: '1' if it did, '0' if not.
      const char c = record.held() ? '1' : '0';
      (void)!write(ready[1], &c, 1);
      // The child sleeps forever, keeping the record alive until stop() kills it.
      for (;;) pause();
    }
    // The parent closes its write end, so a child that dies before writing makes read return 0
    // instead of blocking.
    close(ready[1]);
    char c = 0;
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    EXPECT_EQ(c, '1') << "the holder took the record";
    return pid;
  }

  // SIGKILL lets no clean-up run in the child. waitpid then reaps it, so the lock is gone before
  // the next check.
  static void stop(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
  }

  std::string dir_;
  std::optional<EnvValue> runtime_;
};

TEST_F(RunningInstanceTest, AnotherLiveProcessCountsAndAKilledOneDoesNot) {
  EXPECT_FALSE(plat::RunningInstance::isRunning("CorvanePackager"));
  const pid_t holder = startHolder("CorvanePackager");
  EXPECT_TRUE(plat::RunningInstance::isRunning("CorvanePackager"));
  EXPECT_FALSE(plat::RunningInstance::isRunning("OtherProgram"));

  // A second announce in this process, while the child holds the record, is refused, and its error
  // says so.
  plat::RunningInstance second = plat::RunningInstance::announce("CorvanePackager");
  EXPECT_FALSE(second.held());
  EXPECT_NE(second.error().find("running already"), std::string::npos) << second.error();

  stop(holder);  // no clean-up runs: the file stays, the lock goes
  EXPECT_TRUE(fs::exists(dir_ + "/corvane/CorvanePackager.lock"));
  EXPECT_FALSE(plat::RunningInstance::isRunning("CorvanePackager"));
  // The leftover lock file does not stop a new announce once no live process holds it.
  plat::RunningInstance third = plat::RunningInstance::announce("CorvanePackager");
  EXPECT_TRUE(third.held()) << third.error();
}

TEST_F(RunningInstanceTest, OwnRecordCountsUntilReleasedOrMoved) {
  {
    plat::RunningInstance record = plat::RunningInstance::announce("CorvanePackager");
    ASSERT_TRUE(record.held()) << record.error();
    EXPECT_TRUE(plat::RunningInstance::isRunning("CorvanePackager"));
    plat::RunningInstance moved = std::move(record);
    // The moved-from record no longer holds anything, but the name still counts as running through
    // moved.
    EXPECT_FALSE(record.held());
    EXPECT_TRUE(plat::RunningInstance::isRunning("CorvanePackager"));
    // release gives up the record at once, before the object's scope ends.
    moved.release();
    EXPECT_FALSE(plat::RunningInstance::isRunning("CorvanePackager"));
    // Assigning a fresh announce to moved takes the record again; leaving the scope then releases
    // it.
    moved = plat::RunningInstance::announce("CorvanePackager");
    EXPECT_TRUE(plat::RunningInstance::isRunning("CorvanePackager"));
  }
  EXPECT_FALSE(plat::RunningInstance::isRunning("CorvanePackager"));
  struct stat st;
  ASSERT_EQ(stat((dir_ + "/corvane").c_str(), &st), 0);
  // The record folder is created readable and writable by its owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(RunningInstanceTest, WithoutARuntimeFolderAPrivateTemporaryFolderIsUsed) {
  EnvValue noRuntime("XDG_RUNTIME_DIR", std::nullopt);
  EnvValue tmp("TMPDIR", dir_);
  // With no runtime folder, the record folder is $TMPDIR plus "corvane-" and the effective uid;
  // for uid 1000 that is dir_ + "/corvane-1000".
  const std::string folder = dir_ + "/corvane-" + std::to_string(geteuid());
  EXPECT_EQ(plat::RunningInstance::recordFolder(), folder);
  {
    plat::RunningInstance record = plat::RunningInstance::announce("CorvanePackager");
    ASSERT_TRUE(record.held()) << record.error();
    EXPECT_TRUE(fs::exists(folder + "/CorvanePackager.lock"));
    EXPECT_TRUE(plat::RunningInstance::isRunning("CorvanePackager"));
  }
  // A folder others may write to is not trusted: nothing is announced there.
  chmod(folder.c_str(), 0777);
  plat::RunningInstance record = plat::RunningInstance::announce("CorvanePackager");
  EXPECT_FALSE(record.held());
  EXPECT_NE(record.error().find("writable by others"), std::string::npos) << record.error();
  // In a folder rejected this way, isRunning also answers false.
  EXPECT_FALSE(plat::RunningInstance::isRunning("CorvanePackager"));
}

TEST_F(RunningInstanceTest, NamesThatWouldLeaveTheFolderAreRefused) {
  // The refused names are: empty, "..", names with a slash or a space, and 65 characters. Each
  // throws invalid_argument from both announce and isRunning.
  for (const std::string& name : std::vector<std::string>{"", "..", "../x", "a/b", "with space", std::string(65, 'a')}) {
    EXPECT_THROW(plat::RunningInstance::announce(name), std::invalid_argument) << name;
    EXPECT_THROW(plat::RunningInstance::isRunning(name), std::invalid_argument) << name;
  }
}

}  // namespace
