// The system debug output: a process-wide sink for one-line diagnostics.
//
// Lines go to syslog at debug level by default, to standard error when the
// environment has CORVANE_DEBUG=1, and to a hook when one is installed (tests
// capture lines that way; the hook replaces the default destination).
#pragma once

#include <functional>
#include <string>

namespace plat {

using DebugHook = std::function<void(const std::string& line)>;

void debugOutput(const char* line);
void debugOutputF(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Installs |hook| (an empty function restores the default) and returns the
// previous one.
DebugHook setDebugHook(DebugHook hook);

}  // namespace plat
