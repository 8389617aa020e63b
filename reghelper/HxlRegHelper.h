// HxlRegHelp.HxlRegHelper: reads and writes registry values under a root
// key for scripts and components that have no registry calls of their own.
//
// Root keys travel as signed 32-bit handles (rhHKEY_LOCAL_MACHINE is
// 0x80000002). The setters answer 1 when the value was written and 0
// otherwise (a missing key is not created: RegistryCreateKey first); the
// getters set nSuccess to 1 when the value was read and to 0 when not
// (answering 0 or ""). The deleters answer the registry's result code.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/Automation.h"

namespace hxl {

class HxlRegHelper : public automation::TypedObject<HxlRegHelper> {
 public:
  static const automation::MemberTable<HxlRegHelper>& members();

  std::int32_t hkeyCurrentUser() const;
  std::int32_t hkeyCurrentConfig() const;
  std::int32_t hkeyUsers() const;
  std::int32_t hkeyClassesRoot() const;
  std::int32_t hkeyDynData() const;
  std::int32_t hkeyLocalMachine() const;
  std::int32_t hkeyPerformanceData() const;

  std::int16_t setRegistryValueInt(std::int32_t hKey, const std::string& keyName,
                                   const std::string& valueName, std::int16_t value);
  std::int16_t setRegistryValueLong(std::int32_t hKey, const std::string& keyName,
                                    const std::string& valueName, std::int32_t value);
  std::int16_t setRegistryValueString(std::int32_t hKey, const std::string& keyName,
                                      const std::string& valueName, const std::string& value);

  std::int16_t getRegistryValueInt(std::int32_t hKey, const std::string& keyName,
                                   const std::string& valueName, std::int16_t& nSuccess);
  std::int32_t getRegistryValueLong(std::int32_t hKey, const std::string& keyName,
                                    const std::string& valueName, std::int16_t& nSuccess);
  std::string getRegistryValueString(std::int32_t hKey, const std::string& keyName,
                                     const std::string& valueName, std::int16_t& nSuccess);

  bool registryCreateKey(const std::string& keyName, std::int32_t parentKey);
  std::int32_t registryDeleteKeyRecurse(std::int32_t hKey, const std::string& keyName);
  std::int32_t registryDeleteKeyValue(std::int32_t hKey, const std::string& keyName,
                                      const std::string& valueName);
};

}  // namespace hxl
