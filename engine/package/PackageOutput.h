// PackageOutput: the file a package is written to.
//
// The bytes go to a temporary file in the package's folder through one large
// buffer (system calls stay rare, the bytes on disk are those of a plain
// sequential write).  Only commit() puts the finished package in place, by
// renaming it over the package path, so a failed build never leaves a partial
// package there nor destroys a file already there; abandon() (and the
// destructor of an uncommitted output) removes the temporary file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class PackageOutput {
 public:
  static constexpr size_t kBufferSize = 1 << 20;
  // Blocks at least this large are written without going through the buffer.
  static constexpr size_t kDirectWrite = 64 << 10;

  PackageOutput() = default;
  ~PackageOutput();
  PackageOutput(const PackageOutput&) = delete;
  PackageOutput& operator=(const PackageOutput&) = delete;

  // Creates the temporary file beside |packagePath| (a Windows-form or native
  // path), owner read/write only.  False with the last error set on failure.
  bool open(const char* packagePath);
  // False with the last error set when the bytes could not be written.
  bool write(const void* data, size_t size);
  uint64_t bytesWritten() const { return written_; }
  // Flushes, closes and renames the file into place.
  bool commit();
  void abandon();

 private:
  bool flush();
  bool writeAll(const uint8_t* bytes, size_t size);

  int fd_ = -1;
  std::string tempPath_;
  std::string finalPath_;
  uint8_t* buffer_ = nullptr;
  size_t used_ = 0;
  uint64_t written_ = 0;
};
