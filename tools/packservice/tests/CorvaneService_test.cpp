// The real local service program (corvane-service) with the engine's client,
// all in separate processes: serving, refusing a second instance, dying
// without notice and coming back.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "engine/service/ProcessList.h"
#include "engine/service/Vr32MemoryInterface.h"
#include "engine/service/tests/support/ChannelTestSupport.h"

namespace {

using channel_test::Link;
using channel_test::Peer;
using channel_test::ServiceProcess;

// Throws Vr32MemoryInterfaceException when no service answers, which queryError turns into its
// message.
std::vector<std::string> query() {
  std::vector<std::string> out;
  for (const SString& s : Vr32MemoryInterface::querySupportedTypes()) out.emplace_back(s.GetData(), s.GetLength());
  return out;
}

// Answers "<no error>" when the query succeeds, so every outcome can be compared as a string.
std::string queryError() {
  try {
    query();
  } catch (const Vr32MemoryInterfaceException& e) {
    return e.getMessage();
  }
  return "<no error>";
}

class CorvaneServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list holds a comment, a blank line, upper case, a leading dot, surrounding spaces and a
    // repeated "doc"; expected_ shows they come back lower-cased, trimmed, without dots, once each
    // and sorted.
    config_ = channel_test::writeTempFile("types.conf", "# test list\nPDF\n.doc\n\ntxt\n  xls  \ndoc\n");
  }
  void TearDown() override { ::unlink(config_.c_str()); }

  channel_test::PrivateChannels channels_{{"rPipe", "wPipe"}};
  std::string config_;
  const std::vector<std::string> expected_{"doc", "pdf", "txt", "xls"};
};

TEST_F(CorvaneServiceTest, AnswersClientsInOtherProcesses) {
  ServiceProcess service({"--config", config_});
  ASSERT_TRUE(service.waitUntilServing());
  EXPECT_EQ(query(), expected_);

  // Several clients at once each get their own answer.
  std::vector<std::unique_ptr<Peer>> clients;
  for (int i = 0; i < 4; ++i) {
    clients.push_back(std::make_unique<Peer>([](Link& link) {
      std::string joined;
      // Five rounds per client make the four clients' requests overlap on the shared channels;
      // only the last round's answer is sent back.
      for (int round = 0; round < 5; ++round) {
        joined.clear();
        for (const std::string& type : query()) joined += type + ",";
      }
      link.send(joined);
      return 0;
    }));
  }
  for (auto& client : clients) {
    EXPECT_EQ(client->link().receive(), "doc,pdf,txt,xls,");
    EXPECT_EQ(client->wait(), 0);
  }

  // SIGTERM lets the service unregister, so both recorded ids are 0 and a later query finds no
  // service.
  service.kill(SIGTERM);
  EXPECT_EQ(service.wait(), 0);
  EXPECT_EQ(channel_test::recordedServerId("wPipe"), 0u);
  EXPECT_EQ(channel_test::recordedServerId("rPipe"), 0u);
  EXPECT_EQ(queryError(), "Could not communicate to Corvane Service.");
}

TEST_F(CorvaneServiceTest, RepliesAreSignalledAndUnsignalledRequestsServed) {
  ServiceProcess service({"--config", config_});
  ASSERT_TRUE(service.waitUntilServing());
  // The reply channel is polled less often than the test may last: a reply
  // that arrives was seen through the service's signal.
  MultiPipe replies(Vr32MemoryInterface::kSlotSize, Vr32MemoryInterface::kSlotCount,
                    Vr32MemoryInterface::kReadChannel, 600000);
  // The reply channel was opened with a 600000 ms room wait, so a reply read within 30000 ms can
  // only have been woken by the service's signal.
  MultiPipe requests(Vr32MemoryInterface::kSlotSize, Vr32MemoryInterface::kSlotCount,
                     Vr32MemoryInterface::kWriteChannel, Vr32MemoryInterface::kRoomWaitMs);
  for (int round = 0; round < 3; ++round) {
    uint32_t server = 0;
    requests.write("\x15", 1, server);
    SString reply;
    uint32_t sender = 0;
    ASSERT_NO_THROW(replies.read(reply, 0, sender, true, 30000));
    EXPECT_EQ(sender, static_cast<uint32_t>(service.pid()));
    // A status of 0 shows the byte was taken as the supported-types request, since any other
    // request is answered with -1.
    ASSERT_GE(reply.GetLength(), 4);
    EXPECT_EQ(std::string(reply.GetData(), 4), std::string(4, '\0'));  // status 0
  }
  // Zero polled waits confirms that every reply in the three rounds arrived through a signal.
  EXPECT_EQ(replies.readWaits().polled, 0u);

  // A client that writes its request by the layout alone, without the
  // signal, is still served: the service looks for requests on its own too.
  ASSERT_TRUE(channel_test::writeByLayoutOnly(Vr32MemoryInterface::kWriteChannel,
                                              static_cast<uint32_t>(service.pid()), "\x15"));
  // Opened with the ordinary room-wait interval, unlike the channel above, so this read also
  // polls.
  MultiPipe polling(Vr32MemoryInterface::kSlotSize, Vr32MemoryInterface::kSlotCount,
                    Vr32MemoryInterface::kReadChannel, Vr32MemoryInterface::kRoomWaitMs);
  SString reply;
  uint32_t sender = 0;
  ASSERT_NO_THROW(polling.read(reply, 0, sender, true, 30000));
  EXPECT_EQ(sender, static_cast<uint32_t>(service.pid()));
}

