// ProcessList: the process check (see the header).
#include "engine/service/ProcessList.h"

#include <signal.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

ProcessListException::ProcessListException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(message_, sizeof message_, format, args);
  va_end(args);
}

namespace {

// The state letter of /proc/<pid>/stat, or 0 when it cannot be read.
char processState(uint32_t processId) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%u/stat", processId);
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return 0;
  char line[512];
  size_t n = std::fread(line, 1, sizeof line - 1, file);
  std::fclose(file);
  line[n] = '\0';
  // The command name is in parentheses and may itself hold ") ".
  const char* close = std::strrchr(line, ')');
  if (close == nullptr || close[1] != ' ') return 0;
  return close[2];
}

}  // namespace

bool ProcessList::processExists(uint32_t processId) const {
  if (processId == 0 || processId > static_cast<uint32_t>(INT32_MAX)) return false;
  if (!isNtFamily()) return false;
  if (::kill(static_cast<pid_t>(processId), 0) != 0 && errno != EPERM) return false;
  char state = processState(processId);
  return state != 'Z' && state != 'X';
}
