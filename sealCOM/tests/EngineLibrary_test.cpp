// The server beside the engine library in one process: libsealEngine.so is
// linked in, a CSealEngine is alive with its log open, and builds of both
// alternate.  Each writes its own version, and the server's builds leave
// nothing in the engine's log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/foundation/NamedLock.h"
#include "engine/package/CSealEngine.h"
#include "sealCOM/tests/support/SealComTest.h"

using namespace automation;

namespace {

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The engine library asks the local packaging service for the supported
// types: one runs for this test on channels of its own.
class EngineLibraryTest : public testsupport::SealComTest {
 protected:
  void SetUp() override {
    SealComTest::SetUp();
    prefix_ = "sealcom" + std::to_string(getpid()) + "x";
    setenv("CORVANE_SHM_PREFIX", prefix_.c_str(), 1);
    service_ = fork();
    ASSERT_GE(service_, 0);
    if (service_ == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      execl(CORVANE_SERVICE, CORVANE_SERVICE, "--foreground", "--config", CORVANE_SERVICE_CONFIG,
            static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 250 && !std::filesystem::exists("/dev/shm/corvane-" + std::to_string(getuid()) + "-" + prefix_ +
                                                     "rPipe_MMap");
         ++i) {
      usleep(20000);
    }
    usleep(50000);
  }
  void TearDown() override {
    if (service_ > 0) {
      kill(service_, SIGTERM);
      waitpid(service_, nullptr, 0);
    }
    for (const char* lock : {"rPipe_Mutex", "wPipe_Mutex"}) lk_unlinkName((prefix_ + lock).c_str());
    unsetenv("CORVANE_SHM_PREFIX");
    unsetenv("XDG_STATE_HOME");
    SealComTest::TearDown();
  }

  std::string prefix_;
  pid_t service_ = -1;
};

TEST_F(EngineLibraryTest, BuildsOfBothAlternateEachWithItsOwnVersionAndLog) {
  writeFile("c:\\docs\\report.txt", "The quarterly report.\n");
  std::filesystem::create_directories(native("c:\\temp\\"));
  std::filesystem::create_directories(native("c:\\out\\"));

  // The engine log is the user's own, in the state folder.
  setenv("XDG_STATE_HOME", native("c:\\state").c_str(), 1);
  CSealEngine engine;  // opens the log
  engine.setLogLevel(8);  // everything
  auto engineBuild = [&engine](const std::string& package) {
    engine.setInputFile("c:\\docs\\report.txt");
    engine.setPackageFile(package.c_str());
    try {
      engine.createHexaloomFile(false);
    } catch (const PackagerException& e) {
      ADD_FAILURE() << e.getMessage();
    }
  };
  auto serverBuild = [](const std::string& package) {
    Ref<Object> packager = CreateObject("sealCOM.Packager");
    packager->call("AddFileToPackage", "c:\\docs\\report.txt");
    packager->put("OutputFile", package);
    EXPECT_EQ(packager->call("Package"), Variant(true)) << package;
  };

  engineBuild("c:\\out\\engine1.qlx");
  serverBuild("c:\\out\\server1.qlx");
  engineBuild("c:\\out\\engine2.qlx");
  serverBuild("c:\\out\\server2.qlx");

  for (const char* name : {"engine1.qlx", "engine2.qlx"}) {
    PackageReader reader = PackageReader::open(native(std::string("c:\\out\\") + name));
    EXPECT_EQ(reader.formatVersionText(), "3.2.4.4") << name;
  }
  for (const char* name : {"server1.qlx", "server2.qlx"}) {
    PackageReader reader = readPackage(std::string("c:\\out\\") + name);  // checks 2.8.7.3
    EXPECT_EQ(documents(reader), (std::vector<std::pair<std::string, std::string>>{
                                     {"", "The quarterly report.\n"}}));
  }
  const std::string log = testsupport::readNative(native("c:\\state\\corvane\\sealEngine.log"));
  EXPECT_EQ(occurrences(log, "Starting the BuildPackage process"), 2u) << log;
  EXPECT_EQ(occurrences(log, "Finished creating package"), 2u) << log;
}

}  // namespace
