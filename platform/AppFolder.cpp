// The application folder (see AppFolder.h).
#include "platform/AppFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace plat {

// Example: with CORVANE_APP_DIR unset and the program at /opt/app/bin/tool, readlink gives that
// path and the folder is /opt/app/bin. A program at /tool gives "" and then "/".
std::string applicationFolder() {
  std::string folder;
  if (const char* dir = std::getenv("CORVANE_APP_DIR"); dir != nullptr && dir[0] != '\0') {
    folder = dir;
  } else {
    std::vector<char> buffer(4096);
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return ".";
    folder.assign(buffer.data(), std::size_t(n));
    std::string::size_type slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : folder.substr(0, slash);
    if (folder.empty()) folder = "/";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// stat must report a directory, and access requires both write and search permission.
bool isWritableFolder(const std::string& folder) {
  struct stat st{};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace plat
