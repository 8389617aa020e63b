// A test fixture: a registry store of its own with the HxlRegHelp library
// registered in it, and scripted UI services that record the message boxes.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/automation/Automation.h"
#include "platform/automation/tests/support/ComponentLibrary.h"
#include "platform/registry/tests/support/TempRegistry.h"
#include "platform/ui/ScriptedUiServices.h"

namespace testsupport {

inline const char* const kRegHelpLibrary = CORVANE_HXLREGHELP_COMPONENT;

class RegisteredRegHelp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(callEntryPoint(kRegHelpLibrary, "DllRegisterServer"), automation::S_OK);
  }
  void TearDown() override { automation::FreeUnusedLibraries(); }

  TempRegistry registry;
  std::shared_ptr<plat::ui::ScriptedUiServices> ui =
      std::make_shared<plat::ui::ScriptedUiServices>();
  plat::ui::ScopedUiServices installed{ui};
};

}  // namespace testsupport
