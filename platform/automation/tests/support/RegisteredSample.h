// A test fixture: a registry store of its own with the sample component
// library registered in it through the library's own DllRegisterServer
// (loaded with dlopen and closed again, so that only the runtime keeps it
// loaded afterwards).
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/automation/Automation.h"
#include "platform/registry/tests/support/TempRegistry.h"

namespace testsupport {

inline const char* const kSampleLibrary = CORVANE_SAMPLE_COMPONENT;
inline const char* const kNoEntryLibrary = CORVANE_NOENTRY_LIBRARY;

// Calls one entry point (DllRegisterServer, DllUnregisterServer) of a library.
inline automation::HRESULT callEntryPoint(const std::string& library, const char* name) {
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    ADD_FAILURE() << dlerror();
    return automation::E_FAIL;
  }
  auto entry = reinterpret_cast<automation::HRESULT (*)()>(dlsym(handle, name));
  automation::HRESULT hr = entry ? entry() : automation::E_FAIL;
  dlclose(handle);
  return hr;
}

// Whether the process has |library| loaded at this moment.
inline bool isLoaded(const std::string& library) {
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

class RegisteredSample : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(callEntryPoint(kSampleLibrary, "DllRegisterServer"), automation::S_OK);
  }
  void TearDown() override { automation::FreeUnusedLibraries(); }

  TempRegistry registry;
};

}  // namespace testsupport
