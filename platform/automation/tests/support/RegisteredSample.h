// A test fixture: a registry store of its own with the sample component
// library registered in it through the library's own DllRegisterServer
// (loaded with dlopen and closed again, so that only the runtime keeps it
// loaded afterwards).
#pragma once

#include <gtest/gtest.h>

#include "platform/automation/Automation.h"
#include "platform/automation/tests/support/ComponentLibrary.h"
#include "platform/registry/tests/support/TempRegistry.h"

namespace testsupport {

inline const char* const kSampleLibrary = CORVANE_SAMPLE_COMPONENT;
inline const char* const kNoEntryLibrary = CORVANE_NOENTRY_LIBRARY;

class RegisteredSample : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(callEntryPoint(kSampleLibrary, "DllRegisterServer"), automation::S_OK);
  }
  void TearDown() override { automation::FreeUnusedLibraries(); }

  TempRegistry registry;
};

}  // namespace testsupport
