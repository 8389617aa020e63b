// StagedFile: a file that gets its name only when complete (see StagedFile.h).
#include "engine/package/StagedFile.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/RegularFile.h"
#include "platform/RemoveOnSignal.h"
#include "platform/RetryOnInterrupt.h"

namespace {
bool gUnnamedAllowed = true;
constexpr int kMaxLinks = 40;         // as the system's own limit on following links
constexpr size_t kNameMax = NAME_MAX;  // 255 bytes
constexpr char kPartial[] = ".partial-XXXXXX";

std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file |path| names: symbolic links at the path are followed (a link
// may name a file that does not exist yet).  0 or the system error.
int followLinks(std::string path, std::string* target) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      *target = path;  // a new file
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      *target = path;
      return 0;
    }
    char link[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= sizeof link) return ENAMETOOLONG;
    const std::string next(link, static_cast<size_t>(n));
    path = next[0] == '/' ? next : folderOf(path) + next;
  }
  return ELOOP;
}

// Whether an existing destination may be replaced: it must be a regular file
// that the user may open for writing.  |exists| tells whether there is one,
// |mode| gets its permission bits.  "" or the reason.
std::string checkExisting(const std::string& path, bool* exists, mode_t* mode) {
  struct stat st;
  *exists = false;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? "" : std::strerror(errno);
  *exists = true;
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return plat::notARegularFile(st.st_mode);
  // The test a write in place would meet; nothing is changed (no truncation).
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  if (mode != nullptr) *mode = st.st_mode & 0777;
  return "";
}

// A short random name for a moment in the folder: ".pkg-" and 12 letters.
std::string randomName() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[12];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  }
  std::string name = ".pkg-";
  for (unsigned char b : bytes) name += kLetters[b % 36];
  return name;
}
}  // namespace

void StagedFile::setUnnamedAllowed(bool allowed) { gUnnamedAllowed = allowed; }

bool StagedFile::create(const std::string& nativePath, std::string* error) {
  discard();
  if (nativePath.empty()) {
    *error = std::strerror(ENOENT);
    return false;
  }
  if (const int e = followLinks(nativePath, &destination_)) {
    *error = std::strerror(e);
    return false;
  }
  bool exists = false;
  mode_t mode = S_IRUSR | S_IWUSR;
  *error = checkExisting(destination_, &exists, &mode);
  if (!error->empty()) return false;
  if (nameOf(destination_).size() > kNameMax) {
    *error = std::strerror(ENAMETOOLONG);
    return false;
  }
  folder_ = folderOf(destination_);
  bool unsupported = !gUnnamedAllowed;
  if (!unsupported && createUnnamed(error, &unsupported)) {
    unnamed_ = true;
  } else if (!unsupported || !createNamed(error)) {
    return false;
  }
  if (::fchmod(fd_, mode) != 0) {
    *error = std::strerror(errno);
    discard();
    return false;
  }
  return true;
}

bool StagedFile::createUnnamed(std::string* error, bool* unsupported) {
  fd_ = plat::retryOnInterrupt(
      [&] { return ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR); });
  if (fd_ >= 0) return true;
  // The file system (or an old kernel, which takes O_TMPFILE for a
  // directory open) cannot create files without a name.
  *unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
  *error = std::strerror(errno);
  return false;
}

bool StagedFile::createNamed(std::string* error) {
  std::string name = nameOf(destination_);
  // Room for the leading dot and the suffix; a cut never splits a character.
  const size_t room = kNameMax - 1 - (sizeof kPartial - 1);
  if (name.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  std::string pattern = folder_ + "." + name + kPartial;
  plat::TerminationSignalsHeld held;  // a signal cannot come between creating and registering
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) {
    *error = std::strerror(errno);
    return false;
  }
  tempPath_ = pattern;
  signalSlot_ = plat::removeOnSignal(tempPath_);
  return true;
}

// Gives the unnamed file the name |path|.  Linking by descriptor needs a
// privilege that users lack; linking its /proc name needs none.
bool StagedFile::linkInto(const std::string& path, int* error) {
  if (::linkat(fd_, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) {
    *error = errno;
    return false;
  }
  char procName[64];
  std::snprintf(procName, sizeof procName, "/proc/self/fd/%d", fd_);
  if (::linkat(AT_FDCWD, procName, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  *error = errno;
  return false;
}

// Replaces the existing destination: the file is linked under a short
// random name and renamed over it.  That name lives for two system calls
// and a termination signal removes it.
bool StagedFile::replaceByLink(std::string* error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = folder_ + randomName();
    int slot;
    int e = 0;
    {
      plat::TerminationSignalsHeld held;
      if (!linkInto(temporary, &e)) {
        if (e == EEXIST) continue;
        *error = std::strerror(e);
        return false;
      }
      slot = plat::removeOnSignal(temporary);
    }
    const bool renamed = ::rename(temporary.c_str(), destination_.c_str()) == 0;
    if (!renamed) {
      e = errno;
      ::unlink(temporary.c_str());
    }
    plat::keepOnSignal(slot);
    if (renamed) return true;
    *error = std::strerror(e);
    return false;
  }
  *error = std::strerror(EEXIST);
  return false;
}

bool StagedFile::publish(std::string* error) {
  if (fd_ < 0) {
    *error = std::strerror(EBADF);
    return false;
  }
  // The destination may have changed since create(): check it again.
  bool exists = false;
  *error = checkExisting(destination_, &exists, nullptr);
  if (!error->empty()) return false;
  if (unnamed_) {
    int e = EEXIST;
    if (exists || !linkInto(destination_, &e)) {
      if (e != EEXIST) {
        *error = std::strerror(e);
        return false;
      }
      // A file that took the name meanwhile must be replaceable too.
      if (!exists && !(*error = checkExisting(destination_, &exists, nullptr)).empty()) return false;
      if (!replaceByLink(error)) return false;
    }
    ::close(fd_);
    fd_ = -1;
    return true;
  }
  if (::close(fd_) != 0) {
    fd_ = -1;
    *error = std::strerror(errno);
    return false;
  }
  fd_ = -1;
  if (::rename(tempPath_.c_str(), destination_.c_str()) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  plat::keepOnSignal(signalSlot_);
  signalSlot_ = -1;
  tempPath_.clear();
  return true;
}

void StagedFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
  if (signalSlot_ >= 0) plat::keepOnSignal(signalSlot_);
  signalSlot_ = -1;
  unnamed_ = false;
}
