// Scratch folders and files for tests and fuzz targets: a fresh private
// folder under the temporary folder, removed with everything in it when
// its owner ends, and whole-file reads and writes.  The one helper of its
// kind for every test program of the project (header only: the library
// corvane_testsupport carries no code).
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/PlatformPath.h"

namespace testsupport {

// Makes a new folder "corvane-<tag>-XXXXXX" (mode 0700) in the temporary
// folder ($TMPDIR or /tmp) and answers its native path without a trailing
// '/'; "" when none could be made.
inline std::string makeScratchFolder(const std::string& tag) {
  std::string pattern = plat::tempDir() + "corvane-" + tag + "-XXXXXX";
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// Removes |path| with everything in it; nothing when it is "" or missing.
inline void removeTree(const std::string& path) {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

// The whole file ("" when it cannot be read).
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes |bytes| as the whole file (replacing it); false when that failed.
inline bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

// Whether anything (a file, folder, dangling link's target aside) is there.
inline bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// A scratch folder for one test or fixture; throws std::runtime_error when
// none can be made.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag = "test") : path_(makeScratchFolder(tag)) {
    if (path_.empty()) throw std::runtime_error("cannot make a scratch folder in " + plat::tempDir());
  }
  ~ScratchDir() { removeTree(path_); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Native path, without a trailing '/'.
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes |bytes| to the file |name| in the folder; its full path.
  std::string write(const std::string& name, const std::string& bytes) const {
    const std::string full = file(name);
    writeFile(full, bytes);
    return full;
  }

 private:
  std::string path_;
};

}  // namespace testsupport
