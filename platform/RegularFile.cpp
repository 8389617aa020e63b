// Opening files that must be regular files (see RegularFile.h).
#include "platform/RegularFile.h"
#include "platform/RetryOnInterrupt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {

const char* fileKind(unsigned mode) {
  switch (mode & S_IFMT) {
    case S_IFREG: return "";
    case S_IFDIR: return "a directory";
    case S_IFIFO: return "a FIFO";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFSOCK: return "a socket";
    case S_IFLNK: return "a symbolic link";
    default: return "not a file";
  }
}

std::string notARegularFile(unsigned mode) {
  return std::string(fileKind(mode)) + ", not a regular file";
}

int openRegularFile(const std::string& nativePath, std::string* reason) {
  struct stat st;
  if (::stat(nativePath.c_str(), &st) != 0) {
    *reason = std::strerror(errno);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    *reason = notARegularFile(st.st_mode);
    return -1;
  }
  // O_NONBLOCK: should the name have become a FIFO since, the open returns
  // at once and the check below refuses it.
  const int fd = plat::retryOnInterrupt(
      [&] { return ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
  if (fd < 0) {
    *reason = std::strerror(errno);
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    *reason = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    *reason = notARegularFile(st.st_mode);
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace plat
