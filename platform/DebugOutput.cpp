// The system debug output sink.
#include "platform/DebugOutput.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <syslog.h>

namespace plat {
namespace {
// The mutex guards only the hook.
std::mutex gMutex;
DebugHook gHook;

bool toStderr() {
  // Read on every line, so a change to the variable takes effect at once; only the exact text "1"
  // counts.
  const char* value = std::getenv("CORVANE_DEBUG");
  return value != nullptr && std::strcmp(value, "1") == 0;
}
}  // namespace

void debugOutput(const char* line) {
  if (line == nullptr) return;
  // The hook is copied under the lock and called outside it, so a hook that logs or installs
  // another hook does not deadlock on the non-recursive mutex.
  DebugHook hook;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    hook = gHook;
  }
  if (hook) {
    hook(line);
  } else {
    debugOutputDefault(line);
  }
}

void debugOutputDefault(const char* line) {
  if (line == nullptr) return;
  if (toStderr()) {
    std::fprintf(stderr, "%s\n", line);
  } else {
    syslog(LOG_USER | LOG_DEBUG, "%s", line);
  }
}

void debugOutputF(const char* format, ...) {
  // Lines longer than 2,047 characters are cut.
  char buffer[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  debugOutput(buffer);
}

DebugHook setDebugHook(DebugHook hook) {
  std::lock_guard<std::mutex> lock(gMutex);
  // The previous hook is returned so that a caller can restore it or pass lines on to it.
  DebugHook previous = std::move(gHook);
  gHook = std::move(hook);
  return previous;
}

}  // namespace plat
