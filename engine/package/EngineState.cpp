// The engine's process-wide state.
#include "engine/package/EngineState.h"

#include <strings.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "engine/foundation/Logit.h"
#include "engine/foundation/ServRandom.h"
#include "engine/package/InstallDirectory.h"
#include "platform/PlatformPath.h"

namespace {
int gInstanceCount = 0;
int gLogLevel = 5;
SString* gProgramDir = nullptr;  // never destroyed: outlives every engine object

SString& programDir() {
  if (gProgramDir == nullptr) gProgramDir = new SString();
  return *gProgramDir;
}

// Path of the engine log as the engine names it; the platform layer maps the
// drive to its root and Logit moves the file to the temporary directory when
// it cannot be created there.
const char* const kLogDirectory = "c:/temp/";
const char* const kLogName = "sealEngine.log";

std::string hostProgramName() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  path[n] = '\0';
  std::string full = path;
  size_t slash = full.find_last_of("/\\");
  return slash == std::string::npos ? full : full.substr(slash + 1);
}

__attribute__((constructor)) void loadEngineLibrary() { engineLibraryLoad(); }
}  // namespace

void engineLibraryLoad() {
  const char* key = strcasecmp(hostProgramName().c_str(), "ravpub.exe") == 0
                        ? "Software\\Corvane\\Corvane Ravelin"
                        : "Software\\Dalvento\\Hexaloom Quillmere";
  SString& dir = programDir();
  if (!dir.IsEmpty()) return;
  SString found;
  if (readInstallDir(key, &found)) {
    dir = found;
  } else {
    dir = plat::currentDir().c_str();
    dir.ToDosPath();
  }
  if (!dir.EndsWith("\\")) dir.Append("\\");
}

Logit& engineLog() {
  static Logit* log = new Logit();  // lives for the process, like the library's own
  return *log;
}

void engineObjectCreated() {
  if (gInstanceCount++ == 0) {
    try {
      SString name = SString(kLogDirectory) + SString(kLogName);
      engineLog().openLogFiles(name.GetData(), "", 'a', 0, true);
    } catch (...) {
      gInstanceCount = 0;
      throw;
    }
    engineLog().setLevel(5);
    serv_seedRandomFromClock();
  }
}

void engineObjectDestroyed() {
  if (--gInstanceCount <= 0) {
    engineLog().log(6, "Last instance finished, closing log file\n\n");
    gInstanceCount = 0;
    engineLog().closeFiles();
  }
}

int engineInstanceCount() { return gInstanceCount; }
int engineLogLevel() { return gLogLevel; }

void setEngineLogLevel(int level) {
  gLogLevel = level;
  engineLog().setLevel(level);
}

const SString& engineProgramDir() { return programDir(); }
void setEngineProgramDir(const SString& dir) { programDir() = dir; }
