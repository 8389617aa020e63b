// The shared registry routines of the registry helper.
#include "reghelper/VBRegistryModule.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/automation/AutomationError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryValue.h"

namespace hxl {

using automation::Variant;
using automation::VarType;

namespace {

// Closes a key handle when it goes out of scope.
struct OpenKey {
  // Zero means not opened. A failed RegOpenKeyEx leaves it zero, so nothing is closed, and every
  // return or throw after a successful open closes the key.
  plat::HKEY handle{};
  ~OpenKey() {
    if (static_cast<std::uint32_t>(handle) != 0) plat::RegCloseKey(handle);
  }
};

}  // namespace

plat::LONG setRegistryValue(plat::HKEY root, const std::string& keyName,
                            const std::string& valueName, const Variant& value) {
  OpenKey key;
  plat::LONG rc = plat::RegOpenKeyEx(root, keyName.c_str(), 0, plat::KEY_WRITE, &key.handle);
  // The open's own code goes back unchanged.
  if (rc != plat::ERROR_SUCCESS) return rc;

  plat::DWORD type = plat::REG_NONE;
  plat::RegBytes data;
  switch (value.deref().type()) {
    case VarType::I2:
    case VarType::I4:
      type = plat::REG_DWORD;
      // An I2 is widened to int32 and its bits kept, so -1 is stored as 0xFFFFFFFF;
      // valueFromData's cast turns that back into -1.
      data = plat::encodeRegDword(static_cast<plat::DWORD>(value.toInt32()));
      break;
    case VarType::String:
      type = plat::REG_SZ;
      data = plat::encodeRegString(value.toString());
      break;
    case VarType::Bytes:
      type = plat::REG_BINARY;
      data = value.toBytes();
      break;
    default:
      // Thrown after the key is open; OpenKey's destructor still closes it during unwinding.
      throw automation::AutomationError(1001, "Unsupported value type");
  }
  return plat::RegSetValueEx(key.handle, valueName.c_str(), 0, type, data.data(),
                             static_cast<plat::DWORD>(data.size()));
}

Variant queryRegistryValue(plat::HKEY root, const std::string& keyName,
                           const std::string& valueName) {
  OpenKey key;
  if (plat::RegOpenKeyEx(root, keyName.c_str(), 0, plat::KEY_READ, &key.handle) !=
      plat::ERROR_SUCCESS) {
    return Variant();
  }
  std::vector<std::uint8_t> buffer(1024);
  plat::DWORD type = plat::REG_NONE;
  plat::DWORD size = static_cast<plat::DWORD>(buffer.size());
  plat::LONG rc =
      plat::RegQueryValueEx(key.handle, valueName.c_str(), nullptr, &type, buffer.data(), &size);
  // The registry reports the needed size, and there is one retry only. A value that grows between
  // the two queries ends in an error and an Empty result.
  if (rc == plat::ERROR_MORE_DATA) {
    buffer.resize(size);
    rc = plat::RegQueryValueEx(key.handle, valueName.c_str(), nullptr, &type, buffer.data(), &size);
  }
  if (rc != plat::ERROR_SUCCESS) return Variant();
  // min keeps the size passed on within the buffer.
  return valueFromData(type, buffer.data(), std::min<std::size_t>(size, buffer.size()));
}

Variant valueFromData(plat::DWORD type, const std::uint8_t* data, std::size_t size) {
  switch (type) {
    case plat::REG_SZ:
    case plat::REG_EXPAND_SZ:
      return Variant(plat::decodeRegString(data, size));
    case plat::REG_MULTI_SZ: {
      // The texts stay one text with their separating NULs; only the list's
      // two final terminators go (fewer when the data lack them).
      std::size_t end = size;
      // "a\0b\0\0" (5 bytes) loses both final NULs and gives the 3-byte text "a\0b"; "a\0" loses
      // its one and gives "a".
      for (int i = 0; i < 2 && end > 0 && data[end - 1] == 0; ++i) --end;
      if (end == 0) return Variant(std::string());
      return Variant(std::string(reinterpret_cast<const char*>(data), end));
    }
    case plat::REG_DWORD: {
      std::optional<plat::DWORD> number = plat::decodeRegDword(type, data, size);
      // When decodeRegDword rejects the data, the value counts as absent, so a getter reports
      // nSuccess 0.
      if (!number) return Variant();
      return Variant(static_cast<std::int32_t>(*number));
    }
    case plat::REG_BINARY:
      // An empty binary value is an empty byte array, not Empty, so GetRegistryValueString reports
      // nSuccess 1 and answers "".
      if (size == 0) return Variant(automation::Bytes());
      return Variant(automation::Bytes(data, data + size));
    default:
      return Variant();
  }
}

}  // namespace hxl
