// The registry: keys and named values under the predefined roots, kept in
// one SQLite database that every process of the user shares.
//
// The calls have the names, parameters and result codes of the desktop
// platform's registry calls ("A" forms: texts are 8-bit, UTF-8 here), so that
// component code reads as it would there:
//
//   HKEY key;
//   if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Corvane", 0, KEY_READ, &key) == ERROR_SUCCESS) {
//     DWORD type, size = sizeof buf;
//     LONG rc = RegQueryValueEx(key, "Version", nullptr, &type, buf, &size);  // ERROR_MORE_DATA: size = needed
//     RegCloseKey(key);
//   }
//
// Key paths are relative to the given key with "\" separators (one trailing
// "\" is allowed); key and value names are matched without regard to the case
// of A-Z and kept with the case they were created with. Value data are stored
// byte for byte. Every call that writes is one transaction; several processes
// may write at once (the store waits for a busy database up to 30 s).
// Failures of the store itself answer ERROR_CANTOPEN (cannot create or open
// the file), ERROR_BADDB (not a registry database) or ERROR_REGISTRY_IO_FAILED
// and are described on the debug output. RegKey.h has an RAII form.
#pragma once

#include <string>

#include "platform/registry/RegistryTypes.h"

namespace plat {

LONG RegOpenKeyEx(HKEY hKey, const char* lpSubKey, DWORD ulOptions, REGSAM samDesired,
                  HKEY* phkResult);
LONG RegOpenKey(HKEY hKey, const char* lpSubKey, HKEY* phkResult);

// Creates the key and every missing parent; opens it when it exists. Volatile
// keys are kept like others. lpClass and lpSecurityAttributes are ignored.
LONG RegCreateKeyEx(HKEY hKey, const char* lpSubKey, DWORD Reserved, char* lpClass,
                    DWORD dwOptions, REGSAM samDesired, const void* lpSecurityAttributes,
                    HKEY* phkResult, DWORD* lpdwDisposition);
LONG RegCreateKey(HKEY hKey, const char* lpSubKey, HKEY* phkResult);

LONG RegCloseKey(HKEY hKey);

// lpValueName null or "" is the key's default value. With lpData null only
// the size is answered; a buffer that is too small answers ERROR_MORE_DATA
// with the needed size in *lpcbData.
LONG RegQueryValueEx(HKEY hKey, const char* lpValueName, DWORD* lpReserved, DWORD* lpType,
                     BYTE* lpData, DWORD* lpcbData);
LONG RegSetValueEx(HKEY hKey, const char* lpValueName, DWORD Reserved, DWORD dwType,
                   const BYTE* lpData, DWORD cbData);
LONG RegDeleteValue(HKEY hKey, const char* lpValueName);

// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED when it has some).
LONG RegDeleteKey(HKEY hKey, const char* lpSubKey);
// Deletes lpSubKey with all its subkeys and values; with lpSubKey null, the
// subkeys and values of hKey itself (hKey stays).
LONG RegDeleteTree(HKEY hKey, const char* lpSubKey);

// Subkeys and values are enumerated in the order of their names (without
// regard to case). *lpcchName is the buffer size in characters on entry and
// the name length without terminator on return; a small buffer answers
// ERROR_MORE_DATA with the needed length. ERROR_NO_MORE_ITEMS past the end.
LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, char* lpName, DWORD* lpcchName, DWORD* lpReserved,
                  char* lpClass, DWORD* lpcchClass, FILETIME* lpftLastWriteTime);
LONG RegEnumValue(HKEY hKey, DWORD dwIndex, char* lpValueName, DWORD* lpcchValueName,
                  DWORD* lpReserved, DWORD* lpType, BYTE* lpData, DWORD* lpcbData);

// Counts and longest lengths (names in characters without terminator, data
// in bytes); keys have no class texts and no security descriptors here.
LONG RegQueryInfoKey(HKEY hKey, char* lpClass, DWORD* lpcchClass, DWORD* lpReserved,
                     DWORD* lpcSubKeys, DWORD* lpcbMaxSubKeyLen, DWORD* lpcbMaxClassLen,
                     DWORD* lpcValues, DWORD* lpcbMaxValueNameLen, DWORD* lpcbMaxValueLen,
                     DWORD* lpcbSecurityDescriptor, FILETIME* lpftLastWriteTime);

// The store file: $CORVANE_REGISTRY, else $XDG_DATA_HOME/corvane/registry.db,
// else ~/.local/share/corvane/registry.db. Missing folders are made 0700 and
// the file 0600 when the store is first used.
std::string registryStorePath();

// Closes the store (handles opened so far become invalid); the next call
// opens it again from registryStorePath(). Tests use it after changing
// CORVANE_REGISTRY, and before fork() so that each process has its own
// connection (a child never uses the connection of its parent).
void closeRegistryStore();

}  // namespace plat
