/*
 * RegKey owns at most one registry handle: open and create close any held key before taking a new
 * one, and moves hand the handle over through release. Writes encode the value with the
 * RegistryValue helpers and funnel into setValue. Typed reads funnel through queryValue, then
 * check the stored type before decoding. Enumerations ask index by index with a 256-character
 * buffer, growing it once when the name is longer.
 */
#include "platform/registry/RegKey.h"

namespace plat {

RegKey& RegKey::operator=(RegKey&& other) noexcept {
  // Without this check a self-move would close the handle, and release would then return 0, losing
  // the key.
  if (this != &other) {
    close();
    key_ = other.release();
  }
  return *this;
}

LONG RegKey::open(HKEY parent, const std::string& path, REGSAM access) {
  // Closing first keeps the held handle from leaking when key_ is overwritten.
  close();
  return RegOpenKeyEx(parent, path.c_str(), 0, access, &key_);
}

LONG RegKey::create(HKEY parent, const std::string& path, REGSAM access, DWORD* disposition) {
  close();
  // The key is created persistent; |disposition|, which may be null, reports whether it was new or
  // already existed.
  return RegCreateKeyEx(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                        nullptr, &key_, disposition);
}

void RegKey::close() {
  if (isOpen()) RegCloseKey(key_);
  // key_ is reset even when nothing was open, so repeated closes are harmless.
  key_ = HKEY{0};
}

HKEY RegKey::release() {
  HKEY key = key_;
  key_ = HKEY{0};
  return key;
}

LONG RegKey::setValue(const std::string& name, DWORD type, const RegBytes& data) {
  return RegSetValueEx(key_, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
}

LONG RegKey::setString(const std::string& name, std::string_view value, DWORD type) {
  return setValue(name, type, encodeRegString(value));
}

LONG RegKey::setMultiString(const std::string& name, const std::vector<std::string>& texts) {
  return setValue(name, REG_MULTI_SZ, encodeRegMultiString(texts));
}

LONG RegKey::setDword(const std::string& name, DWORD value) {
  return setValue(name, REG_DWORD, encodeRegDword(value));
}

LONG RegKey::setBinary(const std::string& name, const RegBytes& data) {
  return setValue(name, REG_BINARY, data);
}

LONG RegKey::queryValue(const std::string& name, DWORD* type, RegBytes* data) const {
  // Asks for the size first; the value may grow between the two calls.
  while (true) {
    DWORD size = 0;
    LONG rc = RegQueryValueEx(key_, name.c_str(), nullptr, type, nullptr, &size);
    if (rc != ERROR_SUCCESS) return rc;
    // A first call with no buffer reports the size. If the value grew before the second call,
    // ERROR_MORE_DATA restarts the loop with a fresh size.
    data->resize(size);
    rc = RegQueryValueEx(key_, name.c_str(), nullptr, type, data->data(), &size);
    if (rc == ERROR_MORE_DATA) continue;
    // Trims the buffer when the value shrank between the calls.
    if (rc == ERROR_SUCCESS) data->resize(size);
    return rc;
  }
}

LONG RegKey::queryString(const std::string& name, std::string* value) const {
  DWORD type = REG_NONE;
  RegBytes data;
  // ERROR_SUCCESS is 0, so any failure such as a missing value is returned as is.
  if (LONG rc = queryValue(name, &type, &data)) return rc;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_PARAMETER;
  *value = decodeRegString(data.data(), data.size());
  return ERROR_SUCCESS;
}

LONG RegKey::queryMultiString(const std::string& name, std::vector<std::string>* texts) const {
  DWORD type = REG_NONE;
  RegBytes data;
  if (LONG rc = queryValue(name, &type, &data)) return rc;
  if (type != REG_MULTI_SZ) return ERROR_INVALID_PARAMETER;
  *texts = decodeRegMultiString(data.data(), data.size());
  return ERROR_SUCCESS;
}

LONG RegKey::queryDword(const std::string& name, DWORD* value) const {
  DWORD type = REG_NONE;
  RegBytes data;
  if (LONG rc = queryValue(name, &type, &data)) return rc;
  // The type check lives in decodeRegDword, which gets the stored type.
  std::optional<DWORD> number = decodeRegDword(type, data.data(), data.size());
  if (!number) return ERROR_INVALID_PARAMETER;
  *value = *number;
  return ERROR_SUCCESS;
}

LONG RegKey::deleteValue(const std::string& name) { return RegDeleteValue(key_, name.c_str()); }
LONG RegKey::deleteSubKey(const std::string& path) { return RegDeleteKey(key_, path.c_str()); }
LONG RegKey::deleteTree(const std::string& path) { return RegDeleteTree(key_, path.c_str()); }

LONG RegKey::subKeyNames(std::vector<std::string>* names) const {
  names->clear();
  for (DWORD i = 0;; ++i) {
    // Each index starts with 256 characters. On ERROR_MORE_DATA the same index is asked again with
    // cch + 1 characters, leaving room for the terminator.
    std::string name(256, '\0');
    DWORD cch = static_cast<DWORD>(name.size());
    LONG rc = RegEnumKeyEx(key_, i, name.data(), &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_MORE_DATA) {
      name.resize(cch + 1);
      cch = static_cast<DWORD>(name.size());
      rc = RegEnumKeyEx(key_, i, name.data(), &cch, nullptr, nullptr, nullptr, nullptr);
    }
    // Running out of items ends the walk successfully; any other failure returns early and leaves
    // |names| partly filled.
    if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (rc != ERROR_SUCCESS) return rc;
    // Cuts the buffer to the reported length, dropping the terminator and the unused space.
    name.resize(cch);
    names->push_back(std::move(name));
  }
}

LONG RegKey::valueNames(std::vector<std::string>* names) const {
  names->clear();
  for (DWORD i = 0;; ++i) {
    std::string name(256, '\0');
    DWORD cch = static_cast<DWORD>(name.size());
    LONG rc = RegEnumValue(key_, i, name.data(), &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_MORE_DATA) {
      name.resize(cch + 1);
      cch = static_cast<DWORD>(name.size());
      rc = RegEnumValue(key_, i, name.data(), &cch, nullptr, nullptr, nullptr, nullptr);
    }
    // The same ending rule as subKeyNames: running out of values is success, and another error
    // leaves |names| partly filled.
    if (rc == ERROR_NO_MORE_ITEMS) return ERROR_SUCCESS;
    if (rc != ERROR_SUCCESS) return rc;
    name.resize(cch);
    names->push_back(std::move(name));
  }
}

}  // namespace plat
