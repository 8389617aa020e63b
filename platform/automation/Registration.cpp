/*
 * Writes and removes the HKEY_CLASSES_ROOT entries that let a component library's classes be found
 * by ProgID and CLSID, together with their interfaces and type libraries. registerClasses writes
 * each class, and each distinct type library once, through Writer. Writer logs every failing key
 * and remembers that one failed instead of stopping. unregisterClasses removes the same trees, but
 * spares a ProgID that now names another class. It removes a type library key only once no version
 * is left under it.
 */
#include "platform/automation/Registration.h"

#include <stdio.h>

#include <set>

#include "platform/DebugOutput.h"
#include "platform/registry/RegKey.h"

namespace automation {
namespace {

using plat::HKEY_CLASSES_ROOT;
using plat::LONG;
using plat::RegKey;

// Writes string values into keys of HKEY_CLASSES_ROOT, remembering the
// first failure.
class Writer {
 public:
  void set(const std::string& path, const std::string& name, const std::string& value) {
    RegKey key;
    // The value is written only when the key could be created; whichever call failed supplies the
    // code that note records.
    LONG rc = key.create(HKEY_CLASSES_ROOT, path);
    if (rc == plat::ERROR_SUCCESS) rc = key.setString(name, value);
    note(rc, path);
  }
  void key(const std::string& path) {
    RegKey key;
    note(key.create(HKEY_CLASSES_ROOT, path), path);
  }
  void removeTree(const std::string& path) {
    LONG rc = plat::RegDeleteTree(HKEY_CLASSES_ROOT, path.c_str());
    // A tree that is already absent is no failure, so the wipe before registering and a repeated
    // unregistration both still succeed.
    if (rc != plat::ERROR_FILE_NOT_FOUND) note(rc, path);
  }
  bool ok() const { return ok_; }

