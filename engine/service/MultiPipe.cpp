// MultiPipe: the shared-memory channel (see the header for the layout).
#include "engine/service/MultiPipe.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/foundation/FormatMessage.h"
#include "engine/foundation/LittleEndian.h"
#include "engine/service/ChannelSignal.h"
#include "engine/service/PipeSlot.h"
#include "engine/service/ProcessList.h"
#include "platform/DebugOutput.h"
#include "platform/ProcessMaps.h"
#include "platform/RetryOnInterrupt.h"

MultiPipeException::MultiPipeException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}

namespace {

// Header offsets.
constexpr int kServerId = 0;
constexpr int kAvailable = 4;
constexpr int kAttached = 8;
constexpr int kCount = 12;
constexpr int kSize = 16;
// Slot header offsets that the channel reads itself (PipeSlot owns the
// slot format).
constexpr int kSender = 0;
constexpr int kAddressee = 4;
constexpr int kMessages = 8;
constexpr int kFree = 20;
static_assert(MultiPipe::kSlotHeaderSize == pipe_slot::kHeaderSize);

using le::loadI32;
using le::loadU32;
using le::storeI32;
using le::storeU32;

uint32_t ownPid() { return static_cast<uint32_t>(::getpid()); }

void sleepMillis(int ms) {
  if (ms <= 0) return;
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  plat::retryOnInterrupt([&] { return ::nanosleep(&ts, &ts); });
}

bool processExists(uint32_t pid) { return ProcessList().processExists(pid); }

std::string shmPrefix() {
  const char* prefix = std::getenv("CORVANE_SHM_PREFIX");
  return prefix != nullptr ? prefix : "";
}

// Whether a header describes a layout at all (a creator that died before
// writing it leaves zeros) and the object is large enough for it.
bool headerIsValid(const unsigned char* header, off_t objectSize) {
  const int32_t size = loadI32(header + kSize);
  const int32_t count = loadI32(header + kCount);
  if (size < 3 || size > MultiPipe::kMaxSlotSize || count < 1 || loadI32(header + kAttached) < 0) return false;
  const int64_t layout =
      MultiPipe::kHeaderSize + static_cast<int64_t>(count) * (MultiPipe::kSlotHeaderSize + static_cast<int64_t>(size));
  return layout <= INT32_MAX && objectSize >= layout;
}

}  // namespace

// Holds the channel lock for a scope, so that every way out of an operation
// releases it.  The lock is reentrant per process: a nested guard on the same
// object would release the outer one, so operations never nest guards.
class MultiPipe::Guard {
 public:
  explicit Guard(NamedLock& lock) : lock_(lock) {}
  ~Guard() { unlock(); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

  void lock() {
    if (held_) return;
    if (!lk_lockFor(&lock_, kLockWaitMs)) {
      const pid_t owner = lk_ownerProcess(&lock_);
      if (owner > 0) {
        throw MultiPipeException("MultiPipe - process %d has held the channel lock for over %d ms",
                                 static_cast<int>(owner), kLockWaitMs);
      }
      throw MultiPipeException("MultiPipe - lk_lock() failed");
    }
    held_ = true;
  }
  void unlock() {
    if (!held_) return;
    held_ = false;
    lk_unlock(&lock_);
  }

 private:
  NamedLock& lock_;
  bool held_ = false;
};

// ---------------------------------------------------------------- names

std::string MultiPipe::mappingObjectName(const char* name) {
  // Channels are per user: the effective user id is part of the name.  Only
  // a safe character set reaches the system; anything else is written as
  // %XX so that distinct channel names never share an object.
  static const char kHex[] = "0123456789ABCDEF";
  std::string full = shmPrefix() + (name != nullptr ? name : "") + "_MMap";
  std::string object = "/corvane-" + std::to_string(::geteuid()) + "-";
  for (unsigned char c : full) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
        c == '-') {
      object += static_cast<char>(c);
    } else {
      object += '%';
      object += kHex[c >> 4];
      object += kHex[c & 15];
    }
  }
  return object;
}

std::string MultiPipe::lockName(const char* name) {
  return shmPrefix() + (name != nullptr ? name : "") + "_Mutex";
}

void MultiPipe::checkShmPrefix() {
  const size_t length = shmPrefix().size();
  if (length > static_cast<size_t>(kMaxShmPrefix)) {
    throw MultiPipeException("CORVANE_SHM_PREFIX is too long (%zu characters; at most %d)", length, kMaxShmPrefix);
  }
}

