// The write test of a package's destination.
#include "engine/package/OutputProbe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/PlatformPath.h"

namespace {
constexpr int kAttempts = 100;
unsigned gProbeCount = 0;

void describe(SString& errorText, const SString& packageFile, int error) {
  errorText.Format("SFile::Open - open failed on %s (%s)", packageFile.GetData(),
                   std::strerror(error));
}
}  // namespace

bool probeOutputFolder(const SString& packageFile, SString& errorText) {
  const std::string target = plat::nativePath(packageFile.GetData());
  if (target.empty()) {
    errorText = "SFile::Open failed - no filename provided";
    return false;
  }
  struct stat st;
  if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    describe(errorText, packageFile, EISDIR);
    return false;
  }
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);

  int error = 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string probe = folder + ".hxl-probe-" + std::to_string(::getpid()) + "-" +
                              std::to_string(gProbeCount++) + ".tmp";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(probe.c_str());
      return true;
    }
    error = errno;
    if (error != EEXIST) break;
  }
  describe(errorText, packageFile, error);
  return false;
}
