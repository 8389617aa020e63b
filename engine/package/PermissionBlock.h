// The permission block: the 848-byte usage-control header of a package,
// made from the validated settings of a build.
#pragma once

#include <cstdint>

#include "engine/package/PackageFormat.h"

struct PackagerSettings;
class SDate;

struct PermissionBlock {
  uint8_t bytes[pkg::kPermissionBlockSize];
};

// Fills |block| from |settings| (document name from the first input item;
// the build driver replaces it per input mode).  Throws BuildPackageException
// for a first input item of 256 characters or more.
void makePermissionBlock(const PackagerSettings& settings, PermissionBlock* block);

// Sets the document-name field (cut to 259 characters, '/' turned into '\').
void setPermissionDocumentName(PermissionBlock* block, const char* name);

// Windows file time of a local time: the seconds of mktime with the
// daylight-saving flag the system reports now, plus 11,644,473,600, times
// 10,000,000.  The day may be out of range (mktime normalises it).
uint64_t localFileTime(int year, int month, int day, int hour, int minute, int second);

inline void putLe32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
  at[2] = static_cast<uint8_t>(value >> 16);
  at[3] = static_cast<uint8_t>(value >> 24);
}
inline void putLe64(uint8_t* at, uint64_t value) {
  putLe32(at, static_cast<uint32_t>(value));
  putLe32(at + 4, static_cast<uint32_t>(value >> 32));
}
inline uint32_t getLe32(const uint8_t* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}
