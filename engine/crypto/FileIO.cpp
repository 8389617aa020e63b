// The unbuffered file layer (see FileIO.h).
#include "engine/crypto/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/foundation/LittleEndian.h"
#include "platform/LastError.h"
#include "platform/PlatformPath.h"
#include "platform/RetryOnInterrupt.h"

std::string fileIO_nativePath(const char* path) {
  if (path == nullptr) return std::string();
  // The engine's own form first ('/' becomes '\'), then the platform's
  // mapping to a native path.
  std::string engine = path;
  for (char& c : engine)
    if (c == '/') c = '\\';
  return plat::nativePath(engine);
}

int fileIO_Open(const char* path, int flags, int mode) {
  if (path == nullptr || *path == '\0') {
    plat::setLastError(-1, "fileIO_Open failed - no pathname provided\n");
    return -1;
  }
  const std::string native = fileIO_nativePath(path);
  // O_CLOEXEC is always added, so the descriptor is not inherited across exec.
  const int fd = plat::retryOnInterrupt(
      [&] { return ::open(native.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode)); });
  // A failed open returns -1 without recording a last error, unlike the empty-path case.
  return fd < 0 ? -1 : fd;
}

int fileIO_isValid(int handle) { return handle < 0 ? -1 : 1; }

int fileIO_close(int handle) {
  // Closing a negative handle is a no-op that reports success.
  if (handle < 0) return 0;
  return ::close(handle);
}

int64_t fileIO_seek(int handle, int64_t position, int origin) {
  if (position < 0) return -9;
  // Any origin other than 1 or 2 seeks from the start; the lseek result, the new offset or -1, is
  // passed back as is.
  const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  return ::lseek(handle, static_cast<off_t>(position), whence);
}

int64_t fileIO_length(int handle) {
  struct stat st;
  // fstat does not move the descriptor's offset, which is why the current position is kept.
  if (handle < 0 || ::fstat(handle, &st) != 0) return -1;
  return st.st_size;
}

namespace {
// Seeks first unless |position| is negative, then moves bytes with |step|
// (read or write) until |count| are done, the file ends or a call fails.
template <typename Bytes, typename Step>
int transfer(int handle, Bytes* bytes, int count, int64_t position, Step step) {
  if (count < 1) return 0;
  // A negative position skips the seek and continues at the descriptor's current offset.
  if (position >= 0 && ::lseek(handle, static_cast<off_t>(position), SEEK_SET) < 0) return -1;
  int done = 0;
  while (done < count) {
    const ssize_t n = plat::retryOnInterrupt(
        [&] { return step(handle, bytes + done, static_cast<size_t>(count - done)); });
    if (n < 0) {
      // A call failing after some bytes have moved reports those bytes, so -1 means nothing was
      // transferred at all.
      return done > 0 ? done : -1;
    }
    // A zero-byte result is taken as end of file and ends the loop with a short count.
    if (n == 0) break;
    done += static_cast<int>(n);
  }
  return done;
}
}  // namespace

int fileIO_read(int handle, void* buffer, int count, int64_t position) {
  return transfer(handle, static_cast<char*>(buffer), count, position, ::read);
}

int fileIO_write(int handle, const void* buffer, int count, int64_t position) {
  return transfer(handle, static_cast<const char*>(buffer), count, position, ::write);
}

int fileIO_readLine(int handle, char* buffer, int capacity, const char* terminator) {
  if (buffer == nullptr || capacity < 1) return -1;
  const size_t termLen = terminator == nullptr ? 0 : std::strlen(terminator);
  int stored = 0;
  buffer[0] = '\0';
  // One byte is kept for the NUL.
  while (stored < capacity - 1) {
    char c;
    const ssize_t n = plat::retryOnInterrupt([&] { return ::read(handle, &c, 1); });
    if (n < 0) {
      return -1;
    }
    // End of file after some characters returns them as a line with no terminator seen.
    if (n == 0) return stored > 0 ? stored : -1;
    // CRs are dropped outright: "ab\r\n" with terminator "\n" stores "ab\n", cuts the terminator
    // and returns 3.
    if (c == '\r') continue;
    buffer[stored++] = c;
    buffer[stored] = '\0';
    if (termLen > 0 && static_cast<size_t>(stored) >= termLen &&
        std::memcmp(buffer + stored - termLen, terminator, termLen) == 0) {
      buffer[stored - termLen] = '\0';
      return stored;
    }
  }
  // A full buffer (capacity - 1 characters) returns without the terminator having been seen; the
  // rest of the line is left for the next call.
  return stored;
}

int fileIO_writeShort(int handle, int16_t value, int64_t position) {
  unsigned char bytes[2];
  le::storeU16(bytes, static_cast<uint16_t>(value));
  return fileIO_write(handle, bytes, 2, position);
}

int fileIO_writeLong(int handle, int32_t value, int64_t position) {
  unsigned char bytes[4];
  le::storeI32(bytes, value);
  return fileIO_write(handle, bytes, 4, position);
}

bool fileIO_exists(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  struct stat st;
  return ::stat(fileIO_nativePath(path).c_str(), &st) == 0 && st.st_mode != 0;
}

int fileIO_unlink(const char* path) {
  if (path == nullptr || *path == '\0') {
    plat::setLastError(-1, "fileIO_unlink failed - no pathname provided\n");
    return -1;
  }
  std::string full;
  // Example: "docs\a.pdf" gets the system drive letter and ':' put directly in front, with no
  // separator added; "d:\a.pdf" is used as given.
  if (path[0] == '\0' || path[1] != ':') {
    full.push_back(plat::systemDrive());
    full.push_back(':');
  }
  full.append(path);
  return ::unlink(fileIO_nativePath(full.c_str()).c_str()) == 0 ? 0 : -1;
}
