// Test helpers for component libraries: calling an entry point of a library
// as the registration tool does, and asking whether the process has a
// library loaded.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/automation/Automation.h"

namespace testsupport {

// Calls one entry point (DllRegisterServer, DllUnregisterServer) of a
// library, which is loaded for the call and closed again, so that only the
// runtime keeps it loaded afterwards.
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

}  // namespace testsupport
