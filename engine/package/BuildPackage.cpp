// The package build driver.
#include "engine/package/BuildPackage.h"

#include <cstdarg>
#include <cstdio>

#include "engine/package/PackagerSettings.h"

BuildPackageException::BuildPackageException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(message_, kSize, format, args);
  va_end(args);
}

void BuildPackage(PackagerSettings* /*settings*/) {
  // The package writer is not part of this build of the engine yet.
  throw BuildPackageException("BuildPackage: %s", "package writer not available");
}
