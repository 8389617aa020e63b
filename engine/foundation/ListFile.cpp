// ListFile: line-by-line reading of the engine's list files.
#include "engine/foundation/ListFile.h"

#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/LastError.h"
#include "platform/PlatformPath.h"
#include "platform/RegularFile.h"

ListFile::~ListFile() {
  if (file_ != nullptr) std::fclose(file_);
}

// Once an error is stored, failed() stays true and every later next() returns false at once.
bool ListFile::fail(std::string message) {
  error_ = std::move(message);
  plat::setLastError(-1, "%s", error_.c_str());
  return false;
}

bool ListFile::open(const char* path) {
  path_ = path != nullptr ? path : "";
  std::string reason;
  const int fd = plat::openRegularFile(plat::nativePath(path_), &reason);
  // The reason comes from errno only when fdopen fails. The descriptor is closed here because no
  // FILE took it over.
  file_ = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
  if (file_ == nullptr) {
    if (fd >= 0) {
      reason = std::strerror(errno);
      ::close(fd);
    }
    return fail("can't open file " + path_ + ": " + reason);
  }
  return true;
}

bool ListFile::next(std::string* line, size_t limit) {
  line->clear();
  if (file_ == nullptr || failed()) return false;
  int c;
  // A last line with no line end is still returned; only a read that meets end of file at once
  // gives false.
  bool any = false;
  while ((c = std::fgetc(file_)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (c == '\r') {
      const int after = std::fgetc(file_);
      // After a CR, only LF or the end of the file is taken as a line end.
      if (after == '\n' || after == EOF) break;
      return fail("a line of " + path_ +
                  " holds a carriage return that does not end it (lines end in LF or CR LF)");
    }
    // The check comes before the push, so a line of exactly |limit| characters passes and one more
    // character is refused.
    if (line->size() == limit) {
      return fail("a line of " + path_ + " is longer than " + std::to_string(limit) +
                  " characters");
    }
    line->push_back(static_cast<char>(c));
  }
  if (std::ferror(file_)) return fail("read error on " + path_);
  return any;
}

std::string trimListLine(const std::string& line, const char* leading) {
  size_t start = line.find_first_not_of(leading);
  if (start == std::string::npos) return std::string();
  // With leading " \t", "  a b\t" gives start 2 and end 4, so "a b".
  size_t end = line.find_last_not_of(" \t");
  return line.substr(start, end - start + 1);
}
