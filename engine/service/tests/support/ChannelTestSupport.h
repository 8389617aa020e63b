// Helpers for the channel tests: private channel names, forked peer
// processes with a message link to the test, and the real service program.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/SString.h"

namespace channel_test {

// Gives the test its own channel namespace (CORVANE_SHM_PREFIX) and removes
// the channels it names when the test ends.
class PrivateChannels {
 public:
  explicit PrivateChannels(std::vector<std::string> names);
  ~PrivateChannels();
  const std::string& prefix() const { return prefix_; }

 private:
  std::vector<std::string> names_;
  std::string prefix_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// Length-framed messages over a pair of pipes.  receive() gives up after
// 30 s so that a broken peer fails the test instead of hanging it.
class Link {
 public:
  Link() = default;
  Link(int in, int out) : in_(in), out_(out) {}
  void send(const std::string& message) const;
  std::string receive() const;  // "<closed>" or "<timeout>" on failure

 private:
  int in_ = -1;
  int out_ = -1;
};

// A forked process running |body|; its return value is the exit code.
class Peer {
 public:
  explicit Peer(const std::function<int(Link&)>& body);
  ~Peer();
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  pid_t pid() const { return pid_; }
  Link& link() { return link_; }
  // Waits for the end; the exit code, or 128 + signal.
  int wait();
  void kill(int signal);

 private:
  pid_t pid_ = -1;
  Link link_;
  int fds_[2] = {-1, -1};
};

// The id of a process that has ended and been reaped.
pid_t endedProcessId();

// Whether another process can take the channel's lock right now.
bool lockIsFree(const char* channel);

// A process that has taken the channel's lock and holds it until it is
// killed; null when it could not take the lock.
std::unique_ptr<Peer> holdLock(const char* channel);

// The real service program, started with |args|.
class ServiceProcess {
 public:
  static std::string programPath();
  explicit ServiceProcess(const std::vector<std::string>& args);
  ~ServiceProcess();
  pid_t pid() const { return pid_; }
  // Until both channels name this process as their server; false when the
  // process ended first.
  bool waitUntilServing();
  // Waits for the end; the exit code, or 128 + signal.
  int wait();
  void kill(int signal);

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};

// Writes |text| to a new file in the test's temporary directory.
std::string writeTempFile(const std::string& name, const std::string& text);

// Reads the server id recorded in the header of channel |name| without
// attaching to it (0 when the channel does not exist).
uint32_t recordedServerId(const char* name);
// Writes a 32-bit header field of channel |name| without attaching to it
// (offset 0 server id, 4 available flag, 8 attached count).
void storeHeaderField(const char* name, int offset, uint32_t value);
// Leaves the mapping of channel |name| as a creator killed half-way does:
// sized, but with a zeroed header.
void makeHalfMadeChannel(const char* name, size_t size);

// Stores |message| from this process for |addressee| in the first free slot
// of |channel| as the channel layout describes it, under the channel's
// lock, and does nothing more: no signal, as a peer written from the layout
// alone would do.  False when the channel or a free slot is missing.
bool writeByLayoutOnly(const char* channel, uint32_t addressee, const std::string& message);

// Waits (up to 30 s) until |condition| holds; answers whether it did.
bool eventually(const std::function<bool()>& condition);

}  // namespace channel_test
