// The scratch folder of a fuzz target: one temporary folder per process,
// made on first use and removed with everything in it when the process
// ends normally (a crashing input leaves it for the post-mortem).  A fuzz
// target writes files nowhere else.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/testsupport/ScratchDir.h"

namespace fuzz {

namespace detail {
inline std::string& scratchPath() {
  static std::string path;
  return path;
}
inline void removeScratch() { testsupport::removeTree(scratchPath()); }
}  // namespace detail

// Native path of the folder, without a trailing '/'.
inline const std::string& scratchDir() {
  std::string& path = detail::scratchPath();
  if (path.empty()) {
    path = testsupport::makeScratchFolder("fuzz");
    if (path.empty()) {
      std::perror("fuzz: cannot make a scratch folder");
      std::abort();
    }
    std::atexit(detail::removeScratch);
  }
  return path;
}

// Writes |size| bytes to the scratch file |name| (replacing it) and answers
// its native path.
inline std::string writeScratchFile(const std::string& name, const void* data, size_t size) {
  const std::string path = scratchDir() + "/" + name;
  if (!testsupport::writeFile(path, std::string(static_cast<const char*>(data), size))) {
    std::fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
  return path;
}

// Maps drive C to the scratch folder and makes its "temp" folder, so that
// the engine log ("c:/temp/sealEngine.log") and every "c:" path stay
// inside it.  Call before the first engine object is made.
inline void mapDriveCToScratch() {
  ::mkdir((scratchDir() + "/temp").c_str(), 0700);
  ::setenv("CORVANE_DRIVE_C", scratchDir().c_str(), 1);
  ::setenv("TMPDIR", scratchDir().c_str(), 1);
}

}  // namespace fuzz
