// The engine log: per user, private, at the engine's level, and never in the
// way of a build.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/package/CSealEngine.h"
#include "engine/package/EngineState.h"
#include "engine/package/SupportedTypeQuery.h"
#include "platform/DebugOutput.h"
#include "EngineTestEnvironment.h"

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  // Keeps each name's earlier value, or the fact that it had none, before overwriting it. The
  // destructor undoes the settings newest first, so a name set twice ends with the value it had
  // before the first set.
  void set(const char* name, const std::string& value) {
    const char* old = getenv(name);
    saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had) {
        setenv(it->name, it->value.c_str(), 1);
      } else {
        unsetenv(it->name);
      }
    }
  }

 private:
  struct Saved {
    // Points at the caller's text rather than a copy, so names must outlive the object; the tests
    // pass literals.
    const char* name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

class EngineLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder per test name keeps the packages and inputs of different tests apart.
    dir_ = testDriveRoot() + "/enginelog-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ + "/in.txt") << "content";
    previousQuery_ = setSupportedTypeQuery([] { return std::vector<SString>{SString("txt")}; });
    // The engine's debug output is captured here so tests can count its lines. TearDown puts the
    // earlier hook and type query back.
    previousHook_ = plat::setDebugHook([this](const std::string& line) { debugLines_.push_back(line); });
  }
  void TearDown() override {
    plat::setDebugHook(previousHook_);
    setSupportedTypeQuery(previousQuery_);
  }

  // Builds one package from in.txt; answers whether it was written.
  bool build(CSealEngine& engine, const std::string& name) {
    engine.setInputFile((dir_ + "/in.txt").c_str());
    engine.setPackageFile((dir_ + "/" + name).c_str());
    // A thrown PackagerException is not caught here, so a refused build fails the calling test.
    engine.createHexaloomFile(false);
    return std::filesystem::exists(dir_ + "/" + name);
  }

  int debugLinesWith(const std::string& text) const {
    int n = 0;
    // The comparison's true adds 1, so each line counts once however often the text repeats in it.
    for (const std::string& line : debugLines_) n += line.find(text) != std::string::npos;
    return n;
  }

  std::string dir_;
  std::vector<std::string> debugLines_;
  SupportedTypeQuery previousQuery_;
  plat::DebugHook previousHook_;
};

TEST_F(EngineLogTest, IsPrivateToItsUserAndHoldsTheBuildsStartAndEnd) {
  // With no engine alive, the one made below opens the log itself.
  ASSERT_EQ(engineInstanceCount(), 0);
  {
    CSealEngine engine;
    // The engine logs to the native path the test environment expects.
    EXPECT_EQ(engineLogFile(), engineLogPath());
    ASSERT_TRUE(build(engine, "out.qlx"));
  }
  std::string log = readNativeFile(engineLogPath());
  // The log persists across tests, so the search starts from this build's last start line.
  const size_t start = log.rfind("Starting the BuildPackage process");
  ASSERT_NE(start, std::string::npos) << log;
  EXPECT_NE(log.find("WARNING  Finished creating package", start), std::string::npos) << log;

  struct stat st;
  ASSERT_EQ(stat(engineLogPath().c_str(), &st), 0);
  // Only the owner may read or write the log, and only the owner may enter its folder.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((testDriveRoot() + "/state/corvane").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(EngineLogTest, ALogThatCannotBeOpenedNeverStopsABuild) {
  ASSERT_EQ(engineInstanceCount(), 0);
  const std::string notAFolder = dir_ + "/plain-file";
  std::ofstream(notAFolder) << "x";
  const std::string victim = dir_ + "/victim.txt";
  std::ofstream(victim) << "keep me";
  const std::string linked = dir_ + "/linked-state";
  std::filesystem::create_directories(linked + "/corvane");
  // The log's own name is a link to a file outside the state folder, and that file must stay
  // untouched.
  std::filesystem::create_symlink(victim, linked + "/corvane/sealEngine.log");

  struct Case {
    const char* what;
    std::string stateDir;
  } cases[] = {{"a state folder that cannot be made", notAFolder + "/state"},
               {"a link at the log's place", linked}};
  int n = 0;
  for (const Case& c : cases) {
    debugLines_.clear();
    {
      // Held by pointer so the environment can be restored while the engines still live.
      auto env = std::make_unique<ScopedEnv>();
      env->set("XDG_STATE_HOME", c.stateDir);
      // Nowhere else to put a log either.
      env->set("TMPDIR", notAFolder);
      env->set("CORVANE_DRIVE_C", notAFolder);
      CSealEngine first;
      CSealEngine second;
      // The environment is restored before building, so the unusable folders were in place only
      // while the two engines were made. The build and the log line then run with the log already
      // given up.
      env.reset();
      const std::string name = "out" + std::to_string(n++) + ".qlx";
      EXPECT_TRUE(build(first, name)) << c.what;
      first.logMessage("a line that cannot be written");
    }
    // Two engines, a build and a line that cannot be written give exactly one notice per case.
    EXPECT_EQ(debugLinesWith("working without the engine log"), 1) << c.what;
  }
  EXPECT_EQ(readNativeFile(victim), "keep me");
}

}  // namespace