void MultiPipe::removeChannel(const char* name) {
  ::shm_unlink(mappingObjectName(name).c_str());
  lk_unlinkName(lockName(name).c_str());
}

// ---------------------------------------------------------------- opening

MultiPipe::MultiPipe(int slotSize, int slotCount, const char* name, int roomWaitMs, int32_t reserved,
                     bool singleMessage)
    : singleMessage_(singleMessage ? 1 : 0),
      name_(name != nullptr ? name : ""),
      slotSize_(slotSize),
      slotCount_(slotCount),
      roomWaitMs_(roomWaitMs),
      reserved_(reserved) {
  if (!singleMessage) throw MultiPipeException("MultiPipe - only single-message channels are supported");
  // A slot must hold at least a length prefix and one byte, and its length
  // prefix must be able to describe a full slot.
  if (slotSize < 3 || slotSize > kMaxSlotSize || slotCount < 1 ||
      static_cast<int64_t>(slotCount) * (kSlotHeaderSize + slotSize) > INT32_MAX - kHeaderSize) {
    throw MultiPipeException("MultiPipe - invalid slot size %d or slot count %d", slotSize, slotCount);
  }
  mappingSize_ = static_cast<size_t>(kHeaderSize) + static_cast<size_t>(slotCount) * (kSlotHeaderSize + slotSize);
  checkShmPrefix();
  objectName_ = mappingObjectName(name_.GetData());
  if (objectName_.size() > kMaxObjectName) {
    throw MultiPipeException("MultiPipe - channel name too long: %.64s...", objectName_.c_str());
  }

  // The lock is set up before the mapping and every open happens under it,
  // so that the last process to detach can remove the mapping's name without
  // racing a process that is just opening it.
  if (lk_initMutex(&lock_, lockName(name_.GetData()).c_str(), 1) != 0) {
    throw MultiPipeException("MultiPipe - lk_initMutex() failed");
  }
  lk_setStrict(&lock_, 0);

  int fd = -1;
  bool created = false;
  try {
    Guard guard(lock_);
    guard.lock();

    fd = ::shm_open(objectName_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
      created = true;
      ::fchmod(fd, 0600);  // usable by its owner whatever the umask says
    } else if (errno == EEXIST) {
      fd = ::shm_open(objectName_.c_str(), O_RDWR, 0);
    }
    if (fd < 0) throw MultiPipeException("MultiPipe - CreateFileMapping() failed");

    struct stat st;
    if (::fstat(fd, &st) != 0) throw MultiPipeException("MultiPipe - CreateFileMapping() failed");
    // An object of this name made by another user is not ours to use: it
    // could be wedged or removed under us.
    if (st.st_uid != ::geteuid()) {
      throw MultiPipeException("MultiPipe - %s belongs to another user", objectName_.c_str());
    }
    if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);  // left open by an older build
    object_ = plat::MappedObject{st.st_dev, st.st_ino};

    if (!created) {
      unsigned char header[kHeaderSize] = {};
      auto readHeader = [&] {
        if (::fstat(fd, &st) != 0) throw MultiPipeException("MultiPipe - CreateFileMapping() failed");
        std::memset(header, 0, sizeof header);
        if (st.st_size >= kHeaderSize && ::pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) {
          throw MultiPipeException("MultiPipe - CreateFileMapping() failed");
        }
      };
      auto matches = [&] {
        return headerIsValid(header, st.st_size) && loadI32(header + kSize) == slotSize_ &&
               loadI32(header + kCount) == slotCount_;
      };
      readHeader();
      if (!matches()) {
        if (!plat::anyProcessMapsObject(object_)) {
          // No process holds it, so nobody can be using it: most often a
          // creator that died before writing the header (creation happens
          // under the lock, which passed to us when it died).  Start afresh.
          plat::debugOutputF("MultiPipe %s: rebuilt %s, which no process uses (slot size %d, count %d)",
                             name_.GetData(), objectName_.c_str(), loadI32(header + kSize), loadI32(header + kCount));
          created = true;
        } else {
          // The creator may still be filling the header.
          guard.unlock();
          sleepMillis(kMismatchPauseMs);
          guard.lock();
          readHeader();
          if (!matches()) {
            if (loadI32(header + kSize) != slotSize_ || !headerIsValid(header, st.st_size)) {
              throw MultiPipeException("MultiPipe - MultiPipe() size mis-match");
            }
            throw MultiPipeException("MultiPipe - MultiPipe() count mis-match");
          }
        }
      }
    }
    if (created && ::ftruncate(fd, static_cast<off_t>(mappingSize_)) != 0) {
      throw MultiPipeException("MultiPipe - CreateFileMapping() failed");
    }

    void* view = ::mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (view == MAP_FAILED) throw MultiPipeException("MultiPipe - MapViewOfFile() failed");
    view_ = static_cast<unsigned char*>(view);
    ::close(fd);
    fd = -1;

    if (created) {
      std::memset(view_, 0, mappingSize_);
      storeI32(view_ + kAttached, 1);
      storeI32(view_ + kCount, slotCount_);
      storeI32(view_ + kSize, slotSize_);
      for (int i = 0; i < slotCount_; ++i) resetSlot(i);
    } else {
      storeI32(view_ + kAttached, loadI32(view_ + kAttached) + 1);
    }
    attachedBy_ = ::getpid();
  } catch (...) {
    // The guard has released the lock; a half-made object of ours must not
    // be found by the next opener.
    if (fd >= 0) ::close(fd);
    if (view_ != nullptr) {
      ::munmap(view_, mappingSize_);
      view_ = nullptr;
    }
    if (created && lk_lockFor(&lock_, kLockWaitMs)) {
      ::shm_unlink(objectName_.c_str());
      lk_unlock(&lock_);
    }
    lk_close(&lock_);
    throw;
  }
}

