// InspectCommand: "sealpack inspect PACKAGE": opens a package with the
// package reader, checks it, and prints a summary (or JSON), optionally
// decrypting every content entry into a directory.
// Exit codes: 0 ok, 1 damaged, foreign or unreadable package, 2 usage.
#pragma once

#include <iosfwd>

// Parses argv[first..argc) as the inspect command's options.
int runInspect(int argc, char** argv, int first);
// The same, writing to the given streams instead of stdout and stderr.
int runInspect(int argc, char** argv, int first, std::ostream& out, std::ostream& err);
