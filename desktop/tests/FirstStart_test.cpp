// First start of a copy of the program: the components in its lib/ folder
// are registered in a registry store that does not name them, the install
// values recorded; a later start changes nothing.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "desktop/FirstStart.h"
#include "desktop/tests/support/DesktopTestSupport.h"
#include "platform/automation/Automation.h"
#include "platform/registry/RegKey.h"
#include "platform/registry/tests/support/TempRegistry.h"
#include "tools/regsvr/InstallValues.h"

namespace {

std::string resolved(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? buffer : path;
}

std::string installDir() {
  plat::RegKey key;
  std::string dir;
  key.open(plat::HKEY_LOCAL_MACHINE, regsvr::kInstallDirKey);
  key.queryString("InstallDir", &dir);
  return dir;
}

class FirstStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(app.path() + "/lib");
    // A component (linked as in the build's application folder), a library
    // that is none and a file that is no library.
    std::filesystem::create_symlink(CORVANE_HXLREGHELP_COMPONENT,
                                    app.path() + "/lib/libHxlRegHelp.so");
    std::filesystem::create_symlink(CORVANE_BINARY_DIR "/platform/automation/libcorvane_noentry.so",
                                    app.path() + "/lib/libcorvane_noentry.so");
    testsupport::writeIn(app, "lib/README.so.txt", "not a library");
  }
  void TearDown() override { automation::FreeUnusedLibraries(); }

  testsupport::TempRegistry registry;
  testsupport::ScratchDir app;
};

TEST_F(FirstStartTest, RegistersTheShippedComponentsOnceAndRecordsTheInstallValues) {
  const std::string component = resolved(CORVANE_HXLREGHELP_COMPONENT);
  EXPECT_THROW(automation::CreateObject("HxlRegHelp.HxlRegHelper"), automation::AutomationError);

  desktop::FirstStartResult first = desktop::RegisterShippedComponents(app.path(), "32.44.0001");
  EXPECT_EQ(first.registered, std::vector<std::string>{component});
  EXPECT_TRUE(first.failed.empty());
  EXPECT_TRUE(first.installValuesWritten);
  EXPECT_NO_THROW(automation::CreateObject("HxlRegHelp.HxlRegHelper"));
  auto servers = desktop::RegisteredServerPaths();
  EXPECT_NE(std::find(servers.begin(), servers.end(), component), servers.end());
  EXPECT_EQ(installDir(), regsvr::engineDirectoryForm(resolved(app.path())));

  desktop::FirstStartResult again = desktop::RegisterShippedComponents(app.path(), "32.44.0001");
  EXPECT_TRUE(again.registered.empty());
  EXPECT_FALSE(again.installValuesWritten);

  // Another version, or another copy's folder, is recorded anew.
  EXPECT_TRUE(desktop::RegisterShippedComponents(app.path(), "32.45.0001").installValuesWritten);
}

TEST_F(FirstStartTest, AComponentRegisteredFromAnotherCopyIsRegisteredFromThisOne) {
  // The store names another file as the server of the helper's classes.
  plat::RegKey server;
  ASSERT_EQ(server.create(plat::HKEY_CLASSES_ROOT,
                          "CLSID\\{25696288-6760-4304-89AB-9B7ABC1DB0FE}\\InprocServer32"),
            plat::ERROR_SUCCESS);
  ASSERT_EQ(server.setString("", "/opt/old-corvane/lib/libHxlRegHelp.so"), plat::ERROR_SUCCESS);

  desktop::FirstStartResult result = desktop::RegisterShippedComponents(app.path(), "32.44.0001");
  ASSERT_EQ(result.registered.size(), 1u);
  std::string path;
  plat::RegKey now;  // registration writes the class key anew
  ASSERT_EQ(now.open(plat::HKEY_CLASSES_ROOT,
                     "CLSID\\{25696288-6760-4304-89AB-9B7ABC1DB0FE}\\InprocServer32"),
            plat::ERROR_SUCCESS);
  ASSERT_EQ(now.queryString("", &path), plat::ERROR_SUCCESS);
  EXPECT_EQ(path, resolved(CORVANE_HXLREGHELP_COMPONENT));
}

TEST_F(FirstStartTest, AFolderWithoutLibrariesRecordsOnlyTheValues) {
  testsupport::ScratchDir empty;
  desktop::FirstStartResult result = desktop::RegisterShippedComponents(empty.path(), "32.44.0001");
  EXPECT_TRUE(result.registered.empty());
  EXPECT_TRUE(result.failed.empty());
  EXPECT_TRUE(result.installValuesWritten);
}

}  // namespace
