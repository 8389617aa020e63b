// "Program X is running": a program announces itself for as long as its
// window is open, and others ask whether it is running.
//
//   plat::RunningInstance running = plat::RunningInstance::announce("CorvanePackager");
//   ...                                   // while |running| lives
//   if (plat::RunningInstance::isRunning("CorvanePackager")) ...
//
// The record is a per-user lock file, <dir>/<name>.lock, held with flock()
// by the announcing process for the life of the object. The kernel drops
// the lock when the process ends in any way (a crash or SIGKILL included),
// so a dead program is never counted as running; the file itself may stay
// and means nothing without the lock. <dir> is $XDG_RUNTIME_DIR/corvane when
// that variable names an absolute folder, else a private folder of the
// user in the temporary folder (/tmp/corvane-<uid>), made 0700 and refused
// when it belongs to another user or is a link.
#pragma once

#include <string>

namespace plat {

class RunningInstance {
 public:
  // Takes the record of |name| (letters, digits, ".", "_" and "-"; at most
  // 64 characters, else std::invalid_argument). When another process holds
  // it already, or the folder cannot be used, the object holds nothing
  // (held() is false and error() says why); the program runs on either way.
  static RunningInstance announce(const std::string& name);

  // True while some process of this user holds the record of |name|
  // (this one included). std::invalid_argument for a bad name.
  static bool isRunning(const std::string& name);

  // The folder of the records.
  static std::string recordFolder();

  RunningInstance() = default;
  RunningInstance(RunningInstance&& other) noexcept;
  RunningInstance& operator=(RunningInstance&& other) noexcept;
  RunningInstance(const RunningInstance&) = delete;
  RunningInstance& operator=(const RunningInstance&) = delete;
  ~RunningInstance();

  bool held() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }
  // Gives the record up now.
  void release();

 private:
  int fd_ = -1;
  std::string error_;
};

}  // namespace plat
