// Helpers for the channel tests (see the header).
#include "ChannelTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/foundation/NamedLock.h"
#include "engine/service/MultiPipe.h"

namespace channel_test {
namespace {

constexpr int kLinkTimeoutMs = 30000;

// Loops until all |size| bytes have arrived, waiting at most kLinkTimeoutMs for each chunk. It
// answers false on a timeout, a poll or read error other than EINTR, or end of file (read
// returning 0), so a peer that dies mid-message ends the wait.
bool readFull(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    pollfd pfd{fd, POLLIN, 0};
    int ready = ::poll(&pfd, 1, kLinkTimeoutMs);
    if (ready == 0) return false;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Retries short writes and EINTR. Any other failure just stops writing, with no report; the reader
// then sees a short or missing message.
void writeFull(int fd, const void* data, size_t size) {
  auto* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    size -= static_cast<size_t>(n);
  }
}

// Maps a waitpid status to one number: the exit code for a normal exit, 128 plus the signal number
// for a signal (SIGKILL, 9, gives 137), and -1 for anything else.
int decodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

void sleepMillis(int ms) {
  // Splits |ms| into seconds and nanoseconds; 1500 ms becomes {1, 500000000}.
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  ::nanosleep(&ts, nullptr);
}

}  // namespace

PrivateChannels::PrivateChannels(std::vector<std::string> names) : names_(std::move(names)) {
  static std::atomic<int> counter{0};
  // The pid separates concurrent test processes, and the counter separates instances within one
  // process. The second instance in process 4242 gets "cvtest4242x1_".
  prefix_ = "cvtest" + std::to_string(::getpid()) + "x" + std::to_string(counter++) + "_";
  // Keeps any existing value so the destructor can put it back rather than unset it.
  if (const char* previous = std::getenv("CORVANE_SHM_PREFIX")) {
    previous_ = previous;
    hadPrevious_ = true;
  }
  ::setenv("CORVANE_SHM_PREFIX", prefix_.c_str(), 1);
  // Removes leftovers under the new prefix, so each test starts with none of its named channels
  // present.
  for (const std::string& name : names_) MultiPipe::removeChannel(name.c_str());
}

PrivateChannels::~PrivateChannels() {
  // Removes the channels while the private prefix is still set, so the names resolve to this
  // test's objects.
  for (const std::string& name : names_) MultiPipe::removeChannel(name.c_str());
  if (hadPrevious_) {
    ::setenv("CORVANE_SHM_PREFIX", previous_.c_str(), 1);
  } else {
    ::unsetenv("CORVANE_SHM_PREFIX");
  }
}

void Link::send(const std::string& message) const {
  // Frames the message as a 4-byte length in host byte order followed by the bytes. Both ends are
  // the same program, so the byte order matches.
  uint32_t size = static_cast<uint32_t>(message.size());
  writeFull(out_, &size, sizeof size);
  writeFull(out_, message.data(), message.size());
}

std::string Link::receive() const {
  uint32_t size = 0;
  // Any failure reading the length answers "<timeout>", including a peer that closed the pipe.
  // Only a failure inside the body answers "<closed>".
  if (!readFull(in_, &size, sizeof size)) return "<timeout>";
  std::string message(size, '\0');
  if (size > 0 && !readFull(in_, message.data(), size)) return "<closed>";
  return message;
}

Peer::Peer(const std::function<int(Link&)>& body) {
  int toChild[2];
  int toParent[2];
  // Both pipes must exist before the fork so each side can keep one end of each.
  if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) std::abort();
  pid_ = ::fork();
  if (pid_ < 0) std::abort();
  // The child keeps the read end of toChild and the write end of toParent. It exits with body's
  // return value, so its Link is the mirror image of the parent's.
  if (pid_ == 0) {
    ::close(toChild[1]);
    ::close(toParent[0]);
    Link link(toChild[0], toParent[1]);
    int code = body(link);
    ::_exit(code);  // no test-framework teardown in the child
  }
  ::close(toChild[0]);
  ::close(toParent[1]);
  // The parent has closed the child's ends, so a dead child shows up as end of file on fds_[0].
  fds_[0] = toParent[0];
  fds_[1] = toChild[1];
  link_ = Link(fds_[0], fds_[1]);
}