MultiPipe::~MultiPipe() { detach(); }

void MultiPipe::detach() {
  if (view_ == nullptr) return;
  if (attachedBy_ != ::getpid()) {
    // A forked copy of the object: the attachment is its parent's.
    ::munmap(view_, mappingSize_);
    view_ = nullptr;
    return;
  }
  try {
    Guard guard(lock_);
    guard.lock();
    if (registered_ && loadU32(view_ + kServerId) == ownPid()) {
      storeU32(view_ + kServerId, 0);
      channel_signal::setFlag(view_ + kAvailable, 0);
    }
    registered_ = 0;
    int attached = loadI32(view_ + kAttached) - 1;
    storeI32(view_ + kAttached, attached > 0 ? attached : 0);
    if (attached <= 0) {
      const uint32_t server = loadU32(view_ + kServerId);
      if (server == ownPid()) channel_signal::setFlag(view_ + kAvailable, 0);
      // The original mapping vanished with its last handle; do the same,
      // unless the count has drifted and a live server still holds it.
      if (server == ownPid() || !isChannelServer(server)) {
        ::shm_unlink(objectName_.c_str());
      } else {
        plat::debugOutputF("MultiPipe %s: attached count ran out while process %u serves; kept", name_.GetData(),
                           server);
      }
    }
  } catch (const MultiPipeException& e) {
    plat::debugOutputF("MultiPipe %s: detach without the lock: %s", name_.GetData(), e.getMessage());
  }
  ::munmap(view_, mappingSize_);
  view_ = nullptr;
  lk_close(&lock_);
}

// ---------------------------------------------------------------- slots

unsigned char* MultiPipe::slotBase(int slot) const {
  if (slot < 0 || slot >= slotCount_) throw MultiPipeException("MultiPipe::getDataPointer - index error");
  return view_ + kHeaderSize + static_cast<size_t>(slot) * (kSlotHeaderSize + slotSize_);
}

void MultiPipe::resetSlot(int slot) { pipe_slot::reset(slotBase(slot), slotSize_); }

// Whether the slot header can be trusted to address the ring: the fields
// live in memory every local process can write.
bool MultiPipe::slotIsSane(int slot) const { return pipe_slot::isSane(slotBase(slot), slotSize_); }

int MultiPipe::getFreeRoom(int slot) const {
  int32_t freeBytes = loadI32(slotBase(slot) + kFree);
  return freeBytes < 3 ? 0 : freeBytes - 2;
}

MultiPipe::SlotInfo MultiPipe::getSlotInfo(int slot) const {
  const pipe_slot::Header h = pipe_slot::header(slotBase(slot));
  return SlotInfo{h.sender, h.addressee, h.messages, h.writeOffset, h.readOffset, h.freeBytes};
}

int MultiPipe::getAttachedCount() const { return loadI32(view_ + kAttached); }

uint32_t MultiPipe::getServerId() const { return loadU32(view_ + kServerId); }

