// corvane-regsvr: registers a component library by calling its
// DllRegisterServer, or unregisters it (-u) by calling DllUnregisterServer,
// as the platform's registration tool does; and writes (or removes) the
// values that an installation records (--install-values).
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "platform/automation/AutomationError.h"
#include "platform/automation/Component.h"
#include "platform/registry/Registry.h"
#include "tools/regsvr/InstallValues.h"

namespace {

// Reads the options in any order, then takes one of two paths. With --install-values it checks the
// folder and writes or removes the install values. Otherwise it resolves the library to an
// absolute path, loads it, looks up DllRegisterServer or DllUnregisterServer, and calls it. Each
// stage that can fail has its own exit code below, and the final success or failure report names
// the registry store path.
enum ExitCode {
  kOk = 0,
  kEntryPointFailed = 1,
  kUsage = 2,
  kNoSuchFile = 3,
  kNotLoadable = 4,
  kNoEntryPoint = 5,
};

// VERSION_TEXT is a macro joined into this literal at compile time, so the help text shows the
// same version that --install-values writes.
const char kUsageText[] =
    "Usage: corvane-regsvr [-u] [-s] LIBRARY\n"
    "       corvane-regsvr [-s] --install-values DIR\n"
    "       corvane-regsvr -u [-s] --install-values\n"
    "\n"
    "Registers the automation classes of a component library (a .so with the\n"
    "entry points DllRegisterServer and DllUnregisterServer) in the registry\n"
    "store, or removes them with -u.\n"
    "\n"
    "With --install-values it records an installation instead: DIR as the\n"
    "install folder that the engine library reads (HKEY_LOCAL_MACHINE\\\n"
    "Software\\Dalvento\\Hexaloom Quillmere, InstallDir) and the packager's\n"
    "version and build (HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Corvane Packager\\\n"
    "Version, Version = \"" VERSION_TEXT "\"); with -u it removes both values.\n"
    "\n"
    "  -u, --unregister    call DllUnregisterServer instead of DllRegisterServer\n"
    "  -s, --silent        print nothing on success\n"
    "  --install-values    write (or with -u remove) the installation's values\n"
    "  -h, --help          show this help\n"
    "\n"
    "The registry store is $CORVANE_REGISTRY, else\n"
    "$XDG_DATA_HOME/corvane/registry.db (~/.local/share/corvane/registry.db).\n"
    "\n"
    "Exit status: 0 done; 1 the entry point (or the registry store) reported a\n"
    "failure; 2 usage error; 3 no such file or folder; 4 the file cannot be\n"
    "loaded as a library; 5 the library has no such entry point.\n";

// Records or removes the installation's values.
int installValues(bool remove, bool silent, const char* dir) {
  // Used only to name the store in the messages below.
  std::string store = plat::registryStorePath();
  plat::LONG rc = plat::ERROR_SUCCESS;
  if (remove) {
    rc = regsvr::removeInstallValues();
  } else {
    char resolved[PATH_MAX];
    struct stat st {};
    // realpath fails on a missing path, and stat with S_ISDIR refuses anything that is not a
    // folder, such as a plain file; both give exit code 3.
    if (!realpath(dir, resolved) || stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode)) {
      fprintf(stderr, "corvane-regsvr: %s: no such folder\n", dir);
      return kNoSuchFile;
    }
    // The resolved absolute path is what gets written, so a relative DIR or one containing "/./"
    // is recorded in its plain form.
    rc = regsvr::writeInstallValues(resolved, VERSION_TEXT);
    if (rc == plat::ERROR_SUCCESS && !silent) {
      printf("Install folder %s and version %s recorded (registry %s).\n",
             regsvr::engineDirectoryForm(resolved).c_str(), VERSION_TEXT, store.c_str());
    }
  }
  if (rc != plat::ERROR_SUCCESS) {
    fprintf(stderr, "corvane-regsvr: the registry store %s refused the install values (error %d)\n",
            store.c_str(), static_cast<int>(rc));
    // A refusal by the store shares exit code 1 with a failing entry point, as the help text
    // states.
    return kEntryPointFailed;
  }
  if (remove && !silent) printf("Install values removed (registry %s).\n", store.c_str());
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false, silent = false, install = false;
  const char* library = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-u" || arg == "--unregister") {
      unregister = true;
    } else if (arg == "-s" || arg == "--silent") {
      silent = true;
    } else if (arg == "--install-values") {
      install = true;
    } else if (arg == "-h" || arg == "--help") {
      fputs(kUsageText, stdout);
      return kOk;
    } else if (!arg.empty() && arg[0] == '-') {
      fprintf(stderr, "corvane-regsvr: unknown option %s\n%s", arg.c_str(), kUsageText);
      return kUsage;
    } else if (library) {
      fprintf(stderr, "corvane-regsvr: give one library\n%s", kUsageText);
      return kUsage;
    } else {
      library = argv[i];
    }
  }
  if (install) {
    // A folder is needed exactly when -u is absent, so both "-u --install-values DIR" and a bare
    // "--install-values" are refused.
    if (unregister == (library != nullptr)) {
      fprintf(stderr, "corvane-regsvr: --install-values takes a folder (none with -u)\n%s",
              kUsageText);
      return kUsage;
    }
    return installValues(unregister, silent, library);
  }
  if (!library) {
    fprintf(stderr, "corvane-regsvr: no library given\n%s", kUsageText);
    return kUsage;
  }

  // The registry keeps the absolute path, and dlopen must not search for a
  // bare name elsewhere.
  char resolved[PATH_MAX];
  struct stat st {};
  // A folder passes realpath but fails S_ISREG, so it is reported as no such file with code 3.
  if (!realpath(library, resolved) || stat(resolved, &st) != 0 || !S_ISREG(st.st_mode)) {
    fprintf(stderr, "corvane-regsvr: %s: no such file\n", library);
    return kNoSuchFile;
  }
  // RTLD_NOW resolves every symbol at load time, so a library with unresolved symbols fails here
  // with code 4 instead of later inside the entry point.
  void* handle = dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    fprintf(stderr, "corvane-regsvr: cannot load %s: %s\n", resolved, why ? why : "unknown reason");
    return kNotLoadable;
  }
  const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  // Both entry points take no arguments and return an HRESULT, so one function type serves either
  // name.
  auto entry = reinterpret_cast<automation::DllRegisterServerFn>(dlsym(handle, entryName));
  if (!entry) {
    fprintf(stderr,
            "corvane-regsvr: %s was loaded, but the entry point %s was not found: it is no "
            "component library\n",
            resolved, entryName);
    dlclose(handle);
    return kNoEntryPoint;
  }
  automation::HRESULT hr = entry();
  // Only the result code is used after this point, so the library is closed before the report.
  dlclose(handle);
  std::string store = plat::registryStorePath();
  if (automation::failed(hr)) {
    fprintf(stderr, "corvane-regsvr: %s in %s failed with error 0x%08X (registry %s)\n", entryName,
            resolved, static_cast<unsigned>(hr), store.c_str());
    return kEntryPointFailed;
  }
  if (!silent) printf("%s in %s succeeded (registry %s).\n", entryName, resolved, store.c_str());
  return kOk;
}
