// corvane-regsvr: registers a component library by calling its
// DllRegisterServer, or unregisters it (-u) by calling DllUnregisterServer,
// as the platform's registration tool does.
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

namespace {

enum ExitCode {
  kOk = 0,
  kEntryPointFailed = 1,
  kUsage = 2,
  kNoSuchFile = 3,
  kNotLoadable = 4,
  kNoEntryPoint = 5,
};

const char kUsageText[] =
    "Usage: corvane-regsvr [-u] [-s] LIBRARY\n"
    "\n"
    "Registers the automation classes of a component library (a .so with the\n"
    "entry points DllRegisterServer and DllUnregisterServer) in the registry\n"
    "store, or removes them with -u.\n"
    "\n"
    "  -u, --unregister  call DllUnregisterServer instead of DllRegisterServer\n"
    "  -s, --silent      print nothing on success\n"
    "  -h, --help        show this help\n"
    "\n"
    "The registry store is $CORVANE_REGISTRY, else\n"
    "$XDG_DATA_HOME/corvane/registry.db (~/.local/share/corvane/registry.db).\n"
    "\n"
    "Exit status: 0 done; 1 the entry point reported a failure; 2 usage error;\n"
    "3 no such file; 4 the file cannot be loaded as a library; 5 the library\n"
    "has no such entry point.\n";

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false, silent = false;
  const char* library = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-u" || arg == "--unregister") {
      unregister = true;
    } else if (arg == "-s" || arg == "--silent") {
      silent = true;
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
  if (!library) {
    fprintf(stderr, "corvane-regsvr: no library given\n%s", kUsageText);
    return kUsage;
  }

  // The registry keeps the absolute path, and dlopen must not search for a
  // bare name elsewhere.
  char resolved[PATH_MAX];
  struct stat st {};
  if (!realpath(library, resolved) || stat(resolved, &st) != 0 || !S_ISREG(st.st_mode)) {
    fprintf(stderr, "corvane-regsvr: %s: no such file\n", library);
    return kNoSuchFile;
  }
  void* handle = dlopen(resolved, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    fprintf(stderr, "corvane-regsvr: cannot load %s: %s\n", resolved, why ? why : "unknown reason");
    return kNotLoadable;
  }
  const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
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
