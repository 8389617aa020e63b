// The write test of a package's destination.
#include "engine/package/OutputProbe.h"

#include <string>

#include "engine/package/StagedFile.h"
#include "platform/PlatformPath.h"

// An empty native path is refused before any file is touched. A probe that was created is
// discarded at once, so the destination stays untouched.
bool probeOutputFolder(const SString& packageFile, SString& errorText) {
  const std::string target = plat::nativePath(packageFile.GetData());
  if (target.empty()) {
    errorText = "SFile::Open failed - no filename provided";
    return false;
  }
  StagedFile probe;
  std::string error;
  if (!probe.create(target, &error)) {
    errorText.Format("SFile::Open - open failed on %s (%s)", packageFile.GetData(), error.c_str());
    return false;
  }
  probe.discard();
  return true;
}
