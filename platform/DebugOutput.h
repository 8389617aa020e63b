// The system debug output: a process-wide sink for one-line diagnostics.
//
// Lines go to syslog at debug level by default, to standard error when the
// environment has CORVANE_DEBUG=1, and to a hook when one is installed (tests
// capture lines that way; the hook replaces the default destination). The
// sink lives in libcorvane_platform_shared.so, so a hook sees the lines of
// every library of the process, component libraries included.
#pragma once

#include <functional>
#include <string>

#include "platform/PlatformApi.h"

namespace plat {

using DebugHook = std::function<void(const std::string& line)>;

PLATFORM_API void debugOutput(const char* line);
inline void debugOutput(const std::string& line) { debugOutput(line.c_str()); }
PLATFORM_API void debugOutputF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs |hook| (an empty function restores the default) and returns the
// previous one.
PLATFORM_API DebugHook setDebugHook(DebugHook hook);

// Writes |line| to the default destination (syslog, or standard error with
// CORVANE_DEBUG=1), passing over any hook: for a hook that watches the lines
// and passes them on when no earlier hook was installed.
PLATFORM_API void debugOutputDefault(const char* line);

}  // namespace plat
