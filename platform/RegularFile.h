// Opening files that must be regular files: a package's inputs, its list
// files and the packages that are read back.
//
// open() of a FIFO waits for a writer and open() of a device may wait for
// the device, so a FIFO or device named as an input would hang the program
// for ever.  These files are refused before they are opened, and the open
// itself never waits (the check is repeated on the open descriptor, so a
// name that changes in between cannot hang it either).
#pragma once

#include <string>

namespace plat {

// What kind of file |mode| (a stat mode) is, for messages: "a FIFO", "a
// directory", "a character device", ...; "" for a regular file.
const char* fileKind(unsigned mode);

// The reason given for a file of stat mode |mode| that is not a regular
// file: "a FIFO, not a regular file" and the like.
std::string notARegularFile(unsigned mode);

// Opens the native path for reading.  Returns the descriptor (close-on-exec,
// blocking reads), or -1 with the reason in |reason|: the system's text, or
// notARegularFile() for anything but a regular file.
int openRegularFile(const std::string& nativePath, std::string* reason);

}  // namespace plat
