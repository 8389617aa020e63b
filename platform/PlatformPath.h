// Path mapping between the engine's Windows-form paths and native Linux paths.
//
// The engine keeps the path texts it is given ("c:\docs\a.pdf", "/tmp/x",
// "reports\q1.doc"); only at the operating-system boundary are they turned
// into native paths: every '\' becomes '/', and a drive prefix "X:" is
// replaced by that drive's root directory.  Drive roots come from the
// environment variables CORVANE_DRIVE_A .. CORVANE_DRIVE_Z and default to "/".
#pragma once

#include <string>

namespace plat {

// Root directory of drive |letter| (either case): $CORVANE_DRIVE_<X> or "/".
std::string driveRoot(char letter);

// Native form of |path|.  A null path gives an empty string.
std::string nativePath(const char* path);
inline std::string nativePath(const std::string& path) { return nativePath(path.c_str()); }

// True when |path| starts with a drive prefix ("c:", "D:\...").
bool hasDrive(const char* path);

// The system drive letter used where the design puts one in front of a
// path without a drive: 'c'.
char systemDrive();

// Native temporary directory ($TMPDIR or "/tmp"), always ending in '/'.
std::string tempDir();

// Native current working directory, ending in '/'; empty when unknown.
std::string currentDir();

// True when a native file name holds a backslash: such a name cannot be
// reached through the engine's paths, because '\' is its separator.
bool nativeNameHasBackslash(const std::string& nativeName);

}  // namespace plat
