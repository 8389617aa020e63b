// The per-user running-program record (see RunningInstance.h).
#include "platform/RunningInstance.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

#include "platform/PlatformPath.h"
#include "platform/RetryOnInterrupt.h"

namespace plat {
namespace {

// The name becomes a single file name inside the record folder. Allowing only letters, digits,
// '.', '_' and '-' and refusing "." and ".." keeps it from naming another folder. Every character
// is checked before the single throw.
void checkName(const std::string& name) {
  bool ok = !name.empty() && name.size() <= 64 && name != "." && name != "..";
  for (char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    ok = ok && allowed;
  }
  if (!ok) throw std::invalid_argument("not a name for a running-program record: \"" + name + "\"");
}

// Makes |dir| (one level) with mode 0700 when missing and checks that it is a
// folder of this user that no one else may write to.
bool privateFolder(const std::string& dir, std::string* error) {
  // EEXIST is accepted so an existing folder is reused. Only the last level is made, so the parent
  // must already exist.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = "cannot make " + dir + ": " + strerror(errno);
    return false;
  }
  struct stat st;
  // lstat rather than stat: a symbolic link placed at |dir| is not followed and is reported as not
  // a folder.
  if (lstat(dir.c_str(), &st) != 0) {
    *error = "cannot use " + dir + ": " + strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    *error = dir + " is not a folder";
    return false;
  }
  // Mode bits 0022 are the group and other write permissions.
  if (st.st_uid != geteuid() || (st.st_mode & 0022) != 0) {
    *error = dir + " belongs to another user or is writable by others";
    return false;
  }
  return true;
}

std::string recordPath(const std::string& name, std::string* error) {
  const std::string dir = RunningInstance::recordFolder();
  if (!privateFolder(dir, error)) return std::string();
  return dir + "/" + name + ".lock";
}

}  // namespace

std::string RunningInstance::recordFolder() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/corvane";
  // For example, with tempDir() returning "/tmp/" and effective uid 1000, this gives
  // "/tmp/corvane-1000".
  std::string tmp = tempDir();  // ends in '/'
  return tmp + "corvane-" + std::to_string(geteuid());
}

RunningInstance RunningInstance::announce(const std::string& name) {
  checkName(name);
  RunningInstance record;
  const std::string path = recordPath(name, &record.error_);
  if (path.empty()) return record;
  // O_NOFOLLOW refuses a link at the record name. O_NONBLOCK keeps the open from waiting should
  // the name be a FIFO, and fstat below then refuses anything that is not a regular file.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    record.error_ = "cannot open " + path + ": " + strerror(errno);
    return record;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    record.error_ = path + " is not a record file of this user";
    return record;
  }
  // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK, which is reported as
  // "running already", instead of waiting until the holder ends.
  const int rc = plat::retryOnInterrupt([&] { return flock(fd, LOCK_EX | LOCK_NB); });
  if (rc != 0) {
    record.error_ = errno == EWOULDBLOCK ? name + " is running already" : path + ": " + strerror(errno);
    close(fd);
    return record;
  }
  // The process id, for whoever looks at the file; the lock is the record.
  const std::string pid = std::to_string(getpid()) + "\n";
  // The file is truncated first, so a shorter id does not leave digits of an older, longer one
  // behind. Writing "987\n" over "12345\n" without it would read "987\n5\n". The write's result is
  // ignored.
  if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, pid.data(), pid.size(), 0);
  record.fd_ = fd;
  return record;
}

bool RunningInstance::isRunning(const std::string& name) {
  checkName(name);
  std::string error;
  const std::string path = recordPath(name, &error);
  if (path.empty()) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  // A missing record file, or a folder that cannot be used, counts as not running.
  if (fd < 0) return false;
  struct stat st;
  bool running = false;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // flock locks belong to each open file description, so the shared lock is refused while any
    // holder of the exclusive lock exists, this process's own announce() included.
    const int rc = plat::retryOnInterrupt([&] { return flock(fd, LOCK_SH | LOCK_NB); });
    running = rc != 0 && errno == EWOULDBLOCK;
  }
  close(fd);  // drops the shared lock, when it was taken
  return running;
}

// The source is left at -1 so its destructor does not close the descriptor now owned here.
RunningInstance::RunningInstance(RunningInstance&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::move(other.error_)) {}

RunningInstance& RunningInstance::operator=(RunningInstance&& other) noexcept {
  if (this != &other) {
    // The record held so far is given up first; assigning over fd_ without this would leak its
    // descriptor and keep its lock.
    release();
    fd_ = std::exchange(other.fd_, -1);
    error_ = std::move(other.error_);
  }
  return *this;
}

RunningInstance::~RunningInstance() { release(); }

void RunningInstance::release() {
  // Closing the descriptor is what drops the flock; the file itself stays.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace plat
