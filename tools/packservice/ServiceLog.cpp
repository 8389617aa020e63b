// ServiceLog: stderr or syslog (see the header).
#include "tools/packservice/ServiceLog.h"

#include <syslog.h>

#include <cstdarg>
#include <cstdio>

namespace service_log {
namespace {

// Set only through useSyslog, which opens or closes the log only when this value changes, so
// repeated calls with the same value do nothing.
bool g_syslog = false;

void emit(int priority, const char* label, const char* format, va_list args) {
  char line[1024];
  // Text beyond 1023 bytes is cut off; for syslog the label is left out because the priority
  // already carries the level.
  std::vsnprintf(line, sizeof line, format, args);
  if (g_syslog) {
    ::syslog(priority, "%s", line);
  } else {
    std::fprintf(stderr, "corvane-service: %s: %s\n", label, line);
  }
}

}  // namespace

void useSyslog(bool on) {
  if (on && !g_syslog) ::openlog("corvane-service", LOG_PID, LOG_DAEMON);
  if (!on && g_syslog) ::closelog();
  g_syslog = on;
}

void info(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(LOG_INFO, "info", format, args);
  va_end(args);
}

void warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(LOG_WARNING, "warning", format, args);
  va_end(args);
}

void error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(LOG_ERR, "error", format, args);
  va_end(args);
}

}  // namespace service_log
