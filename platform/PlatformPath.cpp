// Path mapping between Windows-form engine paths and native paths.
#include "platform/PlatformPath.h"

#include <cctype>
#include <cstdlib>
#include <unistd.h>

namespace plat {

// A lower-case letter is upper-cased, so 'd' reads CORVANE_DRIVE_D. A non-letter, or an unset or
// empty variable, gives "/".
std::string driveRoot(char letter) {
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (upper < 'A' || upper > 'Z') return "/";
  std::string var = "CORVANE_DRIVE_";
  var += upper;
  const char* value = std::getenv(var.c_str());
  if (value == nullptr || *value == '\0') return "/";
  return value;
}

bool hasDrive(const char* path) {
  // path[1] is read only after path[0] is a letter, so an empty string gives false.
  return path != nullptr && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Worked example: "c:\docs\a.pdf" with CORVANE_DRIVE_C=/x/c gives rest "/docs/a.pdf". Leading
// slashes are skipped and the root becomes "/x/c/", so the result is "/x/c/docs/a.pdf".
// "reports\q1.doc" has no drive and stays relative as "reports/q1.doc".
std::string nativePath(const char* path) {
  if (path == nullptr) return std::string();
  std::string rest;
  std::string root;
  if (hasDrive(path)) {
    root = driveRoot(path[0]);
    rest = path + 2;
  } else {
    rest = path;
  }
  for (char& c : rest) {
    if (c == '\\') c = '/';
  }
  // Without a drive, only the separators change.
  if (root.empty()) return rest;
  // Join root and the rest with exactly one separator.
  size_t skip = 0;
  while (skip < rest.size() && rest[skip] == '/') ++skip;
  if (root.back() != '/') root += '/';
  return root + rest.substr(skip);
}

char systemDrive() { return 'c'; }

std::string tempDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
  // "/var/tmp" becomes "/var/tmp/"; an unset or empty TMPDIR gives "/tmp/".
  if (dir.back() != '/') dir += '/';
  return dir;
}

std::string currentDir() {
  char buffer[4096];
  // getcwd fails on a path longer than the buffer or on any other error, and then the result is
  // empty.
  if (getcwd(buffer, sizeof buffer) == nullptr) return std::string();
  std::string dir = buffer;
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

bool nativeNameHasBackslash(const std::string& nativeName) {
  return nativeName.find('\\') != std::string::npos;
}

}  // namespace plat
