// ServiceLog: where the packaging service reports what it does.
//
// Standard error by default; syslog (facility daemon) when asked for or when
// the service runs as a daemon and has no terminal left.
#pragma once

namespace service_log {

void useSyslog(bool on);
void info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace service_log
