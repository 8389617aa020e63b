// The file types the packager refuses to secure.
#include "engine/package/RefusedExtensions.h"

#include <strings.h>

#include <cstring>

namespace {
const char* const kRefused[] = {"exe", "bat", "com", "snp", "dll", "class", "asp", "dbf",
                                "db",  "mdb", "mda", "mde", "mdw", "aps",   "pab", "pat",
                                "qlx", "zip", "rar", "lha", "gz",  "tar",   "lhz"};
}  // namespace

bool hasRefusedExtension(const SString& name) {
  // Only the text up to a NUL reaches the file system.
  const char* text = name.GetData();
  const char* dot = std::strrchr(text, '.');
  if (dot == nullptr) return false;
  const char* extension = dot + 1;
  for (const char* refused : kRefused) {
    if (strcasecmp(extension, refused) == 0) return true;
  }
  return false;
}
