// Test environment of the package tests.
#include "../EngineTestEnvironment.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/testsupport/ScratchDir.h"

namespace {
// Root of the scratch folder for the whole test run, empty until the environment's SetUp.
std::string gRoot;

class DriveEnvironment : public ::testing::Environment {
 public:
  // Runs once before any test: the engine's drive C and its state folder both point into the
  // scratch root, so the log lands at engineLogPath().
  void SetUp() override {
    gRoot = testsupport::makeScratchFolder("package-test");
    ASSERT_FALSE(gRoot.empty());
    mkdir((gRoot + "/temp").c_str(), 0700);
    setenv("CORVANE_DRIVE_C", gRoot.c_str(), 1);
    setenv("XDG_STATE_HOME", (gRoot + "/state").c_str(), 1);
  }
  void TearDown() override { testsupport::removeTree(gRoot); }
};

// Registered during static initialization, so gtest runs it without code in main.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new DriveEnvironment);
}  // namespace

const std::string& testDriveRoot() { return gRoot; }

std::string engineLogPath() { return gRoot + "/state/corvane/sealEngine.log"; }

std::string readNativeFile(const std::string& path) { return testsupport::readFile(path); }
