// Accessors of the embedded key tables (see KeyTables.h).
#include "engine/crypto/KeyTables.h"

// Defined in the embedded table data; each row holds 64 key characters and a terminating NUL.
extern const char kKeyTablePwdBlock[1024][65];
extern const char kKeyTableSectorFile[1024][65];
extern const char kKeyTablePackage[1024][65];

namespace {
// Shared bounds check of all three accessors: an index such as -1 or 1024 answers null instead of
// reading outside the table.
const char* entry(const char (&table)[1024][65], int index) {
  if (index < 0 || index >= kKeyTableEntries) return nullptr;
  return table[index];
}
}  // namespace

const char* keytable_pwdBlock(int index) { return entry(kKeyTablePwdBlock, index); }
const char* keytable_sectorFile(int index) { return entry(kKeyTableSectorFile, index); }
const char* keytable_package(int index) { return entry(kKeyTablePackage, index); }