TEST_F(CorvaneServiceTest, ASecondServiceRefusesToStart) {
  ServiceProcess first({"--config", config_});
  ASSERT_TRUE(first.waitUntilServing());
  ServiceProcess second({"--config", config_});
  // Exit code 2 means another service is running; the first service's registration stays in place
  // and it still answers.
  EXPECT_EQ(second.wait(), 2);
  EXPECT_EQ(channel_test::recordedServerId("wPipe"), static_cast<uint32_t>(first.pid()));
  EXPECT_EQ(query(), expected_);
}

TEST_F(CorvaneServiceTest, AKilledServiceIsNoticedAndARestartServesAgain) {
  {
    ServiceProcess service({"--config", config_});
    ASSERT_TRUE(service.waitUntilServing());
    EXPECT_EQ(query(), expected_);
    service.kill(SIGKILL);
    // A process ended by a signal is reported as 128 plus the signal number.
    EXPECT_EQ(service.wait(), 128 + SIGKILL);
  }
  // Its registration and mappings are left behind as they were.
  EXPECT_NE(channel_test::recordedServerId("wPipe"), 0u);
  // The failed query clears the dead service's id, which the next check shows.
  EXPECT_EQ(queryError(), "Could not communicate to Corvane Service.");
  EXPECT_EQ(channel_test::recordedServerId("wPipe"), 0u);

  ServiceProcess restarted({"--config", config_});
  ASSERT_TRUE(restarted.waitUntilServing());
  EXPECT_EQ(query(), expected_);
}

TEST_F(CorvaneServiceTest, AServiceKilledWhileAClientWaitsFailsThatClient) {
  ServiceProcess service({"--config", config_});
  ASSERT_TRUE(service.waitUntilServing());
  // Stop the service so that the request stays unanswered, then kill it.
  service.kill(SIGSTOP);
  Peer client([](Link& link) {
    link.send(queryError());
    return 0;
  });
  ::usleep(300 * 1000);
  service.kill(SIGKILL);
  EXPECT_EQ(client.link().receive(), "Could not communicate to Corvane Service.");
  EXPECT_EQ(client.wait(), 0);
}

TEST_F(CorvaneServiceTest, AStoppedServiceFailsTheQueryInsteadOfHangingIt) {
  ServiceProcess service({"--config", config_});
  ASSERT_TRUE(service.waitUntilServing());
  service.kill(SIGSTOP);
  Peer client([](Link& link) {
    ::alarm(30);  // a wait without end fails the test instead of hanging it
    link.send(queryError());
    return 0;
  });
  // Either the reply or, should it have stopped inside the lock, the lock.
  const std::string error = client.link().receive();
  // The message names the stopped process followed by ")" or a space, whichever wait ran out.
  EXPECT_TRUE(std::regex_search(error, std::regex("process " + std::to_string(service.pid()) + "[) ]"))) << error;
  EXPECT_EQ(client.wait(), 0);
  service.kill(SIGKILL);
}

TEST_F(CorvaneServiceTest, AReusedProcessIdNeitherHangsQueriesNorBlocksANewService) {
  // The channels name a live process that is no service: the id of an
  // ended service, reused.
  Peer stranger([](Link& link) {
    // Blocks until the test sends "go", keeping this process id alive while the channels name it.
    link.receive();
    return 0;
  });
  {
    MultiPipe replies(Vr32MemoryInterface::kSlotSize, Vr32MemoryInterface::kSlotCount, "rPipe", 30);
    MultiPipe requests(Vr32MemoryInterface::kSlotSize, Vr32MemoryInterface::kSlotCount, "wPipe", 30);
    MultiPipe keepAlive(Vr32MemoryInterface::kSlotSize, Vr32MemoryInterface::kSlotCount, "rPipe", 30);
    for (const char* channel : {"rPipe", "wPipe"}) {
      // Offset 0 is the field recordedServerId reads; here it names the stranger, a live process
      // that serves nothing.
      channel_test::storeHeaderField(channel, 0, static_cast<uint32_t>(stranger.pid()));
      channel_test::storeHeaderField(channel, 4, 1);
      channel_test::storeHeaderField(channel, 8, 5);  // as left by processes that were killed
    }
  }
  Peer client([](Link& link) {
    ::alarm(30);
    link.send(queryError());
    return 0;
  });
  // The query fails rather than hanging, even though the recorded process id belongs to a live
  // process.
  EXPECT_EQ(client.link().receive(), "Could not communicate to Corvane Service.");
  EXPECT_EQ(client.wait(), 0);

  ServiceProcess service({"--config", config_});
  ASSERT_TRUE(service.waitUntilServing());
  EXPECT_EQ(query(), expected_);
  stranger.link().send("go");
  EXPECT_EQ(stranger.wait(), 0);
}

