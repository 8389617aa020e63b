// The registry calls: handles of this process over the store's key ids.
#include "platform/registry/Registry.h"

#include <string.h>

#include <mutex>
#include <unordered_map>

#include "platform/registry/RegistryStore.h"

namespace plat {
namespace {

struct OpenKey {
  KeyId id;
  REGSAM access;
};

// The keys opened in this process, by handle value. Handle values count up
// in steps of 4 below the predefined roots.
class HandleTable {
 public:
  // The counter is advanced before use and values still in the table are skipped, so the first
  // handle after start is 0x14, and after the wrap at 0x7FFFFFF0 numbering starts again at 0x14.
  HKEY add(KeyId id, REGSAM access) {
    std::lock_guard<std::mutex> lock(mutex_);
    do {
      next_ = next_ >= 0x7FFFFFF0u ? 0x10u : next_ + 4;
    } while (keys_.count(next_));
    keys_.emplace(next_, OpenKey{id, access});
    return HKEY{next_};
  }
  bool find(HKEY key, OpenKey* out) {
    // Predefined roots never enter the table; they resolve to the store's root id with full
    // access, so they need no add() and closing them does nothing.
    if (isPredefinedKey(key)) {
      *out = OpenKey{RegistryStore::rootId(key), KEY_ALL_ACCESS};
      return true;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = keys_.find(static_cast<std::uint32_t>(key));
    if (it == keys_.end()) return false;
    *out = it->second;
    return true;
  }
  bool remove(HKEY key) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An unknown or already closed handle gives false, which RegCloseKey answers as
    // ERROR_INVALID_HANDLE.
    return keys_.erase(static_cast<std::uint32_t>(key)) > 0;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    keys_.clear();
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::uint32_t, OpenKey> keys_;
  std::uint32_t next_ = 0x10;
};

HandleTable& handles() {
  // Allocated once and never deleted, so the table lives until the process exits.
  static HandleTable* table = new HandleTable();
  return *table;
}

RegistryStore& store() { return RegistryStore::instance(); }

// A null text becomes an empty view, so null and "" names and paths are treated alike.
std::string_view text(const char* s) { return s ? std::string_view(s) : std::string_view(); }

// Looks up |key| and checks that it was opened with |needed| access.
LONG resolve(HKEY key, REGSAM needed, OpenKey* out) {
  if (!handles().find(key, out)) return ERROR_INVALID_HANDLE;
  // Only the low 16 bits of the masks are compared. A needed mask of 0, as the open and delete
  // calls pass, always passes, and a handle opened without KEY_SET_VALUE is refused writes.
  if ((out->access & needed & 0xFFFF) != (needed & 0xFFFF)) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

// Copies a name into a caller's buffer of *cch characters (with terminator).
LONG copyName(const std::string& name, char* buffer, DWORD* cch) {
  if (!cch) return ERROR_INVALID_PARAMETER;
  // The name needs one more character for the terminator, so with *cch 3 a 3-character name
  // answers ERROR_MORE_DATA with *cch 3.
  if (!buffer || name.size() >= *cch) {
    *cch = static_cast<DWORD>(name.size());
    return ERROR_MORE_DATA;
  }
  memcpy(buffer, name.data(), name.size());
  buffer[name.size()] = '\0';
  *cch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Answers value data the way the query call does: the size alone, the data,
// or ERROR_MORE_DATA with the needed size.
LONG copyData(const RegistryValueData& value, DWORD* type, BYTE* data, DWORD* cbData) {
  // The type is written whenever asked for, even when the data then answer ERROR_MORE_DATA.
  if (type) *type = value.type;
  if (data && !cbData) return ERROR_INVALID_PARAMETER;
  if (!cbData) return ERROR_SUCCESS;
  DWORD needed = static_cast<DWORD>(value.data.size());
  if (!data) {
    *cbData = needed;
    return ERROR_SUCCESS;
  }
  // Example: a 10-byte value with *cbData 8 answers ERROR_MORE_DATA and sets *cbData to 10 without
  // copying anything.
  if (*cbData < needed) {
    *cbData = needed;
    return ERROR_MORE_DATA;
  }
  if (needed) memcpy(data, value.data.data(), needed);
  *cbData = needed;
  return ERROR_SUCCESS;
}

void toFileTime(std::int64_t value, FILETIME* out) {
  if (!out) return;
  out->dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFF);
  // The value is cast to unsigned before the shift so that the high word is the plain upper 32
  // bits.
  out->dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(value) >> 32);
}

}  // namespace

LONG RegOpenKeyEx(HKEY hKey, const char* lpSubKey, DWORD, REGSAM samDesired, HKEY* phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  OpenKey parent{};
  // Opening needs no rights on the parent. The new handle records samDesired as given, and each
  // successful call makes a new handle that must be closed.
  if (LONG rc = resolve(hKey, 0, &parent)) return rc;
  KeyId id = 0;
  if (LONG rc = store().openKey(parent.id, text(lpSubKey), &id)) return rc;
  *phkResult = handles().add(id, samDesired);
  return ERROR_SUCCESS;
}

LONG RegOpenKey(HKEY hKey, const char* lpSubKey, HKEY* phkResult) {
  return RegOpenKeyEx(hKey, lpSubKey, 0, KEY_ALL_ACCESS, phkResult);
}

LONG RegCreateKeyEx(HKEY hKey, const char* lpSubKey, DWORD, char*, DWORD, REGSAM samDesired,
                    const void*, HKEY* phkResult, DWORD* lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  std::string_view path = text(lpSubKey);
  OpenKey parent{};
  // KEY_CREATE_SUB_KEY is needed only when a path is given; an empty path opens the parent key
  // again.
  if (LONG rc = resolve(hKey, path.empty() ? 0 : KEY_CREATE_SUB_KEY, &parent)) return rc;
  KeyId id = 0;
  bool created = false;
  if (LONG rc = store().createKey(parent.id, path, &id, &created)) return rc;
  *phkResult = handles().add(id, samDesired);
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegCreateKey(HKEY hKey, const char* lpSubKey, HKEY* phkResult) {
  return RegCreateKeyEx(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, phkResult, nullptr);
}

LONG RegCloseKey(HKEY hKey) {
  // Closing a predefined root always succeeds.
  if (isPredefinedKey(hKey)) return ERROR_SUCCESS;
  return handles().remove(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY hKey, const char* lpValueName, DWORD*, DWORD* lpType, BYTE* lpData,
                     DWORD* lpcbData) {
  OpenKey key{};
  if (LONG rc = resolve(hKey, KEY_QUERY_VALUE, &key)) return rc;
  RegistryValueData value;
  if (LONG rc = store().queryValue(key.id, text(lpValueName), &value)) return rc;
  return copyData(value, lpType, lpData, lpcbData);
}

LONG RegSetValueEx(HKEY hKey, const char* lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                   DWORD cbData) {
  // A null pointer with size 0 stores an empty value.
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  OpenKey key{};
  if (LONG rc = resolve(hKey, KEY_SET_VALUE, &key)) return rc;
  return store().setValue(key.id, text(lpValueName), dwType, lpData, cbData);
}

LONG RegDeleteValue(HKEY hKey, const char* lpValueName) {
  OpenKey key{};
  if (LONG rc = resolve(hKey, KEY_SET_VALUE, &key)) return rc;
  return store().deleteValue(key.id, text(lpValueName));
}

LONG RegDeleteKey(HKEY hKey, const char* lpSubKey) {
  OpenKey key{};
  if (LONG rc = resolve(hKey, 0, &key)) return rc;
  // An empty subkey is refused here, so RegDeleteKey never empties hKey itself the way
  // RegDeleteTree does.
  if (text(lpSubKey).empty()) return ERROR_BAD_PATHNAME;
  return store().deleteKey(key.id, text(lpSubKey), false);
}

LONG RegDeleteTree(HKEY hKey, const char* lpSubKey) {
  OpenKey key{};
  if (LONG rc = resolve(hKey, 0, &key)) return rc;
  return store().deleteKey(key.id, text(lpSubKey), true);
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, char* lpName, DWORD* lpcchName, DWORD*, char*,
                  DWORD* lpcchClass, FILETIME* lpftLastWriteTime) {
  OpenKey key{};
  if (LONG rc = resolve(hKey, KEY_ENUMERATE_SUB_KEYS, &key)) return rc;
  std::string name;
  std::int64_t written = 0;
  if (LONG rc = store().enumKey(key.id, dwIndex, &name, &written)) return rc;
  // Keys have no class text, so only the length is cleared and lpClass is left untouched.
  if (lpcchClass) *lpcchClass = 0;
  // The time is written before the name is copied, so it is set even when the name answers
  // ERROR_MORE_DATA.
  toFileTime(written, lpftLastWriteTime);
  return copyName(name, lpName, lpcchName);
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, char* lpValueName, DWORD* lpcchValueName, DWORD*,
                  DWORD* lpType, BYTE* lpData, DWORD* lpcbData) {
  OpenKey key{};
  if (LONG rc = resolve(hKey, KEY_QUERY_VALUE, &key)) return rc;
  std::string name;
  RegistryValueData value;
  if (LONG rc = store().enumValue(key.id, dwIndex, &name, &value)) return rc;
  // Both copies run so that each size is reported. An error from the name wins over one from the
  // data.
  LONG nameRc = copyName(name, lpValueName, lpcchValueName);
  LONG dataRc = copyData(value, lpType, lpData, lpcbData);
  return nameRc != ERROR_SUCCESS ? nameRc : dataRc;
}

LONG RegQueryInfoKey(HKEY hKey, char* lpClass, DWORD* lpcchClass, DWORD*, DWORD* lpcSubKeys,
                     DWORD* lpcbMaxSubKeyLen, DWORD* lpcbMaxClassLen, DWORD* lpcValues,
                     DWORD* lpcbMaxValueNameLen, DWORD* lpcbMaxValueLen,
                     DWORD* lpcbSecurityDescriptor, FILETIME* lpftLastWriteTime) {
  OpenKey key{};
  if (LONG rc = resolve(hKey, KEY_QUERY_VALUE, &key)) return rc;
  RegistryKeyInfo info;
  if (LONG rc = store().queryInfo(key.id, &info)) return rc;
  // The empty class text is written only when a buffer with room was given.
  if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = '\0';
  if (lpcchClass) *lpcchClass = 0;
  if (lpcSubKeys) *lpcSubKeys = info.subKeys;
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = info.maxSubKeyLen;
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = info.values;
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = info.maxValueNameLen;
  if (lpcbMaxValueLen) *lpcbMaxValueLen = info.maxValueLen;
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  toFileTime(info.lastWrite, lpftLastWriteTime);
  return ERROR_SUCCESS;
}

std::string registryStorePath() { return store().path(); }

void closeRegistryStore() {
  // The store is closed and every handle in the table dropped, while roots still resolve. Handle
  // numbers continue from the last value and are not reset.
  store().close();
  handles().clear();
}

}  // namespace plat
