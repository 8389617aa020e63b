// The registry keys of a component's classes, written and removed as the
// desktop platform lays them out (all under HKEY_CLASSES_ROOT):
//
//   <ProgID>.<n>                  (default) description; CLSID = {clsid}
//   <ProgID>                      (default) description; CLSID = {clsid}; CurVer = <ProgID>.<n>
//   CLSID\{clsid}                 (default) description
//     InprocServer32              (default) library path; value ThreadingModel
//     ProgID, VersionIndependentProgID, TypeLib = {libid}, Version = "1.0"
//     (unless .versionKey is false), Programmable (empty), Control (controls only)
//   Interface\{iid}               (default) interface name; TypeLib = {libid}, value Version
//   TypeLib\{libid}\1.0           (default) help text; FLAGS = "0"; HELPDIR = library folder
//     <lcid in hex>\linux         (default) library path
//
// Registration writes the class key anew; unregistration removes exactly
// these keys (a ProgID only while it still names this class; the "CLSID",
// "Interface" and "TypeLib" keys themselves stay).
#pragma once

#include <span>
#include <string>

#include "platform/automation/ClassFactory.h"
#include "platform/automation/Export.h"
#include "platform/automation/Hresult.h"

namespace automation {

// S_OK, or SELFREG_E_CLASS / SELFREG_E_TYPELIB when the registry refuses a
// write (the reason goes to the debug output).
AUTOMATION_API HRESULT registerClasses(std::span<const ClassEntry> classes,
                                       const std::string& modulePath);
AUTOMATION_API HRESULT unregisterClasses(std::span<const ClassEntry> classes);

AUTOMATION_API const char* threadingModelName(ThreadingModel model);  // "" for Main

}  // namespace automation
