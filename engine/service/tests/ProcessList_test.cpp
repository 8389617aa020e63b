// ProcessList: the kernel's answer to "does process P run".
#include "engine/service/ProcessList.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/ChannelTestSupport.h"

namespace {

TEST(ProcessList, KnowsRunningAndEndedProcesses) {
  ProcessList list;
  EXPECT_FALSE(list.processExists(0));
  EXPECT_TRUE(list.processExists(static_cast<uint32_t>(::getpid())));
  EXPECT_TRUE(list.processExists(1));  // whoever's it is, even without the right to signal it
  EXPECT_FALSE(list.processExists(static_cast<uint32_t>(channel_test::endedProcessId())));
  EXPECT_FALSE(list.processExists(0xFFFFFFFFu));
}

TEST(ProcessList, AnEndedButUnreapedProcessIsGone) {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  // Wait for the end without reaping, which leaves a zombie.
  siginfo_t info;
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
  EXPECT_FALSE(ProcessList().processExists(static_cast<uint32_t>(child)));
  int status;
  ::waitpid(child, &status, 0);
}

}  // namespace