int MultiPipe::findWriteSlot(uint32_t addressee, uint32_t sender) {
  int firstFree = -1;
  for (int i = 0; i < slotCount_; ++i) {
    const unsigned char* s = slotBase(i);
    uint32_t slotSender = loadU32(s + kSender);
    if (slotSender == sender && loadU32(s + kAddressee) == addressee) return i;
    if (slotSender == 0 && firstFree < 0) firstFree = i;
  }
  if (firstFree >= 0) return firstFree;
  // Every slot is taken.  A slot addressed to a process that has ended will
  // never be read; without taking it back, a few crashed clients would block
  // the channel for good.
  for (int i = 0; i < slotCount_; ++i) {
    if (!processExists(loadU32(slotBase(i) + kAddressee))) {
      plat::debugOutputF("MultiPipe %s: slot %d was addressed to ended process %u; reused", name_.GetData(), i,
                         loadU32(slotBase(i) + kAddressee));
      resetSlot(i);
      return i;
    }
  }
  return -1;
}

int MultiPipe::acquireSlot(Guard& guard, uint32_t addressee, uint32_t sender) {
  for (int attempt = 0; attempt < kAcquireAttempts; ++attempt) {
    guard.lock();
    int slot = findWriteSlot(addressee, sender);
    if (slot >= 0) return slot;
    guard.unlock();
    sleepMillis(pollIntervalMs_);
    if (!isServerAvailable()) throw MultiPipePeerException(kPeerWhileWaitingForSlot);
  }
  return -1;
}

int MultiPipe::reclaimDeadSlots() {
  Guard guard(lock_);
  guard.lock();
  int freed = 0;
  for (int i = 0; i < slotCount_; ++i) {
    const unsigned char* s = slotBase(i);
    if (loadU32(s + kSender) == 0 && loadI32(s + kMessages) == 0) continue;
    if (!processExists(loadU32(s + kAddressee))) {
      resetSlot(i);
      ++freed;
    }
  }
  return freed;
}

// ---------------------------------------------------------------- server

bool MultiPipe::isChannelServer(uint32_t pid) const {
  if (pid == 0 || pid > static_cast<uint32_t>(INT32_MAX)) return false;
  return processExists(pid) && plat::processMapsObject(static_cast<pid_t>(pid), object_);
}

bool MultiPipe::isServerAvailable() {
  if (registered_) return true;
  uint32_t server = loadU32(view_ + kServerId);
  if (server == 0 || channel_signal::flag(view_ + kAvailable) == 0) return false;
  if (isChannelServer(server)) return true;
  Guard guard(lock_);
  guard.lock();
  // A new server may have registered since the pid was read.
  if (loadU32(view_ + kServerId) == server) storeU32(view_ + kServerId, 0);
  return false;
}

bool MultiPipe::registerServer() {
  Guard guard(lock_);
  guard.lock();
  uint32_t server = loadU32(view_ + kServerId);
  if (server != 0 && server != ownPid() && channel_signal::flag(view_ + kAvailable) != 0 &&
      isChannelServer(server)) {
    return false;
  }
  storeU32(view_ + kServerId, ownPid());
  channel_signal::setFlag(view_ + kAvailable, 1);
  registered_ = 1;
  return true;
}

void MultiPipe::setServerAvailable(bool available) {
  Guard guard(lock_);
  guard.lock();
  if (loadU32(view_ + kServerId) == ownPid()) channel_signal::setFlag(view_ + kAvailable, available ? 1 : 0);
}

void MultiPipe::unregisterServer() {
  Guard guard(lock_);
  guard.lock();
  if (loadU32(view_ + kServerId) == ownPid()) {
    storeU32(view_ + kServerId, 0);
    channel_signal::setFlag(view_ + kAvailable, 0);
  }
  registered_ = 0;
}

// ---------------------------------------------------------------- write

