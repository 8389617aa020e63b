// A component library: a shared library (.so) that serves automation
// classes through the four entry points of an in-process server,
//   DllRegisterServer, DllUnregisterServer, DllGetClassObject, DllCanUnloadNow,
// all made by one macro from the table of its classes:
//
//   CORVANE_COMPONENT(
//       ClassEntry::of<Packager>({.progId = "sealCOM.Packager",
//                                 .versionedProgId = "sealCOM.Packager.1",
//                                 .clsid = "{CF509497-C116-430B-B9B5-EFFC67F84469}",
//                                 .description = "Packager Class",
//                                 .aggregatable = true}))
//
// Write it once, in one source file of the library, at namespace scope.
// Build the library with corvane_add_component() (CMake), which links the
// runtime and hides every symbol but the entry points. DllRegisterServer
// writes the keys of Registration.h with the library's own path;
// DllCanUnloadNow answers S_OK when no object, factory or lock of the
// library is alive.
#pragma once

#include <span>
#include <string>

#include "platform/automation/ClassFactory.h"
#include "platform/automation/Export.h"
#include "platform/automation/Guid.h"
#include "platform/automation/Hresult.h"
#include "platform/automation/ModuleState.h"

namespace automation {

// The entry points, as the runtime finds them with dlsym.
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();
using DllGetClassObjectFn = HRESULT (*)(const Guid& clsid, const Guid& iid, void** factory);
using DllCanUnloadNowFn = HRESULT (*)();

// What the entry points do (for the macro).
AUTOMATION_API HRESULT componentRegister(ModuleState& module, std::span<const ClassEntry> classes);
AUTOMATION_API HRESULT componentUnregister(std::span<const ClassEntry> classes);
// Gives a new ClassFactory* (one reference) for IID_IClassFactory or
// IID_IUnknown; CLASS_E_CLASSNOTAVAILABLE for a class the table lacks.
AUTOMATION_API HRESULT componentGetClassObject(ModuleState& module,
                                               std::span<const ClassEntry> classes,
                                               const Guid& clsid, const Guid& iid, void** factory);
AUTOMATION_API HRESULT componentCanUnloadNow(const ModuleState& module);

// The absolute path of the library that holds |address|.
AUTOMATION_API std::string modulePathOf(const void* address);

}  // namespace automation

#define CORVANE_COMPONENT(...)                                                                 \
  extern "C" {                                                                                 \
  __attribute__((visibility("hidden"))) ::automation::ModuleState corvane_module_state;        \
  }                                                                                            \
  static const ::automation::ClassEntry corvane_component_classes[] = {__VA_ARGS__};           \
  extern "C" __attribute__((visibility("default"))) ::automation::HRESULT DllRegisterServer() { \
    return ::automation::componentRegister(corvane_module_state, corvane_component_classes);   \
  }                                                                                            \
  extern "C" __attribute__((visibility("default"))) ::automation::HRESULT                      \
  DllUnregisterServer() {                                                                      \
    return ::automation::componentUnregister(corvane_component_classes);                       \
  }                                                                                            \
  extern "C" __attribute__((visibility("default"))) ::automation::HRESULT DllGetClassObject(   \
      const ::automation::Guid& clsid, const ::automation::Guid& iid, void** factory) {        \
    return ::automation::componentGetClassObject(corvane_module_state,                         \
                                                 corvane_component_classes, clsid, iid,        \
                                                 factory);                                     \
  }                                                                                            \
  extern "C" __attribute__((visibility("default"))) ::automation::HRESULT DllCanUnloadNow() {  \
    return ::automation::componentCanUnloadNow(corvane_module_state);                          \
  }
