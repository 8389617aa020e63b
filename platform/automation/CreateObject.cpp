/*
 * Resolves a ProgID to a CLSID and a CLSID to its in-process server path through the registry,
 * loads that library once per process and asks its DllGetClassObject for a factory. The loaded
 * libraries live in one mutex-guarded list: load() adds to it and freeUnused() trims it by asking
 * each library's DllCanUnloadNow. Every call reads the registry again; only the library handles
 * are kept.
 */
#include "platform/automation/CreateObject.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/automation/AutomationError.h"
#include "platform/automation/Component.h"
#include "platform/registry/RegKey.h"

namespace automation {
namespace {

struct Library {
  std::string path;
  void* handle;
  DllGetClassObjectFn getClassObject;
  DllCanUnloadNowFn canUnloadNow;  // null: never unloaded
};

// The component libraries loaded by this process.
class Libraries {
 public:
  DllGetClassObjectFn load(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Libraries are matched by the exact path string; a path already in the list is not opened
    // again.
    for (const Library& l : loaded_) {
      if (l.path == path) return l.getClassObject;
    }
    // RTLD_NOW resolves every symbol at load time, so a missing symbol fails here and not at first
    // use; RTLD_LOCAL keeps the component's symbols out of later lookups, so several components
    // can each export the same entry point names.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      throw AutomationError::fromHresult(ERROR_MOD_NOT_FOUND_HRESULT,
                                         "cannot load " + path + ": " + (why ? why : "unknown reason"));
    }
    auto get = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
    if (!get) {
      dlclose(handle);
      throw AutomationError::fromHresult(ERROR_PROC_NOT_FOUND_HRESULT,
                                         path + " has no entry point DllGetClassObject");
    }
    auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
    loaded_.push_back(Library{path, handle, get, canUnload});
    return get;
  }

  int freeUnused() {
    std::lock_guard<std::mutex> lock(mutex_);
    int freed = 0;
    for (auto it = loaded_.begin(); it != loaded_.end();) {
      // DllCanUnloadNow runs while the mutex is held, so it must not call back into load or
      // freeUnused, because std::mutex does not allow re-locking.
      if (it->canUnloadNow && it->canUnloadNow() == S_OK) {
        dlclose(it->handle);
        it = loaded_.erase(it);
        ++freed;
      } else {
        ++it;
      }
    }
    return freed;
  }

 private:
  std::mutex mutex_;
  std::vector<Library> loaded_;
};

Libraries& libraries() {
  // The list is never deleted, so no destructor runs at exit and its handles are never closed.
  static Libraries* list = new Libraries();  // kept loaded until exit
  return *list;
}

AutomationError cannotCreate(HRESULT hr, const std::string& detail) {
  return AutomationError::fromHresult(hr, detail);
}

}  // namespace

Guid CLSIDFromProgID(std::string_view progId) {
  const std::string name(progId);
  plat::RegKey key;
  // A backslash would reach into a subkey, so a name that contains one is rejected like an unknown
  // name.
  if (name.empty() || name.find('\\') != std::string::npos ||
      key.open(plat::HKEY_CLASSES_ROOT, name) != plat::ERROR_SUCCESS) {
    throw cannotCreate(CO_E_CLASSSTRING, "ProgID \"" + name + "\" is not registered");
  }
  std::string clsid, current;
  plat::RegKey curVer, clsidKey;
  // CurVer names the versioned ProgID, and its CLSID wins when present: sealCOM.Packager with
  // CurVer sealCOM.Packager.1 reads the key sealCOM.Packager.1\CLSID.
  if (curVer.open(plat::HKEY_CLASSES_ROOT, name + "\\CurVer") == plat::ERROR_SUCCESS &&
      curVer.queryString("", &current) == plat::ERROR_SUCCESS && !current.empty() &&
      current.find('\\') == std::string::npos &&
      clsidKey.open(plat::HKEY_CLASSES_ROOT, current + "\\CLSID") == plat::ERROR_SUCCESS) {
    clsidKey.queryString("", &clsid);
  }
  // Falls back to the ProgID's own CLSID key when CurVer is missing or unusable, or when its CLSID
  // value is empty.
  if (clsid.empty() && clsidKey.open(plat::HKEY_CLASSES_ROOT, name + "\\CLSID") == plat::ERROR_SUCCESS) {
    clsidKey.queryString("", &clsid);
  }
  // The CLSID text must parse as a Guid; otherwise the ProgID counts as a bad class string.
  std::optional<Guid> parsed = Guid::parse(clsid);
  if (!parsed) throw cannotCreate(CO_E_CLASSSTRING, "ProgID \"" + name + "\" names no valid CLSID");
  return *parsed;
}

Ref<ClassFactory> GetClassObject(const Guid& clsid) {
  plat::RegKey server;
  std::string path;
  plat::DWORD type = plat::REG_NONE;
  plat::RegBytes data;
  // The server path is the default value of InprocServer32 and must be REG_SZ or REG_EXPAND_SZ;
  // any other type, or an empty decoded string, counts as not registered.
  if (server.open(plat::HKEY_CLASSES_ROOT, "CLSID\\" + clsid.toString() + "\\InprocServer32") !=
          plat::ERROR_SUCCESS ||
      server.queryValue("", &type, &data) != plat::ERROR_SUCCESS ||
      (type != plat::REG_SZ && type != plat::REG_EXPAND_SZ) ||
      (path = plat::decodeRegString(data.data(), data.size())).empty()) {
    throw cannotCreate(REGDB_E_CLASSNOTREG, "class " + clsid.toString() + " has no registered server");
  }
  // REG_EXPAND_SZ values may hold environment references, which are expanded before the path
  // reaches dlopen.
  if (type == plat::REG_EXPAND_SZ) path = plat::expandEnvironmentStrings(path);

  DllGetClassObjectFn get = libraries().load(path);
  void* factory = nullptr;
  // Only IID_IClassFactory is asked for, so the pointer that comes back is a ClassFactory and the
  // cast below relies on that.
  HRESULT hr = get(clsid, IID_IClassFactory, &factory);
  // A library that reports success but gives no pointer is reported as E_UNEXPECTED.
  if (failed(hr) || !factory) {
    throw cannotCreate(failed(hr) ? hr : E_UNEXPECTED,
                       path + " gives no class factory for " + clsid.toString());
  }
  // The factory arrives with the one reference that componentGetClassObject detached, and adopt
  // takes over that reference.
  return Ref<ClassFactory>::adopt(static_cast<ClassFactory*>(factory));
}

Ref<Object> CreateInstance(const Guid& clsid) { return GetClassObject(clsid)->createInstance(); }

Ref<Object> CreateObject(std::string_view progId) { return CreateInstance(CLSIDFromProgID(progId)); }

int FreeUnusedLibraries() { return libraries().freeUnused(); }

}  // namespace automation
