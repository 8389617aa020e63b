// The SQLite database behind the registry calls: keys by id, values by key.
//
// Keys form a tree of rows (the predefined roots are rows 1 to 7, in the order
// of their handle values); a key id is never reused, so a handle to a deleted
// key answers ERROR_KEY_DELETED rather than reaching a newer key. Names are
// kept as written and matched through a folded copy (A-Z as a-z). One
// connection per process, guarded by a mutex; every operation is one
// transaction (writes take the write lock at their start).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegistryTypes.h"

struct sqlite3;

namespace plat {

using KeyId = std::int64_t;

struct RegistryValueData {
  DWORD type = REG_NONE;
  std::vector<std::uint8_t> data;
};

struct RegistryKeyInfo {
  DWORD subKeys = 0, maxSubKeyLen = 0, values = 0, maxValueNameLen = 0, maxValueLen = 0;
  std::int64_t lastWrite = 0;  // file time
};

class RegistryStore {
 public:
  static RegistryStore& instance();

  // The root row of a predefined key.
  static KeyId rootId(HKEY root) {
    return static_cast<KeyId>(static_cast<std::uint32_t>(root) - 0x80000000u) + 1;
  }

  LONG openKey(KeyId parent, std::string_view path, KeyId* result);
  LONG createKey(KeyId parent, std::string_view path, KeyId* result, bool* created);
  LONG queryValue(KeyId key, std::string_view name, RegistryValueData* value);
  LONG setValue(KeyId key, std::string_view name, DWORD type, const std::uint8_t* data,
                std::size_t size);
  LONG deleteValue(KeyId key, std::string_view name);
  // Deletes the key at |path| under |parent|: only when it has no subkeys
  // unless |recursive|. An empty path with |recursive| empties |parent|.
  LONG deleteKey(KeyId parent, std::string_view path, bool recursive);
  LONG enumKey(KeyId key, DWORD index, std::string* name, std::int64_t* lastWrite);
  LONG enumValue(KeyId key, DWORD index, std::string* name, RegistryValueData* value);
  LONG queryInfo(KeyId key, RegistryKeyInfo* info);

  // Whether |key| still exists (ERROR_SUCCESS or ERROR_KEY_DELETED).
  LONG checkKey(KeyId key);

  std::string path();
  void close();

 private:
  RegistryStore() = default;
  LONG ensureOpen();  // with mutex_ held
  // Runs |body| (Ops& -> LONG) in one transaction on the open store.
  template <class Body>
  LONG run(bool write, Body&& body);
  LONG openDatabase(const std::string& file);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  int openedBy_ = 0;  // process id of the connection's opener
};

// Splits a key path into names: "a\b\" gives a, b. Empty names (a leading or
// doubled "\") are refused with ERROR_BAD_PATHNAME.
LONG splitKeyPath(std::string_view path, std::vector<std::string_view>* names);

// The folded form used to match names: A-Z become a-z, other bytes stay.
std::string foldName(std::string_view name);

}  // namespace plat
