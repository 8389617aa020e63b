// Tests of the named cross-process lock, with real second processes.
//
// The test program re-executes itself as a helper process: when
// CORVANE_LOCK_HELPER is set, a static initialiser runs the requested action
// before the test framework starts and ends the process with a status code.
#include "engine/foundation/NamedLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/NamedLockShared.h"
#include "platform/LastError.h"

// The helper's environment is built from this, minus any earlier CORVANE_LOCK_ variables.
extern char** environ;

namespace {

// Helper status: 10 + 1 when the name existed + 2 when it owns the lock.
int helperStatus(const NamedLock& lock) {
  // For example, 11 means the helper opened an existing lock it does not own, and 12 means it
  // created the lock and owns it.
  return 10 + (lock.existed ? 1 : 0) + (lock.ownerProcess == getpid() ? 2 : 0);
}

// Blocks until every write end of the gate pipe is closed and read returns 0. The parent uses this
// to start helpers together or to tell a holder to end.
void drainGate() {
  if (const char* gate = std::getenv("CORVANE_LOCK_GATE")) {
    char c;
    while (read(std::atoi(gate), &c, 1) > 0) {
    }
  }
}

int runHelper(const char* action, const char* name) {
  // A holder drains the gate only after it has the lock; every other action drains it before
  // starting.
  const bool holdUntilGate = std::strcmp(action, "hold-until-gate") == 0;
  if (!holdUntilGate) drainGate();
  NamedLock lock;
  // Only report opens with 0, so a helper that creates the lock owns it at once. Other actions
  // open with 1 and find the lock free.
  const bool freeOnOpen = std::strcmp(action, "report") != 0;
  if (lk_initMutex(&lock, name, freeOnOpen ? 1 : 0) != 0) return 1;
  // report returns without unlocking, so a creator ends while it still holds the lock.
  if (std::strcmp(action, "report") == 0) return helperStatus(lock);
  if (std::strcmp(action, "hold-and-die") == 0) return lk_lock(&lock) ? 0 : 2;
  if (holdUntilGate) {
    if (!lk_lock(&lock)) return 2;
    drainGate();
    return 0;
  }
  if (std::strcmp(action, "die-in-mutex") == 0) {
    // Dies inside the lock's own critical section.
    return pthread_mutex_lock(&lock.event->mutex) == 0 ? 0 : 3;
  }
  return 4;
}

// This runs as a static initialiser, before the test framework starts.
const int kHelperRan = [] {
  const char* action = std::getenv("CORVANE_LOCK_HELPER");
  const char* name = std::getenv("CORVANE_LOCK_NAME");
  if (action != nullptr && name != nullptr) _exit(runHelper(action, name));  // no unlock, no cleanup
  return 0;
}();

// Starts this program as a helper; |gateFd| (or -1) is a pipe read end the
// helper drains before it starts, |gateWriteFd| the end it must not keep.
pid_t spawnHelper(const std::string& action, const std::string& name, int gateFd = -1,
                  int gateWriteFd = -1) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    // 13 is the length of "CORVANE_LOCK_".
    if (std::strncmp(*e, "CORVANE_LOCK_", 13) != 0) env.emplace_back(*e);
  }
  env.push_back("CORVANE_LOCK_HELPER=" + action);
  env.push_back("CORVANE_LOCK_NAME=" + name);
  if (gateFd >= 0) env.push_back("CORVANE_LOCK_GATE=" + std::to_string(gateFd));
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  // Re-executes this same test program, which the initialiser then turns into a helper.
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  pid_t pid = fork();
  if (pid == 0) {
    // The child drops its copy of the write end, so the gate reaches end of file once the parent
    // closes its own.
    if (gateWriteFd >= 0) close(gateWriteFd);
    execve(self, argv, envp.data());
    // 127 means execve failed.
    _exit(127);
  }
  return pid;
}

