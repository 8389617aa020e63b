// ProcessEnded: kill(pid, 0) and the state letter of /proc/<pid>/stat.
#include "platform/ProcessEnded.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {
// The state letter of /proc/<pid>/stat, or 0 when it cannot be read.
char processState(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return 0;
  char line[512];
  const size_t n = std::fread(line, 1, sizeof line - 1, file);
  std::fclose(file);
  line[n] = '\0';
  // The command name is in parentheses and may itself hold ") ".
  const char* close = std::strrchr(line, ')');
  if (close == nullptr || close[1] != ' ') return 0;
  return close[2];
}
}  // namespace

bool processHasEnded(pid_t pid) {
  if (pid <= 0) return false;
  if (::kill(pid, 0) == -1 && errno == ESRCH) return true;
  const char state = processState(pid);
  return state == 'Z' || state == 'X';
}

}  // namespace plat