void MultiPipe::write(const char* data, int length, uint32_t& addressee, uint32_t sender) {
  if (!registered_) addressee = loadU32(view_ + kServerId);
  if (!isServerAvailable()) throw MultiPipePeerException(kPeerBeforeSending);
  if (length < 0) length = data != nullptr ? static_cast<int>(std::strlen(data)) : 0;
  if (data == nullptr && length > 0) throw MultiPipeException("MultiPipe::write - no data");
  if (sender == 0) sender = ownPid();

  Guard guard(lock_);
  int slot = acquireSlot(guard, addressee, sender);
  if (slot < 0) throw MultiPipeTimeoutException(-1);

  unsigned char* s = slotBase(slot);
  if (loadI32(s + kMessages) == 0) resetSlot(slot);
  if (!slotIsSane(slot)) {
    // Its messages cannot be told apart any more; drop them so that the pair
    // can talk again.
    resetSlot(slot);
    throw MultiPipeException("MultiPipe::write - corrupt slot %d was reset", slot);
  }
  if (length > slotSize_ - 2) throw MultiPipeException("MultiPipe::write - data overflow");

  if (loadI32(s + kFree) < length + 2) {
    // The room wait of the engine's channels is shorter than one poll, so the
    // only wait is one poll interval; others may drain the slot meanwhile,
    // so the lock is not held across it.
    guard.unlock();
    sleepMillis(pollIntervalMs_);
    throw MultiPipeTimeoutException(-1);
  }

  pipe_slot::put(s, slotSize_, reinterpret_cast<const unsigned char*>(data), length, sender, addressee);
  channel_signal::post(view_ + kAvailable);
  guard.unlock();
  channel_signal::wake(view_ + kAvailable, addressee);
}

// ---------------------------------------------------------------- read

int MultiPipe::findMessage(uint32_t reader) const {
  if (loadU32(view_ + kServerId) == 0) return -1;
  for (int i = 0; i < slotCount_; ++i) {
    const unsigned char* s = slotBase(i);
    if (loadU32(s + kAddressee) == reader && loadI32(s + kMessages) > 0) return i;
  }
  return -2;
}

void MultiPipe::takeMessage(int slot, SString& out, uint32_t& sender) {
  std::string bytes;
  if (!pipe_slot::take(slotBase(slot), slotSize_, &bytes, &sender)) {
    throw MultiPipeException("MultiPipe::read - corrupt message in slot %d", slot);
  }
  const int length = static_cast<int>(bytes.size());
  out = SString(bytes.data(), length, length);
}

void MultiPipe::read(SString& out, uint32_t reader, uint32_t& sender, bool /*wait*/, int timeoutMs) {
  out = SString();
  if (reader == 0) reader = ownPid();
  if (loadU32(view_ + kServerId) == 0) throw MultiPipeException("server is no longer available");
  if (!isServerAvailable()) throw MultiPipePeerException(kPeerWhileReading);

  timespec start;
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  auto waitedMs = [&start] {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L;
  };

  Guard guard(lock_);
  for (;;) {
    // The snapshot comes before the look, so a message written after the
    // look has changed the word by the time the wait starts.
    const uint32_t seen = channel_signal::snapshot(view_ + kAvailable);
    guard.lock();
    const int slot = findMessage(reader);
    if (slot == -1) throw MultiPipeException("server is no longer available");
    if (slot >= 0) {
      takeMessage(slot, out, sender);
      return;
    }
    guard.unlock();

    long waitMs = roomWaitMs_;
    if (timeoutMs >= 0) {
      const long left = timeoutMs - waitedMs();
      if (left <= 0) throw MultiPipeTimeoutException(-1);
      if (left < waitMs) waitMs = left;
    }
    switch (channel_signal::wait(view_ + kAvailable, seen, reader, static_cast<int>(waitMs))) {
      case channel_signal::Wake::kSignalled:
        ++waits_.signalled;
        break;
      case channel_signal::Wake::kTimedOut:
        // A poll: the writer may be one that does not signal, or gone.
        ++waits_.polled;
        if (!isServerAvailable()) throw MultiPipePeerException(kPeerWhileReading);
        break;
      case channel_signal::Wake::kInterrupted:
        break;
    }
  }
}

uint32_t MultiPipe::signalSnapshot() const { return channel_signal::snapshot(view_ + kAvailable); }

bool MultiPipe::waitForSignal(uint32_t seen, uint32_t reader, int timeoutMs) {
  if (reader == 0) reader = ownPid();
  return channel_signal::wait(view_ + kAvailable, seen, reader, timeoutMs) == channel_signal::Wake::kSignalled;
}

bool MultiPipe::tryRead(SString& out, uint32_t reader, uint32_t& sender) {
  out = SString();
  if (reader == 0) reader = ownPid();
  Guard guard(lock_);
  guard.lock();
  int slot = findMessage(reader);
  if (slot == -1) throw MultiPipeException("server is no longer available");
  if (slot == -2) return false;
  takeMessage(slot, out, sender);
  return true;
}
