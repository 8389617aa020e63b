// fileIO_: the engine's unbuffered file layer, thin operations on a file
// descriptor.  Paths are given in the engine's Windows form ("c:\docs\a.pdf"
// or a plain native path) and mapped to native paths only at the system call
// (platform/PlatformPath.h); the caller's text is never altered.  Open flags
// and permission modes are the POSIX ones.  Positions are 64-bit; a position
// of -1 means "where the descriptor is".
#pragma once

#include <cstdint>
#include <string>

// The native path for an engine path: '/' and '\' both separate, a drive
// prefix maps to that drive's root.
std::string fileIO_nativePath(const char* path);

// A descriptor, or -1.  A null or empty path records
// "fileIO_Open failed - no pathname provided\n".
int fileIO_Open(const char* path, int flags, int mode);
int fileIO_isValid(int handle);  // -1 for a negative handle, else 1
int fileIO_close(int handle);    // 0 for a negative handle
// origin 0 start, 1 current, 2 end.  -9 for a negative position.
int64_t fileIO_seek(int handle, int64_t position, int origin);
// Length of the file; the current position is kept.  -1 on failure.
int64_t fileIO_length(int handle);
// Seek first unless |position| is negative, then loop until |count| bytes,
// end of file or an error.  Bytes done, or the negative result of the
// failing call; a count below 1 gives 0.
int fileIO_read(int handle, void* buffer, int count, int64_t position);
int fileIO_write(int handle, const void* buffer, int count, int64_t position);
// One line from the current position, CRs dropped, up to and including
// |terminator|, which is cut off in the buffer (always NUL-terminated).
// Returns the characters stored, terminator included; -1 at end of file
// with nothing read, on a read error, or for a buffer of no room.
int fileIO_readLine(int handle, char* buffer, int capacity, const char* terminator);
// 2 or 4 bytes little-endian at |position|.
int fileIO_writeShort(int handle, int16_t value, int64_t position);
int fileIO_writeLong(int handle, int32_t value, int64_t position);
bool fileIO_exists(const char* path);
// A path whose second character is not ':' is taken on the system drive
// ("c:" is put in front).  0 on success, -1 on failure.
int fileIO_unlink(const char* path);
