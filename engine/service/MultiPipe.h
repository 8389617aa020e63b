// MultiPipe: a one-way message channel between processes over named shared
// memory, guarded by a named cross-process lock.
//
// The channel called N is the shared-memory object "N_MMap", laid out as
// (all integers little-endian):
//   header, 20 bytes: server pid (u32, 0 = none), server-available flag (u8,
//     then 3 bytes the layout leaves unused, which carry the signal count of
//     ChannelSignal.h), attached MultiPipe objects (i32), slot count C (i32),
//     slot data size S (i32);
//   C slots of 24 + S bytes: sender pid (u32, 0 = free), addressee pid (u32),
//     messages waiting (i32), write offset (i32), read offset (i32), free
//     bytes (i32), then an S-byte ring of messages, each a 16-bit length and
//     its bytes, either of which may wrap.
// and the named lock "N_Mutex" (engine/foundation/NamedLock.h), reentrant per
// object and process.  One process, the server, registers its pid and the
// available flag; clients write to the registered server and read what is
// addressed to their own pid.  Only whole messages of at most S - 2 bytes
// are sent (single-message mode).
//
// On Linux, N_MMap is the POSIX object "/corvane-<uid>-<prefix>N_MMap" and
// the lock "/corvane-<uid>-<prefix>N_Mutex", where <uid> is the effective
// user id and <prefix> the value of the environment variable
// CORVANE_SHM_PREFIX (empty by default, at most kMaxShmPrefix characters).
// Channels are per user: the objects are made with mode 0600, and one that
// another user owns is refused.  Every process that is to meet on a channel
// must run as the same user and see the same prefix; tests and private
// service instances set a unique prefix.
//
// Every message written is signalled (ChannelSignal.h): a reader waiting for
// it wakes at once.  A reader also looks again every room-wait interval (30
// ms on the engine's channels), so messages from a peer that does not
// signal are still read, as are those of the original layout's peers.
//
// A channel object is used by one thread at a time.  Shared state left by a
// process that died (a slot addressed to it, its pid as server, the lock it
// held, a channel it was creating) is recovered by the survivors instead of
// blocking them.  A recorded server counts only while that process holds the
// channel's mapping, and no wait for the lock lasts beyond kLockWaitMs.
#pragma once

#include <cstdint>
#include <string>

#include "engine/foundation/NamedLock.h"
#include "engine/foundation/SString.h"
#include "engine/service/MultiPipeException.h"
#include "platform/ProcessMaps.h"

class MultiPipe {
 public:
  static constexpr int kHeaderSize = 20;
  static constexpr int kSlotHeaderSize = 24;
  static constexpr int kPollIntervalMs = 1000;
  static constexpr int kAcquireAttempts = 3;
  static constexpr int kMismatchPauseMs = 500;
  static constexpr int kMaxSlotSize = 0xFFFF + 2;  // the length prefix is 16 bits
  // Longest CORVANE_SHM_PREFIX, so that every object name stays within the
  // system's limit even with every character escaped.
  static constexpr int kMaxShmPrefix = 64;
  static constexpr size_t kMaxObjectName = 254;  // NAME_MAX with the leading '/'
  // How long any process holds the channel lock at most (a few copies of a
  // slot); a holder that keeps it longer is stopped or hung, and waiting
  // for it further would hang the waiter too.
  static constexpr int kLockWaitMs = 5000;

  // Peer-exception codes: which check found the server gone.
  static constexpr int32_t kPeerWhileReading = 0;
  static constexpr int32_t kPeerBeforeSending = 1;
  static constexpr int32_t kPeerWhileWaitingForSlot = 2;

  // How the waits of read() ended, over the object's life: woken by a
  // writer's signal, or by the end of a poll interval.
  struct ReadWaits {
    uint64_t signalled = 0;
    uint64_t polled = 0;
  };

  struct SlotInfo {
    uint32_t sender;
    uint32_t addressee;
    int32_t messages;
    int32_t writeOffset;
    int32_t readOffset;
    int32_t freeBytes;
  };

  // Opens the channel |name|, creating it when it does not exist yet.
  // |reserved| is kept for callers of the original interface and not used;
  // only single-message mode is supported.  Throws MultiPipeException.
  MultiPipe(int slotSize, int slotCount, const char* name, int roomWaitMs, int32_t reserved = 0,
            bool singleMessage = true);
  ~MultiPipe();
  MultiPipe(const MultiPipe&) = delete;
  MultiPipe& operator=(const MultiPipe&) = delete;