TEST_F(CorvaneServiceTest, AChannelLeftHalfMadeDoesNotStopTheService) {
  for (const char* channel : {"rPipe", "wPipe"}) channel_test::makeHalfMadeChannel(channel, 20980);
  ServiceProcess service({"--config", config_});
  ASSERT_TRUE(service.waitUntilServing());
  EXPECT_EQ(query(), expected_);
}

TEST_F(CorvaneServiceTest, AClientKilledInsideTheLockDoesNotBlockOthers) {
  ServiceProcess service({"--config", config_});
  ASSERT_TRUE(service.waitUntilServing());
  for (const char* channel : {"wPipe", "rPipe"}) {
    // The holder is killed while it holds the channel lock, then reaped before the query that must
    // still succeed.
    std::unique_ptr<Peer> holder = channel_test::holdLock(channel);
    ASSERT_NE(holder, nullptr);
    holder->kill(SIGKILL);
    holder->wait();
    EXPECT_EQ(query(), expected_) << channel;
  }
}

TEST_F(CorvaneServiceTest, RunsAsADaemonAndStopsOnSigterm) {
  ServiceProcess starter({"--daemon", "--config", config_});
  // The starter returns once the daemon has registered.
  EXPECT_EQ(starter.wait(), 0);
  uint32_t daemon = channel_test::recordedServerId("wPipe");
  ASSERT_NE(daemon, 0u);
  // The registered process is a grandchild of the starter, whose exit code 0 came back over the
  // report pipe once registration succeeded.
  EXPECT_NE(daemon, static_cast<uint32_t>(starter.pid()));
  EXPECT_EQ(channel_test::recordedServerId("rPipe"), daemon);
  EXPECT_EQ(query(), expected_);

  ServiceProcess second({"--daemon", "--config", config_});
  // The second starter passes on its daemon's code 2 through the same report pipe.
  EXPECT_EQ(second.wait(), 2);

  ::kill(static_cast<pid_t>(daemon), SIGTERM);
  // Once the daemon has left after SIGTERM, its shutdown has cleared the registration.
  EXPECT_TRUE(channel_test::eventually([daemon] { return !ProcessList().processExists(daemon); }));
  EXPECT_EQ(channel_test::recordedServerId("wPipe"), 0u);
}

TEST_F(CorvaneServiceTest, UsesTheListBesideTheProgramByDefault) {
  // No --config is given, so the list beside the program is used; the result must contain these
  // types and be sorted.
  ServiceProcess service({});
  ASSERT_TRUE(service.waitUntilServing());
  std::vector<std::string> types = query();
  for (const char* type : {"doc", "docx", "pdf", "txt", "xls", "ppt", "jpg", "png", "mp3", "avi"}) {
    EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << type;
  }
  EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
}

TEST_F(CorvaneServiceTest, CommandLineProblemsHaveTheirExitCodes) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  std::string tooMany;
  // With 200 names "ext0" to "ext199" (1090 characters), the list text is 2 + 200×2 + 1090 = 1492
  // bytes and the reply 1498, over one message, so start fails with code 3.
  for (int i = 0; i < 200; ++i) tooMany += "ext" + std::to_string(i) + "\n";
  const std::string tooManyFile = channel_test::writeTempFile("many.conf", tooMany);
  // "--config" with no following file fails parsing with 1; a missing file or an oversized list
  // fails with 3.
  const Case cases[] = {
      {{"--help"}, 0},
      {{"--bogus"}, 1},
      {{"--config"}, 1},
      {{"--config", "/nonexistent/types.conf"}, 3},
      {{"--config", tooManyFile}, 3},
  };
  for (const Case& c : cases) {
    ServiceProcess run(c.args);
    EXPECT_EQ(run.wait(), c.exitCode) << (c.args.empty() ? "" : c.args.back());
  }
  ::unlink(tooManyFile.c_str());
  // None of these runs left a registration behind.
  EXPECT_EQ(channel_test::recordedServerId("wPipe"), 0u);
}

}  // namespace