int waitStatus(pid_t pid) {
  int status = 0;
  // A wait failure or a death by signal gives -1, which matches no helper status.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class NamedLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name carries the process id and the test name, so separate runs and tests never share an
    // object; unlinking first removes any leftover from a past run.
    name_ = "test-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    lk_unlinkName(name_.c_str());
  }
  void TearDown() override { lk_unlinkName(name_.c_str()); }
  std::string name_;
};

TEST_F(NamedLockTest, CreatorTakesTheLockAndAnotherProcessOnlyOpensIt) {
  NamedLock lock;
  // Opening with 0 makes the creator the owner at once.
  ASSERT_EQ(lk_initMutex(&lock, name_.c_str(), 0), 0);
  EXPECT_EQ(lock.existed, 0);
  EXPECT_EQ(lock.ownerProcess, getpid());
  // event is the shared record that every process with the lock open sees.
  EXPECT_EQ(lock.event->ownerProcess, getpid());

  // Existed, and not the owner.
  EXPECT_EQ(waitStatus(spawnHelper("report", name_)), 11);
  EXPECT_EQ(lock.event->ownerProcess, getpid());
  EXPECT_EQ(lock.event->signalled, 0);

  lk_unlock(&lock);
  EXPECT_EQ(lock.ownerProcess, -1);
  EXPECT_EQ(lock.ownerThread, 0);
  EXPECT_EQ(lock.event->ownerProcess, -1);
  // Unlocking clears the owner in the local and the shared record and marks the lock signalled.
  EXPECT_EQ(lock.event->signalled, 1);
  EXPECT_TRUE(lk_lock(&lock));
  lk_unlock(&lock);
  lk_close(&lock);
  // lk_close detaches the shared record and nulls event.
  EXPECT_EQ(lock.event, nullptr);
}

TEST_F(NamedLockTest, NoInitialLockLeavesItFree) {
  NamedLock lock;
  ASSERT_EQ(lk_initMutex(&lock, name_.c_str(), 1), 0);
  EXPECT_EQ(lock.existed, 0);
  EXPECT_EQ(lock.ownerProcess, -1);
  EXPECT_EQ(lock.event->signalled, 1);
  lk_close(&lock);
}

TEST_F(NamedLockTest, LockOfADeadOwnerProcessIsTakenOver) {
  NamedLock lock;
  ASSERT_EQ(lk_initMutex(&lock, name_.c_str(), 1), 0);
  pid_t child = spawnHelper("hold-and-die", name_);
  ASSERT_EQ(waitStatus(child), 0);
  // The helper ended without unlocking, so the shared record still names it as owner.
  EXPECT_EQ(lock.event->signalled, 0);
  EXPECT_EQ(lock.event->ownerProcess, child);

  // lk_lock takes over a lock whose owner process no longer exists.
  ASSERT_TRUE(lk_lock(&lock));
  EXPECT_EQ(lock.ownerProcess, getpid());
  EXPECT_EQ(lock.event->ownerProcess, getpid());
  lk_unlock(&lock);
  lk_close(&lock);
}

TEST_F(NamedLockTest, WaiterTakesOverWhenTheOwnerDiesWhileItWaits) {
  NamedLock lock;
  ASSERT_EQ(lk_initMutex(&lock, name_.c_str(), 1), 0);
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  pid_t child = spawnHelper("hold-until-gate", name_, gate[0], gate[1]);
  close(gate[0]);
  while (lock.event->ownerProcess != child) std::this_thread::yield();

  std::atomic<bool> got{false};
  // The waiter blocks in lk_lock and must notice the owner's death to return true.
  std::thread waiter([&] { got = lk_lock(&lock); });
  close(gate[1]);  // the owner ends without unlocking
  waiter.join();
  EXPECT_TRUE(got);
  EXPECT_EQ(lock.event->ownerProcess, getpid());
  EXPECT_EQ(waitStatus(child), 0);
  lk_unlock(&lock);
  lk_close(&lock);
}

