// Failure paths of a whole build that a working machine never takes: the
// private pool failing the n-th allocation and the package output failing
// its n-th write, for every n in turn until the build gets through.  Each
// failed build reports the failure, leaves no file in the package's folder
// and does not crash; the sanitizer build also finds what such a path leaks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "EngineTestEnvironment.h"
#include "engine/package/CSealEngine.h"
#include "engine/package/PackageOutput.h"
#include "engine/package/PackagerException.h"
#include "engine/package/PrivatePool.h"
#include "engine/package/SupportedTypeQuery.h"

namespace fs = std::filesystem;

namespace {

class BuildFailuresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testDriveRoot() + "/failures";
    fs::remove_all(dir_);
    fs::create_directories(dir_ + "/in");
    std::ofstream(dir_ + "/in/a.txt", std::ios::binary) << std::string(5000, 'a');
    std::ofstream(dir_ + "/in/b.txt", std::ios::binary) << "b";
    previous_ = setSupportedTypeQuery([] { return std::vector<SString>{SString("txt")}; });
  }
  void TearDown() override {
    pool_failAllocation(0);
    PackageOutput::failWrite(0);
    setSupportedTypeQuery(previous_);
    fs::remove_all(dir_);
  }

  // Builds a job that reaches most of the cooker's steps; "" on success,
  // else the engine's message.
  std::string build() {
    CSealEngine engine;
    engine.setInputFile("a.txt;b.txt");
    engine.setInputFileBaseDir((dir_ + "/in").c_str());
    engine.setPackageFile((dir_ + "/out.qlx").c_str());
    engine.setPassword("Abcdef1!");
    engine.setRecipientId("6f9619ff-8b86-d011-b42d-00cf4fc964ff");
    engine.setLinkIconTo("https://example.org/icon");
    try {
      engine.createHexaloomFile(false);
      return "";
    } catch (const PackagerException& e) {
      return e.getMessage();
    }
  }

  // The names in the package's folder besides the input folder.
  std::set<std::string> leftOver() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
    names.erase("in");
    return names;
  }

  // Runs the build with |arm|(n) for n = 1, 2, ... until it succeeds; every
  // failed run must say |expected| and leave nothing behind.
  void failEachInTurn(void (*arm)(size_t), const std::vector<std::string>& expected) {
    size_t n = 1;
    for (;; ++n) {
      ASSERT_LT(n, 1000u) << "the build never got through";
      arm(n);
      const std::string message = build();
      arm(0);
      if (message.empty()) break;
      bool known = false;
      for (const std::string& text : expected) known = known || message.find(text) != std::string::npos;
      EXPECT_TRUE(known) << "failure " << n << ": " << message;
      EXPECT_EQ(leftOver(), std::set<std::string>()) << "failure " << n;
    }
    EXPECT_GT(n, 2u) << "the seam failed nothing";
    EXPECT_EQ(leftOver(), std::set<std::string>{"out.qlx"});
  }

  std::string dir_;
  SupportedTypeQuery previous_;
};

TEST_F(BuildFailuresTest, EveryAllocationFailingInTurn) {
  // "heap error" where the design names the failure so; the recipe and the
  // package output report it with their own texts.
  failEachInTurn([](size_t n) { pool_failAllocation(n); },
                 {"heap error", "register recipe fail", "out of memory"});
}

TEST_F(BuildFailuresTest, EveryWriteFailingInTurn) {
  failEachInTurn([](size_t n) { PackageOutput::failWrite(n); },
                 {"cannot write the package " + dir_ + "/out.qlx: Input/output error"});
}

}  // namespace
