// HxlRegHelp.HxlRegHelper.
#include "reghelper/HxlRegHelper.h"

#include "platform/registry/Registry.h"
#include "reghelper/HxlRegHelpLib.h"
#include "reghelper/VBRegistryModule.h"

namespace hxl {

using automation::MemberTable;
using automation::Variant;

// Built once, on the first call, and shared by every instance. Each script name is bound to a
// fixed dispatch id, and callers invoke by that id, so renumbering an entry changes what existing
// callers reach.
const MemberTable<HxlRegHelper>& HxlRegHelper::members() {
  using H = HxlRegHelper;
  static const MemberTable<H> table =
      MemberTable<H>(kHxlRegHelpLib, "_HxlRegHelper", "{3DADC7FD-4715-4E76-A498-8A6D5EF9EE63}")
          .propertyGet("rhHKEY_CURRENT_USER", 1, &H::hkeyCurrentUser)
          .propertyGet("rhHKEY_CURRENT_CONFIG", 2, &H::hkeyCurrentConfig)
          .propertyGet("rhHKEY_USERS", 3, &H::hkeyUsers)
          .propertyGet("rhHKEY_CLASSES_ROOT", 4, &H::hkeyClassesRoot)
          .propertyGet("rhHKEY_DYN_DATA", 5, &H::hkeyDynData)
          .propertyGet("rhHKEY_LOCAL_MACHINE", 6, &H::hkeyLocalMachine)
          .propertyGet("rhHKEY_PERFORMANCE_DATA", 7, &H::hkeyPerformanceData)
          .method("SetRegistryValueInt", 8, &H::setRegistryValueInt)
          .method("SetRegistryValueLong", 9, &H::setRegistryValueLong)
          .method("SetRegistryValueString", 10, &H::setRegistryValueString)
          .method("GetRegistryValueInt", 11, &H::getRegistryValueInt)
          .method("GetRegistryValueLong", 12, &H::getRegistryValueLong)
          .method("GetRegistryValueString", 13, &H::getRegistryValueString)
          .method("RegistryCreateKey", 14, &H::registryCreateKey)
          .method("RegistryDeleteKeyRecurse", 15, &H::registryDeleteKeyRecurse)
          .method("RegistryDeleteKeyValue", 16, &H::registryDeleteKeyValue);
  return table;
}

namespace {

// The inverse of hkeyToLong, which the rh properties use to hand the roots out.
plat::HKEY root(std::int32_t hKey) { return plat::hkeyFromLong(hKey); }

// Any code other than success gives 0, so the setters do not pass on why a write failed, for
// example a missing key.
std::int16_t written(plat::LONG rc) { return rc == plat::ERROR_SUCCESS ? 1 : 0; }

// The getters' shared reading: no value gives nSuccess 0 and the type's zero;
// a value is converted to the getter's type, which may fail (a text that is
// no number, a number out of range) and then reaches the caller as that
// error, nSuccess untouched.
template <typename Convert>
auto readValue(plat::HKEY root, const std::string& keyName, const std::string& valueName,
               std::int16_t& nSuccess, Convert convert) -> decltype(convert(Variant())) {
  // A missing key, a missing value, or a stored kind that valueFromData does not map all arrive
  // here as Empty.
  Variant value = queryRegistryValue(root, keyName, valueName);
  if (value.isEmpty()) {
    nSuccess = 0;
    // The return is value-initialized: 0 for the integer getters, "" for the string getter.
    return {};
  }
  auto result = convert(value);
  nSuccess = 1;
  return result;
}

}  // namespace

std::int32_t HxlRegHelper::hkeyCurrentUser() const { return plat::hkeyToLong(plat::HKEY_CURRENT_USER); }
std::int32_t HxlRegHelper::hkeyCurrentConfig() const { return plat::hkeyToLong(plat::HKEY_CURRENT_CONFIG); }
std::int32_t HxlRegHelper::hkeyUsers() const { return plat::hkeyToLong(plat::HKEY_USERS); }
std::int32_t HxlRegHelper::hkeyClassesRoot() const { return plat::hkeyToLong(plat::HKEY_CLASSES_ROOT); }
std::int32_t HxlRegHelper::hkeyDynData() const { return plat::hkeyToLong(plat::HKEY_DYN_DATA); }
// Handles travel as signed 32-bit integers, so 0x80000002 reads as -2147483646 in a script.
std::int32_t HxlRegHelper::hkeyLocalMachine() const { return plat::hkeyToLong(plat::HKEY_LOCAL_MACHINE); }
std::int32_t HxlRegHelper::hkeyPerformanceData() const {
  return plat::hkeyToLong(plat::HKEY_PERFORMANCE_DATA);
}

std::int16_t HxlRegHelper::setRegistryValueInt(std::int32_t hKey, const std::string& keyName,
                                               const std::string& valueName, std::int16_t value) {
  // A 16-bit value becomes an I2 Variant. setRegistryValue stores it as a 4-byte REG_DWORD, as the
  // Long setter does, so both integer getters read the same stored form.
  return written(setRegistryValue(root(hKey), keyName, valueName, Variant(value)));
}

std::int16_t HxlRegHelper::setRegistryValueLong(std::int32_t hKey, const std::string& keyName,
                                                const std::string& valueName, std::int32_t value) {
  return written(setRegistryValue(root(hKey), keyName, valueName, Variant(value)));
}

std::int16_t HxlRegHelper::setRegistryValueString(std::int32_t hKey, const std::string& keyName,
                                                  const std::string& valueName,
                                                  const std::string& value) {
  // Stored as REG_SZ, the kind GetRegistryValueString reads back as text.
  return written(setRegistryValue(root(hKey), keyName, valueName, Variant(value)));
}

std::int16_t HxlRegHelper::getRegistryValueInt(std::int32_t hKey, const std::string& keyName,
                                               const std::string& valueName,
                                               std::int16_t& nSuccess) {
  // The Int getter converts with toInt16 and the Long getter with toInt32, so one stored value may
  // convert for one getter and not the other.
  return readValue(root(hKey), keyName, valueName, nSuccess,
                   [](const Variant& value) { return value.toInt16(); });
}

std::int32_t HxlRegHelper::getRegistryValueLong(std::int32_t hKey, const std::string& keyName,
                                                const std::string& valueName,
                                                std::int16_t& nSuccess) {
  return readValue(root(hKey), keyName, valueName, nSuccess,
                   [](const Variant& value) { return value.toInt32(); });
}

std::string HxlRegHelper::getRegistryValueString(std::int32_t hKey, const std::string& keyName,
                                                 const std::string& valueName,
                                                 std::int16_t& nSuccess) {
  // Bytes map one byte per character with no decoding, so stored bytes 0x41 0x42 give "AB".
  // Integers and other texts go through toString.
  return readValue(root(hKey), keyName, valueName, nSuccess, [](const Variant& value) {
    // A byte array becomes a text of its bytes, as an assignment of bytes to
    // a string does in the scripting language.
    if (value.type() == automation::VarType::Bytes) {
      automation::Bytes bytes = value.toBytes();
      return std::string(bytes.begin(), bytes.end());
    }
    return value.toString();
  });
}

// Unlike the other members, this one takes the key name before the root. Only success matters: the
// new handle is closed at once, and any other code gives false.
bool HxlRegHelper::registryCreateKey(const std::string& keyName, std::int32_t parentKey) {
  plat::HKEY key{};
  plat::LONG rc = plat::RegCreateKeyEx(root(parentKey), keyName.c_str(), 0, nullptr,
                                       plat::REG_OPTION_NON_VOLATILE, plat::KEY_ALL_ACCESS,
                                       nullptr, &key, nullptr);
  if (rc != plat::ERROR_SUCCESS) return false;
  plat::RegCloseKey(key);
  return true;
}

std::int32_t HxlRegHelper::registryDeleteKeyRecurse(std::int32_t hKey, const std::string& keyName) {
  // An empty name would name the root itself, and the recursive deletion
  // would empty the whole root: refused.
  if (keyName.empty()) return plat::ERROR_BAD_PATHNAME;
  // The registry's code is answered as is, ERROR_SUCCESS when the tree was removed.
  return plat::RegDeleteTree(root(hKey), keyName.c_str());
}

std::int32_t HxlRegHelper::registryDeleteKeyValue(std::int32_t hKey, const std::string& keyName,
                                                  const std::string& valueName) {
  plat::HKEY key{};
  // Opened with write access only; a key that cannot be opened so answers -1 rather than a
  // registry code.
  if (plat::RegOpenKeyEx(root(hKey), keyName.c_str(), 0, plat::KEY_WRITE, &key) !=
      plat::ERROR_SUCCESS) {
    return -1;
  }
  // The key is closed before the deletion's own code is answered.
  plat::LONG rc = plat::RegDeleteValue(key, valueName.c_str());
  plat::RegCloseKey(key);
  return rc;
}

}  // namespace hxl
