// Tests of HxlRegHelp.ZozeRegHelp: version and build number from the stored
// version text (short texts included), whether the packager is installed,
// and the creation-time check when its helper cannot be created.
#include <gtest/gtest.h>

#include <string>

#include "platform/automation/Automation.h"
#include "platform/registry/RegKey.h"
#include "reghelper/tests/support/RegisteredRegHelp.h"

namespace {

using automation::Ref;
using plat::ui::ScriptedUiServices;

// The key whose Version value ZozeRegHelp reads, created under HKEY_LOCAL_MACHINE of the fixture's
// temporary registry.
const char kVersionKey[] = "SOFTWARE\\Corvane\\Corvane Packager\\Version";

class ZozeRegHelpTest : public testsupport::RegisteredRegHelp {
 protected:
  // Called once per case. Each call overwrites the Version value with that case's text.
  void storeVersion(const std::string& text) {
    plat::RegKey key;
    ASSERT_EQ(key.create(plat::HKEY_LOCAL_MACHINE, kVersionKey), plat::ERROR_SUCCESS);
    ASSERT_EQ(key.setString("Version", text), plat::ERROR_SUCCESS);
  }
};

TEST_F(ZozeRegHelpTest, VersionAndBuildComeFromTheStoredText) {
  struct Case {
    const char* stored;
    const char* version;
    const char* build;
  } cases[] = {
      {"32.44.0001", "3.2.4.4", "0001"},
      {"32.44.012345", "3.2.4.4", "0123"},
      {"32.44.0", "3.2.4.4", "0"},
      {"32.44.", "3.2.4.4", ""},  // shorter than 7: no build
      {"32.4", "3.2.4.", ""},     // shorter than 5: the characters there are
      {"3", "3...", ""},
      {"", "...", ""},
  };
  // One object serves every case because each call reads the registry again. A new stored text
  // therefore takes effect without creating the object anew.
  Ref<automation::Object> zoze = automation::CreateObject("HxlRegHelp.ZozeRegHelp");
  for (const Case& c : cases) {
    storeVersion(c.stored);
    EXPECT_EQ(zoze->call("GetPackagerVersion").toString(), c.version) << c.stored;
    EXPECT_EQ(zoze->call("GetPackagerBuildNumber").toString(), c.build) << c.stored;
    // True even for an empty stored text, whose version is "...".
    EXPECT_TRUE(zoze->call("IsPackagerInstalled").toBool()) << c.stored;
  }
  // No box is shown because the helper was created.
  EXPECT_TRUE(ui->shown().empty());
}

TEST_F(ZozeRegHelpTest, LibraryUnloadsOnceItsObjectsAreGone) {
  {
    Ref<automation::Object> zoze = automation::CreateObject("HxlRegHelp.ZozeRegHelp");
    // No Version value is stored in this test, so the answer is false.
    EXPECT_FALSE(zoze->call("IsPackagerInstalled").toBool());
    // While the object lives, its helper keeps the library loaded. Leaving this scope releases
    // both, so the next FreeUnusedLibraries unloads it.
    EXPECT_EQ(automation::FreeUnusedLibraries(), 0) << "its helper object keeps it";
  }
  EXPECT_EQ(automation::FreeUnusedLibraries(), 1);
  EXPECT_FALSE(testsupport::isLoaded(testsupport::kRegHelpLibrary));
}

TEST_F(ZozeRegHelpTest, WithoutTheVersionValueNothingIsInstalled) {
  Ref<automation::Object> zoze = automation::CreateObject("HxlRegHelp.ZozeRegHelp");
  EXPECT_EQ(zoze->call("GetPackagerVersion").toString(), "");
  EXPECT_EQ(zoze->call("GetPackagerBuildNumber").toString(), "");
  EXPECT_EQ(zoze->call("IsPackagerInstalled"), automation::Variant(false));
  EXPECT_TRUE(zoze->call("VerifyHxlRegHelperComponent").toBool());
  EXPECT_TRUE(ui->shown().empty());
}

TEST_F(ZozeRegHelpTest, HelperThatCannotBeCreatedIsShownAndNothingIsInstalled) {
  storeVersion("32.44.0001");
  plat::RegKey classes;
  ASSERT_EQ(classes.open(plat::HKEY_CLASSES_ROOT, "", plat::KEY_ALL_ACCESS), plat::ERROR_SUCCESS);
  // Removing the helper's ProgID from the classes makes CreateObject fail, so the constructor
  // shows its box.
  ASSERT_EQ(classes.deleteTree("HxlRegHelp.HxlRegHelper"), plat::ERROR_SUCCESS);

  Ref<automation::Object> zoze = automation::CreateObject("HxlRegHelp.ZozeRegHelp");
  std::vector<ScriptedUiServices::Shown> boxes = ui->messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "HxlRegHelp.Packager: ERROR: Could not create HxlRegHelp.HxlRegHelper");
  EXPECT_EQ(boxes[0].buttons, plat::ui::Buttons::OK);
  EXPECT_FALSE(zoze->call("IsPackagerInstalled").toBool());
  EXPECT_EQ(zoze->call("GetPackagerVersion").toString(), "");
  // The retry fails again but shows no new box, because only the constructor shows one.
  EXPECT_FALSE(zoze->call("VerifyHxlRegHelperComponent").toBool());
  EXPECT_EQ(ui->messages().size(), 1u) << "the box belongs to the creation only";

  // Once the helper is registered again, the next need creates it.
  ASSERT_EQ(testsupport::callEntryPoint(testsupport::kRegHelpLibrary, "DllRegisterServer"),
            automation::S_OK);
  // After registering again, this call's verifyHxlRegHelperComponent creates the helper, and the
  // stored version is read.
  EXPECT_TRUE(zoze->call("IsPackagerInstalled").toBool());
  EXPECT_EQ(zoze->call("GetPackagerVersion").toString(), "3.2.4.4");
}

}  // namespace
