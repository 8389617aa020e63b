// MultiPipe: the shared channel between real processes.
#include "engine/service/MultiPipe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/foundation/NamedLockShared.h"
#include "support/ChannelTestSupport.h"

namespace {

using channel_test::Link;
using channel_test::Peer;

// Tests MultiPipe, a shared-memory channel of fixed-size slots guarded by a named lock, using
// forked Peer processes that talk to the test over a Link. Each test gets channel names of its own
// through PrivateChannels. startServer forks a process that registers as the channel's server and
// reads only when told, so clients in the test process write first and then ask it to read. The
// checks cover the mapping layout (a 20-byte header, then per slot 24 header bytes and the ring),
// naming and ownership, recovery from half-made or damaged mappings, dead servers and dead lock
// holders, and the byte accounting of each ring.
constexpr int kS = 1024;
// kS is the ring size of each slot and kC the slot count, so 20 + 20 × (24 + 1024) = 20980 bytes
// of mapping.
constexpr int kC = 20;
// Every process in these tests opens this same name, so all of them attach to one mapping.
constexpr const char* kChannel = "rPipe";

// Built from GetLength rather than a terminating zero, so payloads that hold zero bytes compare in
// full.
std::string text(const SString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

// Bytes step by 7 from the seed and wrap in char, so messages with different seeds differ and a
// swapped or torn read shows up in the comparison.
std::string pattern(int length, char seed) {
  std::string bytes(static_cast<size_t>(length), '\0');
  for (int i = 0; i < length; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>(seed + i * 7);
  return bytes;
}

// Returned as uint32_t to match the sender and addressee fields it is compared with.
uint32_t self() { return static_cast<uint32_t>(::getpid()); }

// A server in its own process: registers on the channel, then obeys
// "read" (answers "<sender>:<payload>"), "unavailable" and "quit".
std::unique_ptr<Peer> startServer() {
  // alarm(60) ends this child if the test stops sending commands, and a failed registration exits
  // with 2, which the parent can see through wait.
  auto server = std::make_unique<Peer>([](Link& link) {
    ::alarm(60);
    MultiPipe pipe(kS, kC, kChannel, 30);
    // The child only reports "ready" once it is registered, so clients opened afterwards find its
    // pid on the channel.
    if (!pipe.registerServer()) return 2;
    link.send("ready");
    for (;;) {
      std::string command = link.receive();
      if (command == "read") {
        try {
          SString message;
          uint32_t sender = 0;
          pipe.read(message, 0, sender);
          link.send(std::to_string(sender) + ":" + text(message));
        } catch (const MultiPipeException& e) {
          // A failed read is sent back as text, so the test sees a mismatched reply instead of a
          // server that stopped answering.
          link.send(std::string("error:") + e.getMessage());
        }
      } else if (command == "unavailable") {
        pipe.setServerAvailable(false);
        link.send("ok");
      } else {
        // Any other command, "quit" included, ends the child with status 0.
        return 0;
      }
    }
  });
  // Blocks until the child has registered; without this, a client could open the channel before
  // any server is there.
  EXPECT_EQ(server->link().receive(), "ready");
  return server;
}

// One round trip: the server reads a single message and answers with its sender and payload.
std::string serverReads(Peer& server) {
  server.link().send("read");
  return server.link().receive();
}

class MultiPipeTest : public ::testing::Test {
 protected:
  // Gives this fixture's channel a name private to the test, so tests never share a mapping.
  channel_test::PrivateChannels channels_{{kChannel}};
};

TEST_F(MultiPipeTest, TwoProcessesShareOneMapping) {
  MultiPipe pipe(kS, kC, kChannel, 30);
  // 20 header bytes plus 20 slots of 24 header bytes and a 1024-byte ring: 20 + 20 × 1048 = 20980.
  EXPECT_EQ(pipe.getMappingSize(), 20980u);

  Peer other([](Link& link) {
    MultiPipe theirs(kS, kC, kChannel, 30);
    // The child is the second opener of the mapping, so it reports a count of 2.
    link.send(std::to_string(theirs.getAttachedCount()));
    link.receive();  // stay attached until told
    return 0;
  });
  EXPECT_EQ(other.link().receive(), "2");
  EXPECT_EQ(pipe.getAttachedCount(), 2);

  struct stat st;
  // Opens the object directly to check its size and rights as the system sees them.
  int fd = ::shm_open(MultiPipe::mappingObjectName(kChannel).c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::fstat(fd, &st), 0);
  ::close(fd);
  EXPECT_EQ(st.st_size, 20980);
  // Only the owner may read and write it, and the owner is the effective user that made it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, ::geteuid());

  other.link().send("go");
  EXPECT_EQ(other.wait(), 0);
  // Once the child has left, the count is back to 1 and every slot is still unclaimed, with the
  // whole ring free.
  EXPECT_EQ(pipe.getAttachedCount(), 1);
  for (int i = 0; i < kC; ++i) {
    MultiPipe::SlotInfo slot = pipe.getSlotInfo(i);
    EXPECT_EQ(slot.sender, 0u);
    EXPECT_EQ(slot.freeBytes, kS);
  }
}

TEST_F(MultiPipeTest, TheLastToLeaveRemovesTheMapping) {
  { MultiPipe pipe(kS, kC, kChannel, 30); }
  // The scope above closed the only attachment, so the object is gone and shm_open fails with -1.
  EXPECT_EQ(::shm_open(MultiPipe::mappingObjectName(kChannel).c_str(), O_RDONLY, 0), -1);
  // And a new one with another layout may take the name.
  MultiPipe other(512, 4, kChannel, 30);
  // 20 + 4 × (24 + 512) = 2164 bytes, showing that the earlier 1024-byte layout did not survive.
  EXPECT_EQ(other.getMappingSize(), 20u + 4 * (24 + 512));
}

TEST_F(MultiPipeTest, AnOpenerWithAnotherLayoutIsRefused) {
  MultiPipe pipe(kS, kC, kChannel, 30);
  struct Case {
    int slotSize, slotCount;
    const char* message;
  };
  // When both size and count differ, the size mismatch is the one reported.
  const Case cases[] = {
      {512, kC, "MultiPipe - MultiPipe() size mis-match"},
      {kS, 10, "MultiPipe - MultiPipe() count mis-match"},
      {512, 10, "MultiPipe - MultiPipe() size mis-match"},
  };
  for (const Case& c : cases) {
    // Each opener runs in its own process, so a refused open cannot disturb this process's
    // attachment.
    Peer opener([&c](Link& link) {
      try {
        MultiPipe mismatched(c.slotSize, c.slotCount, kChannel, 30);
        link.send("opened");
      } catch (const MultiPipeException& e) {
        link.send(e.getMessage());
      }
      return 0;
    });
    EXPECT_EQ(opener.link().receive(), c.message);
    EXPECT_EQ(opener.wait(), 0);
  }
  // Refused openers leave the count at 1 and do not keep the lock.
  EXPECT_EQ(pipe.getAttachedCount(), 1);
  EXPECT_TRUE(channel_test::lockIsFree(kChannel));
}

TEST_F(MultiPipeTest, ChannelsBelongToTheirUser) {
  const std::string uid = std::to_string(::geteuid());
  // Both names carry the effective user id and the fixture's prefix, so channels of different
  // users or tests never collide.
  EXPECT_EQ(MultiPipe::mappingObjectName(kChannel), "/corvane-" + uid + "-" + channels_.prefix() + "rPipe_MMap");
  EXPECT_EQ(lk_objectName(MultiPipe::lockName(kChannel).c_str()),
            "/corvane-" + uid + "-" + channels_.prefix() + "rPipe_Mutex");
  // Switching to another user below needs root, so the rest of the test is skipped otherwise.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";

  MultiPipe pipe(kS, kC, kChannel, 30);
  // Another user can neither use nor remove them.
  Peer stranger([](Link&) {
    // Distinct exit codes show which step went wrong: 9 for the user switch, 1 for an open that
    // succeeded, 2 for a removal that succeeded.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 9;
    const std::string objects[] = {MultiPipe::mappingObjectName(kChannel),
                                   lk_objectName(MultiPipe::lockName(kChannel).c_str())};
    for (const std::string& object : objects) {
      if (::shm_open(object.c_str(), O_RDWR, 0) >= 0) return 1;
      if (::shm_unlink(object.c_str()) == 0) return 2;
    }
    return 0;
  });
  EXPECT_EQ(stranger.wait(), 0);
  EXPECT_EQ(pipe.getAttachedCount(), 1);

  // And a channel of that name that another user made is refused.
  int fd = ::shm_open(MultiPipe::mappingObjectName(kChannel).c_str(), O_RDWR, 0);
  // As root the test can hand the existing mapping to another user, and the next opener must then
  // refuse it.
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
  ::close(fd);
  try {
    MultiPipe refused(kS, kC, kChannel, 30);
    ADD_FAILURE() << "opened";
  } catch (const MultiPipeException& e) {
    EXPECT_NE(std::string(e.getMessage()).find("belongs to another user"), std::string::npos) << e.getMessage();
  }
}

TEST_F(MultiPipeTest, AnOverlongPrefixIsNamedInTheError) {
  // A prefix of exactly kMaxShmPrefix characters is accepted even though its escaped form is
  // longer, so the limit is on the raw length.
  const std::string ok(MultiPipe::kMaxShmPrefix, '%');  // escaped, three times as long
  ::setenv("CORVANE_SHM_PREFIX", ok.c_str(), 1);
  { MultiPipe fits(kS, kC, kChannel, 30); }
  MultiPipe::removeChannel(kChannel);  // its lock outlives it
  // 65 is one past the limit of 64 shown in the message, and 300 is far past it; both must be
  // named with their length.
  for (size_t length : {size_t{65}, size_t{300}}) {
    ::setenv("CORVANE_SHM_PREFIX", std::string(length, 'p').c_str(), 1);
    try {
      MultiPipe pipe(kS, kC, kChannel, 30);
      ADD_FAILURE() << length;
    } catch (const MultiPipeException& e) {
      EXPECT_EQ(std::string(e.getMessage()),
                "CORVANE_SHM_PREFIX is too long (" + std::to_string(length) + " characters; at most 64)");
    }
  }
  ::setenv("CORVANE_SHM_PREFIX", channels_.prefix().c_str(), 1);
}

TEST_F(MultiPipeTest, AChannelLeftHalfMadeIsRebuiltUnlessAProcessHoldsIt) {
  // A half-made mapping of size 0 and one of full size are both rebuilt, giving a single
  // attachment and empty slots up to the last one.
  for (size_t size : {size_t{0}, size_t{20980}}) {
    channel_test::makeHalfMadeChannel(kChannel, size);
    MultiPipe pipe(kS, kC, kChannel, 30);
    EXPECT_EQ(pipe.getAttachedCount(), 1) << size;
    // The last slot is checked so that the whole ring area is known to have been reset.
    EXPECT_EQ(pipe.getSlotInfo(kC - 1).freeBytes, kS) << size;
  }

  // A live process holds the damaged mapping: it is not pulled from under it.
  channel_test::makeHalfMadeChannel(kChannel, 20980);
  // This child maps the damaged object and keeps it mapped until told to go.
  Peer holder([](Link& link) {
    int fd = ::shm_open(MultiPipe::mappingObjectName(kChannel).c_str(), O_RDWR, 0);
    void* view = ::mmap(nullptr, 20980, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    link.send(view != MAP_FAILED ? "holding" : "failed");
    link.receive();
    return 0;
  });
  ASSERT_EQ(holder.link().receive(), "holding");
  // While another process holds the mapping, the opener throws instead of removing and rebuilding
  // it.
  EXPECT_THROW(MultiPipe(kS, kC, kChannel, 30), MultiPipeException);
  holder.link().send("go");
  EXPECT_EQ(holder.wait(), 0);
}

TEST_F(MultiPipeTest, TheAttachedCountCannotRemoveAChannelALiveServerHolds) {
  auto server = startServer();
  // Made with new so that the forked copy below can delete its own copy of the object.
  auto* client = new MultiPipe(kS, kC, kChannel, 30);
  ASSERT_EQ(client->getAttachedCount(), 2);
  // A forked copy of an attached object leaves without touching the count.
  Peer copy([client](Link&) {
    delete client;
    return 0;
  });
  EXPECT_EQ(copy.wait(), 0);
  EXPECT_EQ(client->getAttachedCount(), 2);

  // A count that has drifted to this client alone must not take the
  // server's channel with it.
  channel_test::storeHeaderField(kChannel, 8, 1);
  delete client;
  // The live server's pid and availability survive that delete, so the channel was not removed
  // under it.
  MultiPipe later(kS, kC, kChannel, 30);
  EXPECT_EQ(later.getServerId(), static_cast<uint32_t>(server->pid()));
  EXPECT_TRUE(later.isServerAvailable());
}

TEST_F(MultiPipeTest, ARegisteredIdOfAnotherProcessIsNotTheServer) {
  // A live process that has nothing to do with the channel (a reused id);
  // forked before the channel is opened, so it does not inherit the mapping.
  Peer stranger([](Link& link) {
    link.receive();
    return 0;
  });
  MultiPipe pipe(kS, kC, kChannel, 30);
  // The stranger's pid is live but it never attached, and offset 4 is set to 1 alongside it.
  channel_test::storeHeaderField(kChannel, 0, static_cast<uint32_t>(stranger.pid()));
  channel_test::storeHeaderField(kChannel, 4, 1);
  uint32_t addressee = 0;
  // The write refuses the stranger and clears the stored id, unlike an unannounced but live
  // server, whose pid is kept.
  EXPECT_THROW(pipe.write("x", -1, addressee), MultiPipePeerException);
  EXPECT_EQ(pipe.getServerId(), 0u);

  // With the stranger's id stored again, registerServer still succeeds because that process is not
  // the channel's server.
  channel_test::storeHeaderField(kChannel, 0, static_cast<uint32_t>(stranger.pid()));
  MultiPipe server(kS, kC, kChannel, 30);
  EXPECT_TRUE(server.registerServer());
  EXPECT_EQ(server.getServerId(), self());
  stranger.link().send("go");
  EXPECT_EQ(stranger.wait(), 0);
}

TEST_F(MultiPipeTest, ConstructorRefusesImpossibleLayouts) {
  // A 2-byte ring, zero slots and a 70000-byte ring are each refused.
  for (auto [size, count] : {std::pair{2, 20}, std::pair{kS, 0}, std::pair{70000, 1}}) {
    EXPECT_THROW(MultiPipe(size, count, kChannel, 30), MultiPipeException) << size << " " << count;
  }
  EXPECT_THROW(MultiPipe(kS, kC, kChannel, 30, 0, false), MultiPipeException);
}

TEST_F(MultiPipeTest, AFullSlotTakesS2BytesAndNoMore) {
  auto server = startServer();
  MultiPipe client(kS, kC, kChannel, 30);

  uint32_t addressee = 0;
  // kS - 2 payload bytes plus the 2-byte length prefix fill the 1024-byte ring exactly, so
  // freeBytes drops to 0.
  std::string largest = pattern(kS - 2, 'a');
  client.write(largest.data(), static_cast<int>(largest.size()), addressee);
  EXPECT_EQ(addressee, static_cast<uint32_t>(server->pid()));
  MultiPipe::SlotInfo slot = client.getSlotInfo(0);
  EXPECT_EQ(slot.sender, self());
  EXPECT_EQ(slot.addressee, addressee);
  EXPECT_EQ(slot.messages, 1);
  EXPECT_EQ(slot.freeBytes, 0);
  EXPECT_EQ(client.getFreeRoom(0), 0);

  // kS - 1 bytes would need kS + 1 with the prefix, more than a ring can ever hold, so the write
  // fails at once as an overflow.
  std::string tooLong = pattern(kS - 1, 'b');
  try {
    client.write(tooLong.data(), static_cast<int>(tooLong.size()), addressee);
    ADD_FAILURE() << "no overflow";
  } catch (const MultiPipeException& e) {
    EXPECT_STREQ(e.getMessage(), "MultiPipe::write - data overflow");
  }
  // The failed write leaves the lock free and the earlier message intact for the server to read.
  EXPECT_TRUE(channel_test::lockIsFree(kChannel));
  EXPECT_EQ(serverReads(*server), std::to_string(self()) + ":" + largest);
}

TEST_F(MultiPipeTest, AMessageSplitAcrossTheWrapArrivesIntact) {
  auto server = startServer();
  MultiPipe client(kS, kC, kChannel, 30);
  uint32_t addressee = 0;
  // 500 + 2 and 519 + 2 bytes together use 1023 of 1024 bytes, leaving the write offset on the
  // ring's last byte.
  std::string first = pattern(500, 'c');
  std::string second = pattern(519, 'd');
  client.write(first.data(), 500, addressee);
  client.write(second.data(), 519, addressee);
  EXPECT_EQ(client.getSlotInfo(0).writeOffset, kS - 1);
  EXPECT_EQ(serverReads(*server), std::to_string(self()) + ":" + first);

  // The length now starts at the last byte of the ring: one byte at the end,
  // one at the start, then the payload.
  std::string third = pattern(300, 'e');
  // After the first read, 1024 - 521 = 503 bytes are free. The 302 bytes of this message start at
  // 1023, so the write offset ends at 1 + 300 = 301.
  client.write(third.data(), 300, addressee);
  MultiPipe::SlotInfo slot = client.getSlotInfo(0);
  EXPECT_EQ(slot.writeOffset, 301);
  EXPECT_EQ(slot.messages, 2);
  // 1024 - 521 - 302 = 201 bytes remain for the two messages still stored.
  EXPECT_EQ(slot.freeBytes, kS - 521 - 302);

  EXPECT_EQ(serverReads(*server), std::to_string(self()) + ":" + second);
  EXPECT_EQ(serverReads(*server), std::to_string(self()) + ":" + third);
}

TEST_F(MultiPipeTest, ADrainedSlotIsFreeForAnotherPair) {
  auto server = startServer();
  MultiPipe client(kS, kC, kChannel, 30);
  uint32_t addressee = 0;
  client.write("one", -1, addressee);
  EXPECT_EQ(serverReads(*server), std::to_string(self()) + ":one");
  // Reading the only message resets the whole slot, so its pair no longer holds it.
  MultiPipe::SlotInfo slot = client.getSlotInfo(0);
  EXPECT_EQ(slot.sender, 0u);
  EXPECT_EQ(slot.addressee, 0u);
  EXPECT_EQ(slot.messages, 0);
  EXPECT_EQ(slot.writeOffset, 0);
  EXPECT_EQ(slot.readOffset, 0);
  EXPECT_EQ(slot.freeBytes, kS);

  Peer otherClient([](Link& link) {
    MultiPipe theirs(kS, kC, kChannel, 30);
    uint32_t to = 0;
    theirs.write("two", -1, to);
    link.send("sent");
    link.receive();
    return 0;
  });
  EXPECT_EQ(otherClient.link().receive(), "sent");
  // The freed slot 0 is taken by the other client's new pair.
  EXPECT_EQ(client.getSlotInfo(0).sender, static_cast<uint32_t>(otherClient.pid()));
  EXPECT_EQ(serverReads(*server), std::to_string(otherClient.pid()) + ":two");
  otherClient.link().send("go");
}

TEST_F(MultiPipeTest, EachPairHasItsOwnSlot) {
  auto server = startServer();
  MultiPipe client(kS, kC, kChannel, 30);
  uint32_t addressee = 0;
  client.write("a", -1, addressee);
  // Passing 4242 as sender makes a new pair, which gets slot 1, while "c" joins the first pair in
  // slot 0.
  client.write("b", -1, addressee, 4242);  // on behalf of another sender
  client.write("c", -1, addressee);
  EXPECT_EQ(client.getSlotInfo(0).messages, 2);
  EXPECT_EQ(client.getSlotInfo(1).sender, 4242u);
  EXPECT_EQ(serverReads(*server), std::to_string(self()) + ":a");
  EXPECT_EQ(serverReads(*server), std::to_string(self()) + ":c");
  // Here the server drains slot 0 before reaching slot 1, so "b" arrives last.
  EXPECT_EQ(serverReads(*server), "4242:b");
}

TEST_F(MultiPipeTest, AnEndedServerIsNoticedAndItsIdCleared) {
  MultiPipe client(kS, kC, kChannel, 30);
  auto server = startServer();
  uint32_t serverPid = static_cast<uint32_t>(server->pid());
  EXPECT_TRUE(client.isServerAvailable());
  server->kill(SIGKILL);
  server->wait();

  // The dead pid is still stored until something checks it; isServerAvailable does so and clears
  // it, so the order of these checks matters.
  EXPECT_EQ(client.getServerId(), serverPid);
  EXPECT_FALSE(client.isServerAvailable());
  EXPECT_EQ(client.getServerId(), 0u);

  SString out;
  uint32_t sender = 0;
  try {
    client.read(out, 0, sender);
    ADD_FAILURE() << "read succeeded";
  } catch (const MultiPipeException& e) {
    EXPECT_STREQ(e.getMessage(), "server is no longer available");
  }
  uint32_t addressee = 0;
  // With no server stored, writes throw the peer exception and leave the lock free.
  EXPECT_THROW(client.write("x", -1, addressee), MultiPipePeerException);
  EXPECT_TRUE(channel_test::lockIsFree(kChannel));
}

TEST_F(MultiPipeTest, AReaderNoticesTheServerDyingWhileItWaits) {
  MultiPipe client(kS, kC, kChannel, 30);
  auto server = startServer();
  // The kill comes about 200 ms into the client's blocking read, so the read must notice a death
  // that happens while it waits.
  Peer killer([&server](Link&) {
    ::usleep(200 * 1000);
    ::kill(server->pid(), SIGKILL);
    return 0;
  });
  SString out;
  uint32_t sender = 0;
  try {
    client.read(out, 0, sender);
    ADD_FAILURE() << "read succeeded";
  } catch (const MultiPipePeerException& e) {
    // The code tells that the peer was lost during a read, not before it.
    EXPECT_EQ(e.getCode(), MultiPipe::kPeerWhileReading);
  }
  EXPECT_EQ(killer.wait(), 0);
}

TEST_F(MultiPipeTest, AWriteToAnUnannouncedServerTouchesNoSlot) {
  auto server = startServer();
  // The server stays registered and alive but marks itself unavailable.
  server->link().send("unavailable");
  ASSERT_EQ(server->link().receive(), "ok");
  MultiPipe client(kS, kC, kChannel, 30);
  EXPECT_EQ(client.getServerId(), static_cast<uint32_t>(server->pid()));
  EXPECT_FALSE(client.isServerAvailable());

  uint32_t addressee = 0;
  // The write is refused before any slot is claimed, as the loop below checks.
  EXPECT_THROW(client.write("hello", -1, addressee), MultiPipePeerException);
  for (int i = 0; i < kC; ++i) {
    MultiPipe::SlotInfo slot = client.getSlotInfo(i);
    EXPECT_EQ(slot.sender, 0u);
    EXPECT_EQ(slot.addressee, 0u);
    EXPECT_EQ(slot.messages, 0);
    EXPECT_EQ(slot.freeBytes, kS);
  }
  // The pid stays: the server still runs, it has only not announced itself.
  EXPECT_EQ(client.getServerId(), static_cast<uint32_t>(server->pid()));
}

TEST_F(MultiPipeTest, ASecondLiveServerCannotRegister) {
  auto server = startServer();
  MultiPipe other(kS, kC, kChannel, 30);
  // Registration is refused while the stored server is alive and accepted once it is dead.
  EXPECT_FALSE(other.registerServer());
  server->kill(SIGKILL);
  server->wait();
  EXPECT_TRUE(other.registerServer());
  EXPECT_EQ(other.getServerId(), self());
  // Unregistering clears the stored id back to 0.
  other.unregisterServer();
  EXPECT_EQ(other.getServerId(), 0u);
}

TEST_F(MultiPipeTest, AFullSlotTimesOutWithoutHoldingTheLock) {
  auto server = startServer();
  MultiPipe client(kS, kC, kChannel, 30);
  uint32_t addressee = 0;
  std::string big = pattern(1000, 'f');
  // 1000 + 2 bytes leave 22 free, so a second message of the same size can never fit.
  client.write(big.data(), 1000, addressee);
  // The write waits for room, then throws a timeout instead of an overflow, since the message
  // would fit an empty ring.
  EXPECT_THROW(client.write(big.data(), 1000, addressee), MultiPipeTimeoutException);
  EXPECT_TRUE(channel_test::lockIsFree(kChannel));
  // The timeout leaves the first message in place and the lock free.
  EXPECT_EQ(client.getSlotInfo(0).messages, 1);
}

// A server writing to addressees it chooses fills the channel directly.
TEST_F(MultiPipeTest, SlotsOfEndedAddresseesAreTakenBackWhenAllAreBusy) {
  MultiPipe server(kS, kC, kChannel, 30);
  ASSERT_TRUE(server.registerServer());
  // A pid known to have ended, so slots addressed to it count as dead.
  const uint32_t gone = static_cast<uint32_t>(channel_test::endedProcessId());
  for (int i = 0; i < kC; ++i) {
    uint32_t to = gone;
    // Each distinct sender forms a new pair, so 20 writes claim all 20 slots.
    server.write("stale", -1, to, 1000 + static_cast<uint32_t>(i));
  }
  uint32_t to = self();
  // No slot is free, so one whose addressee has ended is taken back; slot 0 is the one reused.
  server.write("fresh", -1, to);
  MultiPipe::SlotInfo slot = server.getSlotInfo(0);
  EXPECT_EQ(slot.addressee, self());
  EXPECT_EQ(slot.messages, 1);

  // The other 19 slots with ended addressees are freed by this call and counted in its result.
  EXPECT_EQ(server.reclaimDeadSlots(), kC - 1);
  SString out;
  uint32_t sender = 0;
  ASSERT_TRUE(server.tryRead(out, 0, sender));
  EXPECT_EQ(text(out), "fresh");
  // Only "fresh" is left to read; the reclaimed messages are gone.
  EXPECT_FALSE(server.tryRead(out, 0, sender));
}

TEST_F(MultiPipeTest, AChannelFullOfLiveTrafficTimesOut) {
  MultiPipe server(kS, kC, kChannel, 30);
  ASSERT_TRUE(server.registerServer());
  // All these addressees are this live process, so no slot qualifies to be taken back.
  for (int i = 0; i < kC; ++i) {
    uint32_t to = self();
    server.write("busy", -1, to, 2000 + static_cast<uint32_t>(i));
  }
  uint32_t to = self();
  // The write finds no free or reclaimable slot and times out with the lock released.
  EXPECT_THROW(server.write("more", -1, to), MultiPipeTimeoutException);
  EXPECT_TRUE(channel_test::lockIsFree(kChannel));
}

// Anyone on the machine can write into the mapping: damaged slot headers
// must give an error, never a read outside the ring.
TEST_F(MultiPipeTest, ADamagedSlotIsReportedAndFreed) {
  struct Damage {
    const char* name;
    int offset;  // in the slot, -1: the length prefix in the ring
    uint32_t value;
  };
  // Each case changes one field of slot 0 after "abcd" was stored, which uses 2 + 4 = 6 ring
  // bytes.
  const Damage damages[] = {
      {"length beyond the stored bytes", -1, 0xFFFF},
      {"length one past the stored bytes", -1, 6},
      {"free bytes above the ring size", 20, kS + 10},
      {"negative free bytes", 20, 0xFFFFFFF0u},
      {"read offset past the ring", 16, kS},
      {"negative read offset", 16, 0x80000000u},
      {"more messages than bytes", 8, 1000},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    MultiPipe server(kS, kC, kChannel, 30);
    ASSERT_TRUE(server.registerServer());
    uint32_t to = self();
    server.write("abcd", -1, to);

    int fd = ::shm_open(MultiPipe::mappingObjectName(kChannel).c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    // A second view of the mapping lets the test change bytes behind the MultiPipe object's back.
    void* view = ::mmap(nullptr, 20980, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(view, MAP_FAILED);
    // Slot 0 starts after the 20-byte channel header.
    unsigned char* slot = static_cast<unsigned char*>(view) + 20;
    // The message's length prefix is the first ring byte, after the slot's 24 header bytes.
    unsigned char* field = d.offset < 0 ? slot + 24 : slot + d.offset;
    // Length prefixes are 2 bytes wide, header fields 4.
    int width = d.offset < 0 ? 2 : 4;
    // Values are written lowest byte first.
    for (int i = 0; i < width; ++i) field[i] = static_cast<unsigned char>(d.value >> (8 * i));
    ::munmap(view, 20980);

    SString out;
    uint32_t sender = 0;
    try {
      server.tryRead(out, 0, sender);
      ADD_FAILURE() << "damage not noticed";
    } catch (const MultiPipeException& e) {
      EXPECT_STREQ(e.getMessage(), "MultiPipe::read - corrupt message in slot 0");
    }
    // The damaged slot is reset to unclaimed with its whole ring free.
    EXPECT_EQ(server.getSlotInfo(0).sender, 0u);
    EXPECT_EQ(server.getSlotInfo(0).freeBytes, kS);
    EXPECT_TRUE(channel_test::lockIsFree(kChannel));
    // The pair can talk again.
    server.write("next", -1, to);
    // A new message in the reset slot is read back normally.
    ASSERT_TRUE(server.tryRead(out, 0, sender));
    EXPECT_EQ(text(out), "next");
    // Clears the server id before this object is destroyed and the next case registers a new one.
    server.unregisterServer();
  }
}

TEST_F(MultiPipeTest, ALockHolderThatDiesDoesNotBlockTheChannel) {
  MultiPipe pipe(kS, kC, kChannel, 30);
  // holdLock starts a process that takes the channel's lock and keeps it.
  std::unique_ptr<Peer> holder = channel_test::holdLock(kChannel);
  ASSERT_NE(holder, nullptr);
  // The holder dies while still holding the lock.
  holder->kill(SIGKILL);
  holder->wait();
  // Registration takes the lock and succeeds even though the dead holder never released it.
  EXPECT_TRUE(pipe.registerServer());
  EXPECT_TRUE(channel_test::lockIsFree(kChannel));
}

TEST_F(MultiPipeTest, ALiveLockHolderThatDoesNotLetGoFailsOthersInsteadOfHangingThem) {
  MultiPipe pipe(kS, kC, kChannel, 30);
  std::unique_ptr<Peer> holder = channel_test::holdLock(kChannel);
  ASSERT_NE(holder, nullptr);
  Peer opener([](Link& link) {
    ::alarm(30);  // a wait without end fails the test instead of hanging it
    try {
      MultiPipe theirs(kS, kC, kChannel, 30);
      link.send("opened");
    } catch (const MultiPipeException& e) {
      link.send(e.getMessage());
    }
    return 0;
  });
  // The opener gives up after 5000 ms and names the pid of the process holding the lock.
  EXPECT_EQ(opener.link().receive(),
            "MultiPipe - process " + std::to_string(holder->pid()) + " has held the channel lock for over 5000 ms");
  EXPECT_EQ(opener.wait(), 0);
  // Once the holder is gone, this process can take the lock again.
  holder->kill(SIGKILL);
  holder->wait();
  EXPECT_TRUE(pipe.registerServer());
}

}  // namespace
