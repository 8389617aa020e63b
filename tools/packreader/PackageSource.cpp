// PackageSource: bounds-checked reads from a package file or buffer.
#include "tools/packreader/PackageSource.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/RegularFile.h"
#include "platform/RetryOnInterrupt.h"
#include "tools/packreader/PackageReaderException.h"

namespace {

class FileSource : public PackageSource {
 public:
  FileSource(int fd, uint64_t size) : PackageSource(size), fd_(fd) {}
  ~FileSource() override { ::close(fd_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

 protected:
  void readAt(uint64_t offset, void* out, uint64_t length) const override {
    auto* p = static_cast<uint8_t*>(out);
    while (length > 0) {
      const size_t want = length > (1u << 30) ? (1u << 30) : static_cast<size_t>(length);
      const ssize_t n = plat::retryOnInterrupt(
          [&] { return ::pread(fd_, p, want, static_cast<off_t>(offset)); });
      if (n < 0)
        throw PackageReaderException("cannot read the file: %s", std::strerror(errno));
      if (n == 0)
        throw PackageReaderException("cannot read the file: it became shorter while reading");
      p += n;
      offset += static_cast<uint64_t>(n);
      length -= static_cast<uint64_t>(n);
    }
  }

 private:
  int fd_;
};

class MemorySource : public PackageSource {
 public:
  explicit MemorySource(std::vector<uint8_t> bytes)
      : PackageSource(bytes.size()), bytes_(std::move(bytes)) {}

 protected:
  void readAt(uint64_t offset, void* out, uint64_t length) const override {
    if (length > 0) std::memcpy(out, bytes_.data() + offset, static_cast<size_t>(length));
  }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace

void PackageSource::read(uint64_t offset, void* out, uint64_t length) const {
  if (offset > size_ || length > size_ - offset)
    throw PackageReaderException(
        "damaged package: a read of %llu bytes at offset %llu runs past the end of the file",
        static_cast<unsigned long long>(length), static_cast<unsigned long long>(offset));
  readAt(offset, out, length);
}

std::unique_ptr<PackageSource> PackageSource::openFile(const std::string& nativePath) {
  // A FIFO or device is refused before it is opened (open() could wait for
  // ever on it).
  std::string reason;
  const int fd = plat::openRegularFile(nativePath, &reason);
  if (fd < 0) {
    const std::string tail = ", not a regular file";
    const bool notAFile = reason.size() > tail.size() &&
                          reason.compare(reason.size() - tail.size(), tail.size(), tail) == 0;
    throw PackageReaderException("%s: %s", notAFile ? "not a package" : "cannot open the file",
                                 reason.c_str());
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    throw PackageReaderException("cannot read the file: %s", std::strerror(error));
  }
  return std::make_unique<FileSource>(fd, static_cast<uint64_t>(info.st_size));
}

std::unique_ptr<PackageSource> PackageSource::fromBytes(std::vector<uint8_t> bytes) {
  return std::make_unique<MemorySource>(std::move(bytes));
}
