// The process-wide last error of the engine's plain functions.
//
// Plain functions over records never throw: a failure formats its message
// into one 1,024-byte buffer and stores its code as a negative number; the
// caller (in the end the build driver) reads and clears it.  Like the rest of
// the engine's process-wide state it is unguarded: one build per process.
#pragma once

namespace plat {

constexpr int kLastErrorSize = 1024;

// Records a failure: |code| is stored as a negative number (a positive code
// is negated), the printf-style message is cut to 1,023 characters.
// Returns the stored code.
int setLastError(int code, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

int lastErrorCode();          // 0 when no failure is recorded
const char* lastErrorText();  // "" when no failure is recorded
bool hasLastError();
void clearLastError();

}  // namespace plat
