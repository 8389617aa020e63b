// How a waiting reader learns of its message: from the writer's signal at
// once, or, from a writer that only follows the channel layout and never
// signals, at its next poll.  The reader waits on its own thread so that the
// test can see it blocked in its wait before the message is written; what
// ended the wait is read from the reader's counts, never from the clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/NamedLock.h"
#include "engine/service/MultiPipe.h"
#include "engine/service/Vr32MemoryInterface.h"
#include "support/ChannelTestSupport.h"

namespace {

using channel_test::Link;
using channel_test::Peer;

constexpr int kS = 1024;
constexpr int kC = 20;
constexpr const char* kChannel = "rPipe";
constexpr int kLongPollMs = 600000;  // longer than any test may wait

std::string text(const SString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

// Whether thread |tid| of this process is blocked in a futex wait.
bool waitsInFutex(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
  std::string number;
  in >> number;
  return number == std::to_string(SYS_futex);
}

struct ReadOutcome {
  std::string message;
  std::string error;
  MultiPipe::ReadWaits waits;
};

// Reads one message from |channel| on a thread of its own (polling every
// |pollMs|); once that thread waits, has |write| done, and answers what the
// thread read and how its waits ended.
ReadOutcome readWhileWaiting(const char* channel, int pollMs, const std::function<void()>& write) {
  ReadOutcome outcome;
  std::atomic<pid_t> tid{0};
  std::thread reader([&] {
    try {
      MultiPipe pipe(kS, kC, channel, pollMs);
      tid = static_cast<pid_t>(::syscall(SYS_gettid));
      SString message;
      uint32_t sender = 0;
      try {
        pipe.read(message, 0, sender, true, 30000);
        outcome.message = text(message);
      } catch (const MultiPipeTimeoutException&) {
        outcome.error = "timeout";
      }
      outcome.waits = pipe.readWaits();
    } catch (const MultiPipeException& e) {
      outcome.error = e.getMessage();
    } catch (const MultiPipePeerException&) {
      outcome.error = "peer gone";
    }
    if (tid == 0) tid = -1;
  });
  const bool waiting = channel_test::eventually([&] { return tid != 0 && (tid < 0 || waitsInFutex(tid)); });
  EXPECT_TRUE(waiting && tid > 0) << "the reader never waited";
  write();
  reader.join();
  return outcome;
}

// A server of |channel| in its own process that, on "write", sends |message|
// to the test: through MultiPipe::write, which signals, or by the layout
// alone.
std::unique_ptr<Peer> startWriter(const char* channel, const std::string& message, bool layoutOnly) {
  const uint32_t test = static_cast<uint32_t>(::getpid());
  auto writer = std::make_unique<Peer>([=](Link& link) {
    ::alarm(60);
    MultiPipe pipe(kS, kC, channel, 30);
    if (!pipe.registerServer()) return 2;
    link.send("ready");
    if (link.receive() != "write") return 3;
    uint32_t addressee = test;
    if (layoutOnly) {
      if (!channel_test::writeByLayoutOnly(channel, test, message)) return 4;
    } else {
      pipe.write(message.data(), static_cast<int>(message.size()), addressee);
    }
    link.receive();
    return 0;
  });
  EXPECT_EQ(writer->link().receive(), "ready");
  return writer;
}

class ChannelSignalTest : public ::testing::Test {
 protected:
  channel_test::PrivateChannels channels_{{"rPipe", "wPipe"}};
};

TEST_F(ChannelSignalTest, AWaitingReaderIsWokenByTheSignalNotByItsPoll) {
  auto writer = startWriter(kChannel, "signalled reply", /*layoutOnly=*/false);
  // The poll interval outlasts the test: only the signal can end the wait.
  ReadOutcome outcome = readWhileWaiting(kChannel, kLongPollMs, [&] { writer->link().send("write"); });
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.message, "signalled reply");
  EXPECT_GE(outcome.waits.signalled, 1u);
  EXPECT_EQ(outcome.waits.polled, 0u);
  writer->link().send("quit");
  EXPECT_EQ(writer->wait(), 0);
}

TEST_F(ChannelSignalTest, AWriterThatDoesNotSignalIsFoundByThePoll) {
  auto writer = startWriter(kChannel, "polled reply", /*layoutOnly=*/true);
  ReadOutcome outcome = readWhileWaiting(kChannel, 30, [&] { writer->link().send("write"); });
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.message, "polled reply");
  EXPECT_EQ(outcome.waits.signalled, 0u);
  EXPECT_GE(outcome.waits.polled, 1u);
  writer->link().send("quit");
  EXPECT_EQ(writer->wait(), 0);
}

TEST_F(ChannelSignalTest, AServiceThatOnlyFollowsTheLayoutIsAnswered) {
  // The supported-types request end to end against a service that reads
  // requests and writes its reply by the layout alone.
  Peer service([](Link& link) {
    ::alarm(60);
    MultiPipe replies(kS, kC, Vr32MemoryInterface::kReadChannel, 30);
    MultiPipe requests(kS, kC, Vr32MemoryInterface::kWriteChannel, 30);
    if (!replies.registerServer() || !requests.registerServer()) return 2;
    link.send("ready");
    SString request;
    uint32_t requester = 0;
    requests.read(request, 0, requester);
    // Status 0, then a text of 12 bytes: "pdf", "txt" and the end marker.
    const std::string reply("\x00\x00\x00\x00\x00\x0c\x00\x03pdf\x00\x03txt\x00\x00", 18);
    if (text(request) != "\x15" ||
        !channel_test::writeByLayoutOnly(Vr32MemoryInterface::kReadChannel, requester, reply)) {
      return 3;
    }
    link.receive();
    return 0;
  });
  ASSERT_EQ(service.link().receive(), "ready");
  std::vector<std::string> types;
  try {
    for (const SString& type : Vr32MemoryInterface::querySupportedTypes()) types.push_back(text(type));
  } catch (const Vr32MemoryInterfaceException& e) {
    ADD_FAILURE() << e.getMessage();
  }
  EXPECT_EQ(types, (std::vector<std::string>{"pdf", "txt"}));
  service.link().send("quit");
  EXPECT_EQ(service.wait(), 0);
}

}  // namespace
