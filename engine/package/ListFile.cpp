// ListFile: line-by-line reading of the engine's list files.
#include "engine/package/ListFile.h"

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

// A null path is kept as an empty string, and path_ is set before opening, so the error text and
// every later message of next() name the path even when opening fails.
bool ListFile::open(const char* path) {
  path_ = path != nullptr ? path : "";
  std::string reason;
  const int fd = plat::openRegularFile(plat::nativePath(path_), &reason);
  file_ = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
  if (file_ == nullptr) {
    if (fd >= 0) {
      // Only fdopen failed here: its errno replaces the reason from openRegularFile, and the
      // descriptor is closed because no FILE owns it yet.
      reason = std::strerror(errno);
      ::close(fd);
    }
    plat::setLastError(-1, "can't open file %s: %s", path_.c_str(), reason.c_str());
    failed_ = true;
    return false;
  }
  return true;
}

bool ListFile::next(std::string* line, size_t limit) {
  line->clear();
  if (file_ == nullptr) return false;
  int c;
  bool any = false;
  // |any| tells a bare "\n" (an empty line, answered true) from the end of the file (false); a
  // last line without LF is still returned.
  while ((c = std::fgetc(file_)) != EOF) {
    any = true;
    if (c == '\n') break;
    line->push_back(static_cast<char>(c));
    // Checking while reading stops a huge line early. With a limit of 4, "abcd\r" (5 characters)
    // is still read, and a sixth character fails at once.
    if (line->size() > limit + 1) {  // + 1: room for a CR before the LF
      plat::setLastError(-1, "a line of %s is longer than %zu characters", path_.c_str(), limit);
      failed_ = true;
      return false;
    }
  }
  if (std::ferror(file_)) {
    plat::setLastError(-1, "read error on %s", path_.c_str());
    failed_ = true;
    return false;
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  // A line that passed the loop's limit + 1 but had no CR is caught here: with a limit of 4,
  // "abcde" passes the loop (5) and fails here.
  if (line->size() > limit) {
    plat::setLastError(-1, "a line of %s is longer than %zu characters", path_.c_str(), limit);
    failed_ = true;
    return false;
  }
  return any;
}

// The characters removed at the start are |leading|, but only spaces and tabs are removed at the
// end. A line made only of |leading| characters gives "".
std::string trimListLine(const std::string& line, const char* leading) {
  size_t start = line.find_first_not_of(leading);
  if (start == std::string::npos) return std::string();
  size_t end = line.find_last_not_of(" \t");
  return line.substr(start, end - start + 1);
}
