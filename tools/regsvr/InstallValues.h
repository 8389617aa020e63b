// The values an installation records in the registry store (under
// HKEY_LOCAL_MACHINE):
//   Software\Dalvento\Hexaloom Quillmere   InstallDir  the install folder in
//       the engine's form ("\" separators, ending in "\"); the engine library
//       takes it as its program directory when it is loaded
//   SOFTWARE\Corvane\Corvane Packager\Version   Version  "32.44.0001":
//       version 3.2.4.4 and build 0001, as HxlRegHelp.ZozeRegHelp reads it
#pragma once

#include <string>

#include "platform/registry/RegistryTypes.h"

namespace regsvr {

extern const char kInstallDirKey[];
extern const char kVersionKey[];

// The install folder in the engine's form: "/opt/corvane" gives
// "\opt\corvane\".
std::string engineDirectoryForm(const std::string& nativeDir);

// Writes both values (keys made as needed); the first failing result code.
plat::LONG writeInstallValues(const std::string& nativeDir, const std::string& versionText);
// Removes both values (the keys stay); missing values are no failure.
plat::LONG removeInstallValues();

}  // namespace regsvr
