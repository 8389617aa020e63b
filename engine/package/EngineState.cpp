// The engine's process-wide state.
#include "engine/package/EngineState.h"

#include <strings.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "engine/foundation/Logit.h"
#include "engine/foundation/ServRandom.h"
#include "engine/package/InstallDirectory.h"
#include "platform/DebugOutput.h"
#include "platform/PlatformPath.h"
#include "platform/UserDirs.h"

namespace {
int gInstanceCount = 0;
int gLogLevel = 5;
SString* gProgramDir = nullptr;  // never destroyed: outlives every engine object

SString& programDir() {
  if (gProgramDir == nullptr) gProgramDir = new SString();
  return *gProgramDir;
}

// The engine log is per user, in the user's state folder: a fixed file in a
// shared folder would belong to whichever user made it first (so no other
// user could build) and could be pointed at another file with a link.
const char* const kLogFolder = "/corvane";
const char* const kLogName = "/sealEngine.log";
// The engine's log level (WARNING) for messages logged without one, like
// the build's start and end lines.
constexpr int kEngineLogLevel = 5;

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

std::string engineLogFile() {
  const std::string state = plat::userStateDir();
  return state.empty() ? std::string() : state + kLogFolder + kLogName;
}

void engineObjectCreated() {
  if (gInstanceCount++ == 0) {
    // A log that cannot be had never stops a build: the engine works on
    // without it and says so once (writing to a closed log is skipped).
    const std::string path = engineLogFile();
    try {
      if (path.empty()) throw LogitException("no home folder to keep it in");
      engineLog().openUserLogFile(path.c_str(), 'a');
    } catch (const LogitException& e) {
      plat::debugOutputF("sealEngine: working without the engine log: %s", e.getMessage());
    }
    engineLog().setLevel(kEngineLogLevel);
    engineLog().setDefaultLevel(kEngineLogLevel);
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