Peer::~Peer() {
  // A peer still running is killed and reaped, so no child outlives the test. pid_ is -1 after
  // wait(), so an already reaped process is never signalled.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    wait();
  }
  if (fds_[0] >= 0) ::close(fds_[0]);
  if (fds_[1] >= 0) ::close(fds_[1]);
}

int Peer::wait() {
  // Answers -1 once the child has been reaped, because pid_ is cleared below.
  if (pid_ <= 0) return -1;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Clearing pid_ stops kill() and the destructor from signalling a pid that may since have been
  // reused.
  pid_ = -1;
  return decodeStatus(status);
}

void Peer::kill(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
}

// The child is reaped before returning, so at that moment the pid names no child of this process.
pid_t endedProcessId() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status;
  ::waitpid(pid, &status, 0);
  return pid;
}

std::unique_ptr<Peer> holdLock(const char* channel) {
  // The child takes the lock, reports "holding", and then blocks in pause() until a signal,
  // normally the SIGKILL from ~Peer, ends it with the lock still taken.
  auto holder = std::make_unique<Peer>([channel](Link& link) {
    NamedLock lock;
    lk_initMutex(&lock, MultiPipe::lockName(channel).c_str(), 1);
    lk_lock(&lock);
    link.send("holding");
    ::pause();
    return 0;
  });
  // Without the report the unique_ptr is dropped, and ~Peer kills and reaps the child.
  if (holder->link().receive() != "holding") return nullptr;
  return holder;
}

bool lockIsFree(const char* channel) {
  Peer peer([channel](Link& link) {
    ::alarm(10);  // a lock that is never released ends the peer
    NamedLock lock;
    // Exit codes 3 and 4 tell a failed open apart from a failed lock.
    if (lk_initMutex(&lock, MultiPipe::lockName(channel).c_str(), 1) != 0) return 3;
    if (!lk_lock(&lock)) return 4;
    lk_unlock(&lock);
    lk_close(&lock);
    link.send("free");
    return 0;
  });
  // Both the "free" message and a clean exit are required. A child ended by the alarm sends
  // nothing and exits with 128 + SIGALRM.
  bool free = peer.link().receive() == "free";
  return peer.wait() == 0 && free;
}

// Adjacent string literals join the build-time macro CORVANE_BINARY_DIR with the relative tool
// path.
std::string ServiceProcess::programPath() { return CORVANE_BINARY_DIR "/tools/packservice/corvane-service"; }

