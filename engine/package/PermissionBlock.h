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
