// Two processes writing to one store at the same time: both succeed and no
// write is lost.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/registry/RegKey.h"
#include "platform/registry/tests/support/TempRegistry.h"

using namespace plat;

namespace {

constexpr int kWrites = 150;

// Runs in a child: every write is its own transaction; the shared counter key
// is written by both processes. Answers the number of failed calls.
int writeMany(int writer) {
  int failures = 0;
  for (int i = 0; i < kWrites; ++i) {
    RegKey key;
    std::string path = "Software\\Concurrent\\Writer" + std::to_string(writer) + "\\Item" +
                       std::to_string(i % 10);
    if (key.create(HKEY_CURRENT_USER, path) != ERROR_SUCCESS) ++failures;
    if (key.setDword("Value" + std::to_string(i), static_cast<DWORD>(i)) != ERROR_SUCCESS) ++failures;
    RegKey shared;
    if (shared.create(HKEY_CURRENT_USER, "Software\\Concurrent\\Shared") != ERROR_SUCCESS) ++failures;
    std::string name = "w" + std::to_string(writer) + "-" + std::to_string(i);
    if (shared.setString(name, name) != ERROR_SUCCESS) ++failures;
  }
  return failures;
}

TEST(RegistryConcurrencyTest, TwoProcessesWritingAtOnceLoseNothing) {
  testsupport::TempRegistry temp;
  {
    RegKey key;  // the parent uses the store too, and closes it before forking
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Concurrent"), ERROR_SUCCESS);
  }
  closeRegistryStore();

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  std::vector<pid_t> children;
  for (int writer = 0; writer < 2; ++writer) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      char go;
      close(ready[1]);
      if (read(ready[0], &go, 1) != 1) _exit(100);  // start together
      _exit(writeMany(writer) == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  close(ready[0]);
  ASSERT_EQ(write(ready[1], "gg", 2), 2);
  close(ready[1]);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a writer saw a failing call";
  }

  RegKey shared;
  ASSERT_EQ(shared.open(HKEY_CURRENT_USER, "Software\\Concurrent\\Shared"), ERROR_SUCCESS);
  std::vector<std::string> names;
  ASSERT_EQ(shared.valueNames(&names), ERROR_SUCCESS);
  EXPECT_EQ(names.size(), 2u * kWrites);
  for (int writer = 0; writer < 2; ++writer) {
    for (int i = 0; i < kWrites; ++i) {
      RegKey key;
      std::string path = "Software\\Concurrent\\Writer" + std::to_string(writer) + "\\Item" +
                         std::to_string(i % 10);
      ASSERT_EQ(key.open(HKEY_CURRENT_USER, path), ERROR_SUCCESS) << path;
      DWORD value = 0;
      EXPECT_EQ(key.queryDword("Value" + std::to_string(i), &value), ERROR_SUCCESS);
      EXPECT_EQ(value, static_cast<DWORD>(i));
    }
  }
}

}  // namespace
