// Loading and unloading the mail host's add-ins (see AddInHost.h).
#include "tools/mailhost/AddInHost.h"

#include "platform/DebugOutput.h"
#include "platform/registry/RegKey.h"
#include "tools/mailhost/Inspector.h"

namespace mailhost {

using automation::Ref;
using automation::Variant;

namespace {

// Builds one report line per failure. An AutomationError contributes its description and number,
// for example "add-in A.B: OnConnection failed: text (error 5)"; any other exception contributes
// what().
std::string failure(const std::string& progId, const char* step, const std::exception& e) {
  if (auto* a = dynamic_cast<const automation::AutomationError*>(&e)) {
    return "add-in " + progId + ": " + step + " failed: " + a->description() + " (error " +
           std::to_string(a->number()) + ")";
  }
  return "add-in " + progId + ": " + step + " failed: " + e.what();
}

}  // namespace

AddInHost::AddInHost(Ref<Application> application) : application_(std::move(application)) {}

// Unloading here means add-ins still get their shutdown calls when the host is destroyed without
// calling unload.
AddInHost::~AddInHost() { unload(); }

bool AddInHost::registerAddIn(const std::string& progId, const std::string& friendlyName,
                              std::string* error) {
  // A backslash would make the ProgID a nested key path under the add-ins key, so it is rejected
  // along with the empty name.
  if (progId.empty() || progId.find('\\') != std::string::npos) {
    *error = "not a ProgID: \"" + progId + "\"";
    return false;
  }
  plat::RegKey key;
  // Each write runs only if the previous one succeeded, so the error reports the first failing
  // code.
  plat::LONG rc = key.create(plat::HKEY_CURRENT_USER, std::string(kAddInsKey) + "\\" + progId);
  if (rc == plat::ERROR_SUCCESS) rc = key.setString("FriendlyName", friendlyName);
  if (rc == plat::ERROR_SUCCESS) rc = key.setString("Description", friendlyName);
  // The value 3 has bit value 2 set, which is the bit registeredAddIns tests to load the add-in at
  // start.
  if (rc == plat::ERROR_SUCCESS) rc = key.setDword("LoadBehavior", 3);
  if (rc != plat::ERROR_SUCCESS) *error = "cannot write the registry store (error " + std::to_string(rc) + ")";
  return rc == plat::ERROR_SUCCESS;
}

bool AddInHost::unregisterAddIn(const std::string& progId, std::string* error) {
  plat::RegKey key;
  // Full access is opened for deleteTree. ERROR_FILE_NOT_FOUND, whether the add-ins key or the
  // ProgID's own key is missing, is reported as "not registered".
  plat::LONG rc = key.open(plat::HKEY_CURRENT_USER, kAddInsKey, plat::KEY_ALL_ACCESS);
  if (rc == plat::ERROR_SUCCESS) rc = key.deleteTree(progId);
  if (rc == plat::ERROR_FILE_NOT_FOUND) {
    *error = progId + " is not registered as an add-in";
    return false;
  }
  if (rc != plat::ERROR_SUCCESS) *error = "cannot write the registry store (error " + std::to_string(rc) + ")";
  return rc == plat::ERROR_SUCCESS;
}

std::vector<std::string> AddInHost::registeredAddIns() {
  std::vector<std::string> names, out;
  plat::RegKey key;
  if (key.open(plat::HKEY_CURRENT_USER, kAddInsKey) != plat::ERROR_SUCCESS) return out;
  key.subKeyNames(&names);
  for (const std::string& name : names) {
    plat::RegKey addIn;
    // The default of 3 means an add-in loads when its key cannot be opened or has no readable
    // LoadBehavior.
    plat::DWORD behavior = 3;
    if (addIn.open(key.handle(), name) == plat::ERROR_SUCCESS &&
        addIn.queryDword("LoadBehavior", &behavior) != plat::ERROR_SUCCESS)
      behavior = 3;
    // Only bit value 2 counts. For example, LoadBehavior 2 or 3 loads the add-in, while 0 or 1
    // does not.
    if (behavior & 2) out.push_back(name);
  }
  return out;
}

// An add-in that fails creation or OnConnection is not added to loaded_, so it receives none of
// the later calls.
std::vector<std::string> AddInHost::load() {
  std::vector<std::string> errors;
  for (const std::string& progId : registeredAddIns()) {
    Ref<automation::Object> addIn;
    try {
      addIn = automation::CreateObject(progId);
    } catch (const std::exception& e) {
      errors.push_back(failure(progId, "creating it", e));
      continue;
    }
    try {
      // The arguments are the application, connect mode 1, Nothing for the add-in instance, and
      // Empty for custom.
      addIn->call("OnConnection", Variant(Ref<automation::Object>(application_)), kConnectAtStartup,
                  Variant::nothing(), Variant());
    } catch (const std::exception& e) {
      errors.push_back(failure(progId, "OnConnection", e));
      continue;
    }
    loaded_.push_back({progId, addIn});
    plat::debugOutput("mail host: add-in " + progId + " connected");
  }
  // OnStartupComplete goes to the add-ins only after every one has had its OnConnection. A failure
  // here is reported, but the add-in stays loaded.
  for (const Loaded& a : loaded_) {
    try {
      a.object->call("OnStartupComplete", Variant());
    } catch (const std::exception& e) {
      errors.push_back(failure(a.progId, "OnStartupComplete", e));
    }
  }
  return errors;
}

std::vector<std::string> AddInHost::unload() {
  std::vector<std::string> errors;
  // Every add-in gets OnBeginShutdown before any gets OnDisconnection. A failure is recorded and
  // the loop goes on.
  for (const Loaded& a : loaded_) {
    try {
      a.object->call("OnBeginShutdown", Variant());
    } catch (const std::exception& e) {
      errors.push_back(failure(a.progId, "OnBeginShutdown", e));
    }
  }
  for (const Loaded& a : loaded_) {
    try {
      a.object->call("OnDisconnection", kDisconnectShutdown, Variant());
    } catch (const std::exception& e) {
      errors.push_back(failure(a.progId, "OnDisconnection", e));
    }
  }
  // Clearing the list drops the host's references first, so FreeUnusedLibraries can then unload
  // servers no longer in use.
  loaded_.clear();
  automation::FreeUnusedLibraries();
  return errors;
}

std::vector<std::string> AddInHost::loadedAddIns() const {
  std::vector<std::string> out;
  for (const Loaded& a : loaded_) out.push_back(a.progId);
  return out;
}

}  // namespace mailhost
