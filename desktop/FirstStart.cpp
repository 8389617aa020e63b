// First-start registration (see FirstStart.h).
#include "desktop/FirstStart.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/DebugOutput.h"
#include "platform/automation/AutomationError.h"
#include "platform/automation/Component.h"
#include "platform/registry/RegKey.h"
#include "tools/regsvr/InstallValues.h"

namespace desktop {
namespace {

// Every message of the first start carries the program's prefix on the debug output.
void log(const std::string& line) { plat::debugOutput("CorvanePackager: " + line); }

// realpath resolves links and relative parts into the PATH_MAX buffer. A path that does not exist
// gives "", which callers test for.
std::string resolved(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// The shared libraries of |dir|, resolved, in name order.
std::vector<std::string> librariesIn(const std::string& dir) {
  // Collects names ending in ".so" (longer than the suffix alone) and sorts them so libraries are
  // tried in a fixed order. Each is then resolved, so build-tree links become the build's
  // libraries, and only regular files are kept, which drops broken links.
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code form makes a missing lib folder give an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) {
      names.push_back(entry.path().string());
    }
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> libraries;
  for (const std::string& name : names) {
    std::string path = resolved(name);
    struct stat st {};
    if (!path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      libraries.push_back(path);
    }
  }
  return libraries;
}

// Calls the library's DllRegisterServer. "" on success, else the reason;
// |notComponent| when the library has no such entry point.
std::string registerLibrary(const std::string& path, bool* notComponent) {
  *notComponent = false;
  // RTLD_NOW makes unresolved symbols fail here, with dlerror's reason, instead of at a later
  // call. RTLD_LOCAL keeps the library's symbols from the others loaded after it.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return std::string("cannot be loaded: ") + (why ? why : "unknown reason");
  }
  auto entry =
      reinterpret_cast<automation::DllRegisterServerFn>(dlsym(handle, "DllRegisterServer"));
  std::string failure;
  // A library without DllRegisterServer is only marked; failure stays "", so the caller skips it.
  if (!entry) {
    *notComponent = true;
  } else if (automation::HRESULT hr = entry(); automation::failed(hr)) {
    // 64 bytes hold the fixed text plus eight hex digits.
    char text[64];
    std::snprintf(text, sizeof text, "DllRegisterServer failed with error 0x%08X",
                  static_cast<unsigned>(hr));
    failure = text;
  }
  // Reached on every path after a successful dlopen, including a failed registration.
  dlclose(handle);
  return failure;
}

bool installValuesMatch(const std::string& appFolder, const std::string& versionText) {
  plat::RegKey install, version;
  std::string dir, recorded;
  // && stops at the first failed open, failed query or mismatch, and any of them answers false,
  // which makes the caller rewrite both values. The folder is compared in engineDirectoryForm, the
  // form in which it is written.
  return install.open(plat::HKEY_LOCAL_MACHINE, regsvr::kInstallDirKey) == plat::ERROR_SUCCESS &&
         install.queryString("InstallDir", &dir) == plat::ERROR_SUCCESS &&
         dir == regsvr::engineDirectoryForm(appFolder) &&
         version.open(plat::HKEY_LOCAL_MACHINE, regsvr::kVersionKey) == plat::ERROR_SUCCESS &&
         version.queryString("Version", &recorded) == plat::ERROR_SUCCESS &&
         recorded == versionText;
}

}  // namespace

// Reads the default value of each CLSID\<class>\InprocServer32 key. It strips one pair of
// surrounding quotes, skips absent or empty values and keeps duplicates.
std::vector<std::string> RegisteredServerPaths() {
  std::vector<std::string> paths;
  plat::RegKey clsid;
  std::vector<std::string> classes;
  if (clsid.open(plat::HKEY_CLASSES_ROOT, "CLSID") != plat::ERROR_SUCCESS ||
      clsid.subKeyNames(&classes) != plat::ERROR_SUCCESS) {
    // A store without CLSID gives an empty list, so every shipped library is tried.
    return paths;
  }
  for (const std::string& name : classes) {
    plat::RegKey server;
    std::string path;
    if (server.open(clsid.handle(), name + "\\InprocServer32") == plat::ERROR_SUCCESS &&
        server.queryString("", &path) == plat::ERROR_SUCCESS && !path.empty()) {
      // The size check keeps a lone quote character from being stripped.
      if (path.size() >= 2 && path.front() == '"' && path.back() == '"') {
        path = path.substr(1, path.size() - 2);
      }
      paths.push_back(path);
    }
  }
  return paths;
}

FirstStartResult RegisterShippedComponents(const std::string& appFolder,
                                           const std::string& versionText) {
  FirstStartResult result;
  std::string folder = resolved(appFolder);
  // A folder that does not resolve is used as given.
  if (folder.empty()) folder = appFolder;
  const std::string libDir = folder + "/lib";
  std::vector<std::string> servers = RegisteredServerPaths();
  // Matching is exact string comparison, so a library recorded under another spelling of its path
  // is registered again.
  std::set<std::string> known(servers.begin(), servers.end());
  for (const std::string& library : librariesIn(libDir)) {
    if (known.count(library)) continue;
    bool notComponent = false;
    std::string failure = registerLibrary(library, &notComponent);
    // Support libraries land in neither list.
    if (notComponent) continue;  // a library the components use
    if (failure.empty()) {
      log("registered the component " + library);
      result.registered.push_back(library);
    } else {
      log("ERROR: could not register the component " + library + ": " + failure);
      result.failed.push_back(library + ": " + failure);
    }
  }
  // Values are written only on a mismatch, so a start with everything in place writes nothing.
  if (!installValuesMatch(folder, versionText)) {
    plat::LONG rc = regsvr::writeInstallValues(folder, versionText);
    if (rc == plat::ERROR_SUCCESS) {
      log("recorded the install folder " + regsvr::engineDirectoryForm(folder) + " and version " +
          versionText);
      result.installValuesWritten = true;
    } else {
      log("ERROR: could not record the install values (error " + std::to_string(rc) + ")");
      result.failed.push_back("install values: error " + std::to_string(rc));
    }
  }
  return result;
}

}  // namespace desktop
