// The recorded install directory, read from the registry store.
#include "engine/package/InstallDirectory.h"

#include <unistd.h>

#include <string>

#include "platform/registry/Registry.h"

bool readInstallDir(const char* key, SString* dir) {
  // A store that does not exist holds no value; opening it would create it
  // in the home folder of every process that loads the engine.
  if (access(plat::registryStorePath().c_str(), F_OK) != 0) return false;
  plat::HKEY handle{};
  if (plat::RegOpenKeyEx(plat::HKEY_LOCAL_MACHINE, key, 0, plat::KEY_READ, &handle) !=
      plat::ERROR_SUCCESS) {
    return false;
  }
  char buffer[260];
  plat::DWORD type = plat::REG_NONE, size = sizeof buffer;
  plat::LONG rc = plat::RegQueryValueEx(handle, "InstallDir", nullptr, &type,
                                        reinterpret_cast<plat::BYTE*>(buffer), &size);
  plat::RegCloseKey(handle);
  if (rc != plat::ERROR_SUCCESS || (type != plat::REG_SZ && type != plat::REG_EXPAND_SZ) ||
      size == 0) {
    return false;
  }
  // String data end in a terminator; one that does not is cut at the buffer.
  size_t length = 0;
  while (length < size && buffer[length] != '\0') ++length;
  if (length == 0) return false;
  *dir = SString(std::string(buffer, length).c_str());
  return true;
}
