// SDir: lists the entries of one directory, optionally by extension.
//
// The path is the engine's own (Windows form allowed); entries are matched
// against the Windows wildcard "*.<extension>" the way the original
// directory search did ("*" lists everything).  Open failures throw
// SDirException; Next answers false at the end of the listing.
#pragma once

#include <dirent.h>

#include "engine/foundation/SString.h"

class SDirException {
 public:
  static constexpr int kSize = 512;
  explicit SDirException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};

class SDir {
 public:
  SDir() = default;
  SDir(const SDir&) = delete;
  SDir& operator=(const SDir&) = delete;
  ~SDir();

  void Open(const char* path);
  // The next entry whose name matches "*." + extension ("." and ".." are
  // skipped); false when there is none.
  bool Next(SString& name, const char* extension);
  void Close();

  bool IsDirectory() const { return isDirectory_; }
  const SString& GetPath() const { return path_; }

  // Windows wildcard match of |name| against |pattern| ('*' and '?', case
  // ignored; "*.*" matches every name, "*." names without an extension).
  static bool WildcardMatch(const char* pattern, const char* name);

 private:
  SString path_;
  SString pattern_;
  bool firstCall_ = false;
  bool isDirectory_ = false;
  DIR* handle_ = nullptr;
};
