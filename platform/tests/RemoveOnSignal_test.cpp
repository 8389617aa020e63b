// Tests of the names a termination signal removes: the signal still ends
// the process, the program's own signal choices are kept, and a forgotten
// name stays.
#include "platform/RemoveOnSignal.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testsupport/ScratchDir.h"

namespace {

class RemoveOnSignalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::makeScratchFolder("signal");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { testsupport::removeTree(dir_); }

  // Runs |body| in a child process; its wait status.
  template <typename Body>
  int inChild(Body body) {
    const pid_t child = fork();
    if (child == 0) {
      body();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }

  std::string file(const std::string& name) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path) << "x";
    return path;
  }

  std::string dir_;
};

TEST_F(RemoveOnSignalTest, ATerminationSignalRemovesTheNamesAndStillEndsTheProcess) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const std::string one = file("one"), two = file("two");
    const int status = inChild([&] {
      plat::removeOnSignal(one);
      plat::removeOnSignal(two);
      raise(signal);
      _exit(3);  // not reached
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << signal;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_FALSE(std::filesystem::exists(one)) << signal;
    EXPECT_FALSE(std::filesystem::exists(two)) << signal;
  }
}

TEST_F(RemoveOnSignalTest, ForgottenNamesAndTheProgramsOwnSignalChoicesAreKept) {
  const std::string kept = file("kept"), ignoring = file("ignoring");
  int status = inChild([&] {
    plat::keepOnSignal(plat::removeOnSignal(kept));
    raise(SIGTERM);  // the default action again: ends the process, removes nothing
  });
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(std::filesystem::exists(kept));

  status = inChild([&] {
    signal(SIGINT, SIG_IGN);
    plat::removeOnSignal(ignoring);
    raise(SIGINT);  // ignored by the program: nothing happens
  });
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(std::filesystem::exists(ignoring));
}

TEST_F(RemoveOnSignalTest, HeldSignalsArriveOnceTheNameIsRegistered) {
  const std::string made = dir_ + "/made";
  const int status = inChild([&] {
    plat::TerminationSignalsHeld held;
    raise(SIGTERM);  // held back
    std::ofstream(made) << "x";
    plat::removeOnSignal(made);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(std::filesystem::exists(made));
}

}  // namespace
