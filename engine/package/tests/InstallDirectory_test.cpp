// Tests of the program directory taken from the registry store when the
// engine library is loaded: the recorded "InstallDir", and the current
// directory when there is none, it is empty or too long, or no store exists
// (which the reading must not create).
#include "engine/package/InstallDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/package/EngineState.h"
#include "platform/PlatformPath.h"
#include "platform/registry/RegKey.h"
#include "platform/registry/tests/support/TempRegistry.h"

namespace {

const char kKey[] = "Software\\Dalvento\\Hexaloom Quillmere";

class InstallDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = engineProgramDir(); }
  void TearDown() override { setEngineProgramDir(saved_); }

  // The program directory as the library-load step makes it.
  std::string loaded() {
    setEngineProgramDir(SString());
    engineLibraryLoad();
    return engineProgramDir().GetData();
  }
  std::string currentDirectory() {
    SString dir = plat::currentDir().c_str();
    dir.ToDosPath();
    if (!dir.EndsWith("\\")) dir.Append("\\");
    return dir.GetData();
  }
  void record(const std::string& value, plat::DWORD type = plat::REG_SZ) {
    plat::RegKey key;
    ASSERT_EQ(key.create(plat::HKEY_LOCAL_MACHINE, kKey), plat::ERROR_SUCCESS);
    ASSERT_EQ(key.setString("InstallDir", value, type), plat::ERROR_SUCCESS);
  }

  testsupport::TempRegistry registry;
  SString saved_;
};

TEST_F(InstallDirectoryTest, RecordedDirectoryBecomesTheProgramDirectory) {
  record("c:\\opt\\corvane");
  EXPECT_EQ(loaded(), "c:\\opt\\corvane\\");
  record("\\opt\\corvane\\");
  EXPECT_EQ(loaded(), "\\opt\\corvane\\");
  record(std::string(259, 'd'));  // 260 bytes with the terminator
  EXPECT_EQ(loaded(), std::string(259, 'd') + "\\");
}

TEST_F(InstallDirectoryTest, WithoutAUsableValueTheCurrentDirectoryServes) {
  EXPECT_EQ(loaded(), currentDirectory()) << "no key";
  record("");
  EXPECT_EQ(loaded(), currentDirectory()) << "empty value";
  record(std::string(260, 'd'));
  EXPECT_EQ(loaded(), currentDirectory()) << "longer than 260 bytes";
  plat::RegKey key;
  ASSERT_EQ(key.create(plat::HKEY_LOCAL_MACHINE, kKey), plat::ERROR_SUCCESS);
  ASSERT_EQ(key.setDword("InstallDir", 7), plat::ERROR_SUCCESS);
  EXPECT_EQ(loaded(), currentDirectory()) << "not a text";
}

TEST_F(InstallDirectoryTest, AnAlreadySetDirectoryIsKept) {
  record("c:\\opt\\corvane\\");
  setEngineProgramDir("c:\\mine\\");
  engineLibraryLoad();
  EXPECT_STREQ(engineProgramDir().GetData(), "c:\\mine\\");
}

TEST_F(InstallDirectoryTest, ReadingDoesNotCreateAStore) {
  plat::closeRegistryStore();
  std::filesystem::remove(registry.file());
  SString dir;
  EXPECT_FALSE(readInstallDir(kKey, &dir));
  EXPECT_FALSE(std::filesystem::exists(registry.file()));
}

}  // namespace