 private:
  void note(LONG rc, const std::string& path) {
    // Keeps going after a failure so the remaining entries still get written; the error shows only
    // in the log and in ok().
    if (rc == plat::ERROR_SUCCESS) return;
    plat::debugOutputF("registration: HKEY_CLASSES_ROOT\\%s: registry error %d", path.c_str(), rc);
    ok_ = false;
  }
  bool ok_ = true;
};

std::string folderOf(const std::string& path) {
  // Keeps the trailing slash, so "/opt/lib/libx.so" gives "/opt/lib/", and a bare file name gives
  // an empty string.
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string hex(std::uint32_t value) {
  char text[16];
  // Lowercase hexadecimal without padding: hex(0) is "0" and hex(1033) is "409".
  snprintf(text, sizeof text, "%x", value);
  return text;
}

// The CLSID that a ProgID key names, "" when none.
std::string progIdClsid(const std::string& progId) {
  RegKey key;
  std::string clsid;
  // Reads the key's default value; a missing key or value leaves clsid empty.
  if (key.open(HKEY_CLASSES_ROOT, progId + "\\CLSID") == plat::ERROR_SUCCESS) key.queryString("", &clsid);
  return clsid;
}

void writeClass(Writer& w, const ClassEntry& c, const std::string& modulePath) {
  const TypeInfo& type = c.type();
  const TypeLibInfo& lib = type.typeLib();
  const bool hasLib = !lib.libid.isNull();
  const std::string clsid = c.d.clsid.toString();
  const std::string progId = c.d.progId;
  const std::string versioned = c.d.versionedProgId;
  const std::string description = c.d.description;

  if (!versioned.empty()) {
    w.set(versioned, "", description);
    w.set(versioned + "\\CLSID", "", clsid);
  }
  if (!progId.empty()) {
    w.set(progId, "", description);
    w.set(progId + "\\CLSID", "", clsid);
    // CurVer points the version-independent ProgID at the versioned one.
    if (!versioned.empty()) w.set(progId + "\\CurVer", "", versioned);
  }

  const std::string classKey = "CLSID\\" + clsid;
  // The class key is wiped before writing, so subkeys from an earlier registration of the same
  // CLSID, such as a Control key, do not survive.
  w.removeTree(classKey);
  w.set(classKey, "", description);
  if (!versioned.empty() || !progId.empty()) {
    // Names the versioned ProgID when there is one, else the plain ProgID.
    w.set(classKey + "\\ProgID", "", versioned.empty() ? progId : versioned);
  }
  if (!progId.empty()) w.set(classKey + "\\VersionIndependentProgID", "", progId);
  w.key(classKey + "\\Programmable");
  w.set(classKey + "\\InprocServer32", "", modulePath);
  // Main is written as no ThreadingModel value at all, matching the empty string that
  // threadingModelName gives for it.
  if (c.d.threading != ThreadingModel::Main) {
    w.set(classKey + "\\InprocServer32", "ThreadingModel", threadingModelName(c.d.threading));
  }
  if (hasLib) {
    w.set(classKey + "\\TypeLib", "", lib.libid.toString());
    if (c.d.versionKey) w.set(classKey + "\\Version", "", lib.version());
  }
  if (c.d.control) w.key(classKey + "\\Control");

  // Both the dispatch interface and the event interface get an Interface key; a null iid, such as
  // that of a class without events, is skipped.
  for (auto [name, iid] : {std::pair(type.interfaceName(), type.iid()),
                           std::pair(type.eventInterfaceName(), type.eventIid())}) {
    if (iid.isNull()) continue;
    const std::string interfaceKey = "Interface\\" + iid.toString();
    w.set(interfaceKey, "", name);
    if (hasLib) {
      w.set(interfaceKey + "\\TypeLib", "", lib.libid.toString());
      w.set(interfaceKey + "\\TypeLib", "Version", lib.version());
    }
  }
}

void writeTypeLib(Writer& w, const TypeLibInfo& lib, const std::string& modulePath) {
  // Keyed by libid and version, so two versions of one library keep separate keys.
  const std::string key = "TypeLib\\" + lib.libid.toString() + "\\" + lib.version();
  w.set(key, "", lib.help.empty() ? lib.name : lib.help);
  w.set(key + "\\" + hex(lib.lcid) + "\\linux", "", modulePath);
  w.set(key + "\\FLAGS", "", "0");
  w.set(key + "\\HELPDIR", "", folderOf(modulePath));
}

}  // namespace

const char* threadingModelName(ThreadingModel model) {
  switch (model) {
    case ThreadingModel::Main: return "";
    case ThreadingModel::Apartment: return "Apartment";
    case ThreadingModel::Free: return "Free";
    case ThreadingModel::Both: return "Both";
    case ThreadingModel::Neutral: return "Neutral";
  }
  return "";
}

HRESULT registerClasses(std::span<const ClassEntry> classes, const std::string& modulePath) {
  // Two writers keep class failures apart from type-library failures, so the result can say which
  // part failed.
  Writer classWriter, libWriter;
  std::set<Guid> libs;
  for (const ClassEntry& c : classes) {
    writeClass(classWriter, c, modulePath);
    const TypeLibInfo& lib = c.type().typeLib();
    // The set ensures that a library shared by several classes is written once, with the
    // TypeLibInfo of the first class that names it.
    if (!lib.libid.isNull() && libs.insert(lib.libid).second) writeTypeLib(libWriter, lib, modulePath);
  }
  // A class failure wins over a type-library failure when both happen.
  if (!classWriter.ok()) return SELFREG_E_CLASS;
  return libWriter.ok() ? S_OK : SELFREG_E_TYPELIB;
}

HRESULT unregisterClasses(std::span<const ClassEntry> classes) {
  Writer w;
  std::set<std::pair<Guid, std::string>> libs;
  for (const ClassEntry& c : classes) {
    const TypeInfo& type = c.type();
    const std::string clsid = c.d.clsid.toString();
    for (std::string progId : {std::string(c.d.versionedProgId), std::string(c.d.progId)}) {
      if (progId.empty()) continue;
      std::string named = progIdClsid(progId);
      // A ProgID is removed when it names no CLSID or names this one. A ProgID taken over by
      // another class is left alone, as is one whose text does not parse, since nullopt compares
      // unequal.
      if (named.empty() || Guid::parse(named) == c.d.clsid) w.removeTree(progId);
    }
    w.removeTree("CLSID\\" + clsid);
    if (!type.iid().isNull()) w.removeTree("Interface\\" + type.iid().toString());
    if (!type.eventIid().isNull()) w.removeTree("Interface\\" + type.eventIid().toString());
    const TypeLibInfo& lib = type.typeLib();
    // Collected as libid and version pairs, so each library version is removed once, after all
    // classes are done.
    if (!lib.libid.isNull()) libs.emplace(lib.libid, lib.version());
  }
  for (const auto& [libid, version] : libs) {
    const std::string key = "TypeLib\\" + libid.toString();
    w.removeTree(key + "\\" + version);
    RegKey rest;
    std::vector<std::string> left;
    // The libid key itself is removed only when it opens, its subkeys can be listed and none is
    // left; another version still registered keeps it.
    if (rest.open(HKEY_CLASSES_ROOT, key) == plat::ERROR_SUCCESS &&
        rest.subKeyNames(&left) == plat::ERROR_SUCCESS && left.empty()) {
      rest.close();
      w.removeTree(key);
    }
  }
  // Unregistration reports every failure as SELFREG_E_CLASS, type-library removals included.
  return w.ok() ? S_OK : SELFREG_E_CLASS;
}

}  // namespace automation
