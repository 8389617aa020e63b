// SDir: directory listing over the native directory (see SDir.h).
#include "engine/foundation/SDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/foundation/FormatMessage.h"

#include "platform/PlatformPath.h"

SDirException::SDirException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The match ignores case; '?' takes any one character and '*' any run. After a mismatch past a
// '*', the pattern restarts just after that '*' and the name one character further on. So "a*c"
// against "abcbc" retries from "cbc", then "bc", then "c", and matches.
bool match(const char* p, const char* n) {
  // Iterative '*' matching with one backtrack point: linear in practice and
  // never recursive, whatever the pattern.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n != '\0') {
    if (*p == '*') {
      star = p++;
      resume = n;
    } else if (*p == '?' || (*p != '\0' && lower(*p) == lower(*n))) {
      ++p;
      ++n;
    } else if (star != nullptr) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  // Once the name is used up only trailing stars may remain, so "ab*" matches "ab".
  return *p == '\0';
}

}  // namespace

bool SDir::WildcardMatch(const char* pattern, const char* name) {
  if (pattern == nullptr || name == nullptr) return false;
  const std::string p = pattern;
  // The Windows search treats "*.*" as "everything" and a pattern ending in
  // "." as "no extension".
  if (p == "*.*" || p == "*") return true;
  // For "*." a name holding any dot is refused and the rest is matched against "*", so "README"
  // matches and "a.txt" does not.
  if (p.size() >= 2 && p.back() == '.' && p[p.size() - 2] == '*') {
    if (std::strchr(name, '.') != nullptr) return false;
    return match(p.substr(0, p.size() - 1).c_str(), name);
  }
  return match(pattern, name);
}

SDir::~SDir() { Close(); }

void SDir::Open(const char* path) {
  // An SDir that is opened again first releases any listing still open.
  Close();
  SString dosPath(path != nullptr ? path : "");
  dosPath.ToDosPath();
  // A trailing backslash is dropped only when something comes before it, so a lone "\" stays as it
  // is.
  if (dosPath.GetLength() > 1 && dosPath.GetAt(dosPath.GetLength() - 1) == '\\') {
    dosPath = dosPath.subString(0, dosPath.GetLength() - 1);
  }
  const std::string native = plat::nativePath(dosPath.GetData());
  struct stat st;
  // An empty native path counts as not a directory.
  if (native.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    throw SDirException("SDir::Open() - the following is not a directory: %s\n", dosPath.GetData());
  }
  if (::access(native.c_str(), R_OK) != 0) {
    throw SDirException("SDir::Open() - the following directory does not have read permission: %s\n",
                        dosPath.GetData());
  }
  path_ = dosPath;
  firstCall_ = true;
  // Open only checks the folder; the directory stream is opened by the first Next.
  isDirectory_ = false;
}

bool SDir::Next(SString& name, const char* extension) {
  const std::string native = plat::nativePath(path_.GetData());
  // The extension only counts on the first call after Open. A null extension gives "*.*", which
  // matches every entry.
  if (firstCall_) {
    firstCall_ = false;
    pattern_ = path_;
    pattern_.Append("\\*.");
    pattern_.Append(extension != nullptr ? extension : "*");
    handle_ = ::opendir(native.c_str());
  }
  // If opendir failed, this and every later call return false.
  if (handle_ == nullptr) return false;

  // The wildcard is the text after the last backslash, for example "*.txt" for the extension
  // "txt".
  const int star = pattern_.LastIndexOf('\\');
  const char* wildcard = pattern_.GetData() + star + 1;
  while (dirent* entry = ::readdir(handle_)) {
    const char* entryName = entry->d_name;
    if (std::strcmp(entryName, ".") == 0 || std::strcmp(entryName, "..") == 0) continue;
    // A name holding '\' cannot be reached through the engine's paths.
    if (plat::nativeNameHasBackslash(entryName)) continue;
    if (!WildcardMatch(wildcard, entryName)) continue;
    bool isDirectory = entry->d_type == DT_DIR;
    // When the type is unknown or a symbolic link, stat follows the link. A link to a folder then
    // counts as a directory, and a broken link does not.
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat st;
      const std::string full = native + "/" + entryName;
      isDirectory = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    isDirectory_ = isDirectory;
    name = entryName;
    return true;
  }
  // At the end of the listing the handle stays open until Close or the destructor.
  return false;
}

void SDir::Close() {
  // The handle is cleared, so a second Close does nothing.
  if (handle_ != nullptr) ::closedir(handle_);
  handle_ = nullptr;
}
