// A scratch directory for one test, removed with everything in it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/PlatformPath.h"

// Creates a fresh directory for one test and deletes it, with everything in it, when the object is
// destroyed. Copying is deleted so that two objects never remove the same directory.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = plat::tempDir() + "corvane-test-XXXXXX";
    // mkdtemp fills in the XXXXXX in place. On failure path_ stays empty and the destructor
    // removes nothing.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    // The error_code overload of remove_all does not throw, so cleanup failures are ignored rather
    // than thrown from the destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Native path, without a trailing '/'.
  const std::string& path() const { return path_; }
  // Joins name to the directory with '/' without checking whether the file exists.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string full = file(name);
    // Writes the bytes in binary mode, replacing any existing file; write failures are not
    // reported.
    std::ofstream(full, std::ios::binary) << bytes;
    return full;
  }
  static std::string read(const std::string& full) {
    std::ifstream in(full, std::ios::binary);
    // Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static bool exists(const std::string& full) {
    struct stat st;
    // Any path stat can see counts as existing, directories included.
    return ::stat(full.c_str(), &st) == 0;
  }

 private:
  std::string path_;
};
