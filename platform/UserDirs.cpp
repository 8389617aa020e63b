// The per-user folders (see UserDirs.h).
#include "platform/UserDirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plat {

namespace {

// A lone "/" is kept so the root does not become empty; "/home/a//" gives "/home/a".
std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string homeDir() {
  const char* home = std::getenv("HOME");
  // A relative or empty HOME is ignored in the same way as the XDG variables.
  if (home != nullptr && home[0] == '/') return withoutTrailingSlashes(home);
  // A fixed 16 KiB buffer is used. A larger entry makes getpwuid_r fail, and the result is then
  // empty.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return withoutTrailingSlashes(found->pw_dir);
  }
  return std::string();
}

std::string userStateDir() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return withoutTrailingSlashes(state);
  std::string home = homeDir();
  if (home.empty()) return std::string();
  // A home of "/" gives "/.local/state" rather than "//.local/state".
  return (home == "/" ? std::string() : home) + "/.local/state";
}

std::string userConfigDir() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return withoutTrailingSlashes(config);
  std::string home = homeDir();
  if (home.empty()) return std::string();
  return (home == "/" ? std::string() : home) + "/.config";
}

bool makePrivateDirs(const std::string& dir, std::string* error) {
  if (dir.empty()) {
    if (error != nullptr) *error = "no folder given";
    return false;
  }
  // Each prefix ending before a '/' (and the whole path) from the top down.
  for (size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    const std::string part = dir.substr(0, end);
    if (!part.empty() && part.back() != '/') {
      if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error != nullptr) *error = "cannot create " + part + ": " + std::strerror(errno);
        return false;
      }
      struct stat st;
      // stat follows links, so a link to a folder is accepted. Existing folders keep their mode.
      if (::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        if (error != nullptr) *error = part + " is not a folder";
        return false;
      }
    }
    if (end == std::string::npos) break;
  }
  return true;
}

}  // namespace plat
