// Writing and removing the install values.
#include "tools/regsvr/InstallValues.h"

#include "platform/registry/RegKey.h"

namespace regsvr {

// Records and removes two values under HKEY_LOCAL_MACHINE: the install folder in the engine's
// backslash form, and the version text. Writing creates the keys as needed and stops at the first
// nonzero result code. Removing opens each key and deletes its value, and counts a missing key or
// value as done.
const char kInstallDirKey[] = "Software\\Dalvento\\Hexaloom Quillmere";
const char kVersionKey[] = "SOFTWARE\\Corvane\\Corvane Packager\\Version";

std::string engineDirectoryForm(const std::string& nativeDir) {
  std::string dir;
  for (char c : nativeDir) {
    const char d = c == '/' ? '\\' : c;
    // Collapses runs of separators, so "/opt//corvane/" gives "\opt\corvane\"; an empty input ends
    // as "\".
    if (d == '\\' && !dir.empty() && dir.back() == '\\') continue;
    dir.push_back(d);
  }
  if (dir.empty() || dir.back() != '\\') dir.push_back('\\');
  return dir;
}

plat::LONG writeInstallValues(const std::string& nativeDir, const std::string& versionText) {
  plat::RegKey install, version;
  if (plat::LONG rc = install.create(plat::HKEY_LOCAL_MACHINE, kInstallDirKey)) return rc;
  if (plat::LONG rc = install.setString("InstallDir", engineDirectoryForm(nativeDir))) return rc;
  if (plat::LONG rc = version.create(plat::HKEY_LOCAL_MACHINE, kVersionKey)) return rc;
  return version.setString("Version", versionText);
}

plat::LONG removeInstallValues() {
  for (const auto& [path, name] : {std::pair{kInstallDirKey, "InstallDir"},
                                   std::pair{kVersionKey, "Version"}}) {
    plat::RegKey key;
    plat::LONG rc = key.open(plat::HKEY_LOCAL_MACHINE, path, plat::KEY_ALL_ACCESS);
    if (rc == plat::ERROR_FILE_NOT_FOUND) continue;
    if (rc == plat::ERROR_SUCCESS) rc = key.deleteValue(name);
    // A real failure on the first key returns at once, so the second value is left in place.
    if (rc != plat::ERROR_SUCCESS && rc != plat::ERROR_FILE_NOT_FOUND) return rc;
  }
  return plat::ERROR_SUCCESS;
}

}  // namespace regsvr
