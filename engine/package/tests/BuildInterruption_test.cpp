// A build that is ended from outside leaves no name in the package's folder:
// killed (SIGKILL) while it writes an unnamed file, or stopped by Ctrl-C,
// SIGTERM or SIGHUP while it writes the named file of a file system without
// unnamed files.  The build runs in a child process that reports when its
// content is half written and then waits to be ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "EngineTestEnvironment.h"
#include "engine/package/CSealEngine.h"
#include "engine/package/StagedFile.h"
#include "engine/package/SupportedTypeQuery.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kInputSize = 8 << 20;

struct Midway {
  int reportFd;
  bool reported;
};

void onProgress(unsigned long long done, void* context) {
  Midway* midway = static_cast<Midway*>(context);
  if (midway->reported || done < kInputSize / 2) return;
  midway->reported = true;
  const char byte = 'm';
  (void)!write(midway->reportFd, &byte, 1);
  for (;;) pause();  // until the parent ends the build
}

class BuildInterruptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testDriveRoot() + "/interrupted";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ + "/input.txt", std::ios::binary) << std::string(kInputSize, 'c');
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::set<std::string> names() const {
    std::set<std::string> result;
    for (const auto& entry : fs::directory_iterator(dir_)) result.insert(entry.path().filename());
    return result;
  }

  // Starts a build of input.txt into package.qlx in a child process and
  // returns once the build is half way through its content.
  pid_t startBuild(bool unnamed) {
    int report[2];
    EXPECT_EQ(pipe(report), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(report[0]);
      StagedFile::setUnnamedAllowed(unnamed);
      setSupportedTypeQuery([] { return std::vector<SString>{SString("txt")}; });
      Midway midway = {report[1], false};
      CSealEngine::setProgressCallback(onProgress, &midway);
      CSealEngine engine;
      engine.setInputFile((dir_ + "/input.txt").c_str());
      engine.setPackageFile((dir_ + "/package.qlx").c_str());
      try {
        engine.createHexaloomFile(false);
      } catch (...) {
      }
      _exit(3);  // the build ended before it was interrupted
    }
    close(report[1]);
    char byte = 0;
    EXPECT_EQ(read(report[0], &byte, 1), 1) << "the build ended before its midpoint";
    close(report[0]);
    return child;
  }

  std::string dir_;
};

TEST_F(BuildInterruptionTest, AKilledBuildLeavesNoName) {
  const std::set<std::string> before = names();
  const pid_t child = startBuild(true);
  EXPECT_EQ(names(), before);  // the package being written has no name
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(names(), before);
}

TEST_F(BuildInterruptionTest, StoppingABuildOfANamedFileRemovesIt) {
  const std::set<std::string> before = names();
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const pid_t child = startBuild(false);
    EXPECT_EQ(names().size(), before.size() + 1) << signal;  // the hidden file being written
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << signal;
    EXPECT_EQ(WTERMSIG(status), signal);  // the signal still ends the build
    EXPECT_EQ(names(), before) << signal;
  }
}

}  // namespace