TEST_F(NamedLockTest, ProcessDyingInsideTheCriticalSectionDoesNotWedgeTheLock) {
  NamedLock lock;
  ASSERT_EQ(lk_initMutex(&lock, name_.c_str(), 1), 0);
  ASSERT_EQ(waitStatus(spawnHelper("die-in-mutex", name_)), 0);
  ASSERT_TRUE(lk_lock(&lock));
  lk_unlock(&lock);
  // A second round shows the lock keeps working after the first recovery.
  ASSERT_TRUE(lk_lock(&lock));
  lk_unlock(&lock);
  lk_close(&lock);
}

TEST_F(NamedLockTest, ExactlyOneOfRacingProcessesCreatesTheLock) {
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  // All four helpers share one gate and start together once the parent closes both ends.
  for (int i = 0; i < 4; ++i) children.push_back(spawnHelper("report", name_, gate[0], gate[1]));
  close(gate[0]);
  close(gate[1]);  // all helpers start now
  int creators = 0, openers = 0;
  for (pid_t child : children) {
    int status = waitStatus(child);
    // 12 is created and owns; 11 is opened an existing lock.
    if (status == 12) ++creators;
    if (status == 11) ++openers;
  }
  EXPECT_EQ(creators, 1);
  EXPECT_EQ(openers, 3);

  // The creator died holding the lock; it must still be obtainable.
  NamedLock lock;
  // The lock already exists, so this handle does not own it, and lk_lock must take over from the
  // dead creator.
  ASSERT_EQ(lk_initMutex(&lock, name_.c_str(), 0), 0);
  EXPECT_EQ(lock.existed, 1);
  EXPECT_TRUE(lk_lock(&lock));
  lk_unlock(&lock);
  lk_close(&lock);
}

TEST_F(NamedLockTest, SecondOwnerWaitsUntilTheFirstUnlocks) {
  NamedLock first;
  ASSERT_EQ(lk_initMutex(&first, name_.c_str(), 0), 0);
  NamedLock second;
  // A second handle in the same process. Because the first created the lock with 0, the first owns
  // it.
  ASSERT_EQ(lk_initMutex(&second, name_.c_str(), 0), 0);
  ASSERT_EQ(second.existed, 1);

  std::atomic<bool> released{false};
  std::atomic<bool> sawRelease{false};
  std::thread waiter([&] {
    // released is set before the first handle unlocks, so reading true shows the wait lasted until
    // that unlock.
    if (lk_lock(&second)) sawRelease = released.load();
    lk_unlock(&second);
  });
  std::this_thread::yield();
  released = true;
  lk_unlock(&first);
  waiter.join();
  EXPECT_TRUE(sawRelease);
  lk_close(&first);
  lk_close(&second);
}

TEST_F(NamedLockTest, NonStrictLockIsReentrantPerProcess) {
  NamedLock lock;
  ASSERT_EQ(lk_initMutex(&lock, name_.c_str(), 0), 0);
  // With strict set to 0, the owning process takes the lock again without waiting.
  lk_setStrict(&lock, 0);
  EXPECT_EQ(lock.strict, 0);
  EXPECT_TRUE(lk_lock(&lock));  // already ours: no wait
  lk_setOption2(&lock, 0);
  EXPECT_EQ(lock.option2, 0);
  lk_unlock(&lock);
  lk_close(&lock);
}