ServiceProcess::ServiceProcess(const std::vector<std::string>& args) {
  std::vector<std::string> all{programPath()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into |all|, which lives until the constructor returns, past the fork and, in the
  // child, the execv.
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  if (pid_ < 0) std::abort();
  // Exit code 127 means the child could not exec the program.
  if (pid_ == 0) {
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
}

ServiceProcess::~ServiceProcess() {
  // Skips processes already reaped by wait() or waitUntilServing().
  if (!reaped_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    wait();
  }
}

bool ServiceProcess::waitUntilServing() {
  // Each poll first reaps the process without blocking. If it has ended, the condition answers
  // true to stop polling, and the trailing !reaped_ turns that into false.
  return eventually([this] {
    int status;
    if (!reaped_ && ::waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      // Keeps the status so a later wait() reports how the process ended.
      status_ = status;
    }
    if (reaped_) return true;
    uint32_t self = static_cast<uint32_t>(pid_);
    // Serving means the first header field of both channels holds this process's pid.
    return recordedServerId("wPipe") == self && recordedServerId("rPipe") == self;
  }) && !reaped_;
}

int ServiceProcess::wait() {
  if (!reaped_) {
    // After the EINTR retries the stored status is decoded once, and later calls decode the same
    // status again.
    while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
  }
  return decodeStatus(status_);
}

void ServiceProcess::kill(int signal) {
  if (!reaped_) ::kill(pid_, signal);
}

std::string writeTempFile(const std::string& name, const std::string& text) {
  // The pid in the name keeps parallel test processes from sharing a file.
  std::string path = ::testing::TempDir() + "cvtest" + std::to_string(::getpid()) + "_" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

uint32_t recordedServerId(const char* name) {
  int fd = ::shm_open(MultiPipe::mappingObjectName(name).c_str(), O_RDONLY, 0);
  if (fd < 0) return 0;
  unsigned char bytes[4] = {};
  ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
  ::close(fd);
  if (n != 4) return 0;
  // The field is read as little-endian. bytes[3] is widened first so that shifting it by 24 cannot
  // overflow int.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void storeHeaderField(const char* name, int offset, uint32_t value) {
  int fd = ::shm_open(MultiPipe::mappingObjectName(name).c_str(), O_RDWR, 0);
  // ASSERT_GE returns from this void function when the object cannot be opened.
  ASSERT_GE(fd, 0) << name;
  // Writes |value| little-endian, the same order recordedServerId reads.
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  EXPECT_EQ(::pwrite(fd, bytes, sizeof bytes, offset), 4);
  ::close(fd);
}

void makeHalfMadeChannel(const char* name, size_t size) {
  // Removing first lets O_EXCL succeed. ftruncate then gives |size| zero bytes, so the header
  // reads as all zero.
  MultiPipe::removeChannel(name);
  int fd = ::shm_open(MultiPipe::mappingObjectName(name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0) << name;
  EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  ::close(fd);
}

bool writeByLayoutOnly(const char* channel, uint32_t addressee, const std::string& message) {
  NamedLock lock;
  if (lk_initMutex(&lock, MultiPipe::lockName(channel).c_str(), 1) != 0) return false;
  lk_setStrict(&lock, 0);
  int fd = ::shm_open(MultiPipe::mappingObjectName(channel).c_str(), O_RDWR, 0);
  if (fd < 0 || !lk_lock(&lock)) {
    if (fd >= 0) ::close(fd);
    lk_close(&lock);
    return false;
  }
  // The header is 20 bytes, with the slot count at offset 12 and the slot data size at 16. Each
  // slot is a 24-byte header plus |size| data bytes. With 4 slots of 100 bytes the mapping is 20 +
  // 4 * 124 = 516 bytes.
  unsigned char header[20];
  bool ok = ::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
  auto u32 = [](const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  };
  const uint32_t count = u32(header + 12);
  const uint32_t size = u32(header + 16);
  const size_t total = 20 + static_cast<size_t>(count) * (24 + size);
  // The mapping stays valid after the descriptor is closed below.
  void* view = ok ? ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  ::close(fd);
  // The data area must hold a 2-byte length plus the message, so a 100-byte slot takes at most 98
  // bytes.
  ok = view != MAP_FAILED && message.size() + 2 <= size;
  if (ok) {
    auto* bytes = static_cast<unsigned char*>(view);
    auto put = [](unsigned char* p, uint32_t v) {
      for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
    };
    ok = false;
    for (uint32_t i = 0; i < count && !ok; ++i) {
      unsigned char* slot = bytes + 20 + static_cast<size_t>(i) * (24 + size);
      // A slot whose first field is 0 counts as free.
      if (u32(slot) != 0) continue;
      const uint32_t n = static_cast<uint32_t>(message.size());
      // The length is stored as 2 little-endian bytes ahead of the message text.
      slot[24] = static_cast<unsigned char>(n);
      slot[25] = static_cast<unsigned char>(n >> 8);
      std::memcpy(slot + 26, message.data(), n);
      put(slot + 4, addressee);
      put(slot + 8, 1);           // messages waiting
      put(slot + 12, n + 2);      // write offset
      put(slot + 16, 0);          // read offset
      put(slot + 20, size - (n + 2));  // free bytes
      // The owning pid is written last, so the slot only counts as taken once all its other fields
      // are filled. For "hi" in a 100-byte slot the write offset is 4 and the free count is 96.
      put(slot, static_cast<uint32_t>(::getpid()));
      ok = true;
    }
    ::munmap(view, total);
  }
  lk_unlock(&lock);
  lk_close(&lock);
  return ok;
}

bool eventually(const std::function<bool()>& condition) {
  // Checks every 10 ms, 3000 times in all, and then once more after the last sleep.
  for (int waited = 0; waited < 30000; waited += 10) {
    if (condition()) return true;
    sleepMillis(10);
  }
  return condition();
}

}  // namespace channel_test
