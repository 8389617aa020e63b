// The add-ins of the mail host: which are registered, loading them at
// start through the add-in interface (late bound, by member name) and
// unloading them at exit.
//
// An add-in is an automation class registered under
//   HKEY_CURRENT_USER\Software\Corvane\Mail Host\Addins\<ProgID>
// with the values "FriendlyName" (text), "Description" (text) and
// "LoadBehavior" (DWORD; bit 1, value 2, means "load at start"; an add-in
// without the value is loaded too). Its object has the members
//   OnConnection(Application, ConnectMode, AddInInst, custom)
//   OnStartupComplete(custom)     OnBeginShutdown(custom)
//   OnDisconnection(RemoveMode, custom)      (OnAddInsUpdate(custom))
// The host passes ConnectMode 1 (at start), AddInInst Nothing, custom
// Empty and RemoveMode 0 (the host shuts down). A failing add-in is
// reported and passed over; it never stops the host.
#pragma once

#include <string>
#include <vector>

#include "platform/automation/Automation.h"

namespace mailhost {

class Application;

inline constexpr char kAddInsKey[] = "Software\\Corvane\\Mail Host\\Addins";
inline constexpr std::int32_t kConnectAtStartup = 1;    // ext_cm_Startup
inline constexpr std::int32_t kDisconnectShutdown = 0;  // ext_dm_HostShutdown

class AddInHost {
 public:
  explicit AddInHost(automation::Ref<Application> application);
  ~AddInHost();  // unloads what is still loaded

  // Registers |progId| as an add-in loaded at start (LoadBehavior 3).
  static bool registerAddIn(const std::string& progId, const std::string& friendlyName,
                            std::string* error);
  static bool unregisterAddIn(const std::string& progId, std::string* error);
  // The ProgIDs registered to load at start, in the store's order.
  static std::vector<std::string> registeredAddIns();

  // Creates and connects every registered add-in (OnConnection, then
  // OnStartupComplete). Answers one line per failure.
  std::vector<std::string> load();
  // OnBeginShutdown and OnDisconnection on every loaded add-in, then lets
  // them go. Answers one line per failure.
  std::vector<std::string> unload();

  std::vector<std::string> loadedAddIns() const;

 private:
  struct Loaded {
    std::string progId;
    automation::Ref<automation::Object> object;
  };
  automation::Ref<Application> application_;
  std::vector<Loaded> loaded_;
};

}  // namespace mailhost
