// Creating objects by ProgID or CLSID, as a script's CreateObject does:
//   ProgID -> (CurVer) -> CLSID -> CLSID\{...}\InprocServer32 -> dlopen ->
//   DllGetClassObject -> ClassFactory -> object.
// Registrations are read from the registry store at every call; a library
// stays loaded until FreeUnusedLibraries() finds that it can unload.
//
// Every failure is error 429 ("ActiveX component can't create object") with
// the platform's result code: CO_E_CLASSSTRING (unknown ProgID),
// REGDB_E_CLASSNOTREG (no class key or server path), the module-not-found
// code 0x8007007E (library missing or not loadable), the procedure-not-found
// code 0x8007007F (no DllGetClassObject), CLASS_E_CLASSNOTAVAILABLE (the
// library does not serve that CLSID); detail() says which and why. An error
// that the class's constructor raises passes through as it is.
#pragma once

#include <string_view>

#include "platform/automation/ClassFactory.h"
#include "platform/automation/Export.h"
#include "platform/automation/Guid.h"
#include "platform/automation/Object.h"

namespace automation {

AUTOMATION_API Guid CLSIDFromProgID(std::string_view progId);
AUTOMATION_API Ref<ClassFactory> GetClassObject(const Guid& clsid);
AUTOMATION_API Ref<Object> CreateObject(std::string_view progId);
// The same by CLSID (the platform's CoCreateInstance).
AUTOMATION_API Ref<Object> CreateInstance(const Guid& clsid);

// Unloads (dlclose) every loaded component library whose DllCanUnloadNow
// answers S_OK; answers how many went.
AUTOMATION_API int FreeUnusedLibraries();

}  // namespace automation