TEST_F(NamedLockTest, ALockIsPrivateToItsUser) {
  NamedLock lock;
  ASSERT_EQ(lk_initMutex(&lock, name_.c_str(), 1), 0);
  // lk_objectName maps a lock name to its shared-memory object.
  int fd = shm_open(lk_objectName(name_.c_str()).c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  struct stat st;
  ASSERT_EQ(fstat(fd, &st), 0);
  EXPECT_EQ(st.st_uid, geteuid());
  // The object belongs to the effective user and is readable and writable by that user only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  lk_close(&lock);

  // Only root can make an object that belongs to someone else.
  if (geteuid() != 0) {
    close(fd);
    GTEST_SKIP() << "needs root to give the object to another user";
  }
  ASSERT_EQ(fchown(fd, 65534, 65534), 0);
  close(fd);
  NamedLock refused;
  // Opening an object owned by another user fails with -1 and a last-error message saying so.
  EXPECT_EQ(lk_initMutex(&refused, name_.c_str(), 1), -1);
  EXPECT_NE(std::string(plat::lastErrorText()).find("belongs to another user"), std::string::npos)
      << plat::lastErrorText();
}

TEST_F(NamedLockTest, ALockWhoseCreatorDiedHalfWayIsSetUpAfresh) {
  // The creator died before sizing the object, or before marking it ready.
  for (size_t size : {size_t{0}, sizeof(NamedLockShared)}) {
    lk_unlinkName(name_.c_str());
    // O_EXCL makes the object the way a creator would before dying: at size 0, or at full size but
    // never marked ready.
    int fd = shm_open(lk_objectName(name_.c_str()).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    close(fd);
    NamedLock lock;
    ASSERT_EQ(lk_initMutex(&lock, name_.c_str(), 1), 0) << size;
    EXPECT_TRUE(lk_lock(&lock)) << size;
    lk_unlock(&lock);
    lk_close(&lock);
    // And others use it like any lock.
    EXPECT_EQ(waitStatus(spawnHelper("report", name_)), 11) << size;
  }
}

TEST_F(NamedLockTest, ATimedWaitGivesUpOnALiveHolder) {
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  pid_t holder = spawnHelper("hold-until-gate", name_, gate[0], gate[1]);
  close(gate[0]);
  NamedLock lock;
  ASSERT_EQ(lk_initMutex(&lock, name_.c_str(), 1), 0);
  // Until the holder has it.
  for (int i = 0; i < 500 && lk_ownerProcess(&lock) != holder; ++i) usleep(10000);
  ASSERT_EQ(lk_ownerProcess(&lock), holder);
  // lk_lockFor returns false while a live process holds the lock.
  EXPECT_FALSE(lk_lockFor(&lock, 200));
  close(gate[1]);
  EXPECT_EQ(waitStatus(holder), 0);
  EXPECT_TRUE(lk_lockFor(&lock, 200));  // its owner has ended
  lk_unlock(&lock);
  lk_close(&lock);
}

TEST(NamedLockNames, UnsafeCharactersNeverMakeTwoNamesShareAnObject) {
  // The object name is "/corvane-", the effective user id, "-", then the lock name.
  EXPECT_EQ(lk_objectName("rPipe"), "/corvane-" + std::to_string(geteuid()) + "-rPipe");
  // Unsafe characters are encoded so that distinct lock names always give distinct objects.
  EXPECT_NE(lk_objectName("a/b"), lk_objectName("a_b"));
  EXPECT_NE(lk_objectName("a b"), lk_objectName("a%20b"));
  EXPECT_EQ(lk_objectName("a/b").find('/', 1), std::string::npos);

  std::string longA(400, 'x'), longB(400, 'x');
  longB.back() = 'y';
  // Long names are shortened to at most 200 characters, yet names that differ only in their last
  // character still differ.
  EXPECT_LE(lk_objectName(longA.c_str()).size(), 200u);
  EXPECT_NE(lk_objectName(longA.c_str()), lk_objectName(longB.c_str()));

  std::string name = "test-" + std::to_string(getpid()) + "-long-" + longA;
  NamedLock lock;
  // A name of over 400 characters still gives a working lock.
  ASSERT_EQ(lk_initMutex(&lock, name.c_str(), 0), 0);
  lk_unlock(&lock);
  lk_close(&lock);
  lk_unlinkName(name.c_str());
}

TEST(NamedLockNames, MissingLockRecordFailsWithTheLastError) {
  plat::clearLastError();
  // A null lock record fails with -1 and sets the last-error text.
  EXPECT_EQ(lk_initMutex(nullptr, "x", 0), -1);
  EXPECT_STREQ(plat::lastErrorText(), "lk_initMutex::create event failed");
  NamedLock closed;
  // A record that was never initialised cannot be locked.
  EXPECT_FALSE(lk_lock(&closed));
}

}  // namespace
