/*
 * Implements the four entry points that CORVANE_COMPONENT generates, working from the library's
 * class table and module state. Registration uses the library's own resolved path.
 * DllGetClassObject matches a CLSID in the table and hands out a new factory. No exception leaves
 * an entry point; each one becomes a result code.
 */
#include "platform/automation/Component.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <exception>

#include "platform/DebugOutput.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Registration.h"

namespace automation {

std::string modulePathOf(const void* address) {
  Dl_info info{};
  // dladdr gives the file that holds the address; with no match or no file name the result is
  // empty, which componentRegister turns into E_UNEXPECTED.
  if (!dladdr(address, &info) || !info.dli_fname) return std::string();
  char resolved[PATH_MAX];
  // realpath makes the path absolute; if it fails, the name dladdr reported is kept as it is.
  if (realpath(info.dli_fname, resolved)) return resolved;
  return info.dli_fname;
}

HRESULT componentRegister(ModuleState& module, std::span<const ClassEntry> classes) {
  try {
    // The module state is defined inside the component library, so its address identifies that
    // library's file.
    std::string path = modulePathOf(&module);
    if (path.empty()) return E_UNEXPECTED;
    return registerClasses(classes, path);
  } catch (const std::exception& e) {
    plat::debugOutputF("DllRegisterServer: %s", e.what());
    return SELFREG_E_CLASS;
  }
}

HRESULT componentUnregister(std::span<const ClassEntry> classes) {
  try {
    return unregisterClasses(classes);
  } catch (const std::exception& e) {
    plat::debugOutputF("DllUnregisterServer: %s", e.what());
    return SELFREG_E_CLASS;
  }
}

HRESULT componentGetClassObject(ModuleState& module, std::span<const ClassEntry> classes,
                                const Guid& clsid, const Guid& iid, void** factory) {
  if (!factory) return E_POINTER;
  *factory = nullptr;
  // Only these two interfaces are served; *factory is already null, so callers see null on every
  // failure.
  if (iid != IID_IClassFactory && iid != IID_IUnknown) return E_NOINTERFACE;
  for (const ClassEntry& entry : classes) {
    if (entry.d.clsid == clsid) {
      try {
        Ref<ClassFactory> made = make<ClassFactory>(entry, &module);
        *factory = made.detach();
        return S_OK;
      } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
      }
    }
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT componentCanUnloadNow(const ModuleState& module) { return module.idle() ? S_OK : S_FALSE; }

}  // namespace automation
