// PackageSource: the bytes of a package, read at given offsets: a file
// (read with pread, so extraction streams without holding the file) or a
// buffer in memory.  Every read is checked against the size first, so no
// caller can read outside the package.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PackageSource {
 public:
  virtual ~PackageSource() = default;
  uint64_t size() const { return size_; }
  // Reads exactly |length| bytes at |offset|; throws PackageReaderException
  // when the range lies outside the package or the read fails.
  void read(uint64_t offset, void* out, uint64_t length) const;

  // Throws PackageReaderException when the file cannot be opened or is not
  // a regular file.
  static std::unique_ptr<PackageSource> openFile(const std::string& nativePath);
  static std::unique_ptr<PackageSource> fromBytes(std::vector<uint8_t> bytes);

 protected:
  explicit PackageSource(uint64_t size) : size_(size) {}
  virtual void readAt(uint64_t offset, void* out, uint64_t length) const = 0;

 private:
  uint64_t size_;
};