  // Sends one message of |length| bytes (-1: up to the terminating zero).
  // A client always sends to the registered server: |addressee| is set to
  // its pid.  |sender| 0 means this process.
  void write(const char* data, int length, uint32_t& addressee, uint32_t sender = 0);
  // Waits for the next message addressed to |reader| (0: this process) as
  // long as the server lives, and at most |timeoutMs| when that is not
  // negative (then MultiPipeTimeoutException).  |wait| is kept for the
  // original interface: both settings wait.
  void read(SString& out, uint32_t reader, uint32_t& sender, bool wait = true, int timeoutMs = -1);
  // The server's poll: takes the next message for |reader| if there is one.
  bool tryRead(SString& out, uint32_t reader, uint32_t& sender);
  // For a server's wait: a snapshot taken before tryRead(), then a wait of at
  // most |timeoutMs| that ends as soon as a message for |reader| (0: this
  // process) is signalled after the snapshot.  Answers whether it was.
  uint32_t signalSnapshot() const;
  bool waitForSignal(uint32_t seen, uint32_t reader, int timeoutMs);
  const ReadWaits& readWaits() const { return waits_; }

  uint32_t getServerId() const;
  // Registered, announced and still running.  Clears the recorded server
  // pid when its process has gone.
  bool isServerAvailable();
  // Whether process |pid| runs and holds this channel's mapping: only such
  // a process counts as its server, so a process id reused by an unrelated
  // process is never taken for the server.
  bool isChannelServer(uint32_t pid) const;
  // Free bytes of slot |slot| minus the length prefix, or 0.
  int getFreeRoom(int slot) const;

  // Server side.  registerServer() records this process as the server
  // unless another live process is registered (then it answers false).
  bool registerServer();
  void setServerAvailable(bool available);
  void unregisterServer();
  bool isRegistered() const { return registered_ != 0; }
  // Frees the slots addressed to processes that no longer exist; answers
  // how many were freed.
  int reclaimDeadSlots();

  // Inspection (diagnostics and tests).
  int getAttachedCount() const;
  SlotInfo getSlotInfo(int slot) const;
  int getSlotSize() const { return slotSize_; }
  int getSlotCount() const { return slotCount_; }
  size_t getMappingSize() const { return mappingSize_; }

  // The system object names of the channel |name|.
  static std::string mappingObjectName(const char* name);
  static std::string lockName(const char* name);
  // Throws MultiPipeException naming CORVANE_SHM_PREFIX when it is longer
  // than kMaxShmPrefix.
  static void checkShmPrefix();
  // Removes the channel's names from the system; for tests and for
  // cleaning up after a crash, never while the channel is in use.
  static void removeChannel(const char* name);

 private:
  class Guard;

  unsigned char* slotBase(int slot) const;  // throws on a bad index
  void resetSlot(int slot);
  // A slot is sane when its header can describe a ring it holds:
  //   0 <= free bytes <= ring size;
  //   0 <= write offset < ring size and 0 <= read offset < ring size;
  //   messages >= 0, and every waiting message takes at least its 2-byte
  //   length, so 2 * messages <= ring size - free bytes.
  // Writing to a slot that is not sane resets it (its messages can no longer
  // be told apart); taking a message never leaves a slot that is not sane
  // (PipeSlot checks each length against what the slot holds).
  bool slotIsSane(int slot) const;
  int findWriteSlot(uint32_t addressee, uint32_t sender);
  int acquireSlot(Guard& guard, uint32_t addressee, uint32_t sender);
  // -1: no server (reading must stop); -2: nothing there yet.
  int findMessage(uint32_t reader) const;
  void takeMessage(int slot, SString& out, uint32_t& sender);
  void detach();

  unsigned char singleMessage_ = 1;
  unsigned char registered_ = 0;
  SString name_;
  int32_t slotSize_ = 0;
  int32_t slotCount_ = 0;
  std::string objectName_;
  size_t mappingSize_ = 0;
  unsigned char* view_ = nullptr;
  plat::MappedObject object_;  // identity of the mapping's object
  pid_t attachedBy_ = 0;       // the process whose attachment this is
  NamedLock lock_;
  int32_t pollIntervalMs_ = kPollIntervalMs;
  int32_t roomWaitMs_ = 0;
  int32_t reserved_ = 0;
  ReadWaits waits_;
};
