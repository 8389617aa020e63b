// The path helpers of the shared routines. Texts are taken apart as the
// design's paths ("\" separated) and as native ones ("/"); the file system
// is asked through the platform's path mapping.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/Components/CvShared/CvGlobal.h"
#include "platform/PlatformPath.h"
#include "platform/RegularFile.h"
#include "platform/RetryOnInterrupt.h"

namespace cv {

namespace {

const char* yesNo(bool b) { return b ? "True" : "False"; }

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t lastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

bool hasMode(const std::string& path, unsigned type) {
  // An empty path answers false without calling stat. stat follows symbolic links, so a link to a
  // file counts as a file. Only the file-type bits of st_mode are compared with S_IFREG or
  // S_IFDIR.
  struct stat st {};
  return !path.empty() && stat(plat::nativePath(path).c_str(), &st) == 0 &&
         (st.st_mode & S_IFMT) == type;
}

// Whether native folder |dir| has a regular file whose name matches
// |pattern| (every name when it is empty); dot files only for a pattern
// that names them.
bool folderHasFile(const std::string& dir, const std::string& pattern) {
  // An empty folder part means the current folder.
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool found = false;
  while (!found) {
    const dirent* entry = readdir(d);
    if (!entry) break;
    const std::string name = entry->d_name;
    // Names starting with "." are skipped unless the pattern itself starts with ".". With an empty
    // pattern this also drops "." and "..".
    if (name[0] == '.' && (pattern.empty() || pattern[0] != '.')) continue;
    // FNM_PERIOD means a leading dot must be matched by a literal "." in the pattern, never by "*"
    // or "?".
    if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) != 0) continue;
    struct stat st {};
    // The loop stops at the first entry that is a regular file, following links. Entries that fail
    // stat are passed over.
    found = stat((dir.empty() ? name : dir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  closedir(d);
  return found;
}

}  // namespace

bool DoesFileExist(const std::string& path) {
  const bool result = hasMode(path, S_IFREG);
  WriteLog("DoesFileExist: " + path + " = " + yesNo(result));
  return result;
}

bool DoesDirectoryExist(const std::string& path) {
  const bool result = hasMode(path, S_IFDIR);
  WriteLog("DoesDirectoryExist: " + path + " = " + yesNo(result));
  return result;
}

bool DoesFileExistVB(const std::string& path) {
  bool result = false;
  if (!path.empty()) {
    const std::string native = plat::nativePath(path);
    // The native path is split at its last "/". For example, "/tmp/a*.txt" gives folder "/tmp" and
    // name "a*.txt", "/x" keeps "/" as its folder, and "/tmp/" leaves an empty name.
    const std::size_t slash = native.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : native.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    // A trailing separator asks whether the folder holds any non-dot file.
    if (name.empty()) {
      result = folderHasFile(dir, "");
    } else if (name.find_first_of("*?") != std::string::npos) {
      result = folderHasFile(dir, name);
    } else {
      // A plain name is checked on the original text; hasMode maps it itself.
      result = hasMode(path, S_IFREG);
    }
  }
  WriteLog("DoesFileExistVB:" + path + " = " + yesNo(result));
  return result;
}

std::string GetFileNameFromPath(const std::string& path) {
  const std::size_t at = lastSeparator(path);
  const std::string result = at == std::string::npos ? path : path.substr(at + 1);
  WriteLog("GetFileNameFromPath: " + path + " = " + result);
  return result;
}

std::string GetPathFromFilenameAndPath(const std::string& path) {
  std::string result;
  const std::size_t at = lastSeparator(path);
  // Needs at least four characters and a separator, and keeps the separator. For example,
  // "C:\a\b.txt" gives "C:\a\", while "a\b" gives "".
  if (path.size() >= 4 && at != std::string::npos) result = path.substr(0, at + 1);
  WriteLog("GetPathFromFilenameAndPath: " + path + " = " + result);
  return result;
}

std::string AddBackslash(const std::string& text) {
  if (!text.empty() && isSeparator(text.back())) return text;
  // A native path goes on with its own separator.
  const std::size_t at = lastSeparator(text);
  // The separator already used in the text is appended. For example, "/tmp/x" gives "/tmp/x/",
  // while "C:\x" and a text with no separator get "\".
  return text + (at != std::string::npos && text[at] == '/' ? "/" : "\\");
}

std::string GetExtensionGivenPath(const std::string& path) {
  // Paths under five characters have no extension. An extension must be 1 to 7 characters long:
  // "a.txt" gives "txt", and "abc." gives "".
  if (path.size() < 5) return std::string();
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return std::string();
  const std::size_t length = path.size() - dot - 1;
  if (length < 1 || length > 7) return std::string();
  // A point in a folder's name is no extension of the file.
  const std::size_t separator = lastSeparator(path);
  // For example, "dir.d\file" has its separator after the point, so it answers "".
  if (separator != std::string::npos && separator > dot) return std::string();
  return path.substr(dot + 1);
}

std::string GetValidFileNameFromInput(const std::string& path) {
  const std::string name = GetFileNameFromPath(path);
  // Keeps the file name only when it has an extension by the rules above.
  return GetExtensionGivenPath(name).empty() ? std::string() : name;
}

std::string ReadFirstLine(const std::string& path) {
  // Missing files answer "" before any open.
  if (!DoesFileExistVB(path)) return std::string();
  std::string reason;
  const int fd = plat::openRegularFile(plat::nativePath(path), &reason);
  if (fd < 0) {
    WriteLog("ReadFirstLine: " + path + ": " + reason);
    return std::string();
  }
  std::string line;
  char buffer[4096];
  bool done = false;
  // Reads in 4096-byte chunks until the first CR or LF. End of file or a failed read ends the loop
  // and keeps what was read, so an empty file gives "".
  while (!done) {
    const ssize_t n = plat::retryOnInterrupt([&] { return read(fd, buffer, sizeof buffer); });
    if (n <= 0) break;
    for (ssize_t i = 0; i < n && !done; ++i) {
      if (buffer[i] == '\n' || buffer[i] == '\r') {
        done = true;
      } else {
        line.push_back(buffer[i]);
      }
    }
  }
  close(fd);
  return line;
}

}  // namespace cv
