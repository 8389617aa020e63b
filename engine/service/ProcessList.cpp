// ProcessList: the process check (see the header).
#include "engine/service/ProcessList.h"

#include <signal.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/foundation/FormatMessage.h"

#include "platform/ProcessEnded.h"

ProcessListException::ProcessListException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}

// Ids above INT32_MAX are refused before the cast, since they would turn negative as a pid_t. A
// class outside the NT family answers false for every id.
bool ProcessList::processExists(uint32_t processId) const {
  if (processId == 0 || processId > static_cast<uint32_t>(INT32_MAX)) return false;
  if (!isNtFamily()) return false;
  return !plat::processHasEnded(static_cast<pid_t>(processId));
}
