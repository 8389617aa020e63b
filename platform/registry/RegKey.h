// An open registry key that closes itself, with typed reads and writes.
//
//   RegKey key;
//   if (key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Profiles") == ERROR_SUCCESS)
//     key.setString("InUse", "Default");
//   std::string name;
//   LONG rc = key.queryString("InUse", &name);   // ERROR_FILE_NOT_FOUND when absent
//
// Every call answers the registry's result code, as the calls of Registry.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryValue.h"

namespace plat {

class RegKey {
 public:
  RegKey() = default;
  ~RegKey() { close(); }
  RegKey(RegKey&& other) noexcept : key_(other.release()) {}
  RegKey& operator=(RegKey&& other) noexcept;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  LONG open(HKEY parent, const std::string& path, REGSAM access = KEY_READ);
  LONG create(HKEY parent, const std::string& path, REGSAM access = KEY_ALL_ACCESS,
              DWORD* disposition = nullptr);
  void close();

  bool isOpen() const { return static_cast<std::uint32_t>(key_) != 0; }
  HKEY handle() const { return key_; }
  HKEY release();  // the handle, no longer closed by this object

  // Name "" is the default value.
  LONG setString(const std::string& name, std::string_view value, DWORD type = REG_SZ);
  LONG setMultiString(const std::string& name, const std::vector<std::string>& texts);
  LONG setDword(const std::string& name, DWORD value);
  LONG setBinary(const std::string& name, const RegBytes& data);
  LONG setValue(const std::string& name, DWORD type, const RegBytes& data);

  // Typed reads answer ERROR_INVALID_PARAMETER for a value of another kind
  // (queryString reads REG_SZ and REG_EXPAND_SZ, without expanding).
  LONG queryString(const std::string& name, std::string* value) const;
  LONG queryMultiString(const std::string& name, std::vector<std::string>* texts) const;
  LONG queryDword(const std::string& name, DWORD* value) const;
  LONG queryValue(const std::string& name, DWORD* type, RegBytes* data) const;

  LONG deleteValue(const std::string& name);
  LONG deleteSubKey(const std::string& path);   // without subkeys
  LONG deleteTree(const std::string& path);     // with everything below

  // Names of the subkeys / values, in enumeration order.
  LONG subKeyNames(std::vector<std::string>* names) const;
  LONG valueNames(std::vector<std::string>* names) const;

 private:
  HKEY key_{0};
};

}  // namespace plat
