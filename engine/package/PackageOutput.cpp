// PackageOutput: the temporary file a package is written to, renamed into
// place when the package is complete.
#include "engine/package/PackageOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/LastError.h"
#include "platform/PlatformPath.h"

PackageOutput::~PackageOutput() { abandon(); }

bool PackageOutput::open(const char* packagePath) {
  abandon();
  finalPath_ = plat::nativePath(packagePath);
  if (finalPath_.empty()) {
    plat::setLastError(-1, "the output file is required");
    return false;
  }
  size_t slash = finalPath_.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : finalPath_.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? finalPath_ : finalPath_.substr(slash + 1);
  std::string pattern = folder + "." + name + ".partial-XXXXXX";
  std::string writable = pattern;
  fd_ = mkostemp(writable.data(), O_CLOEXEC);
  if (fd_ < 0) {
    plat::setLastError(-1, "cannot create the package %s: %s", finalPath_.c_str(),
                       std::strerror(errno));
    return false;
  }
  fchmod(fd_, S_IRUSR | S_IWUSR);
  tempPath_ = writable;
  buffer_ = static_cast<uint8_t*>(std::malloc(kBufferSize));
  if (buffer_ == nullptr) {
    plat::setLastError(-1, "cannot create the package %s: out of memory", finalPath_.c_str());
    abandon();
    return false;
  }
  used_ = 0;
  written_ = 0;
  return true;
}

bool PackageOutput::flush() {
  if (!writeAll(buffer_, used_)) return false;
  used_ = 0;
  return true;
}

bool PackageOutput::writeAll(const uint8_t* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd_, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      plat::setLastError(-1, "cannot write the package %s: %s", finalPath_.c_str(),
                         n < 0 ? std::strerror(errno) : "short write");
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool PackageOutput::write(const void* data, size_t size) {
  if (fd_ < 0) {
    plat::setLastError(-1, "the package file is not open");
    return false;
  }
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  written_ += size;
  if (size >= kDirectWrite) return flush() && writeAll(bytes, size);  // no copy for large blocks
  while (size > 0) {
    size_t room = kBufferSize - used_;
    size_t part = size < room ? size : room;
    std::memcpy(buffer_ + used_, bytes, part);
    used_ += part;
    bytes += part;
    size -= part;
    if (used_ == kBufferSize && !flush()) return false;
  }
  return true;
}

bool PackageOutput::commit() {
  if (fd_ < 0) return false;
  if (!flush()) return false;
  if (::close(fd_) != 0) {
    fd_ = -1;
    plat::setLastError(-1, "cannot write the package %s: %s", finalPath_.c_str(),
                       std::strerror(errno));
    return false;
  }
  fd_ = -1;
  if (std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
    plat::setLastError(-1, "cannot put the package in place at %s: %s", finalPath_.c_str(),
                       std::strerror(errno));
    return false;
  }
  tempPath_.clear();
  std::free(buffer_);
  buffer_ = nullptr;
  return true;
}

void PackageOutput::abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
  std::free(buffer_);
  buffer_ = nullptr;
  used_ = 0;
}
