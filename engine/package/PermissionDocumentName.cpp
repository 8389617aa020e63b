// The document-name field of the permission block.  A file of its own so
// that writers which make their permission block otherwise (the build
// record) share it without the build driver's settings and log.
#include <cstring>

#include "engine/package/PermissionBlock.h"

void setPermissionDocumentName(PermissionBlock* block, const char* name) {
  uint8_t* field = block->bytes + pkg::perm::kDocumentName;
  std::memset(field, 0, pkg::perm::kNameSize);
  size_t length = std::strlen(name);
  if (length > pkg::perm::kNameSize - 1) length = pkg::perm::kNameSize - 1;
  for (size_t i = 0; i < length; ++i) field[i] = name[i] == '/' ? '\\' : name[i];
}
